/*
 * Fills the year and month lists, tracks the chosen indexes and turns them into a birth date on
 * OK. Entry 0 of both lists is a caption, so index 0 means nothing is chosen and CloseDialog
 * refuses OK until both indexes have moved. Each ShowDialog runs Initialize again, so no choice,
 * error or date survives from an earlier showing.
 */
#include "purchase/RegisterAgeDialog.h"

#include "dialogs/DialogManager.h"
#include "frame/UiText.h"

RegisterAgeDialog::RegisterAgeDialog(QQuickItem *parent) : DialogBase(parent)
{
    m_CloseDialogWhenPrevButtonClicked = false;
}

void RegisterAgeDialog::componentComplete()
{
    DialogBase::componentComplete();
    Initialize();
}

QStringList RegisterAgeDialog::YearEntries(int currentYear, const QString &caption)
{
    QStringList years{caption};
    // For 2024 this gives 2023 down to 1925: 99 years, or 100 entries with the caption.
    for (int y = currentYear - 1; y >= currentYear - 99; --y)
        years.append(QString::number(y));
    return years;
}

void RegisterAgeDialog::Initialize()
{
    m_caption = UiText::Get(QStringLiteral("register_age_dialog_caption"));
    m_description = UiText::Get(QStringLiteral("register_age_dialog_description")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_caution = UiText::Get(QStringLiteral("register_age_dialog_caution"));
    m_okText = UiText::Get(QStringLiteral("register_age_dialog_ok"));
    m_errorText = UiText::Get(QStringLiteral("register_age_dialog_error_text"));
    m_months = QStringList{UiText::Get(QStringLiteral("register_age_dialog_select_month"))};
    for (int m = 1; m <= 12; ++m)
        m_months.append(QString::number(m));
    m_years = YearEntries(QDate::currentDate().year(), UiText::Get(QStringLiteral("register_age_dialog_select_year")));
    Q_EMIT textsChanged();
    // Reset after textsChanged, so an index written back by a view while its list is replaced does
    // not stay.
    m_yearIndex = m_monthIndex = 0;
    Q_EMIT selectionChanged();
    m_errorShown = false;
    Q_EMIT errorShownChanged();
    SelectBirthDate = QDate();
}

void RegisterAgeDialog::SetYearIndex(int index)
{
    if (index < 0 || index >= m_years.size() || index == m_yearIndex)
        return;
    m_yearIndex = index;
    Q_EMIT selectionChanged();
}

void RegisterAgeDialog::SetMonthIndex(int index)
{
    if (index < 0 || index >= m_months.size() || index == m_monthIndex)
        return;
    m_monthIndex = index;
    Q_EMIT selectionChanged();
}

void RegisterAgeDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    Initialize();
    m_CloseDialogWhenPrevButtonClicked = false;
    DialogManager::Instance()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
}

void RegisterAgeDialog::CloseDialog(bool isOkSelect)
{
    if (isOkSelect) {
        // OK without a full choice shows the error and returns before the base class closes
        // anything, so the dialog stays open and its callback waits.
        if (m_yearIndex == 0 || m_monthIndex == 0) {
            m_errorShown = true;
            Q_EMIT errorShownChanged();
            return;
        }
        // The year is read from the entry's text: in 2024, index 34 holds "1990". With month index
        // 5 the date is 1 May 1990.
        SelectBirthDate = QDate(m_years.at(m_yearIndex).toInt(), m_months.at(m_monthIndex).toInt(), 1);
    }
    DialogBase::CloseDialog(isOkSelect);
}
