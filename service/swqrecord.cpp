#include "service/swqrecord.h"

#include "service/recordstreams.h"

#include <QStringList>

SWQRecord::~SWQRecord() = default;

void SWQRecord::ReadPayload(QDataStream& in)
{
    in >> SampleResultID >> IsDubious >> QualifierID >> Result >> SampleDateTime >> DetectionLimit >> ResultCode
        >> AnalysisTypeID;
    SetText(RecordStreams::ReadUtf8(in));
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
    return RecordStreams::ReadVersioned(in, r, 1.01, [&](double v) {
        in >> r.SampleResultID >> r.SpareValue >> r.AnalyteID >> r.IsDubious >> r.QualifierID >> r.AnalysisTypeID
            >> r.Result >> r.SampleDateTime >> r.DetectionLimit >> r.ResultCode >> r.DocNo >> r.DataTrackingID
            >> r.Comments;
        if (v >= 1.01)
            in >> r.MeasurementMethod;
    });
}
