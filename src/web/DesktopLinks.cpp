/*
 * Decides at startup whether this process becomes the app or hands its link to the one already
 * running. Start tries to listen on the user's socket: the outcome is either an exit code, or a
 * startup that goes on with a callback for the messages of later starts. A link on this process's
 * own command line is delivered only if it goes on as the app.
 */
#include "web/DesktopLinks.h"

#include "frame/SceneManager.h"
#include "log/Log.h"
#include "platform/links/LinkIntent.h"
#include "platform/links/SingleInstance.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdio>

namespace {
void comeForward()
{
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible()) {
            w->raise();
            w->requestActivate();
        }
    }
}
}

std::optional<int> DesktopLinks::Start(const QStringList &positionalArguments)
{
    const QString link = positionalArguments.value(0);
    const QString path = SingleInstance::SocketPath();
    auto *instance = new SingleInstance(QCoreApplication::instance());
    const SingleInstance::Start started = instance->Listen(path, link);
    switch (started) {
    case SingleInstance::Start::OtherInstance:
        delete instance;
        std::fprintf(stderr, "Catchova is already running; %s.\n", link.isEmpty() ? "brought it to the front" : "the link was handed to it");
        return 0;
    case SingleInstance::Start::Busy:
        delete instance;
        std::fprintf(stderr, "Catchova is already running but did not answer; try again.\n");
        return 1;
    case SingleInstance::Start::Failed:
        // Still a working app, only without the hand-over.
        qCWarning(lcWeb, "links from later starts will not reach this app (no private runtime folder)");
        delete instance;
        break;
    case SingleInstance::Start::Listening:
        // Only here does the instance live on, since later starts need the callback. An empty
        // message brings the windows forward and opens nothing.
        instance->m_OnMessage = [](const QString &received) {
            comeForward();
            if (!received.isEmpty() && LinkIntent::Deliver(received))
                SceneManager::Instance()->OnOpenUrl(received);
        };
        break;
    }
    if (!link.isEmpty() && !LinkIntent::Deliver(link))
        qCWarning(lcWeb, "the link on the command line is not one (ignored)");
    return std::nullopt;
}
