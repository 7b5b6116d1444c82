/*
 * Creates the single shared selection on first use and returns the same object afterwards.
 */
#include "catalogue/SelectPrizeData.h"

SelectPrizeData &SelectPrizeData::Instance()
{
    static SelectPrizeData instance;
    return instance;
}
