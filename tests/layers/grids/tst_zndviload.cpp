// Landsat index layers loaded from the local data service: every cached
// image's values must be what GDAL reads from the service's own scene file
// at the region's cells (with the no-data rule applied), and the whole-span
// sums their total; an image that cannot be fetched or is not in UTM is
// named while the others load; a document read back keeps the reference
// image's zone 10 for its cells and picks; the export of a demo layer gives
// per image, per date and per cell the statistics of GDAL's own reading.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "landsatfixture.h"

#include "data/xutility.h"
#include "layers/grids/zndvi.h"
#include "service/xutility_service.h"
#include "store/documentrows.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QHash>
#include <QMap>
#include <QVector>

#include <gdal_priv.h>

#include <cmath>

using gridstest::Document;
using gridstest::Progress;
using landsattest::GridsState;
using landsattest::LandsatState;
using qmxtest::ServiceUser;

namespace {

// The document's rows refusing every blob, as a full disk would.
class RefusingRows : public DocumentRows
{
public:
    // The three write calls are all refused, so the outcome doesn't depend on whether the load
    // stores its images singly, in batches or already packed. Whatever else DocumentRows does
    // stays as inherited.
    bool WriteBlob(const QString&, const QByteArray&, const QString&) override { return false; }
    bool WriteBlobs(const QList<QPair<QString, QByteArray>>&, const QString&, XGzipCodec::Packing) override
    {
        return false;
    }
    bool WritePackedBlobs(const QList<QPair<QString, QByteArray>>&, const QString&) override { return false; }
};
// Given as both datum arguments of UTMToGeodetic, so the corners are converted within one datum.
const QString kWgs = QStringLiteral("WGE");

// Longitude/latitude corners of a UTM zone 10 rectangle.
ZPolygon2D Region(double e0, double n0, double e1, double n1)
{
    ZPolygon2D polygon;
    // The ring runs upper left, lower left, lower right, upper right, which is counterclockwise,
    // and the first corner is not repeated at the end.
    const double corners[4][2] = {{e0, n1}, {e0, n0}, {e1, n0}, {e1, n1}};
    for (const auto& c : corners) {
        double lat = 0, lon = 0;
        XUtility::UTMToGeodetic(c[0], c[1], 'N', 10, kWgs, lat, lon, kWgs);
        // The conversion hands back latitude before longitude, but a point takes x first, so the
        // two change places here.
        polygon.vertices << ZPoint2D(lon, lat);
    }
    // One part, starting at vertex 0: the four corners form a single ring.
    polygon.partStarts = {0};
    return polygon;
}

// The rows of an export section after its column header line.
QList<QStringList> SectionRows(const QList<QByteArray>& lines, const QString& title)
{
    // A title that isn't found leaves i at the end of the list, so the result is empty and a
    // caller that expects rows fails on its own comparison. Trimming also removes the CR that
    // splitting at LF leaves on each line.
    QList<QStringList> rows;
    int i = 0;
    while (i < lines.size() && QString::fromLocal8Bit(lines.at(i)).trimmed() != title)
        ++i;
    // Skips three lines: the title and the two below it, the last being the column header. The
    // rows then run to the first blank line or the end of the text.
    for (i += 3; i < lines.size(); ++i) {
        const QString line = QString::fromLocal8Bit(lines.at(i)).trimmed();
        if (line.isEmpty())
            break;
        // Columns are padded with a varying number of spaces, so empty parts are dropped. Two
        // columns printed without a space between them arrive as one field, which
        // exportMatchesGdal() has to take apart again.
        rows << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return rows;
}

// The tolerance is relative for large values but never below that for 1. With relative = 1e-5, an
// expected 4000 allows a difference of 0.04, while an expected 0.2 allows 0.00001 rather than
// 0.000002.
bool Close(double actual, double expected, double relative)
{
    return qAbs(actual - expected) <= relative * qMax(1.0, qAbs(expected));
}

// The scene file's values at the cells, through GDAL's own reading.
QVector<double> GdalValues(const QString& path, const QList<qint32>& cells, int ncols)
{
    // Stays empty if the file can't be opened or read. The callers compare the size with the
    // number of cells, so such a failure shows up there and not as wrong values.
    QVector<double> out;
    // GDAL opens nothing until its drivers are registered; repeating the call for each file does
    // no harm.
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    if (!ds)
        return out;
    QVector<qint16> all(ds->GetRasterXSize() * ds->GetRasterYSize());
    if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, ds->GetRasterXSize(), ds->GetRasterYSize(), all.data(),
                                       ds->GetRasterXSize(), ds->GetRasterYSize(), GDT_Int16, 0, 0)
        == CE_None) {
        // A cell number is row * ncols + column in the layer's grid, while the buffer is laid out
        // by the raster's own width, so the number is split and put together again. With ncols =
        // 400, cell 805 is row 2, column 5, read at 2 * width + 5. This holds only if grid and
        // raster share their upper left corner.
        for (qint32 c : cells)
            out << all[(c / ncols) * ds->GetRasterXSize() + c % ncols];
    }
    GDALClose(ds);
    return out;
}
} // namespace

// One service and one client serve all the tests, while each test builds its own user, document
// and layer states on the stack, so that no cached image or recorded fetch passes from one test or
// data row to the next.
class TestZNDVILoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadMatchesGdal_data();
    void loadMatchesGdal();
    void unusableImagesAreNamed_data();
    void unusableImagesAreNamed();
    void regionAwayFromTheSceneFetchesNothing();
    void reopenedDocumentKeepsZone();
    void exportMatchesGdal();

private:
    // SceneIDs of the index type in acquisition order, and which one is not in UTM.
    QStringList Scenes(int type, QString* notUtm) const;

    // Declared before the client, so that it's also destroyed after it.
    std::unique_ptr<qmxtest::DataService> m_server;
    std::unique_ptr<DataServiceClient> m_client;
};

void TestZNDVILoad::initTestCase()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    m_server = std::make_unique<qmxtest::DataService>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->Output()));
    // Made last because the endpoint is that of the started service. If the start fails, QVERIFY2
    // has already returned and the client stays null.
    m_client = std::make_unique<DataServiceClient>(m_server->Endpoint());
}

// Qt Test calls this even when initTestCase() gave up early, so the server may still be null. The
// client goes first, while the service it talks to is still running.
void TestZNDVILoad::cleanupTestCase()
{
    m_client.reset();
    if (m_server)
        m_server->Stop();
}

// The callers set up their ServiceUser before asking. The image with coordinate system 3 is left
// out of the returned list and handed back through notUtm, which must not be null and stays
// untouched if there is no such image.
QStringList TestZNDVILoad::Scenes(int type, QString* notUtm) const
{
    QStringList scenes;
    const QStringList rows = XUtility::GetContent(
        QStringLiteral("select SceneID, CoordinateSystemID from Image where ImageTypeID = %1 order by "
                       "AcquisitionDateTime")
            .arg(type),
        2, true);
    for (const QString& row : rows) {
        // Each row holds its two columns separated by a tab; value() gives an empty string for a
        // missing column instead of failing.
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.value(1).trimmed() == QLatin1String("3"))
            *notUtm = f.value(0);
        else
            scenes << f.value(0);
    }
    return scenes;
}

void TestZNDVILoad::loadMatchesGdal_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("first");
    QTest::newRow("NDVI") << 1 << 0;
    // Takes images 12 to 17 of the type in date order, so at least 18 usable ones must exist; the
    // size check in the test catches a shorter list.
    QTest::newRow("EVI, later images") << 10 << 12;
}

void TestZNDVILoad::loadMatchesGdal()
{
    QFETCH(int, type);
    QFETCH(int, first);
    ServiceUser user(m_client.get(), 2);
    Document document;
    GridsState grids;
    Progress progress;
    grids.progress = &progress;
    LandsatState landsat;
    QString notUtm;
    const QStringList scenes = Scenes(type, &notUtm).mid(first, 6);
    QCOMPARE(scenes.size(), 6);

    ZNDVI layer;
    layer.imageTypeId = type;
    layer.region = Region(622000, 4262000, 628000, 4268000);
    layer.sceneIds = scenes;
    layer.referenceSceneId = scenes.first();
    QVERIFY(layer.LoadData());
    QCOMPARE(layer.grid.utmZone, 10);
    // The region's 6 km make only about 200 columns of 30 m, so the cells are numbered in a grid
    // wider than the region. GdalValues() needs this same width to turn a number back into row and
    // column.
    QCOMPARE(layer.grid.nCols, 400);
    // About 200 by 200 cells of 30 m.
    QVERIFY2(qAbs(layer.grid.cells.size() - 40000) < 1000, qPrintable(QString::number(layer.grid.cells.size())));
    // One step and one text for each of the six images, and the progress display is closed again
    // when the load returns.
    QCOMPARE(progress.secondarySteps, 6);
    QCOMPARE(progress.secondaryTexts.size(), 6);
    QVERIFY(!progress.visible);

    QVector<double> sums(layer.grid.cells.size(), 0.0);
    qint64 count = 0;
    const QStringList keys = layer.RasterKeys();
    QCOMPARE(keys.size(), 6);
    int noData = 0;
    for (const QString& scene : scenes) {
        const QVector<double> expected =
            GdalValues(m_server->FilesFolder() + QStringLiteral("/landsat/%1_%2.tif").arg(scene).arg(type),
                       layer.grid.cells, layer.grid.nCols);
        QCOMPARE(expected.size(), layer.grid.cells.size());
        // The SceneID is part of the cache key, so filtering by it must leave exactly one key: no
        // image is missing and none is stored twice.
        const QStringList own = keys.filter(scene);
        QCOMPARE(own.size(), 1);
        QByteArray blob;
        QVERIFY(layer.ReadDocumentBlob(own.first(), blob, ZNDVI::kRasterTable));
        NDVIResult result;
        QVERIFY(result.FromByteArray(blob));
        QCOMPARE(result.sceneId, scene);
        QCOMPARE(result.dataTypeId, 900);
        // The factor is only carried along with the values, not applied to them: the comparison
        // below is with the file's raw integers.
        QCOMPARE(result.scaleFactor, 0.0001);
        QVERIFY(result.acquisitionDate.isValid());
        // Month and day carry no leading zeros: 2 April 2020 appears as _2020_4_2_. The closing
        // underscore keeps day 2 from matching day 20.
        QVERIFY(own.first().contains(QStringLiteral("_%1_%2_%3_")
                                         .arg(result.acquisitionDate.year())
                                         .arg(result.acquisitionDate.month())
                                         .arg(result.acquisitionDate.day())));
        QCOMPARE(result.values.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const double v = expected[i];
            // The limits themselves are valid: 10000 is kept and 10001 is missing. -9999 lies
            // inside the range, so it needs a test of its own.
            const bool missing = v < -10000 || v > 10000 || v == -9999;
            QCOMPARE(result.values.at(i), missing ? ZNDVI::kNoData : v);
            if (!missing) {
                sums[i] += v;
                ++count;
            } else {
                ++noData;
            }
        }
    }
    // The demo's clouds and saturated pixels show up.
    QVERIFY(noData > 0);
    // Counts values over all six images, not cells, so a cell with data in each image adds six.
    QCOMPARE(qint64(layer.grid.count), count);
    // Looks at every 97th cell, some 400 of about 40000. The sums are of whole numbers, which a
    // double holds exactly at this size, so the order of adding doesn't matter.
    for (int i = 0; i < sums.size(); i += 97)
        QCOMPARE(layer.grid.cellSum.at(i), sums[i]);
}

void TestZNDVILoad::unusableImagesAreNamed_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("cacheRefuses");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("some good") << 3 << 0 << false << true;
    // With no good image before it, the failing one also becomes the reference image.
    QTest::newRow("none good") << 0 << 0 << false << false;
    // More images after the failing one than a load fetches ahead.
    QTest::newRow("failing among many") << 2 << 7 << false << true;
    // The service delivers all but one of the UTM images here, yet the load must fail because none
    // of them can be stored.
    QTest::newRow("cache refuses the blobs") << 3 << 2 << true << false;
}

void TestZNDVILoad::unusableImagesAreNamed()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, cacheRefuses);
    QFETCH(bool, loaded);
    ServiceUser user(m_client.get(), 2);
    Document document;
    RefusingRows refusing;
    // Install() returns the rows in use until now, which are kept to be put back after the load.
    XDocumentRows* documentRows = cacheRefuses ? XDocumentRows::Install(&refusing) : nullptr;
    GridsState grids;
    LandsatState landsat;
    qmxtest::MessageCapture messages;
    QString notUtm;
    const QStringList all = Scenes(1, &notUtm);
    QVERIFY(!notUtm.isEmpty());
    // Image 5 is the one made to fail and the later good ones start at 6, hence 6 + after images
    // are needed.
    QVERIFY(all.size() >= 6 + after);
    const QString failing = all.at(5);
    landsat.failing << failing;

    ZNDVI layer;
    layer.region = Region(623000, 4263000, 624000, 4264000);
    const QStringList good = all.mid(0, before) + all.mid(6, after);
    // The image not in UTM goes last; the expected list of names further down relies on this when
    // it cuts off the last entry.
    layer.sceneIds = all.mid(0, before) << failing << all.mid(6, after) << notUtm;
    layer.referenceSceneId = before > 0 ? all.first() : failing;
    const bool result = layer.LoadData();
    // Put back before the results are checked: a failing QCOMPARE returns at once and would leave
    // the installed pointer on a local object that is gone.
    if (cacheRefuses)
        XDocumentRows::Install(documentRows);
    QCOMPARE(result, loaded);
    QCOMPARE(layer.RasterKeys().size(), cacheRefuses ? 0 : good.size());
    // One message names them all, in the order they were chosen.
    QCOMPARE(messages.Messages().size(), 1);
    const QString text = messages.Messages().first().text;
    // An image that was fetched but couldn't be stored is named as not fetched too. With 3 before
    // and 2 after, that makes six names, the failing one among them.
    const QStringList unfetched = cacheRefuses ? QStringList(layer.sceneIds.mid(0, layer.sceneIds.size() - 1))
                                               : QStringList{failing};
    // The line end right after the last name makes sure that no further image is listed.
    QVERIFY2(text.contains(QStringLiteral("Could not be fetched: ") + unfetched.join(QStringLiteral(", ")) + '\n'),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Not given in the UTM system: ") + notUtm), qPrintable(text));
    // Each image is asked for once; the one not in UTM never.
    for (const QString& scene : layer.sceneIds)
        QCOMPARE(landsat.fetched.count(scene), scene == notUtm ? 0 : 1);
}

// A region away from the scene holds none of its cells: nothing is asked
// of the service and no image is reported as not fetched; the load fails,
// for the layer's own message that the area holds no data.
void TestZNDVILoad::regionAwayFromTheSceneFetchesNothing()
{
    ServiceUser user(m_client.get(), 2);
    Document document;
    GridsState grids;
    LandsatState landsat;
    qmxtest::MessageCapture messages;
    QString notUtm;
    const QStringList all = Scenes(1, &notUtm);
    QVERIFY(all.size() >= 3);
    ZNDVI layer;
    // A hundred kilometres east of the scene.
    layer.region = Region(723000, 4263000, 724000, 4264000);
    // The same three images load in the "some good" row above, so only the region can be the
    // reason for the failure here.
    layer.sceneIds = all.mid(0, 3);
    layer.referenceSceneId = all.first();
    QVERIFY(!layer.LoadData());
    QVERIFY(layer.RasterKeys().isEmpty());
    QVERIFY(landsat.fetched.isEmpty());
    QVERIFY2(messages.Texts().isEmpty(), qPrintable(messages.Texts().join('|')));
}

void TestZNDVILoad::reopenedDocumentKeepsZone()
{
    ServiceUser user(m_client.get(), 2);
    Document document;
    GridsState grids;
    LandsatState landsat;
    QString notUtm;
    const QStringList scenes = Scenes(1, &notUtm).mid(0, 2);

    ZNDVI layer;
    layer.region = Region(630000, 4269000, 631500, 4270500);
    layer.sceneIds = scenes;
    layer.referenceSceneId = scenes.first();
    QVERIFY(layer.LoadData());
    QVERIFY(!layer.grid.cells.isEmpty());
    // Taken from the middle of the list, so it's a cell the region really holds.
    const int cell = layer.grid.cells.at(layer.grid.cells.size() / 2);
    const QList<ZPoint2D> corners = layer.CellCorners(cell);
    QCOMPARE(corners.size(), 4);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        layer.Write(out);
    }
    QDataStream in(bytes);
    // Four strings stand at the head of what Write() puts out, and Read() expects the stream to be
    // past them.
    QString skip;
    in >> skip >> skip >> skip >> skip;
    ZNDVI reopened;
    reopened.Read(in);
    QCOMPARE(reopened.grid.utmZone, 10);
    QCOMPARE(reopened.grid.hemisphere, QStringLiteral("N"));
    QCOMPARE(reopened.grid.cells, layer.grid.cells);
    const QList<ZPoint2D> again = reopened.CellCorners(cell);
    QCOMPARE(again.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(std::fabs(again.at(i).x - corners.at(i).x) < 1e-6);
        QVERIFY(std::fabs(again.at(i).y - corners.at(i).y) < 1e-6);
    }
    // A pick at the cell's middle finds that cell.
    int col = -1, row = -1;
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the cell. Had the
    // pick left col and row at -1, the number formed from them would be negative and match no
    // cell.
    QVERIFY(reopened.MapToCell((again.at(0).x + again.at(2).x) / 2, (again.at(0).y + again.at(2).y) / 2, col, row));
    QCOMPARE(row * reopened.grid.nCols + col, cell);
    // The centre lies inside the region.
    const ZPoint2D centre = reopened.CellCentreLonLat(cell);
    QVERIFY(XUtility::IsPointInPolygon(layer.region, centre));
}

void TestZNDVILoad::exportMatchesGdal()
{
    ServiceUser user(m_client.get(), 2);
    Document document;
    GridsState grids;
    LandsatState landsat;
    QString notUtm;
    const QStringList scenes = Scenes(1, &notUtm).mid(0, 4);
    QCOMPARE(scenes.size(), 4);

    ZNDVI layer;
    layer.imageTypeId = 1;
    layer.region = Region(623000, 4263000, 625000, 4265000);
    layer.sceneIds = scenes;
    layer.referenceSceneId = scenes.first();
    QVERIFY(layer.LoadData());
    const QList<qint32>& cells = layer.grid.cells;
    QVERIFY(!cells.isEmpty());

    // What GDAL reads: per cell over all scenes, per scene and per date.
    QVector<double> cellSum(cells.size(), 0.0);
    QVector<int> cellCount(cells.size(), 0);
    QHash<QString, QPair<double, int>> perScene;
    // Images of one date share an entry, and the map keeps its keys in ascending order, which the
    // check of the date section uses.
    QMap<QDate, QPair<double, int>> perDate;
    const QStringList keys = layer.RasterKeys();
    for (const QString& scene : scenes) {
        const QVector<double> values =
            GdalValues(m_server->FilesFolder() + QStringLiteral("/landsat/%1_1.tif").arg(scene), cells, layer.grid.nCols);
        QCOMPARE(values.size(), cells.size());
        QByteArray blob;
        QVERIFY(layer.ReadDocumentBlob(keys.filter(scene).value(0), blob, ZNDVI::kRasterTable));
        // Read only for the acquisition date; the values summed here come from GDAL alone.
        NDVIResult result;
        QVERIFY(result.FromByteArray(blob));
        double total = 0;
        int n = 0;
        for (int i = 0; i < values.size(); ++i) {
            const double v = values[i];
            // The same no-data rule as in loadMatchesGdal(), so missing pixels enter neither the
            // sums nor the counts.
            if (v < -10000 || v > 10000 || v == -9999)
                continue;
            total += v;
            ++n;
            cellSum[i] += v;
            ++cellCount[i];
        }
        perScene[scene] = {total, n};
        perDate[result.acquisitionDate].first += total;
        perDate[result.acquisitionDate].second += n;
    }

    QByteArray text;
    QBuffer out(&text);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(layer.WriteExport(out));
    const QList<QByteArray> lines = text.split('\n');
    // Kept for looking at after a run; nothing is checked on it, and the test goes on if it can't
    // be opened.
    QFile kept(qmxtest::TestOutputDir() + QStringLiteral("/ndvi-demo-export.txt"));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(text);

    const QList<QStringList> images =
        SectionRows(lines, QStringLiteral("[Statistics of Index Values of the Region of Interest by Image]"));
    QCOMPARE(images.size(), scenes.size());
    for (QStringList row : images) {
        // A SceneID of more than 25 characters runs into the date.
        for (const QString& scene : scenes) {
            if (row.value(0).size() > scene.size() && row.value(0).startsWith(scene)) {
                // The rest of the field is inserted as the date before the field is cut to the
                // SceneID, since the cut would lose it. Afterwards the mean is in column 2 and the
                // count in column 4, as in rows with a short SceneID.
                row.insert(1, row.value(0).mid(scene.size()));
                row[0] = scene;
            }
        }
        QVERIFY2(perScene.contains(row.value(0)), qPrintable(row.join(QLatin1Char(' '))));
        const QPair<double, int> gdal = perScene.value(row.value(0));
        QCOMPARE(row.value(4).toInt(), gdal.second);
        // Half a unit of the third decimal, the most that rounding to three decimals can change,
        // plus a little for floating point error.
        QVERIFY2(qAbs(row.value(2).toDouble() - gdal.first / gdal.second) <= 0.0005 + 1e-9,
                 qPrintable(row.join(QLatin1Char(' '))));
    }

    const QList<QStringList> dates =
        SectionRows(lines, QStringLiteral("[Mean Index Values of the Region of Interest by Date]"));
    QList<QDate> shown;
    for (const QStringList& row : dates) {
        const QDate date = QDate::fromString(row.value(0), QStringLiteral("MM/dd/yyyy"));
        QVERIFY2(perDate.contains(date), qPrintable(row.join(QLatin1Char(' '))));
        const QPair<double, int> gdal = perDate.value(date);
        QCOMPARE(row.value(1).toInt(), gdal.second);
        QVERIFY2(Close(row.value(2).toDouble(), gdal.first / gdal.second, 1e-5),
                 qPrintable(row.join(QLatin1Char(' '))));
        shown << date;
    }
    // Compares the whole list, so each date must appear exactly once, in ascending order, with
    // none left out.
    QCOMPARE(shown, perDate.keys());

    // Leads from a cell number to its index in the cell list, which is also its index in cellSum
    // and cellCount.
    QHash<qint32, int> position;
    for (int i = 0; i < cells.size(); ++i)
        position.insert(cells.at(i), i);
    QSet<int> listed;
    for (const QStringList& row : SectionRows(lines, QStringLiteral("[Mean Index Values at Individual Cells]"))) {
        // The export gives the column in field 2 and the row in field 3; together they make the
        // cell number again.
        const qint32 cell = row.value(3).toInt() * layer.grid.nCols + row.value(2).toInt();
        QVERIFY2(position.contains(cell), qPrintable(row.join(QLatin1Char(' '))));
        const int i = position.value(cell);
        // A listed cell must have at least one value, which also keeps the division below from
        // being by zero.
        QVERIFY(cellCount[i] > 0);
        QVERIFY2(Close(row.value(4).toDouble(), cellSum[i] / cellCount[i], 1e-5), qPrintable(row.join(QLatin1Char(' '))));
        listed.insert(i);
    }
    // Every cell with a value is listed once; cells without any are left out.
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(listed.contains(i), cellCount[i] > 0);
}

QMX_TEST_MAIN_CORE(TestZNDVILoad)
#include "tst_zndviload.moc"
