#pragma once
// The local arcade for a benchmark: started on a free port with its own data folder, its
// settings file read once it reports ready.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
