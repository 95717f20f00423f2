#include "service/swqrecord.h"

#include "service/recordstreams.h"

#include <QStringList>

SWQRecord::~SWQRecord() = default;

void SWQRecord::ReadPayload(QDataStream& in)
{
    qint32 id, dubious, qualifier, code, analysisType;
    in >> id >> dubious >> qualifier >> Result >> SampleDateTime >> DetectionLimit >> code >> analysisType;
    const QString text = RecordStreams::ReadUtf8(in);
    SampleResultID = id;
    IsDubious = dubious;
    QualifierID = qualifier;
    ResultCode = code;
    AnalysisTypeID = analysisType;
    SetText(text);
}

void SWQRecord::SetText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\t'));
    DocNo = parts.value(0);
    DataTrackingID = parts.value(1);
    Comments = parts.value(2);
    MeasurementMethod = parts.size() > 3 ? parts.at(3) : QStringLiteral("1");
}

QDataStream& operator<<(QDataStream& out, const SWQRecord& r)
{
    out << SWQRecord::CurrentVersion() << qint32(r.SampleResultID) << qint32(r.SpareValue) << qint32(r.AnalyteID)
        << qint32(r.IsDubious) << qint32(r.QualifierID) << qint32(r.AnalysisTypeID) << r.Result << r.SampleDateTime
        << r.DetectionLimit << qint32(r.ResultCode) << r.DocNo << r.DataTrackingID << r.Comments
        << r.MeasurementMethod;
    return out;
}

QDataStream& operator>>(QDataStream& in, SWQRecord& r)
{
    r = SWQRecord();
    QString version;
    in >> version;
    const double v = RecordStreams::VersionNumber(version);
    if (in.status() != QDataStream::Ok || v > 1.01 || v <= 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    qint32 id, spare, analyte, dubious, qualifier, analysisType, code;
    in >> id >> spare >> analyte >> dubious >> qualifier >> analysisType >> r.Result >> r.SampleDateTime
        >> r.DetectionLimit >> code >> r.DocNo >> r.DataTrackingID >> r.Comments;
    r.SampleResultID = id;
    r.SpareValue = spare;
    r.AnalyteID = analyte;
    r.IsDubious = dubious;
    r.QualifierID = qualifier;
    r.AnalysisTypeID = analysisType;
    r.ResultCode = code;
    if (v >= 1.01)
        in >> r.MeasurementMethod;
    r.Version = SWQRecord::CurrentVersion();
    return in;
}
