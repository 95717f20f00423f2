// The Portal's sample results: each result column with its rule (both date
// forms, an empty time, absent, empty and non-numeric values, an empty unit,
// short lines, the 1900 limit, quotes), columns in any order, a reply that
// is not a ZIP or lacks a column; and the site-by-site download against the
// Portal's stand-in: cached sites announced in their turn, sites the
// collection lacks passed by, a 500 and a hang named once at the end, a
// failed site asked once, Stop with a reply out returning at once, and the
// collection deleted while a run goes on.
#include "wqpcodes.h"

#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmc_timeseriesretriever.h"
#include "layers/wqp/znwqmcdata.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <numeric>

namespace {

using Fields = QMap<QString, QString>;

// A result reply whose header lists the columns in `order`, one line per
// row (a row's missing columns empty; `width` cuts a line short).
QByteArray Reply(const QStringList& order, const QList<Fields>& rows, int width = -1)
{
    // The header always names each column in `order`, even when `width` cuts the rows, so a short
    // line is short against a full header. Lines end in CR LF.
    QByteArray text = order.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    for (const Fields& row : rows) {
        QStringList fields;
        for (const QString& column : order)
            fields << row.value(column);
        // With a width of 3, a row keeps its first three fields and loses the tabs after them too,
        // which is not the same as sending the later fields empty. A negative width leaves the
        // line whole.
        if (width >= 0)
            fields = fields.mid(0, width);
        text += fields.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    return PortalStandIn::Zip(QStringLiteral("result.tsv"), text);
}

// The known columns back to front, behind one more column that the rows leave empty. No known
// column then stands where ResultColumns() puts it by more than chance, so a reader that went by
// position instead of by header name would fail.
QStringList Reordered()
{
    QStringList columns = NWQMCTimeSeries::ResultColumns();
    std::reverse(columns.begin(), columns.end());
    columns.prepend(QStringLiteral("OrganizationIdentifier"));
    return columns;
}

// The name is made from the id because mixedRun() expects a downloaded series to carry "Name "
// plus its id. Change the two together.
NWQMCSite Site(const QString& id)
{
    NWQMCSite s;
    s.siteId = id;
    s.siteName = QStringLiteral("Name ") + id;
    s.siteType = QStringLiteral("Well");
    s.latitude = 38.5;
    s.longitude = -121.2;
    return s;
}

} // namespace

class TestNWQMCResults : public QObject
{
    Q_OBJECT

    std::unique_ptr<qmxtest::WebFixture> m_web;
    // Built on the server that m_web owns, so it has to be created after m_web and released before
    // it. init() and cleanup() keep that order.
    std::unique_ptr<PortalStandIn> m_portal;
    std::unique_ptr<wqptest::CodesState> m_codes;

    // A collection of stand-in sites (the first n) and, in front, "NOT-THERE"
    // that the collection does not hold.
    std::unique_ptr<ZNWQMCData> NewCollection(int n)
    {
        auto data = std::make_unique<ZNWQMCData>();
        for (int i = 0; i < n; ++i) {
            const PortalStandIn::Site& s = m_portal->Sites().at(i);
            data->sites.insert(s.siteId, Site(s.siteId));
        }
        return data;
    }
    QString Id(int i) const { return m_portal->Sites().at(i).siteId; }
    QStringList ResultRequests() const
    {
        // Only result searches are counted, in the order they arrived, so a test can read at(0) as
        // the first site asked. Other requests to the same server do not disturb the counts.
        QStringList out;
        for (const QString& r : m_web->Requests())
            if (r.startsWith(QLatin1String("/data/Result/search")))
                out << r;
        return out;
    }

private slots:
    void init()
    {
        // A fresh server for each test and each data row means that request counts start from
        // zero. It must be listening before its address is handed to the settings.
        m_web = std::make_unique<qmxtest::WebFixture>();
        QVERIFY(m_web->Listening());
        m_portal = std::make_unique<PortalStandIn>(m_web->Server(), 50);
        qmxtest::SetPortalAddress(m_web->Address());
        // Set again before each test because failuresNamedOnceAtTheEnd() lowers the same setting
        // to 400, which would otherwise carry over into the tests that follow.
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 20000);
        m_codes = std::make_unique<wqptest::CodesState>(QStringList{"Stream", "Well"});
    }
    void cleanup()
    {
        m_codes.reset();
        m_portal.reset();
        m_web.reset();
    }

    // Each row gives the raw texts of one reply line and what should come of them. Where `kept` is
    // false the line is dropped, and the last three columns are not compared.
    void resultColumns_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("keptUnit");
        const QDateTime morning(QDate(2012, 3, 7), QTime(9, 5, 0));
        QTest::newRow("M/d/yyyy") << "3/7/2012" << "9:05:00" << "1.5" << "mg/l" << true << morning << 1.5 << "mg/l";
        QTest::newRow("yyyy-MM-dd") << "2012-03-07" << "09:05:00" << "1.5" << "mg/l" << true << morning << 1.5
                                    << "mg/l";
        QTest::newRow("12/31/1999 23:59:59")
            << "12/31/1999" << "23:59:59" << "1" << "mg/l" << true << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
            << 1.0 << "mg/l";
        QTest::newRow("10/1/2012 10:00:00") << "10/1/2012" << "10:00:00" << "1" << "mg/l" << true
                                           << QDateTime(QDate(2012, 10, 1), QTime(10, 0)) << 1.0 << "mg/l";
        // 2001 is not a leap year, so this date has the right form but does not exist. The rows
        // after it break either the calendar or the form, and each one loses the whole line
        // instead of getting a default date or time.
        QTest::newRow("2/29/2001 dropped") << "2/29/2001" << "9:05:00" << "1" << "mg/l" << false << QDateTime()
                                           << 0.0 << "";
        QTest::newRow("13/1/2012 dropped") << "13/1/2012" << "9:05:00" << "1" << "mg/l" << false << QDateTime()
                                           << 0.0 << "";
        QTest::newRow("3/7/12 dropped") << "3/7/12" << "9:05:00" << "1" << "mg/l" << false << QDateTime() << 0.0
                                        << "";
        QTest::newRow("2012-02-30 dropped") << "2012-02-30" << "9:05:00" << "1" << "mg/l" << false << QDateTime()
                                            << 0.0 << "";
        QTest::newRow("2012-0a-07 dropped") << "2012-0a-07" << "9:05:00" << "1" << "mg/l" << false << QDateTime()
                                            << 0.0 << "";
        QTest::newRow("24:00:00 dropped") << "2012-03-07" << "24:00:00" << "1" << "mg/l" << false << QDateTime()
                                          << 0.0 << "";
        QTest::newRow("9:60:00 dropped") << "2012-03-07" << "9:60:00" << "1" << "mg/l" << false << QDateTime()
                                         << 0.0 << "";
        QTest::newRow("9:05:00x dropped") << "2012-03-07" << "9:05:00x" << "1" << "mg/l" << false << QDateTime()
                                          << 0.0 << "";
        QTest::newRow("2012/03/07 dropped") << "2012/03/07" << "9:05:00" << "1" << "mg/l" << false << QDateTime()
                                            << 0.0 << "";
        QTest::newRow("09:05 dropped") << "2012-03-07" << "09:05" << "1" << "mg/l" << false << QDateTime() << 0.0
                                       << "";
        // A time of blanks only counts as empty once trimmed, and an empty time becomes 12:00. A
        // time that is present but malformed, such as "09:05" above, drops the line instead.
        QTest::newRow("empty time at noon") << "2012-03-07" << " " << "2" << "mg/l" << true
                                            << QDateTime(QDate(2012, 3, 7), QTime(12, 0)) << 2.0 << "mg/l";
        // Unlike a bad date or time, a missing or unreadable value does not drop the line: the
        // record stays with the value 0. "<0.5" is not read as 0.5 either, since the sign makes
        // the whole text no number.
        QTest::newRow("empty value 0") << "2012-03-07" << "9:05:00" << "" << "mg/l" << true << morning << 0.0
                                       << "mg/l";
        QTest::newRow("ND 0") << "2012-03-07" << "9:05:00" << "ND" << "mg/l" << true << morning << 0.0 << "mg/l";
        QTest::newRow("<0.5 0") << "2012-03-07" << "9:05:00" << "<0.5" << "mg/l" << true << morning << 0.0 << "mg/l";
        QTest::newRow("empty unit -") << "2012-03-07" << "9:05:00" << " 3.25 " << "" << true << morning << 3.25 << "-";
        // The quotes come off the date, the value and the unit before they are read. Left on, they
        // would make the date malformed and the value 0.
        QTest::newRow("quoted") << "\"2012-03-07\"" << "9:05:00" << "\"4\"" << "\"mg/l\"" << true << morning << 4.0
                                << "mg/l";
        // This row and the next share a date and differ in the time alone: midnight is dropped,
        // while the empty time, read as noon, is kept. The limit is thus checked on date and time
        // together, after the noon default has been filled in.
        QTest::newRow("1900-01-01 midnight dropped") << "1900-01-01" << "0:00:00" << "1" << "mg/l" << false
                                                     << QDateTime() << 0.0 << "";
        QTest::newRow("1900-01-01 without a time kept") << "1900-01-01" << "" << "1" << "mg/l" << true
                                                        << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 1.0
                                                        << "mg/l";
        QTest::newRow("no date dropped") << "" << "9:05:00" << "1" << "mg/l" << false << QDateTime() << 0.0 << "";
        // Values in every form Qt's number reading takes or refuses.
        const struct
        {
            // Each of these lines is kept, whatever its text. A number has to fill the whole text,
            // so "12abc" gives 0 and not 12, and "1,5" gives 0 and not 15. "1e400" is too large
            // for a double and must come out as 0, not as infinity.
            const char* text;
            double number;
        } values[] = {{"+1.5", 1.5}, {"-0.25", -0.25}, {"1E+03", 1000},  {".5", 0.5},   {"5.", 5},
                      {"00.5", 0.5}, {"0x10", 0},      {"1,5", 0},       {"1 5", 0},     {"12abc", 0},
                      {"1e5x", 0},   {"-", 0},         {"1e400", 0},     {"1e-400", 0},  {"2.5e-3", 0.0025}};
        for (const auto& v : values)
            QTest::newRow(qPrintable(QStringLiteral("value %1").arg(QLatin1String(v.text))))
                << "2012-03-07" << "9:05:00" << v.text << "mg/l" << true << morning << v.number << "mg/l";
        QTest::newRow("blank-padded date") << " 2012-03-07" << "9:05:00 " << "1" << "mg/l" << true << morning << 1.0
                                           << "mg/l";
    }
    void resultColumns()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(bool, kept);
        QFETCH(QDateTime, when);
        QFETCH(double, number);
        QFETCH(QString, keptUnit);
        // The blanks around the name and the quotes around the laboratory are there on purpose:
        // the checks below expect both texts without them. The depth is expected back as text,
        // "10", not as a number.
        const Fields row{{"ActivityStartDate", date},
                         {"ActivityStartTime/Time", time},
                         {"ResultMeasureValue", value},
                         {"ResultMeasure/MeasureUnitCode", unit},
                         {"CharacteristicName", " Nitrate "},
                         {"LaboratoryName", "\"Demo Lab\""},
                         {"ResultDetectionConditionText", "Not Detected"},
                         {"ActivityDepthHeightMeasure/MeasureValue", "10"}};
        // The same line is read twice, first with the columns in their usual order and then
        // reversed behind an extra one. Both replies must give the same record.
        for (const QStringList& order : {NWQMCTimeSeries::ResultColumns(), Reordered()}) {
            NWQMCTimeSeries series;
            // The read succeeds even when its only line is dropped. A bad line costs that line,
            // not the reply, so the record count is what tells the two cases apart.
            QVERIFY(NWQMCTimeSeries::ReadResults(Reply(order, {row}), WQPEnvelope::SettingsLimits(), &series));
            QCOMPARE(series.records.size(), kept ? 1 : 0);
            if (!kept)
                continue;
            const NWQMCTimeSeriesRecord& r = series.records.first();
            QCOMPARE(QDateTime(r.sampleDate, r.sampleTime), when);
            // The seconds are a second form of the same moment, the one that the sorting checks
            // compare, so they must agree with the date and time beside them.
            QCOMPARE(r.seconds, XUtility::DateAndTimeToSeconds(when.date(), when.time()));
            QCOMPARE(r.value, number);
            QCOMPARE(r.unitCode, keptUnit);
            QCOMPARE(r.characteristicName, QStringLiteral("Nitrate"));
            QCOMPARE(r.laboratoryName, QStringLiteral("Demo Lab"));
            QCOMPARE(r.detectionCondition, QStringLiteral("Not Detected"));
            QCOMPARE(r.depthValue, QStringLiteral("10"));
        }
    }

    void shortLinesAndOrder()
    {
        // The first three columns are date, time and value.
        const QStringList order = NWQMCTimeSeries::ResultColumns();
        // Both rows lack a time, so both stand at noon and the date alone decides their order. The
        // unit is the fourth thing asked for, past the three fields that are sent, so "mg/l" never
        // reaches the reader.
        const Fields later{{"ActivityStartDate", "2001-05-02"}, {"ResultMeasureValue", "7"},
                           {"ResultMeasure/MeasureUnitCode", "mg/l"}};
        const Fields earlier{{"ActivityStartDate", "2001-05-01"}, {"ResultMeasureValue", "8"}};
        NWQMCTimeSeries series;
        QVERIFY(NWQMCTimeSeries::ReadResults(Reply(order, {later, earlier}, 3), WQPEnvelope::SettingsLimits(),
                                             &series));
        QCOMPARE(series.records.size(), 2);
        QCOMPARE(series.records.at(0).sampleDate, QDate(2001, 5, 1)); // sorted by time
        QCOMPARE(series.records.at(1).unitCode, QStringLiteral("-")); // cut off: the default
        // The value 7 shows that the second record is the `later` row, which came first in the
        // reply.
        QCOMPARE(series.records.at(1).value, 7.0);
        // A line that ends before its value is dropped.
        QVERIFY(NWQMCTimeSeries::ReadResults(Reply(order, {later}, 2), WQPEnvelope::SettingsLimits(), &series));
        // The series still held two records from the read before, so a count of 0 also shows that
        // a successful read replaces the records and does not add to them.
        QCOMPARE(series.records.size(), 0);
    }

    // Records end in time order, equal times in reply order: short replies,
    // a long one nearly in order, and a long one in reverse (both past a
    // mebibyte, so read beside their inflating).
    void sortedByTime_data()
    {
        QTest::addColumn<QVector<int>>("minutes"); // each row's time, in reply order
        QTest::addColumn<QVector<int>>("expected"); // the rows in the records' order; empty: any stable order
        QTest::newRow("in order") << QVector<int>{1, 2, 3} << QVector<int>{0, 1, 2};
        // Rows 0, 1 and 2 stand at minutes 30, 10 and 20, so the records come out as row 1, row 2,
        // row 0. Putting them right takes a move through all three places, not a single swap.
        QTest::newRow("a cycle of three") << QVector<int>{30, 10, 20} << QVector<int>{1, 2, 0};
        QTest::newRow("two cycles") << QVector<int>{2, 1, 4, 3, 6, 5} << QVector<int>{1, 0, 3, 2, 5, 4};
        // Rows 1 and 3 share minute 10, and rows 0 and 2 share minute 20. Each pair keeps its
        // reply order, which gives 1, 3, 0, 2; an unstable sort could turn either pair round.
        QTest::newRow("equal times keep reply order") << QVector<int>{20, 10, 20, 10} << QVector<int>{1, 3, 0, 2};
        QVector<int> nearly, reversed;
        for (int i = 0; i < 15000; ++i) {
            // The minutes begin 3, 1, 2, 3, 4, 8, 6, 7, 8, 9. In each five rows the first is late
            // and ties with the fourth, so row 0 must land after row 2 but still before row 3.
            nearly << (i % 5 == 0 ? i + 3 : i);
            // Halving makes ties: rows 1 and 2 both get 7499. Simply turning the list round would
            // put row 2 before row 1, so this reply needs a stable sort as well.
            reversed << (15000 - i) / 2;
        }
        QTest::newRow("long, nearly in order") << nearly << QVector<int>();
        QTest::newRow("long, reversed") << reversed << QVector<int>();
    }
    void sortedByTime()
    {
        QFETCH(QVector<int>, minutes);
        QFETCH(QVector<int>, expected);
        // The order is worked out here by sorting the row numbers 0, 1, 2 and so on by their
        // minutes. The sort must be the stable one, since equal minutes have to stay in reply
        // order.
        if (expected.isEmpty()) {
            expected.resize(minutes.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return minutes[a] < minutes[b]; });
        }
        const QStringList order = NWQMCTimeSeries::ResultColumns();
        QList<Fields> rows;
        // The largest minute is 14999, which is 09:59 on 11 January 1990. The seconds expected at
        // the end grow by exactly 60 a minute, so the span must not cross a change of the clocks.
        const QDateTime start(QDate(1990, 1, 1), QTime(0, 0));
        for (int i = 0; i < minutes.size(); ++i) {
            const QDateTime when = start.addSecs(qint64(minutes[i]) * 60);
            // The value is the row's own number, which lets the checks below tell which line a
            // record came from. The laboratory name takes 43 characters, 645000 bytes over 15000
            // rows; a much shorter one could bring the long replies under the mebibyte they are
            // meant to pass.
            rows << Fields{{"ActivityStartDate", when.date().toString(Qt::ISODate)},
                           {"ActivityStartTime/Time", when.time().toString(QStringLiteral("h:mm:ss"))},
                           {"ResultMeasureValue", QString::number(i)},
                           {"ResultMeasure/MeasureUnitCode", "mg/l"},
                           {"LaboratoryName", QStringLiteral("Laboratory of the Lower Sacramento Valley %1").arg(i % 7)},
                           {"CharacteristicName", "Nitrate"}};
        }
        const QByteArray body = Reply(order, rows);
        NWQMCTimeSeries series;
        QVERIFY(NWQMCTimeSeries::ReadResults(body, WQPEnvelope::SettingsLimits(), &series));
        QCOMPARE(series.records.size(), minutes.size());
        for (int k = 0; k < expected.size(); ++k) {
            const NWQMCTimeSeriesRecord& r = series.records.at(k);
            // `k` is the place among the sorted records and `row` the line in the reply. The
            // laboratory and the seconds are worked out from `row`, so a sort that moved times
            // without their texts would fail here.
            const int row = expected[k];
            QCOMPARE(r.value, double(row));
            QCOMPARE(r.laboratoryName, QStringLiteral("Laboratory of the Lower Sacramento Valley %1").arg(row % 7));
            QCOMPARE(r.seconds, XUtility::DateAndTimeToSeconds(start.date(), start.time()) + minutes[row] * 60.0);
        }
    }

    // Texts that repeat are shared between records, texts that keep changing
    // are not; either way every record keeps its own row's text.
    void repeatedAndChangingTextsKeptPerRow()
    {
        const QStringList order = NWQMCTimeSeries::ResultColumns();
        // Four raw texts but three names: the first two both read as "Lab A" once the quotes are
        // off. Rows 0 and 1 therefore share a name although their bytes differ.
        const QStringList labs{"Lab A", "\"Lab A\"", " Lab B ", "Lab C"};
        QList<Fields> rows;
        // One row a day keeps the reply in time order, so record i is row i and needs no mapping.
        // The columns change at different rates: the analysis date in every row, the unit and
        // laboratory in short cycles, and the characteristic once, at row 1500.
        for (int i = 0; i < 3000; ++i)
            rows << Fields{{"ActivityStartDate", QDate(1990, 1, 1).addDays(i).toString(Qt::ISODate)},
                           {"ResultMeasureValue", QString::number(i)},
                           {"ResultMeasure/MeasureUnitCode", i % 3 ? "mg/l" : "ug/l"},
                           {"LaboratoryName", labs.at(i % labs.size())},
                           {"AnalysisStartDate", QStringLiteral("A%1").arg(i)},
                           {"CharacteristicName", i < 1500 ? "Nitrate" : "Chloride"}};
        NWQMCTimeSeries series;
        QVERIFY(NWQMCTimeSeries::ReadResults(Reply(order, rows), WQPEnvelope::SettingsLimits(), &series));
        QCOMPARE(series.records.size(), 3000);
        for (int i = 0; i < 3000; ++i) {
            const NWQMCTimeSeriesRecord& r = series.records.at(i);
            QCOMPARE(r.value, double(i));
            QCOMPARE(r.unitCode, QString(i % 3 ? "mg/l" : "ug/l"));
            QCOMPARE(r.laboratoryName, QString(i % 4 == 2 ? "Lab B" : i % 4 == 3 ? "Lab C" : "Lab A"));
            QCOMPARE(r.analysisStartDate, QStringLiteral("A%1").arg(i));
            QCOMPARE(r.characteristicName, QString(i < 1500 ? "Nitrate" : "Chloride"));
        }
    }

    void unreadableReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Taking the full list and removing one name leaves a reply that is a proper ZIP with a
        // proper header, so the missing value column is the only cause for refusing it.
        QStringList lacking = NWQMCTimeSeries::ResultColumns();
        lacking.removeAll(QStringLiteral("ResultMeasureValue"));
        QTest::newRow("not a zip") << QByteArray("<html>maintenance</html>");
        QTest::newRow("no ResultMeasureValue") << Reply(lacking, {Fields{{"ActivityStartDate", "2001-05-02"}}});
    }
    void unreadableReplies()
    {
        QFETCH(QByteArray, body);
        NWQMCTimeSeries series;
        // One record is put in beforehand so that the last check can see that a failed read leaves
        // the series as it was. An empty series would look the same whether or not the read had
        // cleared it.
        series.records << NWQMCTimeSeriesRecord();
        QString why;
        QVERIFY(!NWQMCTimeSeries::ReadResults(body, WQPEnvelope::SettingsLimits(), &series, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(series.records.size(), 1);
    }

    void resultAddressEncodesTheId()
    {
        auto data = NewCollection(0);
        // The address is made from the id alone, so a collection with no sites will do. The id
        // holds the characters that would change the meaning of a query if sent as they are: "&"
        // starts a new parameter and "#" ends the query.
        const QUrl url = data->resultRetriever->ResultUrl(QStringLiteral("A&B+C#1 x"));
        QCOMPARE(url.path(), QStringLiteral("/data/Result/search"));
        // Compared in the fully encoded form, because the default form of QUrl::query() shows some
        // escapes decoded, and a space could then not be told from "%20".
        QCOMPARE(url.query(QUrl::FullyEncoded), QStringLiteral("zip=yes&mimeType=tsv&siteid=A%26B%2BC%231%20x"));
        QVERIFY(url.toString().startsWith(m_web->Address()));
    }

    void allCachedCompletesAtOnce()
    {
        auto data = NewCollection(2);
        // An empty series is enough: a site counts as cached because its id is in the cache,
        // whatever the series holds.
        data->resultCache.insert(Id(0), QSharedPointer<NWQMCTimeSeries>::create());
        data->resultCache.insert(Id(1), QSharedPointer<NWQMCTimeSeries>::create());
        QSignalSpy available(data->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataAvailable);
        QSignalSpy completed(data->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
        data->resultRetriever->RequestData(nullptr, {Id(0), Id(1)});
        // There is no wait before this check. With nothing to download, the run ends inside
        // RequestData(), and the cached sites are not announced one by one.
        QCOMPARE(completed.count(), 1);
        QCOMPARE(available.count(), 0);
        QVERIFY(!data->resultRetriever->Running());
        QVERIFY(ResultRequests().isEmpty());
        data->resultRetriever->RequestData(nullptr, {});
        // The count is still the 1 from the first call: an empty list starts no run and sends no
        // completion.
        QCOMPARE(completed.count(), 1);
    }

    void mixedRun()
    {
        auto data = NewCollection(3);
        data->resultCache.insert(Id(1), QSharedPointer<NWQMCTimeSeries>::create());
        NWQMC_TimeSeriesRetriever* retriever = data->resultRetriever.get();
        QSignalSpy available(retriever, &NWQMC_TimeSeriesRetriever::DataAvailable);
        QSignalSpy completed(retriever, &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
        qmxtest::MessageCapture messages;
        // One site of each kind: Id(0) and Id(2) have to be downloaded, Id(1) is cached and
        // "NOT-THERE" is not in the collection. The first needs a reply, so the run is still going
        // when the call returns.
        retriever->RequestData(nullptr, {Id(0), Id(1), "NOT-THERE", Id(2)});
        QVERIFY(retriever->Running());
        // A call during the run is ignored.
        retriever->RequestData(nullptr, {Id(0)});
        QVERIFY(completed.wait(20000));
        QCOMPARE(completed.count(), 1);
        // DataAvailable comes for the cached site only. The two downloaded sites raise no such
        // signal, and their series are looked up in the cache below.
        QCOMPARE(available.count(), 1);
        QCOMPARE(available.first().first().toString(), Id(1));
        // Four ids give two requests, one per site to download and in list order. The second call,
        // ignored during the run, would have shown up here as a third.
        QCOMPARE(ResultRequests().size(), 2);
        // Comparing the end of the request works because the site id is the last parameter of the
        // address.
        QVERIFY(ResultRequests().at(0).endsWith(QUrl::toPercentEncoding(Id(0))));
        QVERIFY(ResultRequests().at(1).endsWith(QUrl::toPercentEncoding(Id(2))));
        QVERIFY(!data->resultCache.contains("NOT-THERE"));
        const auto series = data->resultCache.value(Id(2));
        QVERIFY(series);
        QCOMPARE(series->siteId, Id(2));
        QCOMPARE(series->siteName, QStringLiteral("Name ") + Id(2));
        QCOMPARE(series->seriesValue, -999999.0);
        QVERIFY(!series->records.isEmpty());
        for (int i = 1; i < series->records.size(); ++i)
            QVERIFY(series->records.at(i - 1).seconds <= series->records.at(i).seconds);
        // Passing by an id that the collection lacks is not a failure, so the user is told
        // nothing.
        QVERIFY(messages.Messages().isEmpty());
    }

    void failuresNamedOnceAtTheEnd_data()
    {
        QTest::addColumn<int>("behaviour");
        // The behaviour travels as an int, so that the enum need not be declared to Qt's meta-type
        // system for QFETCH.
        QTest::newRow("500") << int(PortalStandIn::Behaviour::Error500);
        QTest::newRow("not a zip") << int(PortalStandIn::Behaviour::NotZip);
        QTest::newRow("hang") << int(PortalStandIn::Behaviour::Hang);
    }
    void failuresNamedOnceAtTheEnd()
    {
        QFETCH(int, behaviour);
        m_portal->SetBehaviour(PortalStandIn::Behaviour(behaviour));
        // Lowered from the 20000 of init() so that the hanging reply is given up well before the
        // wait below runs out.
        XSettings::SetValue(QStringLiteral("WQP/Timeout"), 400);
        auto data = NewCollection(2);
        // Held here so that the check at the end can compare pointers: the cached series must be
        // the very same object, not one that merely looks like it.
        auto kept = QSharedPointer<NWQMCTimeSeries>::create();
        data->resultCache.insert(Id(1), kept);
        QSignalSpy completed(data->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
        qmxtest::MessageCapture messages;
        // Id(0) is listed twice with a cached site between. Its second turn comes after it has
        // failed and is not yet cached, so only a memory of failed sites keeps it from being asked
        // again.
        data->resultRetriever->RequestData(nullptr, {Id(0), Id(1), Id(0)});
        QVERIFY(completed.wait(20000));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(ResultRequests().size(), 1); // a failed site is asked once
        QVERIFY(!data->resultCache.contains(Id(0)));
        QCOMPARE(data->resultCache.value(Id(1)), kept);
        QCOMPARE(data->resultRetriever->FailedSites(), (QStringList{Id(0)}));
        // One message for the whole run, although the failed site came up twice in the list.
        QCOMPARE(messages.Messages().size(), 1);
        QVERIFY(messages.Messages().first().text.contains(Id(0)));
    }

    void abortWithAReplyOutReturnsAtOnce()
    {
        m_portal->SetBehaviour(PortalStandIn::Behaviour::Hang);
        auto data = NewCollection(3);
        NWQMC_TimeSeriesRetriever* retriever = data->resultRetriever.get();
        QSignalSpy completed(retriever, &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
        retriever->RequestData(nullptr, {Id(0), Id(1), Id(2)});
        QVERIFY(QTest::qWaitFor([this] { return ResultRequests().size() == 1; }, 20000));
        QElapsedTimer clock;
        clock.start();
        retriever->Abort();
        QVERIFY(clock.elapsed() < 2000);
        // Checked without going back to the event loop: Abort() itself sends the completion before
        // it returns.
        QCOMPARE(completed.count(), 1);
        QVERIFY(!retriever->Running());
        // The flag must be down again by now; left set, it could stop the run started below.
        QVERIFY(!retriever->aborted);
        QVERIFY(data->resultCache.isEmpty());
        // The run is over: nothing more is asked.
        QTest::qWait(200);
        // Id(1) and Id(2) were still to come when the run was stopped. The count stays at 1 only
        // if neither is asked afterwards.
        QCOMPARE(ResultRequests().size(), 1);
        // A new run starts afresh.
        m_portal->SetBehaviour(PortalStandIn::Behaviour::Normal);
        retriever->RequestData(nullptr, {Id(2)});
        QVERIFY(completed.wait(20000));
        QVERIFY(data->resultCache.contains(Id(2)));
    }

    void collectionDeletedMidRun()
    {
        m_portal->SetJitter(150);
        auto data = NewCollection(4);
        // A QPointer turns null when its object is destroyed, which lets the test see that the
        // retriever goes together with the collection that owns it.
        QPointer<NWQMC_TimeSeriesRetriever> retriever = data->resultRetriever.get();
        retriever->RequestData(nullptr, {Id(0), Id(1), Id(2), Id(3)});
        QVERIFY(QTest::qWaitFor([this] { return !ResultRequests().isEmpty(); }, 20000));
        data.reset();
        QVERIFY(!retriever);
        // The replies that were due come to nothing.
        QTest::qWait(400);
        // Four sites were listed and one was asked. The next request would have followed a reply,
        // and no retriever is left to send it.
        QCOMPARE(ResultRequests().size(), 1);
    }

    void collectionDeletedByAReceiver()
    {
        auto data = NewCollection(3);
        data->resultCache.insert(Id(0), QSharedPointer<NWQMCTimeSeries>::create());
        // Ownership leaves the smart pointer because the receiver below deletes the collection by
        // hand; keeping it in `data` would delete it twice.
        ZNWQMCData* raw = data.release();
        int announced = 0;
        connect(raw->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataAvailable, this, [&](const QString&) {
            ++announced;
            // This destroys the retriever while it is still inside its own signal and
            // RequestData(). Once the signal returns, the retriever must not touch its members,
            // the list of remaining sites among them.
            delete raw;
        });
        raw->resultRetriever->RequestData(nullptr, {Id(0), Id(1), Id(2)});
        // Id(0) is cached and first in the list, so it is announced within the call itself. The
        // collection is already gone when RequestData() returns.
        QCOMPARE(announced, 1);
        QTest::qWait(300);
        // Id(1) and Id(2) are not cached and would have been asked for had the run gone on.
        QVERIFY(ResultRequests().isEmpty());
    }
};

QMX_TEST_MAIN(TestNWQMCResults)
#include "tst_nwqmcresults.moc"
