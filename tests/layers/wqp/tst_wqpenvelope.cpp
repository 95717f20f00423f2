// The Portal's zipped delimited reply, read through the zip module, and the
// station rows read from it: columns by exact name in any order, short
// rows, quotes, both line ends, and what is refused (not a ZIP, an entry
// that inflates past its bound, a body too large, text that is not text).
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/wqpenvelope.h"
#include "portalstandin.h"
#include "qmxtest.h"

#include <QtTest>

#include <cmath>

using Status = WQPEnvelope::Status;
// Puts Status into Qt's metatype system, which addColumn<Status> and QFETCH need to carry it
// through the test tables. The macro specialises a Qt template, so it has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(WQPEnvelope::Status)

namespace {
// Eleven column names with no line end, so a test appends "\n" or "\r\n" itself and can first
// rename or lower-case the names. Rows written to match it have the id in the third field, name
// and type in the fourth and fifth, latitude and longitude in the seventh and eighth, and the
// county in the eleventh.
const QByteArray kHeader = "OrganizationIdentifier\tOrganizationFormalName\tMonitoringLocationIdentifier\t"
                           "MonitoringLocationName\tMonitoringLocationTypeName\tHUCEightDigitCode\t"
                           "LatitudeMeasure\tLongitudeMeasure\tCountryCode\tStateCode\tCountyCode";

// Both bounds at 64 MiB. The largest text read under them here is about 1.6 MB, so a refusal in
// those tests comes from the content and not from a size limit.
WQPEnvelope::Limits Wide()
{
    WQPEnvelope::Limits limits;
    limits.body = 64 << 20;
    limits.entry = 64 << 20;
    return limits;
}

// The archive with a 32-bit field of its entry changed in both the local
// header (at `local`) and the central directory (at `central`).
QByteArray WithField(QByteArray zip, int local, int central, quint32 value)
{
    // The archive came in by value, so the caller's copy stays as it was. The first central
    // directory signature is taken, which suits archives of a single entry. Its length is given
    // because the bytes are data, not a C string.
    const int directory = zip.indexOf(QByteArray("PK\x01\x02", 4));
    // The local header starts at byte 0, so its offset counts from the start of the archive, while
    // the other counts from the directory found above. ZIP fields are little-endian: 0x12345678 is
    // written as 78 56 34 12. Both copies change together, so the two headers still agree with
    // each other and only the data disagrees.
    for (int at : {local, directory + central})
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((value >> (8 * i)) & 0xff);
    return zip;
}
// In the ZIP format the CRC-32 lies 14 bytes into the local header and 16 into the central one.
QByteArray WithCrc(const QByteArray& zip, quint32 crc) { return WithField(zip, 14, 16, crc); }
// The uncompressed size lies at 22 and 24. The compressed data is left alone, so the entry still
// inflates to its real length.
QByteArray WithStatedSize(const QByteArray& zip, quint32 size) { return WithField(zip, 22, 24, size); }

// "id\tvalue" and `rows` rows of some forty bytes: past a mebibyte from
// 30,000 rows on.
QByteArray LongEntry(int rows)
{
    // With 40,000 rows this comes to 1,588,900 bytes: 10 for the header, 35 per row for the tab,
    // letters and line end, and 188,890 digits. The size tests depend on that lying between 1 MiB
    // and 3 MiB.
    QByteArray text = "id\tvalue\r\n";
    // The first field is the row's own index, which lets a reader prove that no row was lost,
    // repeated or swapped.
    for (int i = 0; i < rows; ++i)
        text += QByteArray::number(i) + '\t' + QByteArray(32, char('a' + i % 26)) + "\r\n";
    return text;
}
} // namespace

// Qt Test runs the private slots, pairing a slot with the "_data" slot of the same name and
// calling it once per table row. Archives are built in memory and handed straight to the reader,
// so nothing here needs a server.
class TestWQPEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAndLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows"); // fields joined by "|"
        // The line end closes the last row and does not open an empty one after it: one row comes
        // out, not two.
        QTest::newRow("LF") << QByteArray("a\tb\n1\t2\n") << QStringList{"a", "b"} << QStringList{"1|2"};
        // "\t\t3" has to give two empty fields and "3", and "x\t\t" has to keep its two empty
        // fields at the end. The CR belongs to the line end and must not stick to the last field.
        QTest::newRow("CR LF, empty fields kept")
            << QByteArray("a\tb\tc\r\n\t\t3\r\nx\t\t\r\n") << QStringList{"a", "b", "c"}
            << QStringList{"||3", "x||"};
        // The end of the entry closes a row just as a line end does.
        QTest::newRow("no last line end") << QByteArray("a\n1") << QStringList{"a"} << QStringList{"1"};
        // A short row is handed over as it is, with Size() 1 under a header of three names. It is
        // not padded, so a reader of rows has to check the size before it asks for a later column.
        QTest::newRow("short row") << QByteArray("a\tb\tc\n1\n") << QStringList{"a", "b", "c"}
                                   << QStringList{"1"};
        // A header without rows is a successful reading: the header callback runs and the row
        // callback does not.
        QTest::newRow("header only") << QByteArray("a\tb\r\n") << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("UTF-8") << QByteArray("n\nK\xc3\xb6ln\n") << QStringList{"n"}
                               << QStringList{QString::fromUtf8("K\xc3\xb6ln")};
        // Tabs just before, on and after the ends of sixteen-byte blocks.
        QTest::newRow("fields across blocks")
            << QByteArray("a\tb\tc\td\te\n" + QByteArray(15, 'x') + "\t" + QByteArray(16, 'y') + "\t\t"
                          + QByteArray(31, 'z') + "\tw\n")
            << QStringList{"a", "b", "c", "d", "e"}
            << QStringList{QString(15, 'x') + "|" + QString(16, 'y') + "||" + QString(31, 'z') + "|w"};
        // 70,000 bytes in one field pass 65,536. The short row after it shows that reading goes on
        // at the right place.
        QTest::newRow("a line past 64 KiB")
            << QByteArray("a\tb\n" + QByteArray(70000, 'x') + "\ty\r\n1\t2\n") << QStringList{"a", "b"}
            << QStringList{QString(70000, 'x') + "|y", "1|2"};
        QTest::newRow("long UTF-8 field")
            << QByteArray("n\tm\nR\xc3\xado Grande near Albuquerque, N. Mex.\t" + QByteArray(40, 'q') + "\n")
            << QStringList{"n", "m"}
            << QStringList{QString::fromUtf8("R\xc3\xado Grande near Albuquerque, N. Mex.|") + QString(40, 'q')};
    }
    void fieldsAndLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, header);
        QFETCH(QStringList, rows);
        // Filled by the two callbacks during Read and compared afterwards, since a QCOMPARE inside
        // a lambda would return from the lambda alone and let the test run on.
        QStringList readHeader, readRows;
        const Status status = WQPEnvelope::Read(
            PortalStandIn::Zip(QStringLiteral("x.tsv"), text), Wide(),
            [&](const QStringList& names) { readHeader = names; },
            [&](const WQPEnvelope::Row& row) {
                QStringList fields;
                // Joining by "|" keeps empty fields visible, as in "||3". It is unambiguous as
                // long as no test text holds a "|" itself.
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
        // The text is about 1.29 MB, so it spans several pieces. The second field runs from 0 to
        // 49 bytes, which makes the row lengths uneven and lets piece borders fall at different
        // places within a row.
        QByteArray text = "id\tvalue\r\n";
        for (int i = 0; i < 40000; ++i)
            text += QByteArray::number(i) + '\t' + QByteArray(i % 50, 'x') + "\r\n";
        int rows = 0;
        bool allRight = true;
        const Status status = WQPEnvelope::Read(
            PortalStandIn::Zip(QStringLiteral("x.tsv"), text), Wide(), [](const QStringList&) {},
            [&](const WQPEnvelope::Row& row) {
                // `rows` is the count so far and also the index expected next: row 49 must read
                // "49" and 49 letters, row 50 "50" and an empty field. The empty field still
                // counts, so the size stays 2.
                allRight = allRight && row.Size() == 2 && row.Text(0) == QString::number(rows)
                    && row.Bytes(1) == QByteArray(rows % 50, 'x');
                ++rows;
            });
        QCOMPARE(status, Status::Read);
        QCOMPARE(rows, 40000);
        QVERIFY(allRight);
    }

    // An entry that does not match its directory, or holds a byte that is
    // no text deep inside, read piece by piece beside the reading (large)
    // or on the caller's thread (small): refused at the point it shows.
    void damagedEntries_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Status>("status");
        // 3,700 bytes of text, against about 1.6 MB for the large one, so that both ways of
        // reading meet a wrong check value.
        const QByteArray small = PortalStandIn::Zip(QStringLiteral("x.tsv"), LongEntry(100));
        const QByteArray large = PortalStandIn::Zip(QStringLiteral("x.tsv"), LongEntry(40000));
        QTest::newRow("small entry failing its check") << WithCrc(small, 0x12345678) << Status::Broken;
        QTest::newRow("large entry failing its check") << WithCrc(large, 0x12345678) << Status::Broken;
        // The directory states 1,048,576 bytes while 1,588,900 come out.
        QTest::newRow("entry longer than stated") << WithStatedSize(large, 1 << 20) << Status::Broken;
        // The directory states 3,145,728 bytes, so the data ends well before the promised length.
        QTest::newRow("entry shorter than stated") << WithStatedSize(large, 3 << 20) << Status::Broken;
        QByteArray binary = LongEntry(40000);
        // Overwrites one byte some 25 rows before the end. The archive is built from the changed
        // text afterwards, so its size and check value are right and the text itself is the sole
        // reason to refuse it.
        binary[binary.size() - 1000] = '\0';
        QTest::newRow("NUL deep in a large entry") << PortalStandIn::Zip(QStringLiteral("x.tsv"), binary)
                                                   << Status::NotText;
        // The same archive undamaged, which shows that the refusals above come from the changed
        // fields.
        QTest::newRow("large entry read whole") << large << Status::Read;
    }
    void damagedEntries()
    {
        QFETCH(QByteArray, body);
        QFETCH(Status, status);
        QString why;
        int rows = 0;
        bool inOrder = true;
        // Rows are handed out while the entry is still being read, so some may have arrived before
        // a fault is found. A caller must go by the returned status and not by having received
        // rows. The reason pointer is optional; the tests above leave it out.
        QCOMPARE(WQPEnvelope::Read(body, Wide(), [](const QStringList&) {},
                                   [&](const WQPEnvelope::Row& row) {
                                       inOrder = inOrder && row.Text(0) == QString::number(rows);
                                       ++rows;
                                   },
                                   &why),
                 status);
        // A reason is given exactly when the reading failed.
        QCOMPARE(why.isEmpty(), status == Status::Read);
        // What came before the fault came whole and in order.
        QVERIFY(inOrder);
        // How many rows come before a fault is not fixed, so the count is checked for the complete
        // reading alone.
        if (status == Status::Read)
            QCOMPARE(rows, 40000);
    }

    // Numbers read straight from the bytes equal Qt's reading of the same
    // text; the forms they refuse are left to Qt.
    void plainNumbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("plain");
        // Accepted forms: a sign, blanks around, digits missing on one side of the point, more
        // than fifteen digits, exponents, and a value at the top of the double range.
        for (const char* text : {"38.5", "-121.2500000", "+38.5", " 38.5 ", "0.1", "0.3", "-0", "5.", ".5",
                                 "38.1234567", "123456789012345", "0.000000000000001", "1234567890123456",
                                 "3.14159265358979323846", "1e-5", "-1.2125e2", "1.7976931348623157e308"})
            QTest::newRow(text) << QByteArray(text) << true;
        for (const char* text : {"", "-", ".", "1.2.3", "abc", "1e", "1e+", "38,5", "0x10", "1 2", "inf", "nan"})
            QTest::newRow(qPrintable(QStringLiteral("refused '%1'").arg(QLatin1String(text)))) << QByteArray(text)
                                                                                                << false;
    }
    void plainNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, plain);
        double value = 0;
        // The text goes in as pointer and length. The result is looked at only after acceptance.
        QCOMPARE(WQPEnvelope::PlainNumber(text.constData(), text.size(), &value), plain);
        if (plain) {
            bool ok = false;
            const double qt = QString::fromLatin1(text).toDouble(&ok);
            QVERIFY(ok);
            QCOMPARE(value, qt);
            // -0.0 and 0.0 compare equal, so a lost sign in "-0" would pass the comparison above.
            QCOMPARE(std::signbit(value), std::signbit(qt));
        }
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The limits are wrapped in qint64(...) in the rows below because Qt Test demands the
        // column's exact type; a plain int would stop the run.
        QTest::addColumn<qint64>("bodyLimit");
        QTest::addColumn<qint64>("entryLimit");
        QTest::addColumn<Status>("status");
        QTest::newRow("HTML, not a ZIP") << QByteArray("<html><body>down</body></html>") << qint64(1 << 20)
                                         << qint64(1 << 20) << Status::NotZip;
        QTest::newRow("empty body") << QByteArray() << qint64(1 << 20) << qint64(1 << 20) << Status::NotZip;
        QByteArray cut = PortalStandIn::Zip(QStringLiteral("x.tsv"), QByteArray(5000, 'a'));
        // A ZIP is opened from the end record at its tail, 22 bytes when it carries no comment.
        // Taking 30 bytes off removes that record and a part of the directory before it.
        cut.chop(30);
        QTest::newRow("cut archive") << cut << qint64(1 << 20) << qint64(1 << 20) << Status::NotZip;
        // 64 MiB of zeros in some 64 KiB: refused at 1 MiB, never inflated whole.
        QTest::newRow("zip bomb") << PortalStandIn::BombZip(64 << 20) << qint64(1 << 20) << qint64(1 << 20)
                                  << Status::TooLarge;
        // The entry's 4 bytes are within their bound. The archive around them is not: a local
        // header alone takes 30 bytes against the 10 allowed.
        QTest::newRow("body over its bound")
            << PortalStandIn::Zip(QStringLiteral("x.tsv"), QByteArray("a\n1\n")) << qint64(10) << qint64(1 << 20)
            << Status::TooLarge;
        // The length 6 is needed, since a QByteArray made from the bare literal would end at the
        // NUL and hold just "a".
        QTest::newRow("binary entry") << PortalStandIn::Zip(QStringLiteral("x.bin"), QByteArray("a\0b\n1\n", 6))
                                      << qint64(1 << 20) << qint64(1 << 20) << Status::NotText;
        // A valid archive, but without even a header line there is no table to read.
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
        // The zip bomb is the one case left out, as its bound is met in the middle of reading. The
        // body refused at 10 bytes is told apart by its small limit and must give no rows, like
        // the rest.
        if (status != Status::TooLarge || bodyLimit < 100)
            QCOMPARE(rows, 0);
    }

    void stationRows_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("sites"); // id|name|type|lat|lon|county
        // The county stays text, so "067" keeps its leading zero.
        QTest::newRow("in the Portal's order")
            << QByteArray(kHeader + "\r\nUSGS-CA\tUSGS\tUSGS-1\tOak Creek\tStream\t18020111\t38.5\t-121.25\tUS\t6\t067\r\n")
            << true << QStringList{"USGS-1|Oak Creek|Stream|38.5|-121.25|067"};
        QTest::newRow("columns reordered, others ignored")
            << QByteArray("Extra\tCountyCode\tLongitudeMeasure\tLatitudeMeasure\tMonitoringLocationIdentifier\t"
                          "MonitoringLocationName\tMonitoringLocationTypeName\tOrganizationIdentifier\t"
                          "OrganizationFormalName\tHUCEightDigitCode\tCountryCode\tStateCode\n"
                          "z\t001\t-120\t39\tS-2\tLake A\tLake\tO\tOrg\t1\tUS\t6\n")
            << true << QStringList{"S-2|Lake A|Lake|39|-120|001"};
        // Doubled quotes inside a field go as well: " Big ""Oak"" " in quotes becomes Big Oak with
        // its outer blanks kept. Quoted numbers still read as numbers, and an empty county is no
        // reason to drop the site.
        QTest::newRow("quotes inside and around go, blanks stay")
            << QByteArray(kHeader + "\n\"O\"\t\"Org\"\t\"ID-3\"\t\" Big \"\"Oak\"\" \"\tWell\t\t\"38.25\"\t\"-121.5\"\tUS\t6\t\n")
            << true << QStringList{"ID-3| Big Oak |Well|38.25|-121.5|"};
        // The type changes and then returns to an earlier one, so a value remembered from the
        // previous row would show. -1.2125e2 is -121.25.
        QTest::newRow("repeated and changing types, padded and signed positions")
            << QByteArray(kHeader + "\nO\tOrg\tA-1\tOne\tStream\t\t +38.5 \t-121.25\tUS\t6\t1\n"
                                    "O\tOrg\tA-2\tTwo\tLake\t\t38.75\t-1.2125e2\tUS\t6\t2\n"
                                    "O\tOrg\tA-3\tThree\tStream\t\t\"38\"\t-121\tUS\t6\t1\n")
            << true << QStringList{"A-1|One|Stream|38.5|-121.25|1", "A-2|Two|Lake|38.75|-121.25|2",
                                   "A-3|Three|Stream|38|-121|1"};
        // Five fields end before the latitude column. The row is left out and the reading still
        // counts as successful.
        QTest::newRow("a short row has no position")
            << QByteArray(kHeader + "\nO\tOrg\tID-4\tShort\tWell\n") << true << QStringList{};
        // One bad row does not fail the table: the result stays true. A zero in either coordinate
        // drops the site even beside a good value, as in 0 and -121.
        QTest::newRow("zero latitude, zero longitude, no id dropped")
            << QByteArray(kHeader + "\nO\tOrg\tID-5\tEquator\tWell\t\t0\t-121\tUS\t6\t1\n"
                                    "O\tOrg\tID-6\tMeridian\tWell\t\t38\t0\tUS\t6\t1\n"
                                    "O\tOrg\t\tNo id\tWell\t\t38\t-121\tUS\t6\t1\n"
                                    "O\tOrg\tID-7\tUnreadable\tWell\t\tabc\t-121\tUS\t6\t1\n")
            << true << QStringList{};
        // A missing needed column fails the whole table, unlike a bad row. The copy is changed and
        // kHeader is not.
        QByteArray noLatitude = kHeader;
        noLatitude.replace("LatitudeMeasure", "Latitude");
        QTest::newRow("no LatitudeMeasure column")
            << QByteArray(noLatitude + "\nO\tOrg\tID-8\tA\tWell\t\t38\t-121\tUS\t6\t1\n") << false << QStringList{};
        // QString::number prints six significant digits, so 35.0889373 is expected as 35.0889 and
        // -106.6808546 as -106.681.
        QTest::newRow("non-ASCII and long names")
            << QByteArray(kHeader + "\nO\tOrg\tUSGS-08330000\tR\xc3\xado Grande at Albuquerque, N. Mex.\tStream\t\t"
                                    "35.0889373\t-106.6808546\tUS\t35\t001\n")
            << true
            << QStringList{QString::fromUtf8("USGS-08330000|R\xc3\xado Grande at Albuquerque, N. Mex.|Stream|35.0889|"
                                             "-106.681|001")};
        // Names are matched by case, so this table fails just like one without the columns.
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
        // Colour and chart flag are not in the reply; they are the values a newly read site must
        // start with.
        for (const NWQMCSite& site : found) {
            QCOMPARE(site.color, QColor(Qt::blue));
            QCOMPARE(site.chartOn, 1);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output is included below, where
// the full class is known.
QMX_TEST_MAIN_CORE(TestWQPEnvelope)
#include "tst_wqpenvelope.moc"
