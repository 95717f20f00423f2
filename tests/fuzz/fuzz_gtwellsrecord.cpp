// libFuzzer entry point over the GeoTracker well collection's document
// record, read without fetching (ZGTWells::ReadStored): the input is the
// record after its type key, as the document reader hands it over. A
// collection that reads it writes a record that reads back to the same
// bytes.
#include "layers/geotracker/zgtwells.h"

#include "fuzzcheck.h"

#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    ZGTWells wells;
    if (!fuzzcheck::ReadFrom(input, [&](QDataStream& in) { return wells.ReadStored(in); }))
        return 0;
    const QByteArray written = fuzzcheck::Written([&](QDataStream& out) { wells.Write(out); });
    ZGTWells again;
    Check(fuzzcheck::ReadFrom(fuzzcheck::WithoutTypeKey(written),
                                [&](QDataStream& in) { return again.ReadStored(in); }));
    Check(fuzzcheck::Written([&](QDataStream& out) { again.Write(out); }) == written);
    return 0;
}
