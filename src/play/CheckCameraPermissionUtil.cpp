/*
 * Answers the camera permission question at once and without asking anyone: the status is a
 * constant Authorized.
 */
#include "play/CheckCameraPermissionUtil.h"

void CheckCameraPermissionUtil::CheckCameraPermission(const std::function<void(PermissionStatus)> &onAnswered)
{
    if (onAnswered)
        onAnswered(GetCameraPermission());
}

CheckCameraPermissionUtil::PermissionStatus CheckCameraPermissionUtil::GetCameraPermission()
{
    return PermissionStatus::Authorized;
}
