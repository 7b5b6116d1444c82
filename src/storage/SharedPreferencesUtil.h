#pragma once
// Reads the preference file of an earlier version of the app. On desktop that file is an
// INI file; its path is settable ("AppData" in the app's data folder by default).
#include <QString>
#include <QStringList>

class SharedPreferencesUtil
{
public:
    static constexpr int MODE_PRIVATE = 0;
    static constexpr int MODE_WORLD_READABLE = 1;
    static constexpr int MODE_WORLD_WRITEABLE = 2;
    static constexpr int MODE_MULTI_PROCESS = 4;
    static inline const QString defaultPath = QStringLiteral("AppData");

    static void setPath(const QString &path, int mode = MODE_PRIVATE);
    static void setPath() { setPath(defaultPath); }
    static QString filePath();

    static QString getString(const QString &key, const QString &defValue = QString());
    static int getInt(const QString &key, int defValue = 0);
    static qint64 getLong(const QString &key, qint64 defValue = 0);
    static float getFloat(const QString &key, float defValue = 0.0f);
    static bool getBool(const QString &key, bool defValue = false);

    // Copies the given keys of the earlier app into the store, each only when the old
    // value is not empty, then saves.
    static void CopyIntoStore(const QStringList &keys);
};
