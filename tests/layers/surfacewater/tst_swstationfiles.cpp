// The station-ID files a station collection imports (line forms, token
// rules, duplicates, the user's access and both warnings, and the message
// when the accessible stations are unknown) and its tab-separated export
// (header, fields, CRLF, decimals, lookup names, UTF-8, fields kept whole).
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "qmxtest.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The tests compare this with the whole captured message, final blank line included, so a change
// to the wording or the line breaks in ReadStationIDFile fails unreadableFile.
const QString kCannotOpen = QStringLiteral(
    "Could not open the selected file for reading. Please check whether the file is being used by other "
    "applications.\n\n");
// Expected both when a file holds no token at all and when its ids are well formed but none is
// accessible. With access unknown, this text must not appear.
const QString kNothingImported = QStringLiteral(
    "Could not import any stations from the selected file.\nThe selected file does not contain any valid IDs.\n\n");

// Makes itself the installed XWellsState while it lives and puts the former one back when
// destroyed. The tests keep it as a local, so it must be declared before the call under test and
// its settings end with the test.
class FilesState : public XWellsState
{
public:
    FilesState()
    {
        // The data rows depend on what is in this list. 99 is accessible, so its absence from a
        // result shows that its line was skipped and not that access was refused; 8, 10 and 11 are
        // left out and must be dropped.
        accessibleStationIds = {7, 9, 12, 15, 99, 101};
        stationAccessKnown = true;
        // The lookup keys are text while a station holds its codes as int. Group 77 and the codes
        // 0 and -1 have no entry, which the export rows with empty names rely on.
        stationTypes.Add(QStringLiteral("1"), QStringLiteral("Stream gauge"));
        stationTypes.Add(QStringLiteral("2"), QStringLiteral("Outfall"));
        stationGroups.Add(QStringLiteral("4"), QStringLiteral("Upper Basin"));
        m_previous = XWellsState::Install(this);
    }
    ~FilesState() override { XWellsState::Install(m_previous); }

private:
    XWellsState* m_previous = nullptr;
};

// Latitude comes before longitude, as in the exported columns. Swapping the two doubles at a call
// would still compile.
SWStationData Station(int id, const QString& name, double lat, double lon, int group, int type)
{
    SWStationData s;
    s.SWStationID = id;
    s.Name = name;
    s.Latitude = lat;
    s.Longitude = lon;
    s.StationGroupID = group;
    s.StationTypeID = type;
    return s;
}

} // namespace

// Lets QList<SWStationData> travel through a QtTest data column. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SWStationData)

class TestSWStationFiles : public QObject
{
    Q_OBJECT
private slots:
    void readIds_data();
    void readIds();
    void unreadableFile();
    void unknownAccessIsToldNotCalledInvalid();
    void exportLines_data();
    void exportLines();
    void exportFileIsUtf8WithCrLf();

private:
    QString WriteFile(const QByteArray& content);
    QTemporaryDir m_dir;
    // Numbers the files, so each WriteFile call gets a path of its own inside the shared temporary
    // folder.
    int m_files = 0;
};

// Returns an empty path if opening or writing fails, so that readIds can tell a broken setup from
// a wrong import. The file is closed when the QFile goes out of scope, before the caller reads it.
QString TestSWStationFiles::WriteFile(const QByteArray& content)
{
    const QString path = m_dir.filePath(QStringLiteral("ids%1.txt").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

void TestSWStationFiles::readIds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("once each, comment skipped") << QByteArray("12\n15\n12\n# 99\n") << QStringList{"12", "15"}
                                                << QString();
    // A line starting with a quote is skipped whole: "99" is accessible and still does not come
    // through, while the unquoted 7 does.
    QTest::newRow("quoted line skipped") << QByteArray("\"StationID\",\"Name\"\n\"99\",\"x\"\n7\n")
                                         << QStringList{"7"} << QString();
    // Spaces, tabs, commas and the carriage return all separate tokens, and the two commas before
    // 15 produce no empty id.
    QTest::newRow("commas and blanks") << QByteArray("  7, 9\t12 ,,15  \r\n") << QStringList{"7", "9", "12", "15"}
                                       << QString();
    // 12a is refused as a whole. Reading just its leading digits would yield 12, which is
    // accessible and would show up in the result.
    QTest::newRow("not ids ignored") << QByteArray("0 -5 12a 9\n") << QStringList{"9"} << QString();
    // Access is decided on the number 7, but the text handed back is 007 as written.
    QTest::newRow("written form kept") << QByteArray("007\n") << QStringList{"007"} << QString();
    // Duplicates are compared as text: 7 and 007 both stay although they name the same number, and
    // the second 7 goes.
    QTest::newRow("duplicates by text") << QByteArray("7 007 7\n") << QStringList{"7", "007"} << QString();
    QTest::newRow("inaccessible dropped") << QByteArray("8 9 10\n101\n") << QStringList{"9", "101"} << QString();
    QTest::newRow("none accessible") << QByteArray("8 10 11\n") << QStringList{} << kNothingImported;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << kNothingImported;
}

void TestSWStationFiles::readIds()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);
    FilesState state;
    qmxtest::MessageCapture messages;
    // An entry is already present, so the comparison below also shows that the list is replaced
    // and not appended to.
    QStringList ids{QStringLiteral("left over")};
    const QString path = WriteFile(content);
    QVERIFY(!path.isEmpty());
    // The result is true exactly when at least one id was imported.
    QCOMPARE(ZSWStationData::ReadStationIDFile(path, ids), !expected.isEmpty());
    QCOMPARE(ids, expected);
    // Dropping some ids is silent: for "8 9 10" followed by 101, the ids 9 and 101 are imported
    // and no message is expected.
    QCOMPARE(messages.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!warning.isEmpty()) {
        QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
        QCOMPARE(messages.Messages().first().title, QStringLiteral("Quillmere Explorer"));
    }
}

void TestSWStationFiles::unreadableFile()
{
    FilesState state;
    qmxtest::MessageCapture messages;
    QStringList ids{QStringLiteral("7")};
    // WriteFile names its files ids1.txt, ids2.txt and so on, so missing.txt cannot exist. The 7
    // already in the list must be cleared even though nothing was read.
    QVERIFY(!ZSWStationData::ReadStationIDFile(m_dir.filePath(QStringLiteral("missing.txt")), ids));
    QVERIFY(ids.isEmpty());
    QCOMPARE(messages.Texts(), QStringList{kCannotOpen});
}

void TestSWStationFiles::unknownAccessIsToldNotCalledInvalid()
{
    FilesState state;
    // An empty list with the flag still true would mean that the user may see no stations. The
    // flag tells that case from an unknown one, and the message must differ accordingly.
    state.stationAccessKnown = false;
    state.accessibleStationIds.clear();
    qmxtest::MessageCapture messages;
    QStringList ids;
    QVERIFY(!ZSWStationData::ReadStationIDFile(WriteFile("7 9\n"), ids));
    QVERIFY(ids.isEmpty());
    // The count is checked first because a failed QCOMPARE leaves the function, which keeps
    // first() from being called on an empty list.
    QCOMPARE(messages.Texts().size(), 1);
    QVERIFY(messages.Texts().first() != kNothingImported);
    QVERIFY2(messages.Texts().first().contains(QStringLiteral("cannot be checked")), qPrintable(messages.Texts().first()));
}

void TestSWStationFiles::exportLines_data()
{
    QTest::addColumn<QList<SWStationData>>("stations");
    QTest::addColumn<QStringList>("lines");
    // The header has five tabs and none at its end, unlike the station lines, which close their
    // sixth field with a tab too.
    const QString header = QStringLiteral("StationID\tStationName\tLatitude\tLongitude\tStationGroup\tStationType");
    QTest::newRow("none") << QList<SWStationData>{} << QStringList{header};
    QTest::newRow("names and decimals")
        << QList<SWStationData>{Station(12, "Cache Creek", 38.7, -122.0000004, 4, 1)}
        << QStringList{header, "12\tCache Creek\t38.700000\t-122.000000\tUpper Basin\tStream gauge\t"};
    // The decimals are rounded, not cut: 1.2345674 gives 1.234567, but 2.0000006 gives 2.000001.
    QTest::newRow("rounded to six decimals") << QList<SWStationData>{Station(3, "A", 1.2345674, 2.0000006, 0, 2)}
                                     << QStringList{header, "3\tA\t1.234567\t2.000001\t\tOutfall\t"};
    QTest::newRow("codes below 1 give empty names")
        << QList<SWStationData>{Station(5, "B", 0, 0, 0, -1)} << QStringList{header, "5\tB\t0.000000\t0.000000\t\t\t"};
    QTest::newRow("unknown code gives an empty name")
        << QList<SWStationData>{Station(5, "B", 0, 0, 77, 1)}
        << QStringList{header, "5\tB\t0.000000\t0.000000\t\tStream gauge\t"};
    // The stations are keyed by id text, so "10" sorts before "9" whatever the order of insertion.
    QTest::newRow("text order, ten before nine")
        << QList<SWStationData>{Station(9, "Nine", 0, 0, 0, 0), Station(10, "Ten", 0, 0, 0, 0)}
        << QStringList{header, "10\tTen\t0.000000\t0.000000\t\t\t", "9\tNine\t0.000000\t0.000000\t\t\t"};
    // Each tab, carriage return and line feed becomes one space, hence two spaces between Fork and
    // Weir. Left as they are, they would split the name into extra fields or lines.
    QTest::newRow("tab and line break in a name")
        << QList<SWStationData>{Station(7, "North\tFork\r\nWeir", 0, 0, 0, 0)}
        << QStringList{header, "7\tNorth Fork  Weir\t0.000000\t0.000000\t\t\t"};
}

void TestSWStationFiles::exportLines()
{
    QFETCH(QList<SWStationData>, stations);
    QFETCH(QStringList, lines);
    FilesState state;
    ZSWStationData data;
    for (const SWStationData& s : stations)
        data.stations.insert(QString::number(s.SWStationID), s);
    const QString text = data.ExportText();
    QVERIFY(text.endsWith(QLatin1String("\r\n")));
    // Splitting a text that ends in CRLF leaves one empty last piece. It is taken off first, so
    // the rest can be compared line by line with the expected list.
    QStringList got = text.split(QStringLiteral("\r\n"));
    QCOMPARE(got.takeLast(), QString());
    QCOMPARE(got, lines);
    for (const QString& line : got.mid(1))
        QCOMPARE(line.count(QLatin1Char('\t')), 6); // six fields, each followed by a tab
}

void TestSWStationFiles::exportFileIsUtf8WithCrLf()
{
    FilesState state;
    ZSWStationData data;
    data.stations.insert(QStringLiteral("7"), Station(7, QStringLiteral("Río Ñuble"), 1, 2, 4, 2));
    const QString path = m_dir.filePath(QStringLiteral("export.tsv"));
    QVERIFY(data.WriteExportFile(path));
    QFile file(path);
    // Opened without the Text flag, so the bytes arrive untranslated and the CRLF pairs can be
    // compared as stored. The expected bytes begin with the header, so a byte order mark would
    // fail.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, QByteArray("StationID\tStationName\tLatitude\tLongitude\tStationGroup\tStationType\r\n7\tR\xc3\xado "
                               "\xc3\x91uble\t1.000000\t2.000000\tUpper Basin\tOutfall\t\r\n"));
    qmxtest::MessageCapture messages;
    // QFile does not create missing folders, so opening fails. The export must then return false
    // and give exactly one message.
    QVERIFY(!data.WriteExportFile(m_dir.filePath(QStringLiteral("no/such/folder/export.tsv"))));
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Could not open the selected file for writing.\n")});
}

QMX_TEST_MAIN(TestSWStationFiles)
#include "tst_swstationfiles.moc"
