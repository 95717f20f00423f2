// A Portal site collection without a Portal: the document record from bytes
// the test writes ("1.00" by position, "1.01" with the site types' names; a
// repeated id, an empty id, a flag list shorter and longer than the code
// list, a list that gained a type between save and open, a cut record), the
// counts by shown type, the attribute table and the export's bytes.
#include "wqpcodes.h"

#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/attributetablemodel.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <functional>

namespace {

// Writer and reader must share this number: the stream version decides how Qt encodes its types,
// and the reading side gets no hint of it from the bytes.
constexpr int kStreamVersion = 12;

// The version is set before the callback runs, so whatever it writes is encoded for the readers
// below. The stream is local to this call, so the callback must not keep a reference to it.
QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    write(out);
    return bytes;
}

// One site block field by field, in the record's order.
void WriteSite(QDataStream& out, const QString& id, const QString& type, bool selected = false)
{
    // The id stands fourth and the type sixth, and the name is derived from the id, so "X" gives
    // "Name X". The reader goes by position alone: one field added or left out here shifts
    // everything after it.
    out << QStringLiteral("1.00") << QStringLiteral("ORG") << QStringLiteral("Org Name") << id
        << QStringLiteral("Name ") + id << type << QStringLiteral("18020109") << QStringLiteral("US")
        << QStringLiteral("06") << QStringLiteral("067");
    out << selected << true;
    // The literals carry a decimal point on purpose. A double takes eight bytes in the stream,
    // while a plain 100 would go out as a four-byte int and misalign the rest of the block.
    out << 100.0 << 200.0 << 38.5 << -121.25;
    out << qint32(0) << true << qint32(1) << QColor(Qt::red) << QColor(Qt::green) << qint32(3);
}

// Holds what varies between the sites of a stored record; WriteSite fixes the other fields.
struct SiteSpec
{
    QString id;
    QString type;
};

// A collection record after its type key.
QByteArray Record(const QString& version, const QList<bool>& shown, const QList<SiteSpec>& sites,
                  const QStringList& names = QStringList())
{
    // Builds the record by hand instead of calling the class's Write, so the tests pin the stored
    // layout itself. A change made to both Write and Read would still pass roundTrip but fail
    // here.
    return Bytes([&](QDataStream& out) {
        out << QStringLiteral("Stored Name") << QStringLiteral("NWQMCSITE") << QString() << version;
        // The base block comes from a default ZObjectData writing itself, so this helper need not
        // know its layout.
        ZObjectData base;
        base.Write(out);
        // The filter options start here with a version of their own, separate from the record's
        // version above.
        out << QStringLiteral("1.00") << true << false << true << false << false << true;
        out << QStringLiteral("Project Area") << qint32(0);
        // Five string lists in a row. storedRecords checks the last one, sampleMedia with "Water",
        // so a reader that takes one list too few or too many is noticed there.
        out << QStringList{"Nitrate"} << QStringList{"Inorganics"} << QStringList{"Well"} << QStringList{"NWIS"}
            << QStringList{"Water"};
        // A count and then site blocks in the same layout as the collection's own. FOUND-1 belongs
        // to the options and must not turn up among the collection's sites.
        out << qint32(1);
        WriteSite(out, QStringLiteral("FOUND-1"), QStringLiteral("Well"));
        chartOptions chart;
        chart.title = QStringLiteral("Stored Title");
        chart.Serialize(out);
        // Comes back as symbolSize; the value differs from the 7 of a new collection, so a skipped
        // read shows.
        out << qint32(9);
        // A 32-bit count followed by the flags is the layout Qt itself uses for a QList<bool>. The
        // count is free to differ from the number of site types, which the stored rows rely on.
        out << quint32(shown.size());
        for (bool b : shown)
            out << b;
        // Read back in storedRecords as symbolType 8, layer 1200, the two open flags false and
        // true, labelField 2 and labelDisplay 1.
        out << qint32(0) << qint32(8) << qint32(1200) << false << true << qint32(2) << qint32(1);
        // This counts blocks, not distinct ids: a repeated id is written, and must be read, as a
        // block of its own.
        out << qint32(sites.size());
        for (const SiteSpec& s : sites)
            WriteSite(out, s.id, s.type);
        // The type names exist from 1.01 on. The small tolerance absorbs rounding when the version
        // text becomes a double, and is far below the 0.01 that separates 1.00 from 1.01.
        if (ZObjectData::VersionNumber(version) >= 1.01 - 1e-9)
            out << names;
    });
}

// A record after its type key (as the folder hands it over).
bool Read(ZNWQMCData& data, const QByteArray& bytes)
{
    // Success takes both conditions: an Ok status means no read ran past the end, and atEnd means
    // no bytes were left over. A reader that stops a field early passes the first and fails the
    // second.
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    data.Read(in);
    return in.status() == QDataStream::Ok && in.atEnd();
}

// What Write wrote: the type key first.
bool ReadWritten(ZNWQMCData& data, const QByteArray& bytes)
{
    QString key;
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    in >> key;
    // The key has to be taken off the stream before data.Read, which starts at the field after it.
    // With a wrong key the data object is left untouched.
    if (key != QLatin1String("NWQMCSITE"))
        return false;
    data.Read(in);
    return in.status() == QDataStream::Ok && in.atEnd();
}

// Builds a site in memory with the same organization and HUC texts that WriteSite stores. Fields
// not set here keep the defaults of NWQMCSite.
NWQMCSite Site(const QString& id, const QString& type, double latitude = 38.5, double longitude = -121.25)
{
    NWQMCSite s;
    s.siteId = id;
    s.siteName = QStringLiteral("Name ") + id;
    s.siteType = type;
    s.organizationId = QStringLiteral("ORG");
    s.organizationName = QStringLiteral("Org Name");
    s.hucCode = QStringLiteral("18020109");
    s.latitude = latitude;
    s.longitude = longitude;
    return s;
}

} // namespace

// Each test sets up its own CodesState before it creates the data object. That order matters
// because a new collection takes the number of its siteTypeShown flags from the type list.
class TestZNWQMCData : public QObject
{
    Q_OBJECT
private slots:
    void newCollection()
    {
        wqptest::CodesState codes({"Lake", "Stream", "Well"});
        ZNWQMCData data;
        QCOMPARE(data.typeKey, QStringLiteral("NWQMCSITE"));
        QCOMPARE(data.name, QStringLiteral("NWQMCSITE"));
        QCOMPARE(data.typeName, QStringLiteral("NWQMCSITE"));
        QCOMPARE(data.version, QStringLiteral("1.00"));
        QCOMPARE(data.opacity, 95.0);
        QVERIFY(data.pickable);
        // Three types give four flags: one for each type, in list order, and a last one for "All
        // others".
        QCOMPARE(data.siteTypeShown, (QList<bool>{true, true, true, true}));
        QCOMPARE(data.viewerChartOptions.title, QStringLiteral("Water Parameter"));
        QCOMPARE(data.viewerChartOptions.xTitle, QStringLiteral("Date"));
        QCOMPARE(data.viewerChartOptions.yTitle, QStringLiteral("Concentration []"));
        QCOMPARE(data.symbolType, 4);
        QCOMPARE(data.symbolSize, 7);
        QCOMPARE(data.layer, 1000);
        QCOMPARE(data.labelField, 1);
        QVERIFY(data.resultRetriever);
        QCOMPARE(data.filtrationOptions.area, QStringLiteral("Current View"));
        QCOMPARE(data.filtrationOptions.autoApplyFilters, 1);
    }

    // Sets fields to values that differ from a new collection's, so a field lost on the way would
    // come back as its default and be noticed.
    void roundTrip()
    {
        wqptest::CodesState codes({"Lake", "Stream", "Well"});
        ZNWQMCData data;
        data.name = QStringLiteral("Collection #0");
        data.sites.insert("A", Site("A", "Well"));
        data.sites.insert("B", Site("B", "River/Stream"));
        // Selecting one of two sites shows that the flag is stored per site.
        data.sites["B"].selected = true;
        data.sites.insert("", Site("", "Well")); // no id: not written
        data.siteTypeShown[0] = false;
        data.symbolType = 7;
        data.labelField = 3;
        data.labelDisplay = 2;
        data.filtrationOptions.useArea = true;
        data.filtrationOptions.area = QStringLiteral("{view}");
        data.filtrationOptions.providers = QStringList{"STORET"};
        data.filtrationOptions.sites.insert("F", Site("F", "Lake"));
        data.viewerChartOptions.propertyCode = QStringLiteral("Nitrate");
        QByteArray bytes = Bytes([&](QDataStream& out) { data.Write(out); });

        ZNWQMCData back;
        QVERIFY(ReadWritten(back, bytes));
        QCOMPARE(back.name, QStringLiteral("Collection #0"));
        // The site without an id is gone, and the stored count must leave it out too: ReadWritten
        // succeeds only if the blocks read end exactly at the end of the record.
        QCOMPARE(back.sites.keys(), (QStringList{"A", "B"}));
        QVERIFY(back.sites["B"].selected);
        QCOMPARE(back.sites["A"].homeX, data.sites["A"].homeX);
        QCOMPARE(back.siteTypeShown, (QList<bool>{false, true, true, true}));
        // Positions in the type list, in the order the sites are met: A is a Well (2), and B's
        // "River/Stream" counts as Stream (1).
        QCOMPARE(back.presentSiteTypes, (QList<int>{2, 1}));
        QCOMPARE(back.symbolType, 7);
        QCOMPARE(back.labelField, 3);
        QCOMPARE(back.labelDisplay, 2);
        QVERIFY(back.filtrationOptions.useArea);
        QCOMPARE(back.filtrationOptions.area, QStringLiteral("{view}"));
        QCOMPARE(back.filtrationOptions.providers, QStringList{"STORET"});
        QCOMPARE(back.filtrationOptions.sites.keys(), QStringList{"F"});
        QCOMPARE(back.viewerChartOptions.propertyCode, QStringLiteral("Nitrate"));
        // Written again, the same bytes.
        QCOMPARE(Bytes([&](QDataStream& out) { back.Write(out); }), bytes);
    }

    // The two versions restore flags differently: 1.00 by position, 1.01 by the names saved beside
    // them. The list at open is what the program knows when the record is read.
    void storedRecords_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<bool>>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("listAtOpen");
        QTest::addColumn<QList<bool>>("expected");
        // Types at save: Lake, Stream, Well, All others.
        const QStringList saved{"Lake", "Stream", "Well", "All others"};
        QTest::newRow("1.00 as saved") << "1.00" << QList<bool>{true, false, true, true} << QStringList()
                                       << QStringList{"Lake", "Stream", "Well"}
                                       << QList<bool>{true, false, true, true};
        // The two stored flags are kept as they are. Well and "All others", at places 2 and 3,
        // have no flag and so count as not shown.
        QTest::newRow("1.00 flags shorter: new types off")
            << "1.00" << QList<bool>{true, false} << QStringList() << QStringList{"Lake", "Stream", "Well"}
            << QList<bool>{true, false};
        QTest::newRow("1.00 flags longer kept") << "1.00" << QList<bool>{true, false, true, true, false}
                                                << QStringList() << QStringList{"Lake", "Stream", "Well"}
                                                << QList<bool>{true, false, true, true, false};
        // Matched by name, Stream's false moves from place 1 to place 2. Ocean has no saved name
        // and starts out shown.
        QTest::newRow("1.01 list gained a type before Stream")
            << "1.01" << QList<bool>{true, false, true, true} << saved
            << QStringList{"Lake", "Ocean", "Stream", "Well"} << QList<bool>{true, true, false, true, true};
        // Lake's false is dropped with its name; Stream, Well and "All others" keep true, false
        // and true at their new places 0, 1 and 2.
        QTest::newRow("1.01 list lost a type") << "1.01" << QList<bool>{false, true, false, true} << saved
                                               << QStringList{"Stream", "Well"} << QList<bool>{true, false, true};
    }
    void storedRecords()
    {
        QFETCH(QString, version);
        QFETCH(QList<bool>, stored);
        QFETCH(QStringList, names);
        QFETCH(QStringList, listAtOpen);
        QFETCH(QList<bool>, expected);
        // The list has to be in place before the record is read, since the 1.01 names are matched
        // against it.
        wqptest::CodesState codes(listAtOpen);
        ZNWQMCData data;
        QVERIFY(Read(data, Record(version, stored, {{"S1", "Stream"}, {"W1", "Well"}}, names)));
        QCOMPARE(data.siteTypeShown, expected);
        QCOMPARE(data.name, QStringLiteral("Stored Name"));
        QCOMPARE(data.symbolSize, 9);
        QCOMPARE(data.symbolType, 8);
        QCOMPARE(data.layer, 1200);
        QVERIFY(!data.settingsGeneralOpen);
        QVERIFY(data.propertiesSiteDataOpen);
        QCOMPARE(data.labelField, 2);
        QCOMPARE(data.labelDisplay, 1);
        QCOMPARE(data.viewerChartOptions.title, QStringLiteral("Stored Title"));
        QCOMPARE(data.filtrationOptions.area, QStringLiteral("Project Area"));
        QCOMPARE(data.filtrationOptions.sampleMedia, QStringList{"Water"});
        // A Stream site is shown exactly when the flag at Stream's place is.
        const int stream = codes.Lookup().SiteTypeIndex(QStringLiteral("Stream"));
        // In the row that gains Ocean, Stream sits at 2 with a false flag, so S1 is hidden. The
        // size test comes first because at() must not be called beyond the end of the list.
        QCOMPARE(data.IsSiteTypeShown(data.sites["S1"]), stream < expected.size() && expected.at(stream));
    }

    void repeatedIdKeepsTheLastBlock()
    {
        wqptest::CodesState codes({"Stream", "Well"});
        ZNWQMCData data;
        QVERIFY(Read(data, Record("1.00", {true, true, true}, {{"X", "Well"}, {"Y", "Well"}, {"X", "Stream"}})));
        // Three blocks leave two sites, the second X replacing the first.
        QCOMPARE(data.sites.size(), 2);
        QCOMPARE(data.sites["X"].siteType, QStringLiteral("Stream"));
        // Types are listed in block order: Well (1) is met before Stream (0). Going through the
        // finished sites by id would have put X's Stream first.
        QCOMPARE(data.presentSiteTypes, (QList<int>{1, 0}));
    }

    void cutRecordChangesNothing_data()
    {
        QTest::addColumn<double>("kept"); // share of the record kept
        QTest::addColumn<int>("cut");     // or bytes cut off its end
        QTest::newRow("in the options") << 0.3 << 0;
        QTest::newRow("in the sites") << 0.8 << 0;
        // The last name, "All others", takes 20 bytes as UTF-16 after its length. Cutting 6 leaves
        // 14 of them, so the failure comes in the very last field.
        QTest::newRow("in the type names") << 0.0 << 6;
    }
    void cutRecordChangesNothing()
    {
        QFETCH(double, kept);
        QFETCH(int, cut);
        wqptest::CodesState codes({"Stream", "Well"});
        // The stored flags hold a false, unlike a new collection's, so flags taken over from a
        // failed read would show below.
        QByteArray bytes = Record("1.01", {true, false, true}, {{"A", "Well"}, {"B", "Well"}},
                                  {"Stream", "Well", "All others"});
        if (cut > 0)
            bytes.chop(cut);
        else
            bytes.truncate(int(bytes.size() * kept));
        ZNWQMCData data;
        data.sites.insert("KEEP", Site("KEEP", "Well"));
        QVERIFY(!Read(data, bytes));
        // The old site, name and flags survive a failure at whichever point it comes. Read
        // therefore has to hold what it reads aside and take it over only once the whole record
        // has arrived.
        QCOMPARE(data.sites.keys(), QStringList{"KEEP"});
        QCOMPARE(data.name, QStringLiteral("NWQMCSITE"));
        QCOMPARE(data.siteTypeShown, (QList<bool>{true, true, true}));
    }

    void countsFollowShownTypes()
    {
        wqptest::CodesState codes({"Stream", "Well"});
        ZNWQMCData data;
        data.sites.insert("A", Site("A", "Well"));
        data.sites.insert("B", Site("B", "Stream"));
        data.sites.insert("C", Site("C", "Spring")); // All others
        data.sites["A"].selected = true;
        data.sites["B"].selected = true;
        QCOMPARE(data.FeatureCount(), 3);
        QCOMPARE(data.SelectedFeatureCount(), 2);
        // Hides A without touching its selected flag: both counts drop by one, and B is the
        // selected site still counted.
        data.siteTypeShown[1] = false; // Well
        QCOMPARE(data.FeatureCount(), 2);
        QCOMPARE(data.SelectedFeatureCount(), 1);
        for (bool& shown : data.siteTypeShown)
            shown = false;
        QCOMPARE(data.FeatureCount(), 0);
        QCOMPARE(data.SelectedFeatureCount(), 0);
        // An id the collection does not hold must be accepted quietly and leave nothing selected
        // under it.
        data.SetFeatureSelected("NONE", true);
        QVERIFY(!data.IsFeatureSelected("NONE"));
        // Every type is off at this point, yet C can still be selected and found: access by id
        // ignores the shown flags, unlike the counts.
        data.SetFeatureSelected("C", true);
        QVERIFY(data.IsFeatureSelected("C"));
        QVERIFY(data.HasSite("C"));
        QVERIFY(!data.HasSite("D"));
    }

    void attributeTable()
    {
        wqptest::CodesState codes({"Well"});
        ZNWQMCData data;
        AttributeTableModel empty(nullptr);
        // The columns are set up even with no sites, so an empty collection still gives a table
        // with headings.
        data.FillAttributeTable(&empty);
        QCOMPARE(empty.columnTitles,
                 (QStringList{"Site ID", "Site Name", "Site Type", "Organization", "Organization ID", "8-Digit HUC",
                              "Longitude", "Latitude"}));
        QCOMPARE(empty.cells.size(), 0);
        data.sites.insert("A", Site("A", "Well", 34.5, -120.1234567));
        data.siteTypeShown[0] = false; // the table lists every site
        AttributeTableModel model(nullptr);
        data.FillAttributeTable(&model);
        QCOMPARE(model.columnWidths, (QList<qint32>{75, 140, 75, 75, 75, 75, 75, 75}));
        QCOMPARE(model.columnEditorTypes, (QList<qint32>{5, 5, 5, 5, 5, 5, 5, 5}));
        QCOMPARE(model.columnDataTypes, (QList<qint32>{3, 3, 3, 3, 3, 3, 3, 3}));
        // Column numbers count from zero in the title list, where Longitude comes before Latitude.
        QCOMPARE(model.latitudeColumn, 7);
        QCOMPARE(model.longitudeColumn, 6);
        QCOMPARE(model.idColumn, 0);
        // One row takes nine cells: the row number, then the eight columns. Column c of the first
        // row is therefore cell c + 1, so Organization, column 3, is cell 4.
        QCOMPARE(model.cells.size(), 9);
        QCOMPARE(model.cells.at(0).toInt(), 0);
        QCOMPARE(model.cells.at(4).toString(), QStringLiteral("Org Name"));
        QCOMPARE(model.cells.at(5).toString(), QStringLiteral("ORG"));
        // Coordinates are text with six decimals, so -120.1234567 is rounded to -120.123457.
        QCOMPARE(model.cells.at(7).toString(), QStringLiteral("-120.123457"));
        QCOMPARE(model.cells.at(8).toString(), QStringLiteral("34.500000"));
    }

    void exportBytes_data()
    {
        QTest::addColumn<bool>("wellsShown");
        QTest::addColumn<QByteArray>("expected");
        // The file's column order is not the table's: here Latitude precedes Longitude and the
        // organization's id precedes its name.
        const QByteArray header = "SiteID\tSiteName\tLatitude\tLongitude\tSiteType\tOrganizationID\tOrganizationName\t"
                                  "EightDigitHUC\r\n";
        QTest::newRow("shown") << true
                               << header + "A\tName A\t34.500000\t-121.000000\tWell\tORG\tOrg Name\t18020109\r\n";
        // The export follows the shown types, whereas the attribute table lists hidden sites as
        // well.
        QTest::newRow("all types off: header only") << false << header;
    }
    void exportBytes()
    {
        QFETCH(bool, wellsShown);
        QFETCH(QByteArray, expected);
        wqptest::CodesState codes({"Well"});
        ZNWQMCData data;
        data.sites.insert("A", Site("A", "Well", 34.5, -121));
        for (bool& shown : data.siteTypeShown)
            shown = wellsShown;
        QBuffer buffer;
        // Opened without the Text flag, so no line ending is translated and the comparison sees
        // the exact CR LF bytes.
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(data.WriteExport(&buffer));
        QCOMPARE(buffer.data(), expected);
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
QMX_TEST_MAIN(TestZNWQMCData)
#include "tst_znwqmcdata.moc"
