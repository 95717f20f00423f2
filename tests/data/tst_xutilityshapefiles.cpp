/*
 * Exports polylines and polygons with XUtility and reads the shapefiles back through GDAL, and for
 * the polylines also through the ogrinfo program, so that the writer is not checked by its own
 * code. Other tests look at the folder itself: which companion files are removed, replaced or left
 * alone, and what the projection file is called. Touch and Files prepare and list such folders,
 * and OpenVector returns a dataset that closes itself. The case of a missing projection file needs
 * a different program folder, so that test starts a copy of this program as a child process and
 * tells it its role through an environment variable.
 */
#include "data/xutility.h"
#include "qmxtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace {
// The content does not matter, only that the file exists. A failing QVERIFY marks the test as
// failed but returns only from this helper, so the caller goes on.
void Touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// A dataset has to be given back through GDALClose, not delete. The unique_ptr does not call this
// for a null pointer, so a failed open needs no special care.
struct Closer {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, Closer>;

// Gives a null Dataset when the file cannot be opened. Registering the drivers again on each call
// does no harm, and the path goes over as UTF-8, which GDAL expects by default.
Dataset OpenVector(const QString& path)
{
    GDALAllRegister();
    return Dataset(static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

// Folders are not listed, so a test that cares about one has to check for it separately.
QStringList Files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// What ogrinfo, an independent reader, says of the layer.
QString OgrInfo(const QString& path)
{
    QProcess ogrinfo;
    ogrinfo.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
    // False when the program cannot be started as well as after two minutes without an end. Both
    // give an empty text, which the caller has to test before it looks for content.
    if (!ogrinfo.waitForFinished(120000))
        return QString();
    return QString::fromUtf8(ogrinfo.readAllStandardOutput());
}
} // namespace

class TestXUtilityShapefiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void removesOnlyTheShapefilesOwnFiles_data();
    void removesOnlyTheShapefilesOwnFiles();
    void polylinesReadBack();
    void polygonPartsReadBack();
    void polygonWithoutPartsHasNoFeatures();
    void twoDotNameGetsItsOwnProjectionFile();
    void exportReplacesCompanionsOnly();
    void unwritableFolderIsReported();
    void missingProjectionFileStillExports();

private:
    // Shared by several tests, so each of them writes under a file name of its own. The folder
    // goes away with the test object.
    QTemporaryDir m_dir;
};

void TestXUtilityShapefiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The child process started by missingProjectionFileStillExports runs without that file on
    // purpose. Without this exception initTestCase would fail there and the test function would
    // not run at all.
    if (!qEnvironmentVariableIsSet("QMX_SHAPEFILE_CHILD"))
        QVERIFY2(QFile::exists(XUtility::MercatorProjectionFile()), qPrintable(XUtility::MercatorProjectionFile()));
}

void TestXUtilityShapefiles::removesOnlyTheShapefilesOwnFiles_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("left");
    // The extension is matched without regard to case, as roads.SHX shows, and roads.shp.xml
    // counts as a companion. roads2.shp only shares the beginning of the name and stays. The
    // companions go even though roads.shp itself is not there.
    QTest::newRow("companions of roads") << "roads.shp"
                                         << QStringList{"roads.dbf", "roads.shp.xml", "roads.txt", "roads2.shp",
                                                        "roads.SHX", "roads.qix", "roads.cpg"}
                                         << QStringList{"roads.txt", "roads2.shp"};
    // roads.final.shp is a shapefile of its own: roads.shp beside it stays.
    QTest::newRow("two dots") << "roads.final.shp"
                              << QStringList{"roads.shp", "roads.dbf", "roads.final.dbf", "roads.final.prj",
                                             "roads.final.txt"}
                              << QStringList{"roads.dbf", "roads.final.txt", "roads.shp"};
    QTest::newRow("nothing there") << "lakes.shp" << QStringList{"roads.shp"} << QStringList{"roads.shp"};
}

void TestXUtilityShapefiles::removesOnlyTheShapefilesOwnFiles()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, present);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    for (const QString& name : present)
        Touch(dir.filePath(name));
    QDir(dir.path()).mkdir(QStringLiteral("roads.sbn")); // a folder is never removed
    XUtility::RemoveShapefileFiles(dir.filePath(chosen));
    // Files returns the names in sorted order, so the expected list has to be sorted as well.
    left.sort();
    QCOMPARE(Files(dir.path()), left);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("roads.sbn"))).isDir());
}

void TestXUtilityShapefiles::polylinesReadBack()
{
    const QString path = m_dir.filePath(QStringLiteral("lines.shp"));
    // The first line has large coordinates with fractions to show that precision survives. The
    // second has small whole numbers that are easy to find in the text of ogrinfo.
    const QList<QList<ZPoint2D>> polylines = {
        {ZPoint2D(-13358338.9, 4579425.8), ZPoint2D(-13350000.5, 4580000.25), ZPoint2D(-13340000, 4590000)},
        {ZPoint2D(100, 200), ZPoint2D(300, 400)}};
    QVERIFY(XUtility::ExportPolylinesToShapefile(polylines, path));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("lines.prj"))));

    Dataset dataset = OpenVector(path);
    QVERIFY(dataset);
    OGRLayer* layer = dataset->GetLayer(0);
    QVERIFY(layer);
    QCOMPARE(layer->GetGeomType(), wkbLineString);
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    QCOMPARE(defn->GetFieldCount(), 1);
    QCOMPARE(QString::fromUtf8(defn->GetFieldDefn(0)->GetNameRef()), QStringLiteral("Name"));
    QCOMPARE(defn->GetFieldDefn(0)->GetType(), OFTString);
    QCOMPARE(defn->GetFieldDefn(0)->GetWidth(), 32);
    // Each polyline becomes a feature of its own, they are not merged into one.
    QCOMPARE(int(layer->GetFeatureCount()), polylines.size());

    const OGRSpatialReference* srs = layer->GetSpatialRef();
    QVERIFY(srs);
    OGRSpatialReference mercator;
    QCOMPARE(mercator.importFromWkt("PROJCS[\"World_Mercator\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
                                    "84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
                                    "0.0174532925199433]],PROJECTION[\"Mercator_1SP\"],PARAMETER[\"central_meridian\",0],"
                                    "PARAMETER[\"scale_factor\",1],PARAMETER[\"false_easting\",0],PARAMETER["
                                    "\"false_northing\",0],UNIT[\"metre\",1]]"),
             OGRERR_NONE);
    // IsSame compares the meaning of the two systems, not their text, so the projection file may
    // be worded differently from the definition above.
    QVERIFY2(srs->IsSame(&mercator), "the projection file is not World Mercator on WGS 84");

    layer->ResetReading();
    for (const QList<ZPoint2D>& polyline : polylines) {
        // GetNextFeature hands over ownership, so the feature goes into a unique_ptr. The geometry
        // taken from it below still belongs to the feature and must not be freed.
        std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
        QVERIFY(feature);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Name")), QStringLiteral("polyline"));
        const auto* line = feature->GetGeometryRef()->toLineString();
        QCOMPARE(line->getNumPoints(), polyline.size());
        for (int i = 0; i < polyline.size(); ++i) {
            // QCOMPARE allows a tiny relative difference between doubles, so this is a check of
            // precision rather than of identical bits.
            QCOMPARE(line->getX(i), polyline.at(i).x);
            QCOMPARE(line->getY(i), polyline.at(i).y);
        }
    }

    const QString info = OgrInfo(path);
    QMX_REQUIRE(!info.isEmpty(), "ogrinfo");
    QVERIFY2(info.contains(QLatin1String("Geometry: Line String")), qPrintable(info));
    QVERIFY2(info.contains(QLatin1String("Feature Count: 2")), qPrintable(info));
    QVERIFY2(info.contains(QLatin1String("Name: String (32.0)")), qPrintable(info));
    QVERIFY2(info.contains(QLatin1String("Mercator")), qPrintable(info));
    // Only the second polyline is looked up, with its points in the order in which they were
    // given.
    QVERIFY2(info.contains(QLatin1String("LINESTRING (100 200,300 400)")), qPrintable(info));
}

void TestXUtilityShapefiles::polygonPartsReadBack()
{
    const QString path = m_dir.filePath(QStringLiteral("area.shp"));
    ZPolygon2D polygon;
    polygon.vertices = {ZPoint2D(0, 0), ZPoint2D(1000, 0), ZPoint2D(1000, 1000), ZPoint2D(5000, 5000),
                        ZPoint2D(6000, 5000), ZPoint2D(6000, 6000), ZPoint2D(5000, 6000)};
    // Each entry is the index of a part's first vertex, and a part reaches up to the next start.
    // Here vertices 0 to 2 form a triangle and 3 to 6 a square.
    polygon.partStarts = {0, 3};
    QVERIFY(XUtility::ExportPolygonsToShapefile(polygon, path));
    Dataset dataset = OpenVector(path);
    QVERIFY(dataset);
    OGRLayer* layer = dataset->GetLayer(0);
    QCOMPARE(layer->GetGeomType(), wkbPolygon);
    QCOMPARE(int(layer->GetFeatureCount()), 2);
    // The same split made by hand: mid(0, 3) takes three vertices and mid(3) the remaining four,
    // so the rings read back have 4 and 5 points.
    const QList<QList<ZPoint2D>> rings = {polygon.vertices.mid(0, 3), polygon.vertices.mid(3)};
    layer->ResetReading();
    for (const QList<ZPoint2D>& ring : rings) {
        std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
        QVERIFY(feature);
        QCOMPARE(QString::fromUtf8(feature->GetFieldAsString("Name")), QStringLiteral("polygon"));
        const OGRLinearRing* outer = feature->GetGeometryRef()->toPolygon()->getExteriorRing();
        QCOMPARE(outer->getNumPoints(), ring.size() + 1); // closed again by its first vertex
        // The shapefile keeps outer rings clockwise: compare as a set of
        // vertices that starts and ends at the part's first one.
        QCOMPARE(outer->getX(0), ring.first().x);
        QCOMPARE(outer->getY(0), ring.first().y);
        // Index ring.size() is the added closing point, one past the last vertex of the part.
        QCOMPARE(outer->getX(ring.size()), ring.first().x);
        QCOMPARE(outer->getY(ring.size()), ring.first().y);
        for (const ZPoint2D& vertex : ring) {
            bool found = false;
            // The direction of the ring may have been reversed, so each vertex is searched for
            // anywhere in it instead of at its own index.
            for (int i = 0; i < outer->getNumPoints(); ++i)
                found = found || (outer->getX(i) == vertex.x && outer->getY(i) == vertex.y);
            QVERIFY(found);
        }
    }
}

void TestXUtilityShapefiles::polygonWithoutPartsHasNoFeatures()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.shp"));
    ZPolygon2D polygon;
    // Three vertices but no entry in partStarts: without a start there is no part to write. The
    // export still succeeds and leaves a readable file with an empty layer.
    polygon.vertices = {ZPoint2D(0, 0), ZPoint2D(1, 0), ZPoint2D(1, 1)};
    QVERIFY(XUtility::ExportPolygonsToShapefile(polygon, path));
    Dataset dataset = OpenVector(path);
    QVERIFY(dataset);
    QCOMPARE(int(dataset->GetLayer(0)->GetFeatureCount()), 0);
}

void TestXUtilityShapefiles::twoDotNameGetsItsOwnProjectionFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("roads.final.shp"));
    QVERIFY(XUtility::ExportPolylinesToShapefile({{ZPoint2D(0, 0), ZPoint2D(10, 10)}}, path));
    // The name is cut at its last dot only. Cutting at the first would give roads.prj, which
    // belongs to another shapefile.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("roads.final.prj"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("roads.prj"))));
    Dataset dataset = OpenVector(path);
    QVERIFY(dataset);
    // The reader looks for a projection file with the same base name, so finding a reference
    // system confirms that the name fits.
    QVERIFY(dataset->GetLayer(0)->GetSpatialRef());
}

void TestXUtilityShapefiles::exportReplacesCompanionsOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("roads.shp"));
    QVERIFY(XUtility::ExportPolylinesToShapefile({{ZPoint2D(0, 0), ZPoint2D(1, 1)}, {ZPoint2D(2, 2), ZPoint2D(3, 3)}},
                                                 path));
    Touch(dir.filePath(QStringLiteral("roads.txt")));
    Touch(dir.filePath(QStringLiteral("roads.qix"))); // a stale index of the old lines
    QVERIFY(XUtility::ExportPolylinesToShapefile({{ZPoint2D(5, 5), ZPoint2D(6, 6)}}, path));
    // The index is gone because it described the old lines, while roads.txt is not part of a
    // shapefile and stays.
    QCOMPARE(Files(dir.path()),
             (QStringList{"roads.dbf", "roads.prj", "roads.shp", "roads.shx", "roads.txt"}));
    Dataset dataset = OpenVector(path);
    QVERIFY(dataset);
    // One feature and not three: the second export replaces the old lines instead of adding to
    // them.
    QCOMPARE(int(dataset->GetLayer(0)->GetFeatureCount()), 1);
}

void TestXUtilityShapefiles::unwritableFolderIsReported()
{
    qmxtest::MessageCapture messages;
    // The parent folders do not exist and the export is not expected to create them.
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/lines.shp"));
    QVERIFY(!XUtility::ExportPolylinesToShapefile({{ZPoint2D(0, 0), ZPoint2D(1, 1)}}, path));
    // The whole list is compared, so a second message would fail the test too.
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Creation of shapefile failed.\n")});
    QCOMPARE(messages.Messages().first().kind, XMessageSink::Warning);
}

void TestXUtilityShapefiles::missingProjectionFileStillExports()
{
    // Run from a copy of this program in a folder without the projection file.
    if (qEnvironmentVariableIsSet("QMX_SHAPEFILE_CHILD")) {
        QVERIFY(!QFile::exists(XUtility::MercatorProjectionFile()));
        // The parent process has set the working directory to its temporary folder, so the files
        // written here disappear with it.
        const QString path = QDir::current().filePath(QStringLiteral("bare.shp"));
        QVERIFY(XUtility::ExportPolylinesToShapefile({{ZPoint2D(0, 0), ZPoint2D(1, 1)}}, path));
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("bare.prj"))));
        // Ends the child's part. Going on would make the child start a further copy of itself.
        return;
    }
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("tst_copy"));
    // Only the program is copied, so the new folder has no projection file. QFile::copy keeps the
    // permissions, which leaves the copy executable.
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    // The variable is added to the existing environment instead of replacing it, since the copy
    // may need the rest, such as search paths, to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QMX_SHAPEFILE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    // With both channels merged, readAll gives the child's complete output for the failure message
    // below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Naming the function limits the child to this one test, though initTestCase still runs before
    // it.
    child.start(copy, {QStringLiteral("missingProjectionFileStillExports")});
    QVERIFY(child.waitForFinished(120000));
    // A QTest program returns the number of failed tests, so 0 means that the checks in the
    // child's branch passed.
    QVERIFY2(child.exitCode() == 0, child.readAll().constData());
}

QMX_TEST_MAIN_CORE(TestXUtilityShapefiles)
#include "tst_xutilityshapefiles.moc"
