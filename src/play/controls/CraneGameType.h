#pragma once
// The crane machine models, by the booth record's `machine_id`.
#include <QString>

enum class CraneGameType {
    None = 0,
    Ufo7 = 1,
    ClenaFlex = 2,
    ClenaWide = 3,
    TripleCatcher = 4,
    TwinGemini = 5,
    FantasiaEnergy = 6,
    SweetLand = 7,
    Trenda2 = 8,
    Ufo7Max = 9,
    BigClena = 10,
    Ufo8 = 11,
    Ufo9Second = 12,
};

// An id outside the known models reads as None (it plays with the two-button set).
inline CraneGameType CraneGameTypeFromId(int machineId)
{
    if (machineId < int(CraneGameType::None) || machineId > int(CraneGameType::Ufo9Second))
        return CraneGameType::None;
    return CraneGameType(machineId);
}

inline bool IsCraneGameType(int machineId, CraneGameType type)
{
    return CraneGameTypeFromId(machineId) == type && machineId == int(type);
}
