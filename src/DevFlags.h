#pragma once
// Development flags: what a person (or a benchmark) needs to look at one screen, one dialog or
// one control set, or to time the start-up. Built only into development builds
// (CATCHOVA_DEV_FLAGS); a release's command line has none of them.
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QGuiApplication;
class QQuickWindow;

namespace DevFlags {
QStringList DialogNames();
// Shows the named demo dialog; false for an unknown name.
bool ShowDialog(const QString &name);

// Adds the development options to the app's command line (so --help lists them).
void AddOptions(QCommandLineParser &parser);
// Before the engine exists: the settings file, the stored UI language, the safe-area insets.
// False, after a message, when a value is not usable.
bool ApplyBeforeEngine(const QCommandLineParser &parser);
// Once the main window is up: dialogs, covers, controls, the booth, screenshots, the frame trace.
void ApplyAfterLoad(const QCommandLineParser &parser, QGuiApplication &app, QQuickWindow *window);
}
