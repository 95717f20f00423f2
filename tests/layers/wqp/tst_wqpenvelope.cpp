// The Portal's zipped delimited reply, read through the zip module, and the
// station rows read from it: columns by exact name in any order, short
// rows, quotes, both line ends, and what is refused (not a ZIP, an entry
// that inflates past its bound, a body too large, text that is not text).
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/wqpenvelope.h"
#include "portalstandin.h"
#include "qmxtest.h"

#include <QtTest>

using Status = WQPEnvelope::Status;
Q_DECLARE_METATYPE(WQPEnvelope::Status)

namespace {
const QByteArray kHeader = "OrganizationIdentifier\tOrganizationFormalName\tMonitoringLocationIdentifier\t"
                           "MonitoringLocationName\tMonitoringLocationTypeName\tHUCEightDigitCode\t"
                           "LatitudeMeasure\tLongitudeMeasure\tCountryCode\tStateCode\tCountyCode";

WQPEnvelope::Limits Wide()
{
    WQPEnvelope::Limits limits;
    limits.body = 64 << 20;
    limits.entry = 64 << 20;
    return limits;
}
} // namespace

class TestWQPEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows"); // fields joined by "|"
        QTest::newRow("LF") << QByteArray("a\tb\n1\t2\n") << QStringList{"a", "b"} << QStringList{"1|2"};
        QTest::newRow("CR LF, empty fields kept")
            << QByteArray("a\tb\tc\r\n\t\t3\r\nx\t\t\r\n") << QStringList{"a", "b", "c"}
            << QStringList{"||3", "x||"};
        QTest::newRow("no last line end") << QByteArray("a\n1") << QStringList{"a"} << QStringList{"1"};
        QTest::newRow("short row") << QByteArray("a\tb\tc\n1\n") << QStringList{"a", "b", "c"}
                                   << QStringList{"1"};
        QTest::newRow("header only") << QByteArray("a\tb\r\n") << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("UTF-8") << QByteArray("n\nK\xc3\xb6ln\n") << QStringList{"n"}
                               << QStringList{QString::fromUtf8("K\xc3\xb6ln")};
    }
    void fieldsAndLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, header);
        QFETCH(QStringList, rows);
        QStringList readHeader, readRows;
        const Status status = WQPEnvelope::Read(
            PortalStandIn::Zip(QStringLiteral("x.tsv"), text), Wide(),
            [&](const QStringList& names) { readHeader = names; },
            [&](const WQPEnvelope::Row& row) {
                QStringList fields;
                for (int i = 0; i < row.Size(); ++i)
                    fields << row.Text(i);
                readRows << fields.join(QLatin1Char('|'));
            });
        QCOMPARE(status, Status::Read);
        QCOMPARE(readHeader, header);
        QCOMPARE(readRows, rows);
    }

    // Lines that cross the module's pieces (256 KiB) come out whole.
    void longReplyAcrossPieces()
    {
        QByteArray text = "id\tvalue\r\n";
        for (int i = 0; i < 40000; ++i)
            text += QByteArray::number(i) + '\t' + QByteArray(i % 50, 'x') + "\r\n";
        int rows = 0;
        bool allRight = true;
        const Status status = WQPEnvelope::Read(
            PortalStandIn::Zip(QStringLiteral("x.tsv"), text), Wide(), [](const QStringList&) {},
            [&](const WQPEnvelope::Row& row) {
                allRight = allRight && row.Size() == 2 && row.Text(0) == QString::number(rows)
                    && row.Bytes(1) == QByteArray(rows % 50, 'x');
                ++rows;
            });
        QCOMPARE(status, Status::Read);
        QCOMPARE(rows, 40000);
        QVERIFY(allRight);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("bodyLimit");
        QTest::addColumn<qint64>("entryLimit");
        QTest::addColumn<Status>("status");
        QTest::newRow("HTML, not a ZIP") << QByteArray("<html><body>down</body></html>") << qint64(1 << 20)
                                         << qint64(1 << 20) << Status::NotZip;
        QTest::newRow("empty body") << QByteArray() << qint64(1 << 20) << qint64(1 << 20) << Status::NotZip;
        QByteArray cut = PortalStandIn::Zip(QStringLiteral("x.tsv"), QByteArray(5000, 'a'));
        cut.chop(30);
        QTest::newRow("cut archive") << cut << qint64(1 << 20) << qint64(1 << 20) << Status::NotZip;
        // 64 MiB of zeros in some 64 KiB: refused at 1 MiB, never inflated whole.
        QTest::newRow("zip bomb") << PortalStandIn::BombZip(64 << 20) << qint64(1 << 20) << qint64(1 << 20)
                                  << Status::TooLarge;
        QTest::newRow("body over its bound")
            << PortalStandIn::Zip(QStringLiteral("x.tsv"), QByteArray("a\n1\n")) << qint64(10) << qint64(1 << 20)
            << Status::TooLarge;
        QTest::newRow("binary entry") << PortalStandIn::Zip(QStringLiteral("x.bin"), QByteArray("a\0b\n1\n", 6))
                                      << qint64(1 << 20) << qint64(1 << 20) << Status::NotText;
        QTest::newRow("empty entry") << PortalStandIn::Zip(QStringLiteral("x.tsv"), QByteArray()) << qint64(1 << 20)
                                     << qint64(1 << 20) << Status::NotText;
    }
    void refused()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, bodyLimit);
        QFETCH(qint64, entryLimit);
        QFETCH(Status, status);
        WQPEnvelope::Limits limits;
        limits.body = bodyLimit;
        limits.entry = entryLimit;
        QString why;
        int rows = 0;
        QCOMPARE(WQPEnvelope::Read(body, limits, [](const QStringList&) {},
                                   [&](const WQPEnvelope::Row&) { ++rows; }, &why),
                 status);
        QVERIFY(!why.isEmpty());
        if (status != Status::TooLarge || bodyLimit < 100)
            QCOMPARE(rows, 0);
    }

    void stationRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("sites"); // id|name|type|lat|lon|county
        QTest::newRow("in the Portal's order")
            << QByteArray(kHeader + "\r\nUSGS-CA\tUSGS\tUSGS-1\tOak Creek\tStream\t18020111\t38.5\t-121.25\tUS\t6\t067\r\n")
            << true << QStringList{"USGS-1|Oak Creek|Stream|38.5|-121.25|067"};
        QTest::newRow("columns reordered, others ignored")
            << QByteArray("Extra\tCountyCode\tLongitudeMeasure\tLatitudeMeasure\tMonitoringLocationIdentifier\t"
                          "MonitoringLocationName\tMonitoringLocationTypeName\tOrganizationIdentifier\t"
                          "OrganizationFormalName\tHUCEightDigitCode\tCountryCode\tStateCode\n"
                          "z\t001\t-120\t39\tS-2\tLake A\tLake\tO\tOrg\t1\tUS\t6\n")
            << true << QStringList{"S-2|Lake A|Lake|39|-120|001"};
        QTest::newRow("quotes inside and around go, blanks stay")
            << QByteArray(kHeader + "\n\"O\"\t\"Org\"\t\"ID-3\"\t\" Big \"\"Oak\"\" \"\tWell\t\t\"38.25\"\t\"-121.5\"\tUS\t6\t\n")
            << true << QStringList{"ID-3| Big Oak |Well|38.25|-121.5|"};
        QTest::newRow("repeated and changing types, padded and signed positions")
            << QByteArray(kHeader + "\nO\tOrg\tA-1\tOne\tStream\t\t +38.5 \t-121.25\tUS\t6\t1\n"
                                    "O\tOrg\tA-2\tTwo\tLake\t\t38.75\t-1.2125e2\tUS\t6\t2\n"
                                    "O\tOrg\tA-3\tThree\tStream\t\t\"38\"\t-121\tUS\t6\t1\n")
            << true << QStringList{"A-1|One|Stream|38.5|-121.25|1", "A-2|Two|Lake|38.75|-121.25|2",
                                   "A-3|Three|Stream|38|-121|1"};
        QTest::newRow("a short row has no position")
            << QByteArray(kHeader + "\nO\tOrg\tID-4\tShort\tWell\n") << true << QStringList{};
        QTest::newRow("zero latitude, zero longitude, no id dropped")
            << QByteArray(kHeader + "\nO\tOrg\tID-5\tEquator\tWell\t\t0\t-121\tUS\t6\t1\n"
                                    "O\tOrg\tID-6\tMeridian\tWell\t\t38\t0\tUS\t6\t1\n"
                                    "O\tOrg\t\tNo id\tWell\t\t38\t-121\tUS\t6\t1\n"
                                    "O\tOrg\tID-7\tUnreadable\tWell\t\tabc\t-121\tUS\t6\t1\n")
            << true << QStringList{};
        QByteArray noLatitude = kHeader;
        noLatitude.replace("LatitudeMeasure", "Latitude");
        QTest::newRow("no LatitudeMeasure column")
            << QByteArray(noLatitude + "\nO\tOrg\tID-8\tA\tWell\t\t38\t-121\tUS\t6\t1\n") << false << QStringList{};
        QTest::newRow("header in another letter case")
            << QByteArray(kHeader.toLower() + "\nO\tOrg\tID-9\tA\tWell\t\t38\t-121\tUS\t6\t1\n") << false
            << QStringList{};
    }
    void stationRows()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        QFETCH(QStringList, sites);
        QVector<NWQMCSite> found;
        QCOMPARE(NWQMCSiteSearch::ReadStations(PortalStandIn::Zip(QStringLiteral("station.tsv"), text), Wide(),
                                               &found),
                 read);
        QStringList got;
        for (const NWQMCSite& site : found)
            got << QStringList{site.siteId,
                               site.siteName,
                               site.siteType,
                               QString::number(site.latitude),
                               QString::number(site.longitude),
                               site.countyCode}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, sites);
        for (const NWQMCSite& site : found) {
            QCOMPARE(site.color, QColor(Qt::blue));
            QCOMPARE(site.chartOn, 1);
        }
    }
};

QMX_TEST_MAIN_CORE(TestWQPEnvelope)
#include "tst_wqpenvelope.moc"
