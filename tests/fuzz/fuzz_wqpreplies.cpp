// libFuzzer entry point over the readers of the Water Quality Portal's
// zipped tab-separated replies: the first byte picks the station reader or
// the result reader, and whether the rest is the reply itself (the archive
// as it came) or the text of its one entry (put into a stored ZIP archive
// here, so that every input reaches the text reader). A read reply keeps
// only what the reader promises: stations with a number and a position,
// results in time order; a refused one leaves the series as it was.
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/wqpenvelope.h"

#include "fuzzcheck.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

namespace {

void Put16(QByteArray* out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out->append(b, 2);
}

void Put32(QByteArray* out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out->append(b, 4);
}

// A ZIP archive of one stored entry holding text.
QByteArray StoredZip(const QByteArray& text)
{
    const QByteArray name("result.tsv");
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size())));
    const auto common = [&](QByteArray* out) {
        Put16(out, 20);   // version needed
        Put16(out, 0);    // flags
        Put16(out, 0);    // stored
        Put16(out, 0);    // time
        Put16(out, 0x21); // date: 1980-01-01
        Put32(out, crc);
        Put32(out, quint32(text.size()));
        Put32(out, quint32(text.size()));
        Put16(out, quint16(name.size()));
        Put16(out, 0); // extra
    };
    QByteArray zip;
    Put32(&zip, 0x04034b50);
    common(&zip);
    zip += name;
    zip += text;
    const quint32 directory = quint32(zip.size());
    Put32(&zip, 0x02014b50);
    Put16(&zip, 20); // made by
    common(&zip);
    Put16(&zip, 0); // comment
    Put16(&zip, 0); // disk
    Put16(&zip, 0); // internal attributes
    Put32(&zip, 0); // external attributes
    Put32(&zip, 0); // local header
    zip += name;
    const quint32 directorySize = quint32(zip.size()) - directory;
    Put32(&zip, 0x06054b50);
    Put16(&zip, 0);
    Put16(&zip, 0);
    Put16(&zip, 1);
    Put16(&zip, 1);
    Put32(&zip, directorySize);
    Put32(&zip, directory);
    Put16(&zip, 0);
    return zip;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QByteArray body = data[0] & 2 ? rest : StoredZip(rest);
    WQPEnvelope::Limits limits;
    limits.body = 1 << 20;
    limits.entry = 1 << 20;
    QString why;
    if (data[0] & 1) {
        QVector<NWQMCSite> sites;
        if (NWQMCSiteSearch::ReadStations(body, limits, &sites, &why))
            for (const NWQMCSite& site : sites)
                Check(!site.siteId.isEmpty() && site.latitude != 0 && site.longitude != 0);
        else
            Check(!why.isEmpty());
        return 0;
    }
    NWQMCTimeSeries series;
    series.siteId = QStringLiteral("USGS-385009121275501");
    NWQMCTimeSeriesRecord kept;
    kept.seconds = 1;
    series.records.append(kept);
    if (!NWQMCTimeSeries::ReadResults(body, limits, &series, &why)) {
        Check(!why.isEmpty());
        Check(series.records.size() == 1 && series.records.first().seconds == 1);
        return 0;
    }
    for (int i = 1; i < series.records.size(); ++i)
        Check(series.records.at(i - 1).seconds <= series.records.at(i).seconds);
    for (const NWQMCTimeSeriesRecord& record : series.records)
        Check(record.seconds > 0 && record.sampleDate.isValid() && record.sampleTime.isValid());
    return 0;
}
