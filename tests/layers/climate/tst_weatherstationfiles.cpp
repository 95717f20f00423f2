// The weather-station files: the tab-separated export against a golden
// file (key order, fixed coordinates, elevations in the user's units, fields
// with tabs and line breaks), the saved station-ID list against a golden
// file, the lines of an imported station-ID file, the check query and the
// messages; writes that fail are reported.
#include "layers/climate/xclimatestate.h"
#include "layers/climate/zweatherstation.h"
#include "map/attributetablemodel.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// Also compared in full by the tests below, line breaks included, so a change of wording in the
// collection has to be made here too.
const QString kCannotOpenForWriting = QStringLiteral("Could not open the selected file for writing.\n");
// Expected both when the file holds no valid id and when it holds valid ids that the database does
// not know.
const QString kNothingImported = QStringLiteral(
    "Could not import any stations from the selected file.\nThe selected file does not contain any valid IDs.\n\n");

class FilesState : public XClimateState
{
public:
    FilesState() { m_previous = XClimateState::Install(this); }
    ~FilesState() override { XClimateState::Install(m_previous); }
    int UnitSystem() const override { return unitSystem; }
    // A pair that is not in the table gives -1, which stands for "no conversion known"; the export
    // then has to write "unknown" instead of a negative elevation.
    double UnitFactor(int from, int to) const override { return factors.value(qMakePair(from, to), -1); }
    QStringList Content(const QString& sql, int, bool) const override
    {
        queries << sql;
        QStringList rows;
        // The answer follows the order of known and not that of the query, so a test can tell
        // whether the caller keeps the order of the database.
        for (int id : known)
            if (sql.contains(QRegularExpression(QStringLiteral("[(,]%1[,)]").arg(id))))
                rows << QString::number(id);
        return rows;
    }
    // Records the caption and filter before answering. An empty fileName, the default, acts as a
    // cancelled file dialog, so a test that wants a file has to set it first.
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter) const override
    {
        asked << caption + QLatin1Char('|') + filter;
        return fileName;
    }
    QString OpenFileName(QWidget*, const QString& caption, const QString& filter) const override
    {
        asked << caption + QLatin1Char('|') + filter;
        return fileName;
    }

    int unitSystem = 1;
    // Unit 85 is feet and 86 is metres, as the elevation rows below use them. Other units, such as
    // 93, are left out so that their lookup fails.
    QMap<QPair<int, int>, double> factors{{qMakePair(86, 85), 3.280839895}, {qMakePair(85, 86), 0.3048}};
    QList<int> known;
    QString fileName;
    mutable QStringList queries;
    mutable QStringList asked;

private:
    XClimateState* m_previous = nullptr;
};

// Fills the fields that all the stations here share. The remaining ones, such as State or WBANID,
// keep the defaults of the record unless the caller sets them, so the golden file also covers
// unset fields.
WeatherStationRecord Station(int id, const QString& network, const QString& name, double latitude, double longitude,
                             double elevation, int unit)
{
    WeatherStationRecord s;
    s.StationID = id;
    s.Network = network;
    s.StationName = name;
    s.Latitude = latitude;
    s.Longitude = longitude;
    s.Elevation = elevation;
    s.ElevationUnitID = unit;
    s.Country = QStringLiteral("US");
    return s;
}

// Each station covers one difficulty: coordinates with more digits than are written, a tab and a
// line break inside fields, an elevation without a unit, and a unit without a conversion. The
// golden file depends on these values, so a change here needs a new golden file.
std::unique_ptr<ZWeatherStation> ExportCollection()
{
    auto c = std::make_unique<ZWeatherStation>(ZWeatherStation::Lookups::FetchLater);
    WeatherStationRecord a = Station(10, "ghcnd", "O'Neill Forebay", 37.0812345678, -121.0654321, 61.0, 86);
    a.NetworkStationID = "USC00046506";
    a.WMOID = "72491";
    a.NWSID = "ONF1";
    a.County = "Merced";
    a.OperatingAgency = "NOAA";
    WeatherStationRecord b = Station(123, "cimis", "Tab\there", 38.5, -121.75, 12.0, -999999);
    b.NetworkStationID = "CIMIS-123";
    b.County = "Yolo";
    b.OperatingAgency = "DWR\r\nNorth";
    // A unit that the table cannot turn into feet.
    WeatherStationRecord c7 = Station(7, "cdec", "Snow ~~ Pass", 38.695, -119.99, 1000, 93);
    c7.NetworkStationID = "SNP";
    c7.County = "Alpine";
    c7.OperatingAgency = "CDEC";
    WeatherStationRecord d = Station(9, "coop", "Davis 2 WSW", 38.535, -121.776, 18, 85);
    d.NetworkStationID = "USC00042294";
    d.WBANID = "23233";
    d.County = "Yolo";
    d.OperatingAgency = "NOAA National Centers for Environmental Information";
    // The keys are the ids as text, so the collection is walked as 10, 123, 7, 9.
    for (const WeatherStationRecord& s : {a, b, c7, d})
        c->stations.insert(QString::number(s.StationID), s);
    return c;
}

// Returns no bytes if the file cannot be opened. A caller should make sure that the result is not
// empty, or an empty output could pass for a match.
QByteArray Golden(const QString& name)
{
    QFile file(qmxtest::TestDataDir() + QStringLiteral("/climate/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Most tests install a FilesState, capture the messages and call one operation of the collection,
// then look at the file, the returned ids, the queries and the messages. The files live in a
// temporary folder shared by all tests of the run, so each test uses names of its own.
class TestWeatherStationFiles : public QObject
{
    Q_OBJECT
private slots:
    void attributeTableOfShownStations();
    void exportMatchesGolden();
    void exportElevation_data();
    void exportElevation();
    void exportCancelled();
    void exportFailures_data();
    void exportFailures();
    void savedListMatchesGolden();
    void savedListFailure();
    void stationIdLines_data();
    void stationIdLines();
    void savedListReadsBack();
    void importChecksTheIds_data();
    void importChecksTheIds();
    void importUnreadableFile();
    void importCancelled();

private:
    QString WriteFile(const QByteArray& content);
    QTemporaryDir m_dir;
    int m_files = 0;
};

// The running number gives each data row a file of its own. A failed write returns an empty path,
// which the import would take for a cancelled dialog, so the expectations of the calling test
// would then fail.
QString TestWeatherStationFiles::WriteFile(const QByteArray& content)
{
    const QString path = m_dir.filePath(QStringLiteral("file-%1.txt").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestWeatherStationFiles::attributeTableOfShownStations()
{
    const auto collection = ExportCollection();
    // Only stations marked as shown belong in the table, so it must have three rows although the
    // collection holds four.
    for (const char* key : {"10", "9", "123"})
        collection->stations[QLatin1String(key)].IsShown = true; // station 7 is not drawn
    AttributeTableModel model;
    collection->FillAttributeTable(&model);
    QCOMPARE(model.columnNames,
             QStringList({"Station ID", "Station Name", "Network Name", "Operating Agency", "Longitude", "Latitude",
                          "Country", "State", "County", "WMOID", "WBANID", "NWSID"}));
    QCOMPARE(model.columnTitles, model.columnNames);
    QCOMPARE(model.columnEditorTypes, QVector<int>(12, 5).toList());
    QCOMPARE(model.columnDataTypes, QVector<int>(12, 3).toList());
    QCOMPARE(model.columnWidths.size(), 12);
    // The climate table's headers carry no sorting tooltip.
    QVERIFY(model.columnToolTips.isEmpty());
    QCOMPARE(model.columnWidths[1], 140);
    QCOMPARE(model.columnWidths[0], 70);
    QCOMPARE(model.latitudeColumn, 5);
    QCOMPARE(model.longitudeColumn, 4);
    QCOMPARE(model.idColumn, 0);
    QCOMPARE(model.hiddenColumns, QList<int>({5, 4}));
    // The cells form one flat list, row after row, with one extra leading cell per row. With 12
    // columns a row takes 13 cells and three rows take 39; column c of row r is at r * 13 + 1 + c,
    // so the longitude, column 4, of the first row is cell 5.
    const int width = model.columnNames.size() + 1;
    QCOMPARE(model.cells.size(), 3 * width);
    // Key order: "10", "123", "9".
    QCOMPARE(model.cells[1].toInt(), 10);
    QCOMPARE(model.cells[width + 1].toInt(), 123);
    QCOMPARE(model.cells[2 * width + 1].toInt(), 9);
    QCOMPARE(model.cells[0].toInt(), 0);
    QCOMPARE(model.cells[2].toString(), QString("O'Neill Forebay"));
    // The coordinates are texts with six decimals, rounded: 37.0812345678 becomes 37.081235.
    QCOMPARE(model.cells[5].toString(), QString("-121.065432"));
    QCOMPARE(model.cells[6].toString(), QString("37.081235"));
}

void TestWeatherStationFiles::exportMatchesGolden()
{
    FilesState state;
    state.fileName = m_dir.filePath("stations.tsv");
    qmxtest::MessageCapture messages;
    const auto collection = ExportCollection();
    collection->ExportData();
    QCOMPARE(state.asked, QStringList{"Save|Tab-separated files (*.tsv)"});
    QVERIFY(messages.Messages().isEmpty());
    QFile file(state.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray golden = Golden("stations-export.tsv");
    // Checked apart from the comparison, so that an unreadable golden file is reported as such and
    // cannot agree with an empty export.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(file.readAll(), golden);

    // A second export replaces the first.
    collection->stations.remove("123");
    collection->ExportData();
    // The file has been read to its end, so it is closed and opened again to read the new content
    // from the start.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One station less must make exactly one line less, which shows that the old content was
    // replaced and not added to. Station 123 has a line break in its agency, so the difference is
    // one only if that break was not written as a new line.
    QCOMPARE(file.readAll().split('\n').size(), golden.split('\n').size() - 1);
}

void TestWeatherStationFiles::exportElevation_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<double>("elevation");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("expected");
    // 100 ft times 0.3048 gives 30.48 m; trailing zeros are not written.
    QTest::newRow("feet to metres") << 2 << 100.0 << 85 << "30.48 [m]";
    QTest::newRow("metres stay metres") << 2 << 12.34567 << 86 << "12.346 [m]";
    // 61 m times 3.280839895 gives 200.131233..., which is written with three decimals.
    QTest::newRow("metres to feet") << 1 << 61.0 << 86 << "200.131 [ft]";
    // Three decimals would need twelve digits here; the limit of nine significant digits leaves
    // only the whole number.
    QTest::newRow("nine significant digits") << 1 << 123456789.1234 << 85 << "123456789 [ft]";
    QTest::newRow("large values in exponent form") << 1 << 1.5e12 << 85 << "1.5E+12 [ft]";
    QTest::newRow("no elevation unit") << 2 << 5.0 << -999999 << "unknown";
    QTest::newRow("no conversion known") << 2 << 5.0 << 93 << "unknown";
}

void TestWeatherStationFiles::exportElevation()
{
    QFETCH(int, unitSystem);
    QFETCH(double, elevation);
    QFETCH(int, unit);
    QFETCH(QString, expected);
    FilesState state;
    state.unitSystem = unitSystem;
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    // The line is split at its tabs, so 13 parts also show that no field brought in a tab of its
    // own. Part 3 is the station id, 9 the latitude and 11 the elevation with its unit.
    const QStringList columns =
        collection.ExportLine(Station(4, "coop", "X", 38, -121, elevation, unit)).split(QLatin1Char('\t'));
    QCOMPARE(columns.size(), 13);
    QCOMPARE(columns[11], expected);
    QCOMPARE(columns[9], QString("38.000000"));
    QCOMPARE(columns[3], QString("4"));
}

void TestWeatherStationFiles::exportCancelled()
{
    // The file name stays empty, so the save dialog counts as cancelled. The user is asked once,
    // and then neither a message nor a new file may appear.
    FilesState state;
    qmxtest::MessageCapture messages;
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    ExportCollection()->ExportData();
    QCOMPARE(state.asked.size(), 1);
    QVERIFY(messages.Messages().isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
}

void TestWeatherStationFiles::exportFailures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << QString("{dir}") << kCannotOpenForWriting;
    // This Linux device can be opened but refuses every byte with "no space left". The failure
    // therefore shows only when data is written out, which needs a message different from that for
    // a file that cannot be opened.
    QTest::newRow("a full disk") << QString("/dev/full")
                                 << QString("Could not write the station data to the selected file. Please check "
                                            "whether the disk is full or the file is being used by other "
                                            "applications.\n");
}

void TestWeatherStationFiles::exportFailures()
{
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    // Only the device refuses bytes: a root process elsewhere may have
    // replaced it with a plain file.
    if (fileName == "/dev/full" && !(QFileInfo::exists(fileName) && !QFileInfo(fileName).isFile()))
        QSKIP("no full device at /dev/full here");
    FilesState state;
    state.fileName = fileName == "{dir}" ? m_dir.path() : fileName;
    qmxtest::MessageCapture messages;
    ExportCollection()->ExportData();
    QCOMPARE(messages.Texts(), QStringList{message});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
    QCOMPARE(messages.Messages().first().title, QString("Quillmere Explorer"));
}

void TestWeatherStationFiles::savedListMatchesGolden()
{
    FilesState state;
    const QString path = m_dir.filePath("saved-ids.txt");
    // The list mixes ids with surrounding blanks and entries that are empty or blank, so the
    // golden file settles how each kind is written.
    QVERIFY(ZWeatherStation::WriteStationIDList(path, {" 12 ", "", "7", "  ", "12345"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Golden("station-ids.txt"));
}

void TestWeatherStationFiles::savedListFailure()
{
    FilesState state;
    qmxtest::MessageCapture messages;
    QVERIFY(!ZWeatherStation::WriteStationIDList(m_dir.path(), {"1"}));
    QCOMPARE(messages.Texts(), QStringList{"Could not open the selected file for writing. Please check whether the "
                                           "file is write-protected or being used by other applications.\n\n"});
    // The second half runs only where the device exists and is not a plain file, because a plain
    // file of that name would accept the bytes. The messages are cleared first so that the count
    // covers this attempt alone.
    if (QFileInfo::exists("/dev/full") && !QFileInfo("/dev/full").isFile()) {
        messages.Clear();
        QVERIFY(!ZWeatherStation::WriteStationIDList("/dev/full", {"1", "2"}));
        QCOMPARE(messages.Messages().size(), 1);
    }
}

void TestWeatherStationFiles::stationIdLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("comments, headers, blanks, commas and blanks")
        << QByteArray("# stations of the valley 1 2\n\"Station ID\",3\n\n   \n123, 456  789\n")
        << QStringList{"123", "456", "789"};
    // Only whole positive numbers count as ids. A bad part is dropped by itself and does not spoil
    // the line, so the 7 at its end is still read.
    QTest::newRow("not ids") << QByteArray("0 -5 12a 3.5 7\n") << QStringList{"7"};
    // Ids are kept in the order of their first appearance, within a line and across lines.
    QTest::newRow("repeats once") << QByteArray("7 7,7\n8\r\n7\n") << QStringList{"7", "8"};
    QTest::newRow("tabs and empty parts") << QByteArray("1,2\t3 ,, 4\r\n\t5\r\n")
                                          << QStringList{"1", "2", "3", "4", "5"};
    // A line starting with a quotation mark or # is dropped as a whole, so the 2 after the comma
    // is not taken for an id. The last line counts although no line break follows it.
    QTest::newRow("a header line is skipped whole") << QByteArray("\"1\",2\n#3\n4") << QStringList{"4"};
    QTest::newRow("UTF-8 text around the ids") << QByteArray("# Station \xc3\xa9t\xc3\xa9\n42\n") << QStringList{"42"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestWeatherStationFiles::stationIdLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QBuffer buffer(&content);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(ZWeatherStation::ParseStationIDs(&buffer), expected);
}

void TestWeatherStationFiles::savedListReadsBack()
{
    FilesState state;
    // Deliberately unsorted, so the comparison shows that writing and reading keep the order.
    const QStringList ids{"31", "4", "1200"};
    const QString path = m_dir.filePath("round-trip.txt");
    QVERIFY(ZWeatherStation::WriteStationIDList(path, ids));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(ZWeatherStation::ParseStationIDs(&file), ids);
}

void TestWeatherStationFiles::importChecksTheIds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("known");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    // The query lists the ids in file order, but the result comes in the order of the database's
    // answer, 456 before 123, and 789 drops out because the database does not know it.
    QTest::newRow("known and unknown ids")
        << QByteArray("123, 456 789\n") << QList<int>{456, 123}
        << "Use Climate; Select StationID from Station where StationID in (123,456,789)"
        << QStringList{"456", "123"};
    // Repeats are recognised by their text, so "0012" and "12" both survive the parsing and both
    // become 12 in the query. The result still holds the station once, because the answer names it
    // once.
    QTest::newRow("written forms become integers") << QByteArray("0012 12\n") << QList<int>{12}
                                                   << "Use Climate; Select StationID from Station where StationID "
                                                      "in (12,12)"
                                                   << QStringList{"12"};
    QTest::newRow("none known") << QByteArray("5\n") << QList<int>{} << "Use Climate; Select StationID from Station "
                                                                       "where StationID in (5)"
                                << QStringList{};
    QTest::newRow("no valid id: nothing asked") << QByteArray("# only a comment\nabc\n") << QList<int>{1}
                                                << QString() << QStringList{};
}

void TestWeatherStationFiles::importChecksTheIds()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, known);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    FilesState state;
    state.known = known;
    state.fileName = WriteFile(content);
    qmxtest::MessageCapture messages;
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    // An old entry in the list must not survive the import, even if nothing valid is found.
    QStringList ids{"stale"};
    QCOMPARE(collection.ReadStationIDFile(ids, nullptr), !expected.isEmpty());
    QCOMPARE(state.asked, QStringList{"Open File|All Files (*.*)"});
    QCOMPARE(ids, expected);
    QCOMPARE(state.queries, query.isEmpty() ? QStringList{} : QStringList{query});
    QCOMPARE(messages.Texts(), expected.isEmpty() ? QStringList{kNothingImported} : QStringList{});
}

void TestWeatherStationFiles::importUnreadableFile()
{
    FilesState state;
    state.fileName = m_dir.filePath("missing.txt");
    qmxtest::MessageCapture messages;
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    QStringList ids{"3"};
    QVERIFY(!collection.ReadStationIDFile(ids, nullptr));
    // The list is emptied although the file could not be opened, unlike after a cancelled dialog,
    // which leaves it alone.
    QVERIFY(ids.isEmpty());
    QCOMPARE(messages.Texts(), QStringList{"Could not open the selected file for reading. Please check whether the "
                                           "file is being used by other applications.\n\n"});
}

void TestWeatherStationFiles::importCancelled()
{
    FilesState state;
    qmxtest::MessageCapture messages;
    ZWeatherStation collection(ZWeatherStation::Lookups::FetchLater);
    QStringList ids{"3"};
    QVERIFY(!collection.ReadStationIDFile(ids, nullptr));
    // Cancelling is not a failure: the function returns false but keeps the caller's list, shows
    // no message and asks the database nothing.
    QCOMPARE(ids, QStringList{"3"});
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(state.queries.isEmpty());
}

QMX_TEST_MAIN(TestWeatherStationFiles)
#include "tst_weatherstationfiles.moc"
