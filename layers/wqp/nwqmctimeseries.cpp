#include "layers/wqp/nwqmctimeseries.h"

#include "data/xutility.h"

#include <algorithm>

namespace {

enum Column {
    ActivityStartDate,
    ActivityStartTime,
    ResultMeasureValue,
    TimeZoneCode,
    MeasureUnitCode,
    MeasureQualifierCode,
    MethodIdentifier,
    DetectionCondition,
    SampleFraction,
    LaboratoryName,
    AnalysisStartDate,
    CharacteristicName,
    DepthValue,
    DepthUnitCode,
    DepthReferencePoint,
    ColumnCount
};

// A field with every double quote removed and trimmed; absent (null) when
// the row is too short.
QString Field(const WQPEnvelope::Row& row, int column)
{
    if (column < 0 || column >= row.Size())
        return QString();
    QString text = row.Text(column);
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

bool Present(const WQPEnvelope::Row& row, int column)
{
    return column >= 0 && column < row.Size();
}

} // namespace

NWQMCTimeSeries::NWQMCTimeSeries() = default;

NWQMCTimeSeries::~NWQMCTimeSeries() = default;

const QStringList& NWQMCTimeSeries::ResultColumns()
{
    static const QStringList names = {
        QStringLiteral("ActivityStartDate"),
        QStringLiteral("ActivityStartTime/Time"),
        QStringLiteral("ResultMeasureValue"),
        QStringLiteral("ActivityStartTime/TimeZoneCode"),
        QStringLiteral("ResultMeasure/MeasureUnitCode"),
        QStringLiteral("MeasureQualifierCode"),
        QStringLiteral("ResultAnalyticalMethod/MethodIdentifier"),
        QStringLiteral("ResultDetectionConditionText"),
        QStringLiteral("ResultSampleFractionText"),
        QStringLiteral("LaboratoryName"),
        QStringLiteral("AnalysisStartDate"),
        QStringLiteral("CharacteristicName"),
        QStringLiteral("ActivityDepthHeightMeasure/MeasureValue"),
        QStringLiteral("ActivityDepthHeightMeasure/MeasureUnitCode"),
        QStringLiteral("ActivityDepthAltitudeReferencePointText"),
    };
    return names;
}

bool NWQMCTimeSeries::ReadResults(const QByteArray& body, const WQPEnvelope::Limits& limits,
                                  NWQMCTimeSeries* series, QString* why)
{
    int columns[ColumnCount];
    QString missing;
    bool headerSeen = false;
    QList<NWQMCTimeSeriesRecord> records;
    const auto header = [&](const QStringList& names) {
        headerSeen = true;
        const QStringList& wanted = ResultColumns();
        for (int c = 0; c < ColumnCount; ++c) {
            // The first of equal names counts.
            columns[c] = WQPEnvelope::Column(names, wanted.at(c));
            if (columns[c] < 0 && missing.isEmpty())
                missing = wanted.at(c);
        }
    };
    const QString dateWithSlashes = QStringLiteral("M/d/yyyy");
    const QString isoDate = QStringLiteral("yyyy-MM-dd");
    const QString timeForm = QStringLiteral("h:mm:ss");
    const QTime noon(12, 0, 0);
    const auto row = [&](const WQPEnvelope::Row& fields) {
        if (!missing.isEmpty())
            return;
        NWQMCTimeSeriesRecord r;
        const QString date = Field(fields, columns[ActivityStartDate]);
        if (Present(fields, columns[ActivityStartDate]))
            r.sampleDate = QDate::fromString(date, date.contains(QLatin1Char('/')) ? dateWithSlashes : isoDate);
        if (!r.sampleDate.isValid())
            return;
        const QString time = Field(fields, columns[ActivityStartTime]);
        r.sampleTime = time.isEmpty() ? noon : QTime::fromString(time, timeForm);
        if (!r.sampleTime.isValid())
            return;
        if (!Present(fields, columns[ResultMeasureValue]))
            return; // value -999999: the line is dropped
        const QString value = Field(fields, columns[ResultMeasureValue]);
        bool number = false;
        r.value = value.isEmpty() ? 0 : value.toDouble(&number);
        if (!number)
            r.value = 0;
        r.seconds = XUtility::DateAndTimeToSeconds(r.sampleDate, r.sampleTime);
        if (!(r.seconds > 0))
            return;
        r.timeZoneCode = Field(fields, columns[TimeZoneCode]);
        r.unitCode = Field(fields, columns[MeasureUnitCode]);
        if (r.unitCode.isEmpty())
            r.unitCode = QStringLiteral("-");
        r.qualifierCode = Field(fields, columns[MeasureQualifierCode]);
        r.methodIdentifier = Field(fields, columns[MethodIdentifier]);
        r.detectionCondition = Field(fields, columns[DetectionCondition]);
        r.sampleFraction = Field(fields, columns[SampleFraction]);
        r.laboratoryName = Field(fields, columns[LaboratoryName]);
        r.analysisStartDate = Field(fields, columns[AnalysisStartDate]);
        r.characteristicName = Field(fields, columns[CharacteristicName]);
        r.depthValue = Field(fields, columns[DepthValue]);
        r.depthUnitCode = Field(fields, columns[DepthUnitCode]);
        r.depthReferencePoint = Field(fields, columns[DepthReferencePoint]);
        records.append(std::move(r));
    };
    if (WQPEnvelope::Read(body, limits, header, row, why) != WQPEnvelope::Status::Read)
        return false;
    if (!headerSeen || !missing.isEmpty()) {
        if (why)
            *why = headerSeen ? QStringLiteral("The reply's header lacks the column \"%1\".").arg(missing)
                              : QStringLiteral("The reply holds no header.");
        return false;
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const NWQMCTimeSeriesRecord& a, const NWQMCTimeSeriesRecord& b) { return a.seconds < b.seconds; });
    series->records = std::move(records);
    return true;
}
