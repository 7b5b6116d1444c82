#pragma once
// QML types of the play screen's parts.
namespace PlayQmlTypes {
void registerTypes(const char *uri);
}
