#pragma once
// The camera permission that web pages ask about. The desktop has no permission prompt:
// the camera counts as granted, so a page's "not granted" fallback never runs here.
#include <functional>

class CheckCameraPermissionUtil
{
public:
    enum class PermissionStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    // Asks the platform; `onAnswered` (may be empty) gets the answer. The desktop answers at once.
    static void CheckCameraPermission(const std::function<void(PermissionStatus)> &onAnswered = {});
    static PermissionStatus GetCameraPermission();
    static bool IsGranted() { return GetCameraPermission() == PermissionStatus::Authorized; }
};
