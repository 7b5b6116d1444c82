#pragma once
// Every answer record of the API.
#include "api/records/AccountRecords.h"
#include "api/records/BoothRecords.h"
#include "api/records/CatalogueRecords.h"
#include "api/records/PaymentRecords.h"
#include "api/records/PrizeSearchData.h"
