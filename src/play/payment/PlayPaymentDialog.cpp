/*
 * Runs one showing of the points-or-ticket choice and lets it end with a single answer. Initialize
 * and SetButtonAction only store their values; ShowDialog then rebuilds texts, check box,
 * countdown and ticket rows from them. Taps, refusal and an expired countdown meet in CloseDialog,
 * where m_answered blocks a second answer. The countdown steps per frame while the app is active
 * and by clock time across a pause.
 */
#include "play/payment/PlayPaymentDialog.h"

#include "api/NetworkManager.h"
#include "catalogue/TicketsImage.h"
#include "frame/ComponentLoader.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "play/payment/PlayClock.h"
#include "text/RichText.h"

#include <QGuiApplication>

#include <cmath>

PlayPaymentDialog::PlayPaymentDialog(QQuickItem *parent) : DialogBase(parent)
{
    // With a plain QCoreApplication the cast gives null and no pause is tracked. Every state but
    // active counts as a pause, so merely losing focus does too.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState s) { OnApplicationPause(s != Qt::ApplicationActive); });
    }
}

PlayPaymentDialog::~PlayPaymentDialog()
{
    // Qt would drop the connection only in the QObject destructor, after this class's own members
    // are gone.
    disconnect(m_stateConnection);
}

void PlayPaymentDialog::Initialize(const CheckPlayPaymentResult &data, bool closeOnBackground, std::optional<double> countDown)
{
    m_CheckPlayPaymentData = data;
    m_CloseDialogWhenBackgroundClicked = closeOnBackground;
    // The back key always refuses.
    m_CloseDialogWhenPrevButtonClicked = true;
    // Read only by ShowDialog, so a value set during a showing takes effect at the next one.
    m_countDownTime = countDown;
}

void PlayPaymentDialog::SetButtonAction(std::function<void()> pointPlayAction, std::function<void()> ticketPlayAction)
{
    m_PointPlayAction = std::move(pointPlayAction);
    m_TicketPlayAction = std::move(ticketPlayAction);
}

void PlayPaymentDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // A countdown left from an earlier showing would otherwise run beside the new one and take off
    // each frame's time twice.
    Routines().stopAll();
    const QString keys[6] = {QStringLiteral("play_payment_dialog_caption_text"), QStringLiteral("point_play_text"),
                             QStringLiteral("ticket_play_text"), QStringLiteral("check_ticket_text"),
                             QStringLiteral("play_payment_notice_text"), QStringLiteral("ticket_list_caption_text")};
    for (int i = 0; i < 6; ++i)
        m_texts[i] = ToQtRichText(UiText::Get(keys[i]));
    Q_EMIT textsChanged();
    SetTicketFirstTicked(m_CheckPlayPaymentData.ticketPrimary);
    isShowCountDown = m_countDownTime.has_value();
    m_RemingingTime = m_countDownTime.value_or(DEFAULT_SECONDS);
    pauseTime = -1;
    Q_EMIT countDownChanged();
    FillTicketList();
    OnOrientationChanged(SceneManager::Instance()->IsLandscape());
    // Cleared before the base call, because a countdown started from OnShown ends at once while
    // this is still true.
    m_answered = false;
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
    if (!isVisible())
        m_answered = true; // dropped by a running transition
}

// Matches the row pool to the tickets held and reuses the rows already made: with 5 rows and 3
// tickets, the last two are deleted and the others refilled.
void PlayPaymentDialog::FillTicketList()
{
    const QList<TicketData> tickets = m_CheckPlayPaymentData.listData;
    // Rows destroyed elsewhere leave null pointers, which would count as rows in the size
    // comparisons below.
    m_TicketList.removeAll(nullptr);
    if (!m_rowComponent && m_TicketListParent)
        m_rowComponent = ComponentLoader::load(TICKET_ELEMENT_PATH);
    while (m_TicketList.size() < tickets.size() && m_rowComponent && m_TicketListParent) {
        auto *row = ComponentLoader::create<TicketElement>(*m_rowComponent, m_TicketListParent);
        if (!row)
            break;
        row->setVisible(false);
        m_TicketList.append(row);
    }
    while (m_TicketList.size() > tickets.size())
        delete m_TicketList.takeLast().data();
    LayOutRows();
    // Bounded by the rows, not the tickets: if creating a row failed there are fewer rows, and
    // after the trimming there are never more.
    for (int i = 0; i < m_TicketList.size(); ++i) {
        TicketElement *row = m_TicketList.at(i);
        row->initialize(TicketElement::GetTicketTypes(tickets.at(i).kind), tickets.at(i).limitDate);
        row->setVisible(true);
    }
}

QList<TicketElement *> PlayPaymentDialog::TicketRows() const
{
    QList<TicketElement *> rows;
    for (const QPointer<TicketElement> &r : m_TicketList)
        if (r)
            rows.append(r);
    return rows;
}

int PlayPaymentDialog::VisibleTicketRows() const
{
    int n = 0;
    for (const QPointer<TicketElement> &r : m_TicketList)
        n += r && r->isVisible() ? 1 : 0;
    return n;
}

bool PlayPaymentDialog::IsTicketFirstTicked() const
{
    return m_CheckBoxToggleButton && m_CheckBoxToggleButton->property("checked").toBool();
}

void PlayPaymentDialog::SetTicketFirstTicked(bool ticked)
{
    if (m_CheckBoxToggleButton)
        m_CheckBoxToggleButton->setProperty("checked", ticked);
}

void PlayPaymentDialog::onPointPlay()
{
    Choose(m_PointPlayAction);
}

void PlayPaymentDialog::onTicketPlay()
{
    Choose(m_TicketPlayAction);
}

void PlayPaymentDialog::Choose(const std::function<void()> &action)
{
    if (m_answered || !IsActive())
        return;
    // Copied because the parameter refers to a member, which SetButtonAction can overwrite while
    // the dialog closes or the action runs.
    const std::function<void()> run = action; // the action may set new ones
    CloseDialog(true);
    if (run)
        run();
}

void PlayPaymentDialog::CloseDialog(bool isOkSelect)
{
    if (m_answered || !IsActive())
        return;
    // Set before anything else, so a call that comes back here during closing returns at the
    // guard.
    m_answered = true;
    Routines().stopAll();
    // The tick is sent after either play button, but a refusal or timeout leaves the stored
    // setting as it was.
    if (isOkSelect) {
        // Outlives the dialog; its answer changes nothing on screen.
        NetworkManager *net = NetworkManager::Instance();
        net->Routines().start(net->Run(ApiCalls::SelectedPlayPayment(IsTicketFirstTicked())));
    }
    DialogBase::CloseDialog(isOkSelect);
}

void PlayPaymentDialog::setContinueTime(double seconds)
{
    // Changes only the running value; ShowDialog resets it from Initialize's countdown, so call
    // this after showing.
    m_RemingingTime = std::max(0.0, seconds);
    Q_EMIT countDownChanged();
}

QString PlayPaymentDialog::countDownText() const
{
    // Rounded down: 19.98 reads 19, and the last second reads 0 while a choice is still possible.
    return UiText::Get(QStringLiteral("play_payment_countdown")).replace(QStringLiteral("{0}"), QString::number(int(std::floor(m_RemingingTime))));
}

void PlayPaymentDialog::OnOrientationChanged(bool isLandscape)
{
    if (m_landscape != isLandscape) {
        m_landscape = isLandscape;
        Q_EMIT layoutChanged();
    }
    // Runs even when the orientation is unchanged, since each ShowDialog comes through here.
    LayOutRows();
}

void PlayPaymentDialog::LayOutRows()
{
    if (!m_TicketListParent)
        return;
    // Connected once; otherwise every layout would add a connection and one width change would run
    // this many times.
    if (!m_parentWidthConnection)
        m_parentWidthConnection = connect(m_TicketListParent, &QQuickItem::widthChanged, this, &PlayPaymentDialog::LayOutRows);
    const int columns = ticketColumns();
    const double spacing = m_TicketListParent->property("columnSpacing").toDouble();
    // Two columns in a 1000 wide parent with spacing 20 give (1000 - 20) / 2 = 490 each. A parent
    // not yet sized gives no positive width, and the rows wait for its width change.
    const double width = (m_TicketListParent->width() - spacing * (columns - 1)) / columns;
    for (const QPointer<TicketElement> &row : std::as_const(m_TicketList))
        if (row && width > 0)
            row->setWidth(width);
}

void PlayPaymentDialog::OnShown()
{
    if (isShowCountDown)
        Routines().start(CountDown());
}

Routine<> PlayPaymentDialog::CountDown()
{
    while (IsActive() && !m_answered) {
        // Checked before the wait, so a countdown starting at 0 refuses without waiting a frame.
        if (m_RemingingTime <= 0) {
            CloseDialog(false);
            co_return;
        }
        co_await nextFrame();
        if (pauseTime >= 0)
            continue; // frozen while away; the time away comes off on resume
        m_RemingingTime = std::max(0.0, m_RemingingTime - FrameDriver::instance().deltaTime());
        Q_EMIT countDownChanged();
    }
}

void PlayPaymentDialog::OnApplicationPause(bool paused)
{
    if (!isShowCountDown || m_answered)
        return;
    if (paused) {
        // Leaving can pass through several inactive states; the first one's time is kept so the
        // whole absence counts.
        if (pauseTime < 0)
            pauseTime = PlayClock::NowMs();
        return;
    }
    if (pauseTime < 0)
        return;
    const double away = double(PlayClock::NowMs() - pauseTime) / 1000.0;
    pauseTime = -1;
    // With 12 s left, 5 s away leaves 7, while 15 s away gives 0 and refuses below. The inner max
    // keeps a clock set back from adding time.
    m_RemingingTime = std::max(0.0, m_RemingingTime - std::max(0.0, away));
    Q_EMIT countDownChanged();
    if (m_RemingingTime <= 0)
        CloseDialog(false);
}
