#pragma once
// The key-value preference store: strings and 32-bit integers. Writers call Save() right
// after writing. The values live in memory; each save writes them whole into a file beside the
// store, which then replaces it in one rename. A value written again unchanged changes
// nothing. A file that was read and did not parse is kept aside while the app starts with
// empty preferences; a file that cannot be read at all is left where it is and the app runs on
// defaults for the session.
#include <QString>

namespace Preferences {
QString GetString(const QString &key, const QString &defaultValue = QString());
int GetInt(const QString &key, int defaultValue = 0);
void SetString(const QString &key, const QString &value);
void SetInt(const QString &key, int value);
bool HasKey(const QString &key);
void DeleteKey(const QString &key);
// Writes the store; false (with a warning and LastSaveError() saying why) when it did not.
// A write that failed (a full disk, a file that cannot be written) keeps the values in memory
// and is tried again at the next Save(). A store that would outgrow what the reader takes is
// not written at all: the changes since the last good save are undone and the file stays as
// it was.
bool Save();
// Writes the store without waiting for the disk: the file is written on a writer thread of
// its own, whole and atomically, in the order of the calls (the newest content wins when
// several wait). For writes on the way to the first screens, whose callers go on either way;
// a write that fails is logged and the values are written again by the next save. Save()
// waits for what is handed over before it writes.
void SaveSoon();
// Waits until everything handed to SaveSoon() is on disk.
void Flush();
// Why the last Save() failed; empty when it succeeded or none was made.
QString LastSaveError();

// The store's file; by default "preferences.ini" in the app's config folder. Changing it
// reopens the store (tests use their own file).
void SetStorePath(const QString &path);
QString StorePath();
// Where a damaged store file was moved at open, or empty.
QString DamagedFileKeptAside();
// Why the store runs on defaults for this session without touching its file (it could not be
// read, or it is damaged and could not be moved aside), or empty. A file is damaged when it
// does not parse, is too big, or holds a NUL byte or broken UTF-8.
QString SessionOnlyReason();
}
