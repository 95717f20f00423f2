// The station collection's shapefile read back with GDAL/OGR: the layer,
// its seven fields, the shown stations in key order with their names (UTF-8
// kept), an empty layer when every station is hidden, and the projection
// file named after the shapefile's complete base name.
#include "layers/surfacewater/swstationshapefileexport.h"
#include "swfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

using swtest::Add;
using swtest::Station;

namespace {

// GDAL datasets are released with GDALClose, so the unique_ptr below carries this deleter. A
// unique_ptr skips its deleter when it holds null, so a failed open needs no special case.
struct Closer
{
    void operator()(GDALDataset* d) const { GDALClose(d); }
};

// Gives null when no vector driver can open the path, so callers check the result before they use
// it. Without an update flag the dataset is opened read-only, and GDAL takes the path as UTF-8 by
// default.
std::unique_ptr<GDALDataset, Closer> Open(const QString& path)
{
    return std::unique_ptr<GDALDataset, Closer>(
        static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
}

} // namespace

class TestSWStationShapefileExport : public QObject
{
    Q_OBJECT
private slots:
    // GDALOpenEx finds no driver until they are registered, and QtTest runs this slot before the
    // test slots.
    void initTestCase() { GDALAllRegister(); }
    void shownStationsReadBack();
    void allHiddenGivesAnEmptyLayer();
};

void TestSWStationShapefileExport::shownStationsReadBack()
{
    swtest::State state;
    ZSWStationData data;
    // The 1000 and 2000 come back as the point's X and Y at the end of the test. Latitude and
    // Longitude below are plain attribute fields and do not move the point.
    SWStationData a = Station(12, 1000, 2000, 2, 1);
    a.Name = QStringLiteral("Río Seco");
    a.Latitude = 38.5;
    a.Longitude = -121.75;
    a.CountyID = 3;
    Add(data, a);
    // This station must not be written, which leaves two features of the three stations added.
    SWStationData hidden = Station(5, 0, 0);
    hidden.IsShown = false;
    Add(data, hidden);
    Add(data, Station(100, -500, 40, 1, 2));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString projection = dir.filePath(QStringLiteral("mercator.prj"));
    {
        // The inner block closes the file, and so flushes it, before Write is given its path.
        QFile prj(projection);
        QVERIFY(prj.open(QIODevice::WriteOnly));
        prj.write("PROJCS[\"WGS 84 / Pseudo-Mercator\"]");
    }
    // The extra dot tells the two base names apart: the complete one is "stations.2023", the short
    // one only "stations".
    const QString path = dir.filePath(QStringLiteral("stations.2023.shp"));
    QVERIFY(SWStationShapefileExport::Write(data, path, projection));
    // Named after the complete base name, so that it pairs with the file.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("stations.2023.prj"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("stations.prj"))));

    auto set = Open(path);
    QVERIFY(set);
    // The layer and its definition belong to the dataset, so they are not freed here and are valid
    // only while set lives.
    OGRLayer* layer = set->GetLayer(0);
    QVERIFY(layer);
    QCOMPARE(QString::fromUtf8(layer->GetName()), QStringLiteral("stations.2023"));
    QCOMPARE(wkbFlatten(layer->GetGeomType()), wkbPoint);
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    // Both lists follow the field order. A width of 0 marks the fields checked for their type
    // instead, here Latitude and Longitude.
    const QStringList names{"StationID", "Name", "Latitude", "Longitude", "Group", "Type", "County"};
    // The Name field asks for 255; a DBF text field holds at most 254.
    const QList<int> widths{10, 254, 0, 0, 200, 200, 100};
    QCOMPARE(defn->GetFieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()), names.at(i));
        if (widths.at(i) > 0)
            QCOMPARE(defn->GetFieldDefn(i)->GetWidth(), widths.at(i));
        else
            QCOMPARE(defn->GetFieldDefn(i)->GetType(), OFTReal);
    }
    QCOMPARE(int(layer->GetFeatureCount()), 2);
    layer->ResetReading();
    // Key order: "100" before "12".
    std::unique_ptr<OGRFeature> first(layer->GetNextFeature());
    // GetNextFeature hands the feature to the caller, hence the unique_ptr. Both are declared
    // after set and so are destroyed before the dataset closes.
    std::unique_ptr<OGRFeature> second(layer->GetNextFeature());
    QVERIFY(first && second);
    // The keys compare as text: "100" and "12" differ at the second character, where 0 sorts
    // before 2.
    QCOMPARE(QString::fromUtf8(first->GetFieldAsString("StationID")), QStringLiteral("100"));
    QCOMPARE(QString::fromUtf8(first->GetFieldAsString("Group")), QStringLiteral("Lower Basin"));
    QCOMPARE(QString::fromUtf8(second->GetFieldAsString("StationID")), QStringLiteral("12"));
    QCOMPARE(QString::fromUtf8(second->GetFieldAsString("Name")), QStringLiteral("Río Seco"));
    QCOMPARE(second->GetFieldAsDouble("Latitude"), 38.5);
    QCOMPARE(second->GetFieldAsDouble("Longitude"), -121.75);
    QCOMPARE(QString::fromUtf8(second->GetFieldAsString("Type")), QStringLiteral("Outfall"));
    QCOMPARE(QString::fromUtf8(second->GetFieldAsString("County")), QStringLiteral("Sacramento, CA"));
    // The feature keeps ownership of its geometry, so this pointer must not outlive second.
    const OGRPoint* point = second->GetGeometryRef()->toPoint();
    QCOMPARE(point->getX(), 1000.0);
    QCOMPARE(point->getY(), 2000.0);
}

void TestSWStationShapefileExport::allHiddenGivesAnEmptyLayer()
{
    swtest::State state;
    ZSWStationData data;
    SWStationData s = Station(7, 0, 0);
    s.IsShown = false;
    Add(data, s);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.shp"));
    // With an empty projection path and no station to write, Write must still answer true and
    // leave a file that opens.
    QVERIFY(SWStationShapefileExport::Write(data, path, QString()));
    auto set = Open(path);
    QVERIFY(set);
    QCOMPARE(int(set->GetLayer(0)->GetFeatureCount()), 0);
    // The fields are defined even when no feature follows.
    QCOMPARE(set->GetLayer(0)->GetLayerDefn()->GetFieldCount(), 7);
}

// A class with Q_OBJECT in a .cpp needs its moc output included after it; otherwise its
// meta-object is undefined at link time.
QMX_TEST_MAIN(TestSWStationShapefileExport)
#include "tst_swstationshapefileexport.moc"
