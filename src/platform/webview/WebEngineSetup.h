#pragma once
// Start-up the web engine needs before the application object exists.
namespace WebEngineSetup {
void InitializeBeforeApp();
// False in a process that never initialised the engine: no web view is made there.
bool IsInitialized();
}
