/*
 * Fills a message box with texts and builds its buttons from a QML template. The Initialize
 * overloads end in SetTexts and, where buttons are given, SetButtons. A click travels from the
 * created button to onButtonClicked, which reads the button's index and passes it to
 * OnSelectButton; that handler decides whether and how the dialog closes.
 */
#include "dialogs/MultiButtonDialog.h"

#include "frame/DF.h"
#include "frame/UiText.h"

#include <QQmlContext>
#include <QQmlEngine>

MultiButtonDialogElement MultiButtonDialogElement::Create(const QString &text, const QColor &buttonColor)
{
    MultiButtonDialogElement e;
    e.ButtonText = text;
    e.ButtonColor = buttonColor;
    e.TextColor = buttonColor == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    return e;
}

void MultiButtonDialog::componentComplete()
{
    DialogBase::componentComplete();
    // The close button is known only as a QQuickItem, so its clicked() signal is looked up by name
    // at run time. An item without that signal is left unconnected.
    if (m_CloseButton && m_CloseButton->metaObject()->indexOfSignal("clicked()") >= 0)
        connect(m_CloseButton, SIGNAL(clicked()), this, SLOT(onCloseButtonClicked()));
    SetDefaultSelect();
}

void MultiButtonDialog::SetDefaultSelect()
{
    // Runs on component completion and replaces any handler set earlier, so set a custom
    // OnSelectButton after the dialog has been created.
    OnSelectButton = [this](int) { CloseDialog(false); };
}

void MultiButtonDialog::SetTexts(const QString &caption, const QString &description, bool activateCloseButton)
{
    if (m_CloseButton)
        m_CloseButton->setVisible(activateCloseButton);
    if (m_Caption)
        m_Caption->setProperty("text", caption);
    if (m_Description)
        m_Description->setProperty("text", description);
    // Each Initialize call turns both ways of closing back on. Callers that want one off must use
    // its setter after Initialize.
    m_CloseDialogWhenBackgroundClicked = true;
    m_CloseDialogWhenPrevButtonClicked = true;
}

void MultiButtonDialog::Initialize(const QString &caption, const QString &description, const QString &value, bool activateCloseButton)
{
    MultiButtonDialogElement e;
    e.ButtonText = value;
    e.ButtonColor = Qt::white;
    e.TextColor = Qt::black;
    Initialize(caption, description, QList<MultiButtonDialogElement>{e}, activateCloseButton);
}

void MultiButtonDialog::Initialize(const QString &caption, const QString &description, const MultiButtonDialogElement &element, bool activateCloseButton)
{
    Initialize(caption, description, QList<MultiButtonDialogElement>{element}, activateCloseButton);
}

void MultiButtonDialog::Initialize(const QString &caption, const QString &description, const QList<MultiButtonDialogElement> &elements, bool activateCloseButton)
{
    SetTexts(caption, description, activateCloseButton);
    SetButtons(elements);
}

void MultiButtonDialog::Initialize(const QString &caption, const QString &description, bool activateCloseButton)
{
    // Leaves the existing buttons and OnSelectButton as they are.
    SetTexts(caption, description, activateCloseButton);
}

void MultiButtonDialog::OkCancelInitialize(const QString &caption, const QString &description, const QString &ok,
                                           const QString &cancel, bool activateCloseButton)
{
    // The test is isNull(), so an empty but non-null label is kept and gives a button without
    // text. The order matters: the handler below treats index 0 as OK and every other index as
    // cancel.
    Initialize(caption, description,
               QList<MultiButtonDialogElement>{
                   MultiButtonDialogElement::Create(ok.isNull() ? UiText::Get(QStringLiteral("ok")) : ok, DF::BaseColor),
                   MultiButtonDialogElement::Create(cancel.isNull() ? UiText::Get(QStringLiteral("dialog_cancel")) : cancel, Qt::white)},
               activateCloseButton);
    OnSelectButton = [this](int index) { CloseDialog(index == 0); };
}

void MultiButtonDialog::SetButtons(const QList<MultiButtonDialogElement> &elements)
{
    for (auto &old : m_buttonElements)
        if (old.Button)
            delete old.Button.data();
    m_buttonElements.clear();
    // Without a template or a container the elements are only stored. Buttons() still reports
    // them, but no items exist until SetButtons is called again with both present.
    if (!m_BaseButton || !m_Parent) {
        m_buttonElements = elements;
        return;
    }
    QQmlContext *context = QQmlEngine::contextForObject(this);
    for (int i = 0; i < elements.size(); ++i) {
        MultiButtonDialogElement e = elements[i];
        const bool white = e.ButtonColor == QColor(Qt::white);
        // beginCreate leaves the item unfinished, so the parent and properties set below are in
        // place before completeCreate runs the template's completion handlers.
        QObject *obj = m_BaseButton->beginCreate(context);
        auto *button = qobject_cast<QQuickItem *>(obj);
        if (!button) {
            delete obj;
            continue;
        }
        // parentItem places the button in the scene; the QObject parent set next deletes it
        // together with the container.
        button->setParentItem(m_Parent);
        button->setParent(m_Parent);
        button->setProperty("text", e.ButtonText);
        button->setProperty("buttonColor", e.ButtonColor);
        // A white button always gets black text, whatever the element asks for, because TextColor
        // defaults to white and would be invisible. The stored element keeps its own value.
        button->setProperty("textColor", white ? QColor(Qt::black) : e.TextColor);
        button->setProperty("outlineWidth", white ? 3 : 0);
        // If the template declares no such property, setProperty creates a dynamic one, so
        // onButtonClicked can read the index either way.
        button->setProperty("buttonIndex", i);
        button->setObjectName(QStringLiteral("DialogButton%1").arg(i));
        m_BaseButton->completeCreate();
        // Keeps the QML garbage collector from deleting a button this dialog still holds.
        QQmlEngine::setObjectOwnership(button, QQmlEngine::CppOwnership);
        if (button->metaObject()->indexOfSignal("clicked()") >= 0)
            connect(button, SIGNAL(clicked()), this, SLOT(onButtonClicked()));
        e.Button = button;
        m_buttonElements.append(e);
    }
}

void MultiButtonDialog::onButtonClicked()
{
    // sender() is set only while a signal is being delivered. A direct call therefore gives -1 and
    // is ignored.
    const int index = sender() ? sender()->property("buttonIndex").toInt() : -1;
    if (index >= 0 && OnSelectButton)
        OnSelectButton(index);
}

void MultiButtonDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // An empty description is hidden so that it takes no part in the display. This is checked on
    // each show, not when the text changes.
    if (m_Description)
        m_Description->setVisible(!m_Description->property("text").toString().isEmpty());
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
}

QString MultiButtonDialog::Caption() const
{
    return m_Caption ? m_Caption->property("text").toString() : QString();
}

QString MultiButtonDialog::Description() const
{
    return m_Description ? m_Description->property("text").toString() : QString();
}
