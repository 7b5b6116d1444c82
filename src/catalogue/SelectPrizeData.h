#pragma once
// The catalogue entry chosen last, handed to the play screen. Replaced on every accepted tap
// on a tile; nothing clears it. One per application object (frame/App).
#include "api/records/CatalogueRecords.h"

class SelectPrizeData
{
public:
    static SelectPrizeData &Instance();
    PrizesResultData PrizeData;
};
