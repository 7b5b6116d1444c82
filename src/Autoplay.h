#pragma once
// Development: a player that goes through the app as a person would, against the local arcade.
// It taps, holds and types on the items a person would use (found by objectName, events
// synthesized on the window), never calls a screen's methods, saves a picture of every screen
// and dialog it passed and writes a transcript. Every wait is bounded in wall-clock seconds;
// the first step that does not happen ends the run with a non-zero code naming it.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCommandLineParser;
class QGuiApplication;
class QQuickWindow;

namespace Autoplay {
struct Options {
    QString dir;          // pictures and transcript.txt go here
    QStringList scenarios; // empty: the whole table, in order
    QString settingsFile; // the arcade's settings (its control API is on the same origin)
    bool slow = false;    // pauses between steps, to be watched in a window
};

// The table's scenarios, in the order they run.
QStringList ScenarioNames();
// One line per scenario: name, a blank, what it plays.
QStringList Describe();
// Starts the player on the running app; `finished` gets the exit code (0 when every step
// happened). False when a scenario name is unknown.
bool Start(QQuickWindow *window, const Options &options, const std::function<void(int)> &finished);

// The player's command line (--autoplay DIR, --autoplay-scenario, --autoplay-list) and
// --latency-overlay.
void AddOptions(QCommandLineParser &parser);
// Right after parsing: an exit code when the run ends here (the table listed, an unknown
// scenario), else nothing.
std::optional<int> ApplyBeforeEngine(const QCommandLineParser &parser);
// Once the main window is up: starts the player when asked to.
void ApplyAfterLoad(const QCommandLineParser &parser, QGuiApplication &app, QQuickWindow *window);
}
