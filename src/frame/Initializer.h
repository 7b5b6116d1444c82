#pragma once
// Runs once at start: the status bar, and no engine log outside debug builds.
namespace Initializer {
void Initialize();
bool IsStatusBarVisible();
}
