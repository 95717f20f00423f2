#include "service/gwlelevationrecord.h"

#include "service/recordstreams.h"

void GWLElevationRecord::ReadPayload(QDataStream& in)
{
    in >> IsEDD >> WellActivityId >> AuxCode >> IsDubious >> GWLElevation >> Depth >> MeasurementDateTime >> RecordId;
    AuxText1 = RecordStreams::ReadUtf8(in);
    AuxText2 = RecordStreams::ReadUtf8(in);
    in >> VerticalDatumId >> AuxValue >> AuxTag;
}

void GWLElevationRecord::ReadBlob(RecordBlobReader& in)
{
    const double v = in.Layout(1.03);
    if (!in.Ok())
        return;
    RecordId = in.Int32();
    WellActivityId = in.Int32();
    IsDubious = in.Int32();
    if (v >= 1.01)
        IsEDD = in.Int32();
    GWLElevation = in.Double();
    Depth = in.Double();
    MeasurementDateTime = in.Double();
    AuxCode = in.Int32();
    if (v <= 1.02)
        in.SkipText();
    AuxText1 = in.Text(0);
    AuxText2 = in.Text(1);
    if (v >= 1.02) {
        VerticalDatumId = in.Int32();
        AuxValue = in.Double();
    }
    if (v >= 1.03)
        AuxTag = in.Int32();
    Version = CurrentVersion();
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
    return RecordStreams::ReadVersioned(in, r, 1.03, [&](double v) {
        in >> r.RecordId >> r.WellActivityId >> r.IsDubious;
        if (v >= 1.01)
            in >> r.IsEDD;
        in >> r.GWLElevation >> r.Depth >> r.MeasurementDateTime >> r.AuxCode;
        if (v <= 1.02) {
            QString dropped;
            in >> dropped;
        }
        in >> r.AuxText1 >> r.AuxText2;
        if (v >= 1.02)
            in >> r.VerticalDatumId >> r.AuxValue;
        if (v >= 1.03)
            in >> r.AuxTag;
    });
}

GWLElevationRecord::~GWLElevationRecord() = default;
