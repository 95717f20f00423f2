// The shapefile layer's data: its files found beside the ".shp" as they are
// named, one attribute row per shape (never another shape's values), a
// damaged file shown once with the layer keeping what came before, shapes
// projected as OGR projects them, the document record with and without its
// embedded shapes (older versions through their gates, damaged records
// refused whole), the download cache's rules and the symbol pictures.
#include "data/xmapspatialreference.h"
#include "data/xutility.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/zshapedata.h"

#include "ogrshapes.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <ogr_spatialref.h>

namespace {

// The project's shapefile records the tests' state answers with.
class TestState : public XShapefilesState
{
public:
    // The list is handed out as it stands at the moment of the call, so a test puts its project
    // records in before reading a shapefile record and takes them out afterwards.
    QList<ShapefileData> ProjectShapefiles() const override { return records; }
    QString DataFolder() const override { return folder; }
    QList<ShapefileData> records;
    QString folder;
};

// Replaces whatever the file held, since opening write-only truncates it. A file that can't be
// opened and a short write both give false.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened gives an empty array, the same as an empty file, so callers compare
// the contents with what they expect.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points in UTM zone 10 north (central California).
QStringList UtmPoints(int n)
{
    // Point i lies at (550000.5 + 1000 i, 4100000.25 + 750 i), so point 2 is "POINT (552000.500
    // 4101500.250)". Three decimals hold these values exactly. The projection tests repeat the
    // formula to work out their expected values, so a change here must be made there too. A count
    // of zero gives an empty list.
    QStringList wkts;
    for (int i = 0; i < n; ++i)
        wkts << QStringLiteral("POINT (%1 %2)").arg(550000.5 + 1000 * i, 0, 'f', 3).arg(4100000.25 + 750 * i, 0, 'f', 3);
    return wkts;
}

// Writes a point layer of the given WKTs in UTM zone 10 north (EPSG:32610)
// with its ".prj", and the fixture table.
bool WriteUtmLayer(const QString& path, const QStringList& wkts)
{
    if (!ogrshapes::Write(path, wkbPoint, wkts, true))
        return false;
    OGRSpatialReference utm;
    utm.importFromEPSG(32610);
    // A ".prj" file carries the ESRI dialect of WKT, so the definition is turned into that form
    // before it is exported.
    utm.morphToESRI();
    char* wkt = nullptr;
    utm.exportToWkt(&wkt);
    // The text is copied before the buffer is freed, as exportToWkt allocates it and leaves the
    // caller to release it with CPLFree.
    const QByteArray text(wkt);
    CPLFree(wkt);
    QString prj = path;
    prj.replace(QRegularExpression(QStringLiteral("\\.shp$"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral(".prj"));
    return WriteFile(prj, text);
}

// Takes the data by non-const reference because writing works on the object itself:
// recordRoundTrip looks at its version after this call.
QByteArray Record(ZShapeData& data)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    data.Write(out);
    return bytes;
}

// Reads a record as the tree does: the type key first.
bool ReadRecord(const QByteArray& bytes, ZShapeData& data)
{
    // A refusal has to show in the stream's status, because Read's outcome is judged by nothing
    // else here. Data that runs out sets the status, and so may Read itself.
    QDataStream in(bytes);
    QString key;
    in >> key;
    if (key != QLatin1String("Shapefile"))
        return false;
    data.Read(in);
    return in.status() == QDataStream::Ok;
}

// The record of an older version, field by field: each field as the gates of
// that version say.
QByteArray OlderRecord(const QString& version)
{
    // The text "1.03" and the literal 1.03 convert to the same double, so a version passes its own
    // gate. Numeric order serves because the versions have two decimals: 1.08 < 1.10 < 1.11.
    const double v = version.toDouble();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QStringLiteral("Shapefile") << QStringLiteral("Parcels") << QStringLiteral("Shapefile") << QString()
        << version;
    ZObjectData base;
    base.Write(out);
    // After the two colours come the header's shape type (5), the line weight (3), the point
    // symbol (1) and the size index (2). The last two are stored in the old numbering, so
    // olderRecords expects other values for them after reading.
    out << QColor(10, 20, 30) << QColor(40, 50, 60) << qint32(5) << qint32(3) << qint32(1) << qint32(2);
    // The 4 is the identify field that olderRecords expects from version 1.05 on; a 1.03 record
    // lacks it and reads as 0.
    if (v >= 1.05)
        out << qint32(4) << qint8(0);
    out << qint8(0) << qint8(1);
    if (v >= 1.03)
        out << qint8(0) << qint8(1);
    if (v >= 1.06)
        out << qint8(0);
    // The fourth number is the label distance and the colour is the label colour; olderRecords
    // checks both for each of its versions.
    if (v >= 1.03)
        out << qint32(1) << qint32(2) << qint32(3) << qint32(4) << QColor(70, 80, 90);
    // The label display mode has a field of its own only from 1.11. The older rows expect mode 1
    // in its place.
    if (v >= 1.11)
        out << qint32(2);
    if (v >= 1.02)
        out << qint8(0);
    if (v >= 1.03)
        out << qint32(0) << qint32(0) << qint32(0) << QColor() << qint32(0) << qint32(0) << qint32(0) << QColor();
    // Either branch leads to the same project record. Before 1.04 the link is the shapefile id 7
    // inside a nested record, from 1.04 on it is the UID "U-7", and ProjectRecord carries both.
    if (v < 1.04) {
        // The project shapefile's record of those days.
        out << QStringLiteral("1.02") << qint8(1) << qint32(7) << qint32(0) << qint32(0) << QString() << QString()
            << QString() << qint64(0) << qint32(0) << qint32(0);
    } else {
        if (v >= 1.10)
            out << qint32(0);
        out << QStringLiteral("U-7");
    }
    // Layer 1777 differs from the project record's 1500 on purpose, so the test can tell which of
    // the two the reader took.
    if (v >= 1.07)
        out << qint32(1777);
    // A record without this field is expected to read with simplification level 20, as the 1.03
    // row shows.
    if (v >= 1.08)
        out << qint32(12);
    ZSymbolData symbols;
    symbols.Write(out);
    return bytes;
}

// The uid and the ShapefileId must agree with the values OlderRecord writes, or the lookup finds
// nothing. The remaining values are the ones olderRecords expects to see copied into the data it
// reads.
ShapefileData ProjectRecord()
{
    ShapefileData r;
    r.uid = QStringLiteral("U-7");
    r.ShapefileId = 7;
    r.Path = QStringLiteral("Shapefiles/shape_7");
    r.StoredFilename = QStringLiteral("shape_7");
    r.CoordinateSystemId = 11;
    r.Layer = 1500;
    r.UsePrj = 1;
    r.FileDateTime = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    return r;
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase before them and
// cleanupTestCase after them. A slot ending in _data fills the table for the test of the same
// name, which then runs once per row. Tests that write into the shared folder use file names of
// their own, so they don't disturb one another.
class TestZShapeData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void companionsFoundAsNamed_data();
    void companionsFoundAsNamed();
    void oneRowPerShape_data();
    void oneRowPerShape();
    void damagedFileKeepsTheShapesBefore();
    void projectedAsOgrProjects();
    void projectedThroughTheCoordinateSystem();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void multipointsEmbeddedWithoutBodies();
    void olderRecords_data();
    void olderRecords();
    void damagedRecordsRefused_data();
    void damagedRecordsRefused();
    void cacheRules();
    void symbolImages();

private:
    QTemporaryDir m_dir;
    // Installed by pointer, so it has to live until cleanupTestCase takes it out again.
    TestState m_state;
};

// A check that fails here makes Qt Test skip all the tests, which depend on the driver, the
// spatial reference setup and the installed state. The "data" folder is only named at this point;
// cacheRules creates the path it needs below it.
void TestZShapeData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ogrshapes::Driver());
    QVERIFY(XMapSpatialReference::Import());
    m_state.folder = m_dir.filePath(QStringLiteral("data"));
    XShapefilesState::Install(&m_state);
}

void TestZShapeData::cleanupTestCase()
{
    XShapefilesState::Install(nullptr);
}

// Each row gives the main file and its table a different mix of upper and lower case. The table
// must be found under the spelling it has on disk.
void TestZShapeData::companionsFoundAsNamed_data()
{
    QTest::addColumn<QString>("shpName");
    QTest::addColumn<QString>("dbfName");
    QTest::addColumn<bool>("loads");
    QTest::newRow("mixed-case .SHP, lower-case companions") << "Parcels.SHP" << "Parcels.dbf" << true;
    QTest::newRow("upper-case companions") << "Wells.shp" << "Wells.DBF" << true;
    QTest::newRow("odd-case companion") << "Roads.shp" << "Roads.Dbf" << true;
    QTest::newRow(".shx refused") << "Lots.shx" << "Lots.dbf" << false;
}

void TestZShapeData::companionsFoundAsNamed()
{
    QFETCH(QString, shpName);
    QFETCH(QString, dbfName);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString written = dir.filePath(QStringLiteral("fixture.shp"));
    QVERIFY(ogrshapes::Write(written, wkbPoint, UtmPoints(3), true));
    // The contents stay those of a valid main file, so in the ".shx" row only the extension can be
    // the cause of the refusal. An index written beside the fixture would keep its old name, and
    // the loads must succeed without one under the new name.
    QVERIFY(QFile::rename(written, dir.filePath(shpName)));
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("fixture.dbf")), dir.filePath(dbfName)));

    // Has to exist before the load, since it collects what is reported while it lives.
    qmxtest::MessageCapture messages;
    ZShapeData data;
    data.coordinateSystemId = 14; // not known: coordinates stay
    QCOMPARE(data.LoadShapefile(dir.filePath(shpName)), loads);
    if (!loads) {
        QCOMPARE(messages.Texts(), QStringList{"File extension of a shapefile must be shp"});
        QCOMPARE(messages.Messages().at(0).kind, XMessageSink::Critical);
        // A refused file must leave the object empty, not half filled.
        QCOMPARE(data.shapeCount, 0);
        QVERIFY(data.shapes.empty());
        return;
    }
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('\n')));
    QCOMPARE(data.shpPath, dir.filePath(shpName));
    // The path must be spelled as on disk. On a file system that ignores case, a guessed ".dbf"
    // would open as well, and only this comparison tells the two apart.
    QCOMPARE(data.dbfPath, dir.filePath(dbfName));
    QCOMPARE(data.shapeCount, 3);
    QCOMPARE(data.fieldCount, 5);
    // The arguments are field, then row, both counted from 0, so this is the first field of the
    // third shape.
    QCOMPARE(data.AttributeValue(0, 2), ogrshapes::NameOf(2));
    // An empty path is refused too. It comes after the message check, so whether it reports
    // anything is left open.
    QVERIFY(!data.LoadShapefile(QString()));
}

void TestZShapeData::oneRowPerShape_data()
{
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("records");
    QTest::newRow("3 shapes, 5 records") << 3 << 5;
    QTest::newRow("5 shapes, 3 records") << 5 << 3;
    QTest::newRow("4 shapes, no records") << 4 << 0;
}

void TestZShapeData::oneRowPerShape()
{
    QFETCH(int, shapes);
    QFETCH(int, records);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The table of a layer of `records` points beside the main file of a
    // layer of `shapes`.
    QVERIFY(ogrshapes::Write(dir.filePath(QStringLiteral("table.shp")), wkbPoint, UtmPoints(records), true));
    // Written without the fixture table, since the table has to come from the other layer.
    QVERIFY(ogrshapes::Write(dir.filePath(QStringLiteral("layer.shp")), wkbPoint, UtmPoints(shapes), false));
    // QFile::copy doesn't overwrite, so a table written with the layer must go first. The result
    // is ignored because there may be none to remove.
    QFile::remove(dir.filePath(QStringLiteral("layer.dbf")));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("table.dbf")), dir.filePath(QStringLiteral("layer.dbf"))));

    qmxtest::MessageCapture messages;
    ZShapeData data;
    // Beyond the five fields of the table, so that loading has to bring it back to the last one,
    // index 4.
    data.labelField = 9;
    QVERIFY(data.LoadShapefile(dir.filePath(QStringLiteral("layer.shp"))));
    QCOMPARE(data.shapeCount, shapes);
    QCOMPARE(data.fieldCount, 5);
    QCOMPARE(data.labelField, 4);
    // The size follows the shapes, not the table's records: 3 shapes with 5 records give 15
    // values, 5 shapes with 3 records give 25.
    QCOMPARE(data.attributes.size(), shapes * 5);
    for (int r = 0; r < shapes; ++r)
        QCOMPARE(data.AttributeValue(0, r), r < records ? ogrshapes::NameOf(r) : QString());
    // One past the last field, a negative field and one past the last row each give an empty
    // string instead of a neighbouring value.
    QCOMPARE(data.AttributeValue(5, 0), QString());
    QCOMPARE(data.AttributeValue(-1, 0), QString());
    QCOMPARE(data.AttributeValue(0, shapes), QString());
    // 5 shapes with 3 records leave 2 empty rows, and the message must say "2 of the 5 shapes".
    // With 3 shapes and 5 records the difference is -2, which counts as 0, and the surplus records
    // go unmentioned.
    const int empty = qMax(0, shapes - records);
    if (empty == 0) {
        QVERIFY(messages.Texts().isEmpty());
    } else {
        QCOMPARE(messages.Texts().size(), 1);
        QVERIFY2(messages.Texts().at(0).contains(QStringLiteral("%1 of the %2 shapes").arg(empty).arg(shapes)),
                 qPrintable(messages.Texts().at(0)));
    }
}

// The main file is cut to 232 bytes: the 100-byte header, four whole records up to byte 212, and
// 20 bytes of the fifth. Those 20 are its 8-byte record header, the shape type and x, so y is
// missing.
void TestZShapeData::damagedFileKeepsTheShapesBefore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shp = dir.filePath(QStringLiteral("cut.shp"));
    QVERIFY(ogrshapes::Write(shp, wkbPoint, UtmPoints(6), true));
    // Cut inside the fifth point record's content (each record 28 bytes).
    QVERIFY(WriteFile(shp, ReadFile(shp).left(100 + 4 * 28 + 20)));
    qmxtest::MessageCapture messages;
    ZShapeData data;
    // Damage behind the header doesn't fail the load: the call returns true and the shapes read so
    // far stay.
    QVERIFY(data.LoadShapefile(shp));
    QCOMPARE(data.shapeCount, 4);
    // The table still has six records, but the rows are trimmed to the four shapes that were kept.
    QCOMPARE(data.attributes.size(), 4 * 5);
    QCOMPARE(data.AttributeValue(0, 3), ogrshapes::NameOf(3));
    QCOMPARE(messages.Texts().size(), 1);
    // The message counts records from 1, and the byte is where the damaged record starts: 100 + 4
    // * 28 = 212.
    QVERIFY2(messages.Texts().at(0).startsWith(shp + QStringLiteral(": record 5 at byte 212: ")),
             qPrintable(messages.Texts().at(0)));
}

void TestZShapeData::projectedAsOgrProjects()
{
    const QString shp = m_dir.filePath(QStringLiteral("utm.shp"));
    const QStringList wkts = UtmPoints(5);
    QVERIFY(WriteUtmLayer(shp, wkts));
    ZShapeData data;
    // Makes the ".prj" beside the file the source of the projection. No coordinate system id is
    // set in this test.
    data.useProjectionFile = 1;
    QVERIFY(data.LoadShapefile(shp));
    QVERIFY(data.coordinateTransformation);
    QCOMPARE(data.shapeCount, 5);

    // The same points through a transformation of OGR's own.
    OGRSpatialReference utm, mercator;
    QCOMPARE(utm.importFromEPSG(32610), OGRERR_NONE);
    QCOMPARE(mercator.SetFromUserInput("ESRI:54004"), OGRERR_NONE);
    // Fixes x before y on both sides, whatever axis order the definitions name, because the points
    // are given as easting, then northing.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    mercator.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&utm, &mercator));
    QVERIFY(ct);
    double xmin = 1e300, xmax = -1e300;
    for (int i = 0; i < 5; ++i) {
        double x = 550000.5 + 1000 * i, y = 4100000.25 + 750 * i;
        QVERIFY(ct->Transform(1, &x, &y));
        const ShpPoint* p = data.shapes[size_t(i)].Point();
        QVERIFY(p);
        // A millimetre is allowed, since the loaded path starts from the ".prj" text while this
        // one starts from the EPSG definition, and the last digits may differ.
        QVERIFY2(std::abs(p->x - x) < 1e-3 && std::abs(p->y - y) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 against %3 %4").arg(p->x, 0, 'f', 4).arg(p->y, 0, 'f', 4)
                                .arg(x, 0, 'f', 4).arg(y, 0, 'f', 4)));
        xmin = qMin(xmin, x);
        xmax = qMax(xmax, x);
    }
    // Longitude first: about -123.5 degrees, far west of Greenwich.
    QVERIFY(xmax < -1.3e7);
    // Index 0 of values holds the smallest x and index 2 the largest, both of the projected
    // coordinates, not of the file's own.
    QVERIFY(std::abs(data.values[0] - xmin) < 1e-3);
    QVERIFY(std::abs(data.values[2] - xmax) < 1e-3);
    QVERIFY(data.extentArea > 0);
}

// The same points as with the ".prj", but the system is found by id through a lookup the test
// supplies. The result must still agree with OGR's to a millimetre.
void TestZShapeData::projectedThroughTheCoordinateSystem()
{
    XUtility::CoordinateSystemRecord utm;
    utm.CoordinateSystemId = 11;
    utm.ProjectionID = 1;
    utm.DatumID = 84;
    utm.ZoneNumber = 10;
    utm.Hemisphere = QStringLiteral("North");
    // The lambda keeps its own copy of the record, so it doesn't depend on the local variable. An
    // id other than 11 returns false and leaves the caller's record as it was.
    XUtility::SetCoordinateSystemLookup(
        [utm](int id, XUtility::CoordinateSystemRecord* record) {
            if (id != utm.CoordinateSystemId)
                return false;
            *record = utm;
            return true;
        },
        [](int datum) { return datum == 84 ? QStringLiteral("WGE") : QString(); });
    const QString shp = m_dir.filePath(QStringLiteral("byid.shp"));
    QVERIFY(WriteUtmLayer(shp, UtmPoints(3)));
    ZShapeData data;
    data.useProjectionFile = 0; // the ".prj" is there but not used
    data.coordinateSystemId = 11;
    QVERIFY(data.LoadShapefile(shp));
    // The lookup belongs to no object and would carry over into later tests, so it is cleared as
    // soon as the load is done.
    XUtility::SetCoordinateSystemLookup({}, {});
    // No OGR transformation may be set up on this path; that would mean the ".prj" had been used
    // after all.
    QVERIFY(!data.coordinateTransformation);
    OGRSpatialReference from, to;
    from.importFromEPSG(32610);
    to.SetFromUserInput("ESRI:54004");
    from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&from, &to));
    for (int i = 0; i < 3; ++i) {
        double x = 550000.5 + 1000 * i, y = 4100000.25 + 750 * i;
        QVERIFY(ct->Transform(1, &x, &y));
        const ShpPoint* p = data.shapes[size_t(i)].Point();
        QVERIFY2(std::abs(p->x - x) < 1e-3 && std::abs(p->y - y) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 against %3 %4").arg(p->x, 0, 'f', 4).arg(p->y, 0, 'f', 4)
                                .arg(x, 0, 'f', 4).arg(y, 0, 'f', 4)));
    }
}

void TestZShapeData::recordRoundTrip_data()
{
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<int>("layerType");
    QTest::addColumn<QStringList>("wkts");
    QTest::newRow("embedded polygons")
        << true << int(wkbPolygon)
        << QStringList{"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))", "",
                       "MULTIPOLYGON (((20 0,20 5,25 5,25 0,20 0)),((30 0,30 5,35 5,35 0,30 0)))"};
    QTest::newRow("embedded PolygonZ")
        << true << int(wkbPolygon25D) << QStringList{"POLYGON Z ((0 0 1,0 1 2,1 1 3,1 0 4,0 0 1))"};
    QTest::newRow("embedded PolyLineM") << true << int(wkbLineStringM) << QStringList{"LINESTRING M (0 0 1,1 1 2,3 1 4)"};
    QTest::newRow("embedded points") << true << int(wkbPoint) << QStringList{"POINT (1 2)", "POINT (-3 4.5)"};
    QTest::newRow("not embedded") << false << int(wkbPoint) << QStringList{"POINT (1 2)"};
}

void TestZShapeData::recordRoundTrip()
{
    QFETCH(bool, embedded);
    QFETCH(int, layerType);
    QFETCH(QStringList, wkts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shp = dir.filePath(QStringLiteral("layer.shp"));
    // The layer type travels through the test table as an int, hence the cast back to the OGR
    // enumeration.
    QVERIFY(ogrshapes::Write(shp, OGRwkbGeometryType(layerType), wkts, true));
    ZShapeData data;
    data.coordinateSystemId = 999; // unknown: coordinates stay as written
    QVERIFY(data.LoadShapefile(shp));
    // The accent checks that names outside ASCII survive the record. The settings are given after
    // loading because loading can change settings itself, as it does with labelField.
    data.name = QStringLiteral("Río layer");
    data.embedded = embedded;
    data.uid = QStringLiteral("U-9");
    data.layer = 1234;
    data.pointSymbol = 9;
    data.pointSizeIndex = 6;
    data.labelColor = QColor(1, 2, 3);
    data.displayLabelMode = 2;
    data.fillPolygons = false;
    data.polygonSection = false;
    data.simplificationLevel = 7;
    data.symbology->mode = ZSymbolData::UniqueValues;
    data.symbology->SetUniqueValues({"a", "b"});
    const QByteArray bytes = Record(data);
    // Checked after writing: the object must then carry the version its record was written with.
    QCOMPARE(data.version, QStringLiteral("1.14"));

    ZShapeData read;
    QVERIFY(ReadRecord(bytes, read));
    QCOMPARE(read.version, QStringLiteral("1.14"));
    QCOMPARE(read.name, data.name);
    QCOMPARE(read.embedded, int(embedded));
    QCOMPARE(read.uid, data.uid);
    QCOMPARE(read.layer, 1234);
    QCOMPARE(read.pointSymbol, 9);
    QCOMPARE(read.pointSizeIndex, 6);
    QCOMPARE(read.labelColor, QColor(1, 2, 3));
    QCOMPARE(read.displayLabelMode, 2);
    QCOMPARE(read.fillPolygons, false);
    QCOMPARE(read.polygonSection, false);
    QCOMPARE(read.simplificationLevel, 7);
    QCOMPARE(read.headerShapeType, data.headerShapeType);
    QCOMPARE(read.symbology->uniqueValues, (QStringList{"a", "b"}));
    if (!embedded) {
        QVERIFY(read.shapes.empty());
        // The installed state has no project records at this point, so the UID "U-9" matches
        // nothing and the layer isn't taken for a server file.
        QCOMPARE(read.serverFile, 0); // no project record of that UID
        return;
    }
    QCOMPARE(read.shapeCount, data.shapeCount);
    QCOMPARE(read.fieldCount, 5);
    QCOMPARE(read.attributes, data.attributes);
    // Embedded shapes don't come back under the system they were loaded with: 999 went in and 2 is
    // read, with the projection file switched off.
    QCOMPARE(read.coordinateSystemId, 2);
    QCOMPARE(read.useProjectionFile, 0);
    for (int f = 0; f < 5; ++f) {
        QCOMPARE(QByteArray(read.fields[size_t(f)].name), QByteArray(data.fields[size_t(f)].name));
        QCOMPARE(read.fields[size_t(f)].offset, data.fields[size_t(f)].offset);
        QCOMPARE(read.fields[size_t(f)].length, data.fields[size_t(f)].length);
    }
    // Counts the points of the shapes passed so far. The first polygon has two rings of 5 points,
    // so the next shape with a body must start at index 10. Null shapes have no body and add
    // nothing.
    int running = 0;
    for (size_t s = 0; s < data.shapes.size(); ++s) {
        const ShpRecord& a = data.shapes[s];
        const ShpRecord& b = read.shapes[s];
        QCOMPARE(b.shapeType, a.shapeType);
        if (a.shapeType == 0) {
            QVERIFY(!b.body);
            continue;
        }
        // Compared before this shape's own points are added, since the index is that of its first
        // point within the whole layer.
        QCOMPARE(b.body->firstPointIndex, running);
        // Point() gives null for shapes of another kind, which then go on to the part-by-part
        // comparison below.
        if (const ShpPoint* p = a.Point()) {
            QCOMPARE(b.Point()->x, p->x);
            QCOMPARE(b.Point()->y, p->y);
            running += 1;
            continue;
        }
        // Polygons come through PolyLine() as well, so one comparison covers lines and polygons.
        const ShpPolyLine* la = a.PolyLine();
        const ShpPolyLine* lb = b.PolyLine();
        QVERIFY(la && lb);
        QCOMPARE(lb->parts, la->parts);
        QCOMPARE(int(lb->points.size()), int(la->points.size()));
        for (size_t i = 0; i < la->points.size(); ++i) {
            QCOMPARE(lb->points[i].x, la->points[i].x);
            QCOMPARE(lb->points[i].y, la->points[i].y);
        }
        // The Z and M checks are independent, so a body that is both gets both. The casts of lb
        // rely on the shape types having been found equal above.
        if (const auto* za = dynamic_cast<const ShpPolyLineZ*>(la))
            QCOMPARE(dynamic_cast<const ShpPolyLineZ*>(lb)->z, za->z);
        if (const auto* ma = dynamic_cast<const ShpPolyLineM*>(la)) {
            const auto* mb = dynamic_cast<const ShpPolyLineM*>(lb);
            QCOMPARE(mb->measures.present, ma->measures.present);
            QCOMPARE(mb->measures.m, ma->measures.m);
        }
        running += la->numPoints;
    }
    // No conversion took on loading (the system is unknown), so the stored
    // coordinates are the file's: the extent read is theirs.
    QCOMPARE(data.values[0], 1e30);
    // ComputeExtent returns the area and also fills data.values, so it must run before the loop
    // that compares them.
    QCOMPARE(read.extentArea, data.ComputeExtent());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(read.values[i], data.values[i]);
    QVERIFY(read.values[0] < read.values[2]);
}

// For multipoints the record keeps the shape type and the attribute row but not the points, so
// reading gives bodiless shapes of type 8.
void TestZShapeData::multipointsEmbeddedWithoutBodies()
{
    const QString shp = m_dir.filePath(QStringLiteral("multi.shp"));
    QVERIFY(ogrshapes::Write(shp, wkbMultiPoint, {"MULTIPOINT (1 2,3 4)", "MULTIPOINT (50 60)"}, true));
    ZShapeData data;
    data.coordinateSystemId = 999;
    QVERIFY(data.LoadShapefile(shp));
    data.embedded = 1;
    ZShapeData read;
    QVERIFY(ReadRecord(Record(data), read));
    QCOMPARE(int(read.shapes.size()), 2);
    for (const ShpRecord& r : read.shapes) {
        QCOMPARE(r.shapeType, 8);
        QVERIFY(!r.body);
    }
    // Nothing widened the extent.
    QCOMPARE(read.values[0], 1e30);
    // The extent still has its starting values, the minimum above the maximum, which is how an
    // extent that no point has entered looks.
    QCOMPARE(read.values[2], -1e30);
    // Two shapes with five fields each: the attribute rows are kept even though the points are
    // not.
    QCOMPARE(read.attributes.size(), 10);
}

void TestZShapeData::olderRecords_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("pointSymbol");
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("simplification");
    QTest::addColumn<int>("identifyBy");
    // Symbol 1 is the old numbering's triangle (0) before 1.12; the size
    // index moves up by one up to 1.08; the project record gives the layer
    // (1500) until the record keeps its own (1777, from 1.07).
    QTest::newRow("1.03") << "1.03" << 0 << 3 << 1 << 1500 << 20 << 0;
    // Past the gates for the identify field, the layer and the simplification level, but before
    // the one for the display mode, so only that falls back, to 1.
    QTest::newRow("1.08") << "1.08" << 0 << 3 << 1 << 1777 << 12 << 4;
    // From here the size index is taken as stored, 2, and the display mode is read from the
    // record. The symbol is still in the old numbering.
    QTest::newRow("1.11") << "1.11" << 0 << 2 << 2 << 1777 << 12 << 4;
}

void TestZShapeData::olderRecords()
{
    QFETCH(QString, version);
    QFETCH(int, pointSymbol);
    QFETCH(int, sizeIndex);
    QFETCH(int, displayMode);
    QFETCH(int, layer);
    QFETCH(int, simplification);
    QFETCH(int, identifyBy);
    m_state.records = {ProjectRecord()};
    ZShapeData read;
    const bool ok = ReadRecord(OlderRecord(version), read);
    // Cleared before the first check, because a failing QVERIFY leaves the function and would hand
    // the project record on to later tests. The result is kept in ok for that reason.
    m_state.records.clear();
    QVERIFY(ok);
    // Reading keeps the version the record was written with instead of raising it to the current
    // one.
    QCOMPARE(read.version, version);
    QCOMPARE(read.name, QStringLiteral("Parcels"));
    QCOMPARE(read.color, QColor(10, 20, 30));
    QCOMPARE(read.headerShapeType, 5);
    QCOMPARE(read.lineWeight, 3);
    QCOMPARE(read.pointSymbol, pointSymbol);
    QCOMPARE(read.pointSizeIndex, sizeIndex);
    QCOMPARE(read.displayLabelMode, displayMode);
    QCOMPARE(read.identifyByField, identifyBy);
    QCOMPARE(read.layer, layer);
    QCOMPARE(read.simplificationLevel, simplification);
    QCOMPARE(read.labelColor, QColor(70, 80, 90));
    QCOMPARE(read.labelDistance, 4);
    // Found in the project's list, by shapefile id or by UID.
    QCOMPARE(read.serverFile, 1);
    QCOMPARE(read.serverPath, QStringLiteral("Shapefiles/shape_7"));
    QCOMPARE(read.storedFileName, QStringLiteral("shape_7"));
    QCOMPARE(read.coordinateSystemId, 11);
    QCOMPARE(read.useProjectionFile, 1);
    // This date is what cached copies are measured against, as cacheRules shows, so it has to come
    // over from the project record.
    QCOMPARE(read.fileDate, ProjectRecord().FileDateTime);
    QCOMPARE(read.embedded, 0);
}

void TestZShapeData::damagedRecordsRefused_data()
{
    QTest::addColumn<int>("cut");       // bytes kept; 0: the whole record
    QTest::addColumn<bool>("overstate"); // the shape count claims 2^31 - 1
    QTest::newRow("shape count overstated") << 0 << true;
    // A negative cut drops that many bytes from the end, so the cuts range from a single missing
    // byte to 400.
    for (int cut : {-1, -9, -40, -200, -400})
        QTest::addRow("cut %d bytes before the end", -cut) << cut << false;
}

void TestZShapeData::damagedRecordsRefused()
{
    QFETCH(int, cut);
    QFETCH(bool, overstate);
    const QString shp = m_dir.filePath(QStringLiteral("refused.shp"));
    QVERIFY(ogrshapes::Write(shp, wkbPolygon,
                             {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))",
                              "POLYGON ((20 0,20 5,25 5,25 0,20 0))"},
                             true));
    ZShapeData data;
    data.coordinateSystemId = 999;
    QVERIFY(data.LoadShapefile(shp));
    data.embedded = 0;
    // Works because the embedded part comes last and the flag takes the same room whether 0 or 1:
    // the length without shapes is the offset at which the shape count starts in the full record.
    const int countAt = Record(data).size(); // where the embedded part begins
    data.embedded = 1;
    QByteArray bytes = Record(data);
    // The four bytes are written big-endian because that is QDataStream's default byte order.
    if (overstate)
        qToBigEndian<quint32>(0x7fffffff, bytes.data() + countAt);
    if (cut < 0)
        bytes.chop(-cut);
    ZShapeData read;
    // Starts as true so that the check for a refusal can't pass if the read never ran.
    bool ok = true;
    const qint64 growth = qmxtest::PeakVirtualGrowth([&] { ok = ReadRecord(bytes, read); }, 1LL << 30);
    QVERIFY2(growth >= 0, "the peak size cannot be measured here");
    // Room reserved for 2^31 - 1 shapes would take about 2 GiB even at one byte each, far above 64
    // MiB. The count therefore has to be checked against the data before memory is set aside for
    // it.
    QVERIFY2(growth < (64LL << 20), qPrintable(QStringLiteral("peak grew by %1 MiB").arg(growth >> 20)));
    QVERIFY(!ok);
    // Shapes read before the damage was met must be dropped again, in contrast to a damaged
    // shapefile, which keeps them.
    QVERIFY(read.shapes.empty());
    QVERIFY(read.attributes.isEmpty());
    QCOMPARE(read.shapeCount, 0);
}

void TestZShapeData::cacheRules()
{
    ZShapeData data;
    data.storedFileName = QStringLiteral("shape_12");
    data.fileDate = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    const QString folder = data.CacheFolder();
    QCOMPARE(folder, QDir::cleanPath(m_state.folder + QStringLiteral("/File/Shapefile/shape_12")));
    // Nothing has been cached yet, and a missing file counts as one to download.
    QVERIFY(data.NeedsDownload(QStringLiteral(".shp")));
    QVERIFY(QDir().mkpath(folder));
    const QString cached = folder + QStringLiteral("/shape_12.shp");
    QVERIFY(WriteFile(cached, "cached"));
    QFile file(cached);
    // setFileTime needs an open file. Opening for reading and writing leaves the contents alone,
    // which the last check of this test relies on.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A cached copy 60 seconds newer than the project's file date is current; one a day older, set
    // further down, has to be fetched again.
    QVERIFY(file.setFileTime(data.fileDate.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(!data.NeedsDownload(QStringLiteral(".shp")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(data.fileDate.addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(data.NeedsDownload(QStringLiteral(".shp")));

    // A stored name that is not one plain file name touches nothing.
    for (const QString& bad : {QStringLiteral("../x"), QStringLiteral(".."), QStringLiteral("a/b"), QString(),
                               QStringLiteral("c:\\x")}) {
        ZShapeData other;
        other.storedFileName = bad;
        // A server path is given so that the refusal can only come from the stored name.
        other.serverPath = QStringLiteral("Shapefiles/x");
        QVERIFY2(other.CacheFolder().isEmpty(), qPrintable(bad));
        QVERIFY(!other.DownloadShapefile());
        // For such a name the answer is no, although no cached file exists: without a cache folder
        // there is nowhere to download to.
        QVERIFY(!other.NeedsDownload(QStringLiteral(".shp")));
    }
    // The name "../x", joined to File/Shapefile, would have ended up as File/x.
    QVERIFY(!QFileInfo::exists(m_state.folder + QStringLiteral("/File/x")));
    QCOMPARE(ReadFile(cached), QByteArray("cached"));
}

void TestZShapeData::symbolImages()
{
    QList<QImage> images;
    for (int i = 0; i < 10; ++i) {
        images << ZShapeData::GetSymbolImage(i);
        QVERIFY2(!images.last().isNull(), qPrintable(QString::number(i)));
        // White where the shape is: the map colours it by class.
        QCOMPARE(images.last().pixelColor(16, 17), QColor(Qt::white));
    }
    // Only neighbouring pictures are compared, which is enough to notice a symbol that repeats the
    // one before it.
    for (int i = 1; i < 10; ++i)
        QVERIFY(images.at(i) != images.at(i - 1));
    // An index outside 0 to 9, on either side, falls back to picture 8.
    QCOMPARE(ZShapeData::GetSymbolImage(10), images.at(8));
    QCOMPARE(ZShapeData::GetSymbolImage(-1), images.at(8));
}

QMX_TEST_MAIN(TestZShapeData)
#include "tst_zshapedata.moc"
