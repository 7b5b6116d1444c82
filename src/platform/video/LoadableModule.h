#pragma once
// The app's own modules (FFmpeg's decoder, its MP4 writer), loaded at first use: where the
// install put them (<libdir>/catchova, found from the binary), else where the build did.
#include <QString>

class LoadableModule
{
public:
    // `fileName` as installed; `buildPath` where the build tree has it. Resolves `symbol`, or
    // answers nullptr with the reason in `error`. The library stays loaded.
    static void *resolve(const char *fileName, const char *buildPath, const char *symbol, QString *error);
};
