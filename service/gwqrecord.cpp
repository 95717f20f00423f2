#include "service/gwqrecord.h"

#include "service/recordstreams.h"

#include <QStringList>

void GWQRecord::ReadPayload(QDataStream& in)
{
    qint32 recordId, dubious, qInt1, qInt3, qInt2;
    in >> recordId >> dubious >> qInt1 >> Result >> QValue2 >> SampleDateTime >> QValue1 >> qInt3 >> qInt2;
    RecordId = recordId;
    IsDubious = dubious;
    QInt1 = qInt1;
    QInt3 = qInt3;
    QInt2 = qInt2;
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
    r = GWQRecord();
    QString version;
    in >> version;
    const double v = RecordStreams::VersionNumber(version);
    if (in.status() != QDataStream::Ok || v > 1.03 || v <= 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    qint32 recordId, spare, analyte, dubious, qInt1, qInt2, qInt3;
    in >> recordId >> spare >> analyte >> dubious >> qInt1 >> qInt2 >> r.Result >> r.SampleDateTime;
    if (v >= 1.01)
        in >> r.QValue2;
    in >> r.QValue1 >> qInt3 >> r.QText1 >> r.QText2 >> r.QText3;
    if (v >= 1.02)
        in >> r.QSelector;
    if (v >= 1.03) {
        qint32 tag;
        in >> tag;
        r.QTag = tag;
    }
    r.RecordId = recordId;
    r.Spare = spare;
    r.AnalyteID = analyte;
    r.IsDubious = dubious;
    r.QInt1 = qInt1;
    r.QInt2 = qInt2;
    r.QInt3 = qInt3;
    r.Version = GWQRecord::CurrentVersion();
    return in;
}

GWQRecord::~GWQRecord() = default;
