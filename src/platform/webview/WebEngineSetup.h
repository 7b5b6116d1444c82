#pragma once
// Start-up the web engine needs before the application object exists.
namespace WebEngineSetup {
void InitializeBeforeApp();
}
