#pragma once
// A prize list answer straight from its bytes into records. Gives what the generic record
// parser gives (same defaults, same handling of absent keys, nulls, values of the wrong type
// and bad list elements; nothing for text that is not a JSON object), several times faster,
// without building a JSON document first: a catalogue of 10 000 entries parses within a frame.
#include "api/records/CatalogueRecords.h"

#include <QByteArray>

#include <optional>

std::optional<PrizesResult> ParsePrizesResult(const QByteArray &json);
