#pragma once
// Registers every C++ type that the QML assets use, under the module "Catchova".
namespace QmlTypes {
void registerAll();
}
