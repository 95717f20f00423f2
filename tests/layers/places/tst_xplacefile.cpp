// Place files: the decision table of an import line with and without the
// geocoding right against the test's own geocoding service, the pacing and
// the progress display, comments and blank lines, export and import of the
// same table, coordinates that survive a round trip, files with a
// byte-order mark, and a geocoding service that never answers.
#include "data/xutility.h"
#include "placesgeocoder.h"
#include "placestable.h"
#include "qmxtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

namespace {

// A short write counts as failure. The file is closed when the local QFile goes out of scope, so
// callers can read it back at once.
bool WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with expected content.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a record whose map position is derived from its latitude and longitude. The conversion's
// result is not checked, so pass only coordinates within its range. The comment text is made from
// the name, which lets the export test predict the whole line.
POIRecord Row(const QString& name, double latitude, double longitude, const QString& address = QString())
{
    POIRecord row;
    row.name = name;
    row.latitude = latitude;
    row.longitude = longitude;
    row.address = address;
    row.comments = QStringLiteral("c %1").arg(name);
    XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), row.x, row.y, QStringLiteral("WGE"));
    return row;
}

} // namespace

// Each test gets its own folder, geocoding service, places state and message capture. Tests set
// the answers of the file dialogs in m_state, run XPlaceFile, then read what was asked, waited,
// shown and requested from these helpers.
class TestXPlaceFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void importLine_data();
    void importLine();
    void pacingAndResets();
    void progressOnlyAboveFiveLines_data();
    void progressOnlyAboveFiveLines();
    void commentsAndBlankLines();
    void headerOnlyFile();
    void exportThenImportDoublesTheTable();
    void coordinatesRoundTrip();
    void byteOrderMarkAndNonAsciiNames_data();
    void byteOrderMarkAndNonAsciiNames();
    void silentGeocoderIsAskedOnce();
    void filesThatCannotBeOpened();

private:
    // Only builds a path inside the temporary folder; the file need not exist.
    QString File(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PlacesGeocoder> m_geocoder;
    std::unique_ptr<PlacesTestState> m_state;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
};

// Runs before each test function and each data row, so request counts, recorded waits and captured
// messages start empty. Checks such as "one request" depend on that.
void TestXPlaceFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_geocoder = std::make_unique<PlacesGeocoder>();
    m_state = std::make_unique<PlacesTestState>();
    m_messages = std::make_unique<qmxtest::MessageCapture>();
}

// Takes the helpers down in the reverse of the order in which init made them, so none outlives
// something that was set up before it.
void TestXPlaceFile::cleanup()
{
    m_messages.reset();
    m_state.reset();
    m_geocoder.reset();
    m_dir.reset();
}

// Each row is one line of a file and its expected outcome. For rejected lines the on, address,
// latitude and longitude columns are fillers, because importLine returns before it looks at them;
// the request count and the messages are checked for every row.
void TestXPlaceFile::importLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("geocoding");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("address");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("messages");

    const QStringList none;
    const QString woodland = QStringLiteral("100 Main St Woodland");
    // Coordinates only: the line's position stays; with the right the
    // service names the address.
    QTest::newRow("coordinates, no right") << "1|Home|34.1|-117.3||" << false << true << true << QString() << 34.1
                                           << -117.3 << 0 << none;
    // The service supplies only the address here. The position must stay the one in the file.
    QTest::newRow("coordinates, right, known point")
        << "1|Office|38.5449|-121.7405||" << true << true << true << "600 A St, Davis, CA 95616" << 38.5449
        << -121.7405 << 1 << none;
    // A point without a known address costs a request but is no failure: the place is imported
    // with an empty address and no message appears.
    QTest::newRow("coordinates, right, unknown point")
        << "1|Field|38.0|-121.0||" << true << true << true << QString() << 38.0 << -121.0 << 1 << none;
    // An address only: looked up with the right, skipped without it.
    QTest::newRow("address, no right") << "1|Hall|||100 Main St Woodland|" << false << false << true << QString()
                                       << 0.0 << 0.0 << 0 << none;
    // The address is reduced to single spaces, and that cleaned text is what the imported place
    // keeps.
    QTest::newRow("address, right") << "1|Hall|||  100  Main St   Woodland |" << true << true << true << woodland
                                    << 38.678611 << -121.773333 << 1 << none;
    // One coordinate alone counts as none: the 38.5 in the line gives way to the looked-up
    // 38.678611.
    QTest::newRow("address and one coordinate, right")
        << "1|Hall|38.5||100 Main St Woodland|" << true << true << true << woodland << 38.678611 << -121.773333 << 1
        << none;
    // A failed lookup skips the line and shows a message, unlike the next row, where a position of
    // 0 is skipped silently.
    QTest::newRow("address, right, failed lookup")
        << "1|Lost|||9 Nowhere Rd|" << true << false << true << QString() << 0.0 << 0.0 << 1
        << QStringList{QStringLiteral("Address: Could not determine the coordinates of the given address.")};
    QTest::newRow("address, right, lookup answering 0")
        << "1|Origin|||Null Island|" << true << false << true << QString() << 0.0 << 0.0 << 1 << none;
    // Both given: no lookup, the line's own address.
    QTest::newRow("address and coordinates, right")
        << "0|Both|38.5|-121.5|Somewhere|" << true << true << false << "Somewhere" << 38.5 << -121.5 << 0 << none;
    // With neither an address nor coordinates there is nothing to look up, so no request is sent
    // even with the right.
    QTest::newRow("neither") << "1|Name||||" << true << false << true << QString() << 0.0 << 0.0 << 0 << none;
    // OnOff: any integer, above 0 is on.
    QTest::newRow("OnOff 2") << "2|Two|38|-121||" << false << true << true << QString() << 38.0 << -121.0 << 0
                             << none;
    QTest::newRow("OnOff -1") << "-1|Off|38|-121||" << false << true << false << QString() << 38.0 << -121.0 << 0
                              << none;
    // OnOff has to parse as an integer; a word skips the whole line instead of counting as off.
    QTest::newRow("OnOff yes") << "yes|Yes|38|-121||" << false << false << true << QString() << 0.0 << 0.0 << 0
                               << none;
    // Ranges, inclusive.
    QTest::newRow("latitude 90") << "1|Pole|90|-121||" << false << false << true << QString() << 0.0 << 0.0 << 0
                                 << none;
    // Latitude 85 is accepted while the row above rejects 90, so the limit lies short of the pole.
    QTest::newRow("latitude 85") << "1|North|85|-121||" << false << true << true << QString() << 85.0 << -121.0 << 0
                                 << none;
    // The longitude limit itself is valid: -180 is imported, whereas 180.5 is skipped.
    QTest::newRow("longitude -180") << "1|West|10|-180||" << false << true << true << QString() << 10.0 << -180.0
                                    << 0 << none;
    QTest::newRow("longitude 180.5") << "1|East|10|180.5||" << false << false << true << QString() << 0.0 << 0.0
                                     << 0 << none;
    QTest::newRow("latitude no number") << "1|X|abc|-121||" << false << false << true << QString() << 0.0 << 0.0
                                        << 0 << none;
    QTest::newRow("two fields") << "1|Short" << false << false << true << QString() << 0.0 << 0.0 << 0 << none;
    // The sixth field is the comments; anything after it is ignored and does not make the line
    // invalid.
    QTest::newRow("fields beyond the sixth") << "1|Extra|38|-121|Here|note|more|more" << false << true << true
                                             << "Here" << 38.0 << -121.0 << 0 << none;
}

void TestXPlaceFile::importLine()
{
    QFETCH(QString, line);
    QFETCH(bool, geocoding);
    QFETCH(bool, imported);
    const QString path = File(QStringLiteral("one.txt"));
    QVERIFY(WriteText(path, line.toUtf8() + "\n"));
    ListPlaceTable table;
    const XPlaceFile::ImportResult result = XPlaceFile::Read(path, table, geocoding);
    QVERIFY(result.opened);
    // The file holds one line, so exactly one of the two counters must be 1. The table has to
    // agree with the imported count.
    QCOMPARE(result.imported, imported ? 1 : 0);
    QCOMPARE(result.skipped, imported ? 0 : 1);
    QCOMPARE(table.rows.size(), result.imported);
    // QTEST compares with the column's own type, so the size is cast to the int that the column
    // was declared with.
    QTEST(int(m_geocoder->Requests().size()), "requests");
    QStringList messages;
    for (const auto& message : m_messages->Messages())
        messages << message.title + QStringLiteral(": ") + message.text;
    QTEST(messages, "messages");
    // The remaining columns describe a place that a rejected line never creates.
    if (!imported)
        return;
    const POIRecord& row = table.rows.first();
    QTEST(row.on, "on");
    QTEST(row.address, "address");
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QCOMPARE(row.latitude, latitude);
    QCOMPARE(row.longitude, longitude);
    double x = 0, y = 0;
    // The expected map position is computed afresh from the expected latitude and longitude, and
    // the conversion must return 0. After a lookup this shows that x and y follow the looked-up
    // point, not the numbers in the line.
    QCOMPARE(XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")), 0u);
    QCOMPARE(row.x, x);
    QCOMPARE(row.y, y);
    QVERIFY(!row.name.isEmpty());
}

void TestXPlaceFile::pacingAndResets()
{
    // Seven lines that could need a lookup, one that could not, a comment:
    // 50 ms before each line, 500 ms (and the table shown) after five.
    const QString path = File(QStringLiteral("paced.txt"));
    // The comment line adds no wait: the eight place lines account for all eight waits of 50 ms.
    QByteArray text = "# a comment\n";
    // These lines have coordinates but no address, so they count towards the long pause even
    // though the import runs without the geocoding right.
    for (int i = 0; i < 7; ++i)
        text += "1|P" + QByteArray::number(i) + "|38|-121||\n";
    text += "1|Both|38|-121|Here|\n";
    QVERIFY(WriteText(path, text));
    ListPlaceTable table;
    const XPlaceFile::ImportResult result = XPlaceFile::Read(path, table, false);
    QCOMPARE(result.imported, 8);
    // The 500 comes after the sixth 50: the sixth line takes its short wait first, and then the
    // pause earned by the five lines before it. The last two entries belong to the seventh line
    // and to the one with both address and coordinates.
    QCOMPARE(m_state->waits, (QList<int>{50, 50, 50, 50, 50, 50, 500, 50, 50}));
    // The long pause closes the running reset and opens another, so eight lines make two pairs.
    // Begins and ends must balance and each row must be added between them, or a view on the table
    // would miss the change.
    QCOMPARE(table.begins, 2);
    QCOMPARE(table.ends, 2);
    QVERIFY(!table.inReset);
    QVERIFY(!table.appendedOutsideReset);
}

void TestXPlaceFile::progressOnlyAboveFiveLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shown");
    // The count covers every line of the file, comments included: the 6-line file has a header and
    // only five places.
    QTest::newRow("5 lines") << 5 << false;
    QTest::newRow("6 lines") << 6 << true;
}

void TestXPlaceFile::progressOnlyAboveFiveLines()
{
    QFETCH(int, lines);
    QFETCH(bool, shown);
    const QString path = File(QStringLiteral("lines.txt"));
    QByteArray text = "# header\r\n";
    // Starts at 1 because the header is already the first line, leaving lines - 1 places.
    for (int i = 1; i < lines; ++i)
        text += "1|P|38|-121||\r\n";
    QVERIFY(WriteText(path, text));
    ListPlaceTable table;
    const XPlaceFile::ImportResult result = XPlaceFile::Read(path, table, false);
    QCOMPARE(result.lines, lines);
    QCOMPARE(result.imported, lines - 1);
    QCOMPARE(m_state->progress.shows, shown ? 1 : 0);
    // Checked for both rows: a display that was shown must be gone again once Read returns.
    QVERIFY(!m_state->progress.visible);
    if (shown) {
        QCOMPARE(m_state->progress.text, QStringLiteral("Importing places..."));
        // The value ends equal to the maximum, so the header line has to advance the progress as
        // well.
        QCOMPARE(m_state->progress.maximum, lines);
        QCOMPARE(m_state->progress.value, lines);
    }
}

void TestXPlaceFile::commentsAndBlankLines()
{
    const QString path = File(QStringLiteral("comments.txt"));
    // Only one of the six lines is a place. A hash after leading blanks still starts a comment,
    // and a line of blanks and a tab counts as empty; neither may turn up as skipped in the
    // summary.
    QVERIFY(WriteText(path, "# first\n\n   \t \n   # indented hash\n1|Kept|38.25|-121.5||\n#1|Not|38|-121||\n"));
    // Stands for the file the user would choose; Import asks the state for the path, and the
    // question is recorded in asked.
    m_state->openPath = path;
    ListPlaceTable table;
    QVERIFY(XPlaceFile::Import(table, false));
    QCOMPARE(table.rows.size(), 1);
    QCOMPARE(table.rows.first().name, QStringLiteral("Kept"));
    QCOMPARE(m_state->asked, QStringList{QStringLiteral("Open File:Place files (*.*)")});
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("Number of records imported: 1\nNumber of records skipped: 0")});
    QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Information);
    QCOMPARE(m_messages->Messages().first().title, QStringLiteral("Quillmere Explorer"));
}

void TestXPlaceFile::headerOnlyFile()
{
    // Export of an empty table writes the header alone, exactly.
    m_state->savePath = File(QStringLiteral("empty.txt"));
    ListPlaceTable empty;
    QVERIFY(XPlaceFile::Export(empty));
    // Compared byte for byte, so the wording, the CRLF line ends and the blank line after the
    // header are all fixed.
    QCOMPARE(ReadBytes(m_state->savePath),
             QByteArray("# Place file saved by QMX\r\n# Format of each line:\r\n"
                        "# OnOff|PlaceName|[Latitude]|[Longitude]|[Address]|[Comments]\r\n"
                        "# Empty lines and lines start with # are comments.\r\n"
                        "# Values within [] are optional. However, either Address or Coordindates (latitude, "
                        "longitude) must be specified.\r\n\r\n"));
    // A successful export is silent, unlike an import, which ends with a summary of its counts.
    QVERIFY(m_messages->Messages().isEmpty());
    m_state->openPath = m_state->savePath;
    ListPlaceTable table;
    // A file that yields no place makes Import return false and warn, even though it opened
    // without trouble.
    QVERIFY(!XPlaceFile::Import(table, false));
    QVERIFY(table.rows.isEmpty());
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("The selected file does not contain valid records for places.\n\n")});
    QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Warning);
    // Import gives back only a bool, so the file is read once more through Read to see that header
    // lines do not count as skipped.
    const XPlaceFile::ImportResult result = XPlaceFile::Read(m_state->openPath, table, false);
    QCOMPARE(result.skipped, 0);
}

void TestXPlaceFile::exportThenImportDoublesTheTable()
{
    ListPlaceTable table;
    table.rows << Row(QStringLiteral("Home"), 34.1, -117.3) << Row(QStringLiteral("Office"), 38.5, -121.7, "1 Way");
    // One row is off, so that both values of the first field are written and read back.
    table.rows[1].on = false;
    m_state->savePath = File(QStringLiteral("places.txt"));
    QVERIFY(XPlaceFile::Export(table));
    QCOMPARE(m_state->asked, QStringList{QStringLiteral("Save:Place files (*.*)")});
    const QByteArray bytes = ReadBytes(m_state->savePath);
    // Coordinates are written with six fixed decimals, and an empty address still keeps its place
    // between two bars. Dropping the empty field would shift the comments into the address on
    // import.
    QVERIFY(bytes.contains("\r\n1|Home|34.100000|-117.300000||c Home\r\n0|Office|38.500000|-121.700000|1 Way|c Office\r\n"));
    m_state->openPath = m_state->savePath;
    // Import appends and does not clear the table: rows 0 and 1 stay, and their copies become rows
    // 2 and 3.
    QVERIFY(XPlaceFile::Import(table, false));
    QCOMPARE(table.rows.size(), 4);
    for (int i = 0; i < 2; ++i) {
        const POIRecord& a = table.rows.at(i);
        const POIRecord& b = table.rows.at(i + 2);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.on, a.on);
        QCOMPARE(b.address, a.address);
        QCOMPARE(b.comments, a.comments);
        QCOMPARE(b.latitude, a.latitude);
        QCOMPARE(b.longitude, a.longitude);
    }
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("Number of records imported: 2\nNumber of records skipped: 0")});
}

void TestXPlaceFile::coordinatesRoundTrip()
{
    // Six significant digits would move -117.263158 by about 100 m.
    ListPlaceTable table;
    // The values sit at awkward spots for six decimals: 0.0000004 is written as zero and
    // 179.9999996 as 180.000000. Both must still be accepted, so a zero latitude in a file is a
    // real coordinate and the longitude limit has to be inclusive.
    table.rows << Row(QStringLiteral("A"), 34.0522349, -117.263158) << Row(QStringLiteral("B"), -33.8688197, 151.2092955)
               << Row(QStringLiteral("C"), 0.0000004, 179.9999996);
    const QString path = File(QStringLiteral("round.txt"));
    QVERIFY(XPlaceFile::Write(path, table));
    ListPlaceTable read;
    QCOMPARE(XPlaceFile::Read(path, read, false).imported, 3);
    for (int i = 0; i < 3; ++i) {
        // Rounding to six decimals moves a value by at most 0.0000005, so this tolerance passes
        // correct output and catches a lost decimal.
        QVERIFY2(std::abs(read.rows.at(i).latitude - table.rows.at(i).latitude) <= 1e-6, qPrintable(QString::number(i)));
        QVERIFY2(std::abs(read.rows.at(i).longitude - table.rows.at(i).longitude) <= 1e-6,
                 qPrintable(QString::number(i)));
    }
    // This longitude has exactly six decimals, so nothing is rounded away and it must come back
    // unchanged.
    QCOMPARE(read.rows.first().longitude, -117.263158);
}

void TestXPlaceFile::byteOrderMarkAndNonAsciiNames_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<bool>("bom");
    // Read is not told the encoding. Plain UTF-8 has to work without a mark, while both UTF-16
    // rows carry one that gives the byte order.
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << false;
    QTest::newRow("UTF-8 with mark") << QByteArray("UTF-8") << true;
    QTest::newRow("UTF-16LE with mark") << QByteArray("UTF-16LE") << true;
    QTest::newRow("UTF-16BE with mark") << QByteArray("UTF-16BE") << true;
}

void TestXPlaceFile::byteOrderMarkAndNonAsciiNames()
{
    QFETCH(QByteArray, codec);
    QFETCH(bool, bom);
    const QString text = QStringLiteral("# Orte\r\n1|Café Müller|47.3769|8.5417|Bahnhofstraße 1, Zürich|Ünïcödé ✓\r\n"
                                        "1|Łódź|51.7592|19.4560||\r\n");
    QByteArray bytes;
    {
        // The stream buffers its output and writes the rest when it is destroyed, so this block
        // must end before bytes is used.
        QTextStream out(&bytes, QIODevice::WriteOnly);
        // The codec and the mark must be set before the first text goes out, as the mark stands at
        // the very start.
        out.setCodec(QTextCodec::codecForName(codec));
        out.setGenerateByteOrderMark(bom);
        out << text;
    }
    const QString path = File(QStringLiteral("marked.txt"));
    QVERIFY(WriteText(path, bytes));
    ListPlaceTable table;
    const XPlaceFile::ImportResult result = XPlaceFile::Read(path, table, false);
    QCOMPARE(result.imported, 2);
    QCOMPARE(table.rows.at(0).name, QStringLiteral("Café Müller"));
    QCOMPARE(table.rows.at(0).address, QStringLiteral("Bahnhofstraße 1, Zürich"));
    QCOMPARE(table.rows.at(0).comments, QStringLiteral("Ünïcödé ✓"));
    QCOMPARE(table.rows.at(1).name, QStringLiteral("Łódź"));
    // Written back in UTF-8, without a mark.
    const QString back = File(QStringLiteral("back.txt"));
    QVERIFY(XPlaceFile::Write(back, table));
    // The search text is UTF-8 bytes, so finding it proves the encoding as well as the padding of
    // 47.3769 to 47.376900.
    QVERIFY(ReadBytes(back).contains(QStringLiteral("|Café Müller|47.376900|8.541700|").toUtf8()));
    // A byte-order mark would stand in front of the hash sign and make this fail.
    QVERIFY(ReadBytes(back).startsWith("# Place"));
}

void TestXPlaceFile::silentGeocoderIsAskedOnce()
{
    // From here on the service takes requests but gives no answer, so a lookup ends only by its
    // time-out.
    m_geocoder->mode = PlacesGeocoder::Mode::Silent;
    const QString path = File(QStringLiteral("silent.txt"));
    // A sends the one request and times out. B and D need a lookup that is no longer tried and are
    // skipped. C has its own position and is imported without an address, and E never needed the
    // service. That makes 2 imported and 3 skipped.
    QVERIFY(WriteText(path, "1|A|||100 Main St Woodland|\n1|B|||1 Court St Woodland|\n1|C|38.5449|-121.7405||\n"
                            "1|D|||100 Main St Woodland|\n1|E|38.5|-121.5|Given|\n"));
    m_state->openPath = path;
    ListPlaceTable table;
    // Four of the five lines would want an answer, so waiting for each would take four time-outs.
    // The limit of three leaves slack for a slow machine and still catches that.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(XPlaceFile::Import(table, true));
    // One time-out, not one per address line.
    QVERIFY2(clock.elapsed() < 3 * XGeocoder::DefaultTimeout(), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_geocoder->Requests().size(), 1);
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.rows.at(0).name, QStringLiteral("C"));
    QVERIFY(table.rows.at(0).address.isEmpty());
    QCOMPARE(table.rows.at(1).name, QStringLiteral("E"));
    const QStringList texts = m_messages->Texts();
    // The service's failure is reported once, before the summary, and not again for each skipped
    // line.
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.first().contains(QLatin1String("did not answer")), qPrintable(texts.first()));
    QCOMPARE(texts.last(), QStringLiteral("Number of records imported: 2\nNumber of records skipped: 3"));
}

void TestXPlaceFile::filesThatCannotBeOpened()
{
    m_state->openPath = File(QStringLiteral("missing.txt"));
    ListPlaceTable table;
    QVERIFY(!XPlaceFile::Import(table, false));
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("Could not open the selected file for reading. Please check whether the file "
                                        "is being used by other applications.\n\n")});
    // Captured messages pile up, and each check expects a list with exactly one text, so the list
    // is emptied between the cases.
    m_messages->Clear();
    // The parent folders do not exist, and Export is expected to fail instead of creating them.
    m_state->savePath = File(QStringLiteral("no/such/folder/places.txt"));
    table.rows << Row(QStringLiteral("A"), 1, 2);
    QVERIFY(!XPlaceFile::Export(table));
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Could not open the selected file for writing.\n")});
    QCOMPARE(m_messages->Messages().first().kind, XMessageSink::Warning);
    // A dialog answered with nothing does nothing.
    m_messages->Clear();
    // A cancelled dialog returns false just as a failure does; only the missing message tells the
    // two apart.
    m_state->openPath.clear();
    m_state->savePath.clear();
    QVERIFY(!XPlaceFile::Import(table, false));
    QVERIFY(!XPlaceFile::Export(table));
    QVERIFY(m_messages->Messages().isEmpty());
}

QMX_TEST_MAIN(TestXPlaceFile)
#include "tst_xplacefile.moc"
