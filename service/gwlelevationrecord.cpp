#include "service/gwlelevationrecord.h"

#include "service/recordstreams.h"

void GWLElevationRecord::ReadPayload(QDataStream& in)
{
    qint32 isEdd, activity, auxCode, dubious, recordId, datum, tag;
    in >> isEdd >> activity >> auxCode >> dubious >> GWLElevation >> Depth >> MeasurementDateTime >> recordId;
    AuxText1 = RecordStreams::ReadUtf8(in);
    AuxText2 = RecordStreams::ReadUtf8(in);
    in >> datum >> AuxValue >> tag;
    IsEDD = isEdd;
    WellActivityId = activity;
    AuxCode = auxCode;
    IsDubious = dubious;
    RecordId = recordId;
    VerticalDatumId = datum;
    AuxTag = tag;
}

QDataStream& operator<<(QDataStream& out, const GWLElevationRecord& r)
{
    out << GWLElevationRecord::CurrentVersion() << qint32(r.RecordId) << qint32(r.WellActivityId)
        << qint32(r.IsDubious) << qint32(r.IsEDD) << r.GWLElevation << r.Depth << r.MeasurementDateTime
        << qint32(r.AuxCode) << r.AuxText1 << r.AuxText2 << qint32(r.VerticalDatumId) << r.AuxValue
        << qint32(r.AuxTag);
    return out;
}

QDataStream& operator>>(QDataStream& in, GWLElevationRecord& r)
{
    r = GWLElevationRecord();
    QString version;
    in >> version;
    const double v = RecordStreams::VersionNumber(version);
    // A layout from a newer program is unknown here: reading on would
    // misplace every field after it.
    if (in.status() != QDataStream::Ok || v > 1.03 || v <= 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    qint32 recordId, activity, dubious, auxCode;
    in >> recordId >> activity >> dubious;
    r.RecordId = recordId;
    r.WellActivityId = activity;
    r.IsDubious = dubious;
    if (v >= 1.01) {
        qint32 isEdd;
        in >> isEdd;
        r.IsEDD = isEdd;
    }
    in >> r.GWLElevation >> r.Depth >> r.MeasurementDateTime >> auxCode;
    r.AuxCode = auxCode;
    if (v <= 1.02) {
        QString dropped;
        in >> dropped;
    }
    in >> r.AuxText1 >> r.AuxText2;
    if (v >= 1.02) {
        qint32 datum;
        in >> datum >> r.AuxValue;
        r.VerticalDatumId = datum;
    }
    if (v >= 1.03) {
        qint32 tag;
        in >> tag;
        r.AuxTag = tag;
    }
    r.Version = GWLElevationRecord::CurrentVersion();
    return in;
}

GWLElevationRecord::~GWLElevationRecord() = default;
