/*
 * Finds a shared library in the installed place or the build tree, loads it and returns the
 * address of one symbol.
 */
#include "platform/video/LoadableModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

void *LoadableModule::resolve(const char *fileName, const char *buildPath, const char *symbol, QString *error)
{
    QStringList candidates;
    // applicationDirPath needs an application object; without one, only the build path is tried.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/" CATCHOVA_MODULE_DIR_FROM_BIN "/") + QString::fromUtf8(fileName);
    candidates << QString::fromUtf8(buildPath);
    QString reason;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary lib(path);
        if (!lib.load()) {
            // A failed candidate does not end the search. Its reason is kept and overwritten by a
            // later failure, so the caller sees the last one.
            reason = lib.errorString();
            continue;
        }
        if (void *fn = reinterpret_cast<void *>(lib.resolve(symbol)))
            return fn; // QLibrary does not unload on destruction
        reason = QStringLiteral("%1 has no %2").arg(path, QString::fromUtf8(symbol));
    }
    // Still empty only when no candidate file existed, so the message lists the paths that were
    // looked at.
    if (reason.isEmpty())
        reason = QStringLiteral("no %1 in %2").arg(QString::fromUtf8(fileName), candidates.join(QStringLiteral(", ")));
    if (error)
        *error = reason;
    return nullptr;
}
