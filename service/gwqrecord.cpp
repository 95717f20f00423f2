#include "service/gwqrecord.h"

#include "service/recordstreams.h"

#include <QStringList>

void GWQRecord::ReadPayload(QDataStream& in)
{
    in >> RecordId >> IsDubious >> QInt1 >> Result >> QValue2 >> SampleDateTime >> QValue1 >> QInt3 >> QInt2;
    SetTrailingText(RecordStreams::ReadUtf8(in));
}

void GWQRecord::SetTrailingText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\t'));
    if (parts.size() > 0)
        QText1 = parts.at(0);
    if (parts.size() > 1)
        QText2 = parts.at(1);
    if (parts.size() > 2)
        QText3 = parts.at(2);
    if (parts.size() > 3)
        QSelector = parts.at(3);
    if (parts.size() > 4) {
        bool ok = false;
        const int tag = parts.at(4).toInt(&ok, 10);
        QTag = ok ? tag : 0;
    }
}

void GWQRecord::ReadBlob(RecordBlobReader& in)
{
    const double v = in.Layout(1.03);
    if (!in.Ok())
        return;
    RecordId = in.Int32();
    Spare = in.Int32();
    AnalyteID = in.Int32();
    IsDubious = in.Int32();
    QInt1 = in.Int32();
    QInt2 = in.Int32();
    Result = in.Double();
    SampleDateTime = in.Double();
    if (v >= 1.01)
        QValue2 = in.Double();
    QValue1 = in.Double();
    QInt3 = in.Int32();
    QText1 = in.Text(0);
    QText2 = in.Text(1);
    QText3 = in.Text(2);
    if (v >= 1.02)
        QSelector = in.Text(3);
    if (v >= 1.03)
        QTag = in.Int32();
    Version = CurrentVersion();
}

QDataStream& operator<<(QDataStream& out, const GWQRecord& r)
{
    out << GWQRecord::CurrentVersion() << qint32(r.RecordId) << qint32(r.Spare) << qint32(r.AnalyteID)
        << qint32(r.IsDubious) << qint32(r.QInt1) << qint32(r.QInt2) << r.Result << r.SampleDateTime
        << r.QValue2 << r.QValue1 << qint32(r.QInt3) << r.QText1 << r.QText2 << r.QText3 << r.QSelector
        << qint32(r.QTag);
    return out;
}

QDataStream& operator>>(QDataStream& in, GWQRecord& r)
{
    return RecordStreams::ReadVersioned(in, r, 1.03, [&](double v) {
        in >> r.RecordId >> r.Spare >> r.AnalyteID >> r.IsDubious >> r.QInt1 >> r.QInt2 >> r.Result >> r.SampleDateTime;
        if (v >= 1.01)
            in >> r.QValue2;
        in >> r.QValue1 >> r.QInt3 >> r.QText1 >> r.QText2 >> r.QText3;
        if (v >= 1.02)
            in >> r.QSelector;
        if (v >= 1.03)
            in >> r.QTag;
    });
}

GWQRecord::~GWQRecord() = default;
