#pragma once
// The desktop's way links reach the app: the link on the command line ("catchova catchova://…",
// as the desktop entry starts it), and one running app per user. A start that finds the app
// running hands its link over and ends; the running app follows it (SceneManager::OnOpenUrl).
#include <QStringList>

#include <optional>

namespace DesktopLinks {
// Before the engine starts. Returns the exit code when this process is done (the link went to
// the running app), nothing when this process is the app.
std::optional<int> Start(const QStringList &positionalArguments);
}
