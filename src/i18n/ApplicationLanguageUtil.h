#pragma once
// The UI language: stored on the device, selecting the text table, sent with every request
// and told to the server.
#include "frame/Environment.h"
#include "frame/Routine.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace ApplicationLanguageUtil {
using systemLanguage = SystemLanguage;

QString LanguageCode(SystemLanguage language);
QString LanguageProfileNames(SystemLanguage language);
// The dropdown entries; the index is the language's value.
QStringList SelectableLanguageList();

SystemLanguage getApplicationLanguage();
// Stores and saves the choice, reloads the text table, then reports the profile.
void setApplicationLanguage(SystemLanguage language);
void setReproUserProfile(SystemLanguage language);
void setReproUserProfile();
// Tells the server the stored language (in the background; one at a time is tracked).
void ChangeServerLanguage();
bool IsRunChangeServerLanguage();
Routine<> DoChangeServerLanguage();
// The device's language, when it is one of the four.
std::optional<SystemLanguage> DeviceLanguage(const QLocale &locale = QLocale::system());
// First start: with no language stored yet, a device language that is one of the four is
// stored and told to the server (true). False means the user must choose in the dialog.
bool ChooseFromDevice(const QLocale &locale = QLocale::system());
// The app font for the stored language, so Han characters take that language's glyph forms.
void ApplyFont();
QString FontFamily(SystemLanguage language);
}
