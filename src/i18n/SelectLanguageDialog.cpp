/*
 * Fills the language dialog from the text table and turns the dropdown's index into the stored
 * language. The texts are applied when the component completes and again in Initialize, which also
 * puts the selection back on the stored language. OK stores the choice before telling the server,
 * because the server is sent what is stored.
 */
#include "i18n/SelectLanguageDialog.h"

#include "dialogs/DialogManager.h"
#include "i18n/ApplicationLanguageUtil.h"

void SelectLanguageDialog::componentComplete()
{
    DialogBase::componentComplete();
    ApplyTexts();
}

void SelectLanguageDialog::ApplyTexts()
{
    const LocalizedText texts = Environment::Instance()->GetLocalizedText();
    if (m_Caption)
        m_Caption->setProperty("text", texts.select_language_dialog_caption);
    if (m_Description)
        m_Description->setProperty("text", texts.select_language_dialog_description);
    if (m_CloseButtonText)
        m_CloseButtonText->setProperty("text", texts.select_language_dialog_ok);
    const QStringList list = ApplicationLanguageUtil::SelectableLanguageList();
    if (m_LanguageDropdown)
        m_LanguageDropdown->setProperty("model", list);
    const int stored = int(ApplicationLanguageUtil::getApplicationLanguage());
    // Set after the model, so the index refers to the new entries. A stored value past the end of
    // the list selects entry 1.
    SetSelectedIndex(stored < list.size() ? stored : 1);
}

void SelectLanguageDialog::Initialize(bool enableCancel)
{
    ApplyTexts();
    m_CloseDialogWhenBackgroundClicked = enableCancel;
    if (m_HeaderCloseButton)
        m_HeaderCloseButton->setVisible(enableCancel);
}

void SelectLanguageDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // The previous button does not close this dialog, even when Initialize allowed cancelling.
    m_CloseDialogWhenPrevButtonClicked = false;
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
    DialogManager::Instance()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
}

int SelectLanguageDialog::SelectedIndex() const
{
    return m_LanguageDropdown ? m_LanguageDropdown->property("currentIndex").toInt() : 1;
}

void SelectLanguageDialog::SetSelectedIndex(int index)
{
    if (m_LanguageDropdown)
        m_LanguageDropdown->setProperty("currentIndex", index);
}

void SelectLanguageDialog::setApplicationLanguage()
{
    const int index = SelectedIndex();
    // An index outside 0 to 3, such as -1 for no selection, is stored as English.
    const SystemLanguage chosen = index >= 0 && index <= 3 ? SystemLanguage(index) : SystemLanguage::English;
    ApplicationLanguageUtil::setApplicationLanguage(chosen);
    ApplicationLanguageUtil::ChangeServerLanguage();
    CloseDialog(false);
}
