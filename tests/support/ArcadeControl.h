#pragma once
// The local arcade as a test peer: started through NodePeer, its settings read, and its control
// API called as JSON over verified TLS. Calls wait in real time while the event loop runs
// (the arcade is a real process); they step no frames.
#include "NodePeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

class ArcadeControl
{
public:
    // Starts the arcade and points the app's environment and TLS trust at it.
    bool start(QString *error);
    void stop() { m_peer.stop(); }

    // Settings file the app runs with (Environment::SetSettingsOverride).
    QString settingsFile() const;
    // https://127.0.0.1:<port>
    QUrl origin() const { return m_origin; }
    // The arcade's own CA, which the app trusts through its settings.
    QString caFile() const { return m_caFile; }
    // Makes the app use this arcade: settings override, reloaded flavours, the arcade's CA.
    void applyToApp() const;

    struct Reply {
        int status = 0;
        QJsonDocument json;
    };
    // One call to /__control<path>, JSON in and out.
    Reply call(const QByteArray &verb, const QString &path, const QJsonObject &body = {}) const;
    bool reset() const { return call("POST", QStringLiteral("/reset")).status == 200; }
    // How many logged requests have `part` in their URL.
    int requestsTo(const QString &part) const;

private:
    NodePeer m_peer;
    QTemporaryDir m_data;
    QUrl m_origin;
    QString m_caFile;
};
