/*
 * Returns the one instance held by the current application object.
 */
#include "catalogue/SelectPrizeData.h"

#include "frame/App.h"

SelectPrizeData &SelectPrizeData::Instance()
{
    return App::current()->get<SelectPrizeData>();
}
