#include "layers/wqp/nwqmctimeseries.h"

#include "data/xutility.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// The number written by the `count` digits at `from`, or -1 when any is not a
// digit or, with more than one, the first is a 0 (a form the parser below
// leaves to Qt's own).
int Number(const QString& text, int from, int count, bool leadingZero)
{
    if (from + count > text.size() || (!leadingZero && count > 1 && text.at(from) == QLatin1Char('0')))
        return -1;
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + int(c - '0');
    }
    return value;
}

// Where `separator` is in text from `from` on, 1 or 2 characters along, or -1.
int FieldEnd(const QString& text, int from, QChar separator)
{
    for (int i = from + 1; i <= from + 2 && i < text.size(); ++i)
        if (text.at(i) == separator)
            return i;
    return -1;
}

// The Portal's two date forms, "M/d/yyyy" and "yyyy-MM-dd". Their plain
// shapes are read here: Qt's format parser sets up the local time zone for
// every call, which cost more than the rest of a result row. Anything else
// goes to that parser, so what it accepts and refuses stays the same.
QDate SampleDate(const QString& text)
{
    static const QString withSlashes = QStringLiteral("M/d/yyyy");
    static const QString iso = QStringLiteral("yyyy-MM-dd");
    const bool slashes = text.contains(QLatin1Char('/'));
    if (slashes) {
        const int monthEnd = FieldEnd(text, 0, QLatin1Char('/'));
        const int dayEnd = monthEnd < 0 ? -1 : FieldEnd(text, monthEnd + 1, QLatin1Char('/'));
        if (dayEnd > 0 && text.size() == dayEnd + 5) {
            const int month = Number(text, 0, monthEnd, false);
            const int day = Number(text, monthEnd + 1, dayEnd - monthEnd - 1, false);
            const int year = Number(text, dayEnd + 1, 4, true);
            if (month > 0 && day > 0 && year >= 0)
                return QDate(year, month, day);
        }
    } else if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int year = Number(text, 0, 4, true);
        const int month = Number(text, 5, 2, true);
        const int day = Number(text, 8, 2, true);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(text, slashes ? withSlashes : iso);
}

// "h:mm:ss", read as SampleDate reads its dates.
QTime SampleTime(const QString& text)
{
    const int hourEnd = FieldEnd(text, 0, QLatin1Char(':'));
    if (hourEnd > 0 && text.size() == hourEnd + 6 && text.at(hourEnd + 3) == QLatin1Char(':')) {
        const int hour = Number(text, 0, hourEnd, false);
        const int minute = Number(text, hourEnd + 1, 2, true);
        const int second = Number(text, hourEnd + 4, 2, true);
        if (hour >= 0 && minute >= 0 && second >= 0)
            return QTime(hour, minute, second);
    }
    static const QString form = QStringLiteral("h:mm:ss");
    return QTime::fromString(text, form);
}

// The field's bytes when they hold no double quote and no blank at either
// end, so that they read the same as Field's text would.
bool PlainBytes(const WQPEnvelope::Row& row, int column, const char** bytes, int* size)
{
    *bytes = row.Raw(column, size);
    if (!*bytes)
        return false;
    const char* p = *bytes;
    const int n = *size;
    if (n > 0 && (uchar(p[0]) <= ' ' || uchar(p[n - 1]) <= ' ' || uchar(p[0]) >= 0x80 || uchar(p[n - 1]) >= 0x80))
        return false;
    return !std::memchr(p, '"', size_t(n));
}

// The `count` digits at p as a number, -1 when any is not a digit or, with
// more than one and !leadingZero, the first is a 0 (as Number above).
int Digits(const char* p, int count, bool leadingZero)
{
    if (count < 1 || (!leadingZero && count > 1 && p[0] == '0'))
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

// Where `separator` is in p[0, n) 1 or 2 characters past `from`, or -1.
int BytesFieldEnd(const char* p, int n, int from, char separator)
{
    for (int i = from + 1; i <= from + 2 && i < n; ++i)
        if (p[i] == separator)
            return i;
    return -1;
}

// SampleDate's two plain shapes read from the bytes; false for anything
// else, which goes to SampleDate itself.
bool PlainDate(const char* p, int n, QDate* date)
{
    if (std::memchr(p, '/', size_t(n))) {
        const int monthEnd = BytesFieldEnd(p, n, 0, '/');
        const int dayEnd = monthEnd < 0 ? -1 : BytesFieldEnd(p, n, monthEnd + 1, '/');
        if (dayEnd <= 0 || n != dayEnd + 5)
            return false;
        const int month = Digits(p, monthEnd, false);
        const int day = Digits(p + monthEnd + 1, dayEnd - monthEnd - 1, false);
        const int year = Digits(p + dayEnd + 1, 4, true);
        if (month <= 0 || day <= 0 || year < 0)
            return false;
        *date = QDate(year, month, day);
        return true;
    }
    if (n != 10 || p[4] != '-' || p[7] != '-')
        return false;
    const int year = Digits(p, 4, true);
    const int month = Digits(p + 5, 2, true);
    const int day = Digits(p + 8, 2, true);
    if (year < 0 || month < 0 || day < 0)
        return false;
    *date = QDate(year, month, day);
    return true;
}

// SampleTime's plain shape read from the bytes.
bool PlainTime(const char* p, int n, QTime* time)
{
    const int hourEnd = BytesFieldEnd(p, n, 0, ':');
    if (hourEnd <= 0 || n != hourEnd + 6 || p[hourEnd + 3] != ':')
        return false;
    const int hour = Digits(p, hourEnd, false);
    const int minute = Digits(p + hourEnd + 1, 2, true);
    const int second = Digits(p + hourEnd + 4, 2, true);
    if (hour < 0 || minute < 0 || second < 0)
        return false;
    *time = QTime(hour, minute, second);
    return true;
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

QVector<int> NWQMCTimeSeries::FindResultColumns(const QStringList& header)
{
    const QStringList& wanted = ResultColumns();
    QVector<int> columns(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        columns[c] = WQPEnvelope::Column(header, wanted.at(c));
    return columns;
}

NWQMCTimeSeries::RowTexts::RowTexts() : pool(&Field) {}

namespace {
QString SharedField(const WQPEnvelope::Row& row, int column, NWQMCTimeSeries::RowTexts* texts)
{
    return texts ? texts->pool.Text(row, column) : Field(row, column);
}
} // namespace

bool NWQMCTimeSeries::ReadResultRow(const WQPEnvelope::Row& fields, const QVector<int>& columns,
                                    NWQMCTimeSeriesRecord* record, RowTexts* texts)
{
    static const QTime noon(12, 0, 0);
    NWQMCTimeSeriesRecord& r = *record;
    const char* bytes = nullptr;
    int size = 0;
    if (PlainBytes(fields, columns[ActivityStartDate], &bytes, &size) && PlainDate(bytes, size, &r.sampleDate)) {
    } else {
        r.sampleDate = Present(fields, columns[ActivityStartDate])
                           ? SampleDate(Field(fields, columns[ActivityStartDate]))
                           : QDate();
    }
    if (!r.sampleDate.isValid())
        return false;
    if (PlainBytes(fields, columns[ActivityStartTime], &bytes, &size) && size > 0
        && PlainTime(bytes, size, &r.sampleTime)) {
    } else {
        const QString time = Field(fields, columns[ActivityStartTime]);
        r.sampleTime = time.isEmpty() ? noon : SampleTime(time);
    }
    if (!r.sampleTime.isValid())
        return false;
    if (!Present(fields, columns[ResultMeasureValue]))
        return false; // value -999999: the line is dropped
    bytes = fields.Raw(columns[ResultMeasureValue], &size);
    if (!WQPEnvelope::PlainNumber(bytes, size, &r.value)) {
        const QString value = Field(fields, columns[ResultMeasureValue]);
        bool number = false;
        r.value = value.isEmpty() ? 0 : value.toDouble(&number);
        if (!number)
            r.value = 0;
    }
    r.seconds = XUtility::DateAndTimeToSeconds(r.sampleDate, r.sampleTime);
    if (!(r.seconds > 0))
        return false;
    r.timeZoneCode = SharedField(fields, columns[TimeZoneCode], texts);
    r.unitCode = SharedField(fields, columns[MeasureUnitCode], texts);
    if (r.unitCode.isEmpty())
        r.unitCode = QStringLiteral("-");
    r.qualifierCode = SharedField(fields, columns[MeasureQualifierCode], texts);
    r.methodIdentifier = SharedField(fields, columns[MethodIdentifier], texts);
    r.detectionCondition = SharedField(fields, columns[DetectionCondition], texts);
    r.sampleFraction = SharedField(fields, columns[SampleFraction], texts);
    r.laboratoryName = SharedField(fields, columns[LaboratoryName], texts);
    r.analysisStartDate = SharedField(fields, columns[AnalysisStartDate], texts);
    r.characteristicName = SharedField(fields, columns[CharacteristicName], texts);
    r.depthValue = SharedField(fields, columns[DepthValue], texts);
    r.depthUnitCode = SharedField(fields, columns[DepthUnitCode], texts);
    r.depthReferencePoint = SharedField(fields, columns[DepthReferencePoint], texts);
    return true;
}

bool NWQMCTimeSeries::ReadResults(const QByteArray& body, const WQPEnvelope::Limits& limits,
                                  NWQMCTimeSeries* series, QString* why)
{
    QVector<int> columns;
    QString missing;
    bool headerSeen = false;
    QVector<NWQMCTimeSeriesRecord> records;
    RowTexts texts;
    const auto header = [&](const QStringList& names) {
        headerSeen = true;
        columns = FindResultColumns(names);
        for (int c = 0; c < ColumnCount && missing.isEmpty(); ++c)
            if (columns[c] < 0)
                missing = ResultColumns().at(c);
    };
    // Each record is read where it stays, in a vector sized once for the
    // whole reply when its first rows tell how long a row is.
    const NWQMCTimeSeriesRecord blank;
    int rowsBefore = 0;
    const auto row = [&](const WQPEnvelope::Row& fields) {
        if (!missing.isEmpty())
            return;
        if (++rowsBefore == 64)
            records.reserve(records.size() + fields.ExpectedRows(rowsBefore - 1, 1 << 18));
        records.append(blank);
        if (!ReadResultRow(fields, columns, &records.last(), &texts))
            records.removeLast();
    };
    if (WQPEnvelope::Read(body, limits, header, row, why) != WQPEnvelope::Status::Read)
        return false;
    if (!headerSeen || !missing.isEmpty()) {
        if (why)
            *why = headerSeen ? QStringLiteral("The reply's header lacks the column \"%1\".").arg(missing)
                              : QStringLiteral("The reply holds no header.");
        return false;
    }
    // Sorted by time through (time, index) keys: a reply mostly comes in
    // time order already or nearly so, which insertion sorts in a few
    // moves; past a bound of moves the keys are sorted whole, ties by their
    // index. Equal times keep their reply order either way.
    struct Key
    {
        double seconds;
        int index;
    };
    std::vector<Key> keys(size_t(records.size()));
    bool inOrder = true;
    for (int i = 0; i < records.size(); ++i) {
        keys[size_t(i)] = Key{records.at(i).seconds, i};
        if (i > 0 && keys[size_t(i)].seconds < keys[size_t(i) - 1].seconds)
            inOrder = false;
    }
    if (inOrder) {
        series->records = std::move(records);
        return true;
    }
    const auto before = [](const Key& a, const Key& b) { return a.seconds < b.seconds; };
    size_t moves = 0;
    const size_t moveBound = keys.size() * 8;
    bool sorted = true;
    for (size_t i = 1; i < keys.size() && sorted; ++i) {
        const Key key = keys[i];
        size_t j = i;
        while (j > 0 && before(key, keys[j - 1])) {
            keys[j] = keys[j - 1];
            --j;
            if (++moves > moveBound) {
                sorted = false;
                break;
            }
        }
        keys[j] = key;
    }
    if (!sorted)
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return a.seconds < b.seconds || (a.seconds == b.seconds && a.index < b.index);
        });
    // The records put in that order by swapping places along each cycle of
    // the order, so that no record is copied: place i takes the record
    // first at place keys[i].index.
    std::vector<bool> placed(keys.size(), false);
    for (size_t start = 0; start < keys.size(); ++start) {
        if (placed[start])
            continue;
        placed[start] = true;
        // Along the cycle, the record first at `start` moves on until it
        // reaches the place that takes it.
        for (size_t i = start; size_t(keys[i].index) != start;) {
            const size_t from = size_t(keys[i].index);
            std::swap(records[int(i)], records[int(from)]);
            placed[from] = true;
            i = from;
        }
    }
    series->records = std::move(records);
    return true;
}
