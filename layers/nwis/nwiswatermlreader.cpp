/*
 * Reads a WaterML reply in one forward pass into a list of time series. Each "timeSeries" element
 * closes the series before it and opens a new one, which takes the "value" and "noDataValue"
 * elements that follow. The caller's list is filled only after the whole reply has been read
 * without error, so a broken reply leaves it empty.
 */
#include "layers/nwis/nwiswatermlreader.h"

#include <QDate>
#include <QTime>
#include <QVector>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

namespace {

// The services write the names in this case; any other case is taken too.
bool Is(const QStringRef& name, QLatin1String what)
{
    // The reader's name comes without its namespace prefix, so "ns1:timeSeries" matches
    // "timeSeries".
    return name == what || name.compare(what, Qt::CaseInsensitive) == 0;
}

int Digits(const QChar* c, int n, bool* ok)
{
    // The caller makes sure that n characters are there. The flag is only ever cleared, so several
    // calls can share one.
    int value = 0;
    for (int i = 0; i < n; ++i) {
        // Characters below '0' wrap around in the unsigned type: '/' gives 65535, so one
        // comparison rejects both sides.
        const ushort d = c[i].unicode() - '0';
        if (d > 9) {
            *ok = false;
            return 0;
        }
        value = value * 10 + int(d);
    }
    return value;
}

// "yyyy-MM-ddTHH:mm:ss" (anything after the seconds dropped), or a date
// alone; kept as the wall-clock time written.
QDateTime WallClock(const QStringRef& text)
{
    const QChar* c = text.constData();
    const int n = text.size();
    if (n < 10 || c[4] != QLatin1Char('-') || c[7] != QLatin1Char('-'))
        return QDateTime();
    bool ok = true;
    const QDate date(Digits(c, 4, &ok), Digits(c + 5, 2, &ok), Digits(c + 8, 2, &ok));
    QTime time(0, 0);
    // "1987-03-05T14:30:00.000-05:00" gives 14:30:00 on that day, its offset ignored. Lengths of
    // 11 to 18 are rejected: "1987-03-05T14:30" has 16 characters.
    if (n >= 19) {
        if (c[10] != QLatin1Char('T') && c[10] != QLatin1Char(' '))
            return QDateTime();
        if (c[13] != QLatin1Char(':') || c[16] != QLatin1Char(':'))
            return QDateTime();
        time = QTime(Digits(c + 11, 2, &ok), Digits(c + 14, 2, &ok), Digits(c + 17, 2, &ok));
    } else if (n != 10) {
        return QDateTime();
    }
    if (!ok || !date.isValid() || !time.isValid())
        return QDateTime();
    // UTC serves only as a clock without daylight-saving gaps; converting the result to local time
    // would shift the site's time.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

bool NWISWaterMLReader::Read(const QByteArray& body, const Request& request, SeriesList* series, QString* why,
                             int* skipped)
{
    series->clear();
    if (skipped)
        *skipped = 0;
    SeriesList read;
    std::unique_ptr<NWISTimeSeries> open;
    QVector<int> missing; // records of the open series without a value
    QString statisticCode;
    // The few qualifier texts of a reply, each kept once and shared by its
    // values.
    QString qualifiers;
    bool rootSeen = false;
    const auto close = [&] {
        if (!open)
            return;
        // Filled in only now because "noDataValue" may follow the values: an empty third value is
        // noted as index 2 and becomes -9999 if the series later names that marker.
        for (int i : qAsConst(missing))
            open->Records[i].Value = open->NoDataValue;
        missing.clear();
        // The move leaves the pointer null, so closing again without a new series does nothing.
        read.push_back(std::move(open));
    };

    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (!rootSeen) {
            rootSeen = true;
            if (!Is(name, QLatin1String("timeSeriesResponse"))) {
                if (why)
                    *why = QStringLiteral("the reply is not a WaterML time-series response");
                return false;
            }
            continue;
        }
        if (Is(name, QLatin1String("timeSeries"))) {
            close();
            const QXmlStreamAttributes attributes = reader.attributes();
            // Empty parts are kept so that the count stays right: "X:01234567:00060:00003" has
            // four parts and gives the statistic code "00003".
            const QVector<QStringRef> parts =
                attributes.value(QLatin1String("name")).split(QLatin1Char(':'), Qt::KeepEmptyParts);
            if (parts.size() == 4)
                statisticCode = parts[3].toString();
            open = std::make_unique<NWISTimeSeries>(request.siteId, request.siteName, request.parameterCode,
                                                    statisticCode, request.kind);
        } else if (open && Is(name, QLatin1String("value"))) {
            QDateTime time;
            {
                // Released before the text is read: a copy still held makes
                // the reader copy its attributes when it moves on.
                const QXmlStreamAttributes attributes = reader.attributes();
                time = WallClock(attributes.value(QLatin1String("dateTime")));
                if (request.kind == NWISTimeSeries::DailyValues) {
                    const QStringRef codes = attributes.value(QLatin1String("qualifiers"));
                    if (codes != qualifiers)
                        qualifiers = codes.toString();
                }
            }
            // Moves the reader on to the closing tag, so the attributes have to be read before it.
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // Without a time the value has no place in the series; it is counted and left out.
            if (!time.isValid()) {
                if (skipped)
                    ++*skipped;
                continue;
            }
            open->Records.append(NWISTimeSeriesRecord());
            NWISTimeSeriesRecord& record = open->Records.last();
            if (request.kind == NWISTimeSeries::DailyValues)
                record.Qualifiers = qualifiers;
            record.DateTime = std::move(time);
            bool ok = false;
            // Empty text leaves 0 here, which would pass for a measurement if the record were not
            // noted as missing.
            record.Value = text.toDouble(&ok);
            // "NaN" and "inf" read as numbers but measure nothing.
            if (!ok || !std::isfinite(record.Value))
                missing.append(open->Records.size() - 1);
        } else if (open && Is(name, QLatin1String("noDataValue"))) {
            bool ok = false;
            const double value = reader.readElementText(QXmlStreamReader::SkipChildElements).toDouble(&ok);
            // An unreadable marker leaves the default of -999999 in force.
            if (ok)
                open->NoDataValue = value;
        }
    }
    // A reply that is cut off ends the loop with a reader error, and the series read up to there
    // are discarded.
    if (reader.hasError() || !rootSeen) {
        if (why)
            *why = rootSeen ? QStringLiteral("the reply is not well formed or breaks off: %1").arg(reader.errorString())
                            : QStringLiteral("the reply is empty");
        return false;
    }
    // No further "timeSeries" element follows the last series to close it.
    close();
    // One series without records stands for a valid reply that lists none, so the retriever stores
    // it, reports the site as empty and does not ask for that kind again.
    if (read.empty())
        read.push_back(std::make_unique<NWISTimeSeries>(request.siteId, request.siteName, request.parameterCode,
                                                        QString(), request.kind));
    *series = std::move(read);
    return true;
}
