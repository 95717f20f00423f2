// libFuzzer entry point over the service's record readers. The first byte
// picks a record kind and a form; the rest is either a payload's records
// (packed into a gzip stream here, read to its end as a records reply is)
// or a cache blob's records (a counted list, then the same bytes record by
// record). A reader must end every input: a payload's read takes bytes for
// each record it keeps, and a list read that fails is left empty.
#include "data/xgzipcodec.h"
#include "service/cdtimeseriesrecord.h"
#include "service/flowrecord.h"
#include "service/gtgwlelevationrecord.h"
#include "service/gtgwqrecord.h"
#include "service/gwlelevationrecord.h"
#include "service/gwproductionrecord.h"
#include "service/gwqrecord.h"
#include "service/pagedgzipfetch.h"
#include "service/recordstreams.h"
#include "service/swqrecord.h"
#include "service/weatherstationrecord.h"
#include "service/welldata.h"

#include "fuzzcheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

namespace {

template <typename Record>
void ReadPayload(const QByteArray& records)
{
    QByteArray payload;
    Check(XGzipCodec::Deflate(records, &payload));
    int read = 0;
    qint64 last = -1;
    const PagedGZipFetch::Payload result = PagedGZipFetch::ReadRecords(
        payload,
        [&](QDataStream& in) {
            Record record;
            record.ReadPayload(in);
            // A record that takes no bytes would be read for ever.
            if (in.status() == QDataStream::Ok)
                Check(in.device()->pos() > last);
            last = in.device()->pos();
        },
        &read);
    Check(result != PagedGZipFetch::Payload::NotInflated);
    Check(read >= 0 && read <= records.size());
}

template <typename Record>
void ReadCache(const QByteArray& blob)
{
    {
        QByteArray bytes = blob;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        in.setVersion(12);
        QList<Record> list;
        RecordStreams::ReadList(in, list, 4);
        if (in.status() != QDataStream::Ok)
            Check(list.isEmpty());
    }
    // The same bytes one record after another, through Qt's stream reads.
    QDataStream in(blob);
    in.setVersion(12);
    for (int n = 0; n < 4096 && !in.atEnd() && in.status() == QDataStream::Ok; ++n) {
        Record record;
        in >> record;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    switch (data[0] % 16) {
    case 0: ReadPayload<GWQRecord>(rest); break;
    case 1: ReadPayload<FlowRecord>(rest); break;
    case 2: ReadPayload<GWLElevationRecord>(rest); break;
    case 3: ReadPayload<GWProductionRecord>(rest); break;
    case 4: ReadPayload<CDTimeSeriesRecord>(rest); break;
    case 5: ReadPayload<SWQRecord>(rest); break;
    case 6: ReadPayload<GTGWQRecord>(rest); break;
    case 7: ReadPayload<GTGWLElevationRecord>(rest); break;
    case 8: ReadPayload<WeatherStationRecord>(rest); break;
    case 9: ReadPayload<WellData>(rest); break;
    case 10: ReadCache<GWQRecord>(rest); break;
    case 11: ReadCache<FlowRecord>(rest); break;
    case 12: ReadCache<GWLElevationRecord>(rest); break;
    case 13: ReadCache<GWProductionRecord>(rest); break;
    case 14: ReadCache<CDTimeSeriesRecord>(rest); break;
    case 15: ReadCache<SWQRecord>(rest); break;
    }
    return 0;
}
