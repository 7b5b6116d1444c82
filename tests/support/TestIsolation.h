#pragma once
// Every test process runs in a folder of its own, made before main() and removed at exit:
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR point below it, so two tests
// (or two runs of one test) never share a settings file, however they name the application.
// ctest puts these folders under the build tree (CATCHOVA_TEST_HOME). At exit the process
// checks that its preference store and settings folders were its own. Processes a test starts
// share its folder.
#include <QString>

namespace TestIsolation {
// This process's own folder.
QString processFolder();
// Where a test leaves pictures and other outputs for a person to look at (ctest:
// <build>/test-output/<test>); made on first use, kept after the run.
QString outputFolder();
QString outputPath(const QString &fileName);
}
