// Arbitrary bytes read as answer records: the reader must never crash, and a record it
// produced must survive being written and read again.
#include "api/records/Records.h"
#include "frame/JsonRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
template <class T>
void roundTrip(const QByteArray &bytes)
{
    const auto record = JsonRecord::parse<T>(bytes);
    if (!record)
        return;
    const QJsonObject written = JsonRecord::toJson(*record);
    const T again = JsonRecord::fromObject<T>(written);
    if (JsonRecord::toJson(again) != written)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<BoothResult>(bytes);
    roundTrip<PrizesResult>(bytes);
    roundTrip<LoginResult>(bytes);
    roundTrip<PaymentPointsResult>(bytes);
    roundTrip<CheckPlayPaymentResult>(bytes);
    roundTrip<EventResult>(bytes);
    roundTrip<VersionResult>(bytes);
    return 0;
}
