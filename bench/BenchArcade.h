#pragma once
// The local arcade for a benchmark: started on a free port with its own data folder, its
// settings file read once it reports ready.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/tls/TlsTrust.h"

#include <cstdio>

struct BenchArcade {
    QTemporaryDir data;
    QProcess process;
    QString settingsPath;
    QJsonObject settings;

    // `root` is the source tree (arcade/main.js below it).
    bool start(const QString &root)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("node"), {root + QStringLiteral("/arcade/main.js"), QStringLiteral("--data"), data.path(), QStringLiteral("--port"), QStringLiteral("0")});
        QByteArray out;
        while (!out.split('\n').contains("ready")) {
            if (!process.waitForReadyRead(30000)) {
                std::fprintf(stderr, "the arcade did not start\n");
                return false;
            }
            out += process.readAllStandardOutput();
        }
        settingsPath = data.filePath(QStringLiteral("settings.json"));
        QFile f(settingsPath);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        settings = QJsonDocument::fromJson(f.readAll()).object();
        return true;
    }
};

// A JSON call on the arcade (its API or control API), waited for; the answer's body.
inline QByteArray benchRequest(QNetworkAccessManager &nam, const QString &url, const QByteArray &verb, const QByteArray &body = {})
{
    QNetworkRequest req{QUrl(url)};
    req.setSslConfiguration(TlsTrust::configuration());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(req, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray out = reply->readAll();
    reply->deleteLater();
    return out;
}

// This process's resident memory, KiB.
inline long benchRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
