// The aerial-photo visual without a screen, the view given by the test: the
// middle-out order of requests, the needed tiles and the pruning against a
// test of every tile of the level and of the pyramid, requests ending when
// the stop flag is set mid-level, the background rule, level -1, the count-
// down of CreateVObject, the store's level-0 tiles with the progress bar,
// and the tile visual's quad: flat in map coordinates (system 2), else
// subdivided and converted, none when the last point does not convert.
#include "aerialfixture.h"

#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "service/aerialphotodata.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>

namespace {
constexpr int kMapSystem = 6;  // map coordinates in the tests' lookup
constexpr int kFlatSystem = 2; // drawn as flat quads

// Builds the record from the lower left corner and a size, so XUR and YUR are derived. The level
// table must be filled before the record is returned, because the tests index firstTileOfLevel
// straight away.
AerialPhotoData Photo(double x, double y, double w, double h, int levels, int background = 1,
                      int system = kMapSystem)
{
    AerialPhotoData p;
    p.Name = QStringLiteral("Test photo");
    p.Path = QStringLiteral("aerials/testphoto.ecw");
    p.BaseName = QStringLiteral("testphoto");
    p.UID = QStringLiteral("uid-test");
    p.XLL = x;
    p.YLL = y;
    p.XUR = x + w;
    p.YUR = y + h;
    p.NumberOfResolutionLevels = levels;
    p.IsBackground = background;
    p.CoordinateSystemId = system;
    p.Layer = 1000;
    p.GetNumberofResolutionLevels();
    return p;
}

// The Part's walk: every tile of the level.
QVector<int> EveryTileOfLevel(const ZTiledMapData& data, int level, double x0, double y0, double x1, double y1)
{
    // GetTileGrid runs on a copy, so the photograph under test stays as the test made it.
    AerialPhotoData grid = *data.Photo();
    const int count = grid.GetTileGrid(level);
    // Tile numbers run on from level to level instead of starting again at 0. In the 1000 x 500
    // photograph with three levels, level 0 holds tiles 0 to 17 and level 1 starts at 18.
    const int first = grid.firstTileOfLevel.at(level);
    QVector<int> met;
    for (int t = first; t < first + count; ++t)
        if (data.TileIntersects(level, t, x0, y0, x1, y1))
            met << t;
    return met;
}

// The Part's pruning walk: every tile of every level from the first, those
// held that miss the rectangle.
QVector<int> EveryTileOfPyramid(const ZTiledMapData& data, int firstLevel, const QSet<int>& held, double x0, double y0,
                                double x1, double y1)
{
    QVector<int> outside;
    const AerialPhotoData& photo = *data.Photo();
    // firstTileOfLevel has one entry more than there are levels, the last being the total number
    // of tiles. Stopping at size() - 1 keeps the level + 1 below inside the list.
    for (int level = firstLevel; level < photo.firstTileOfLevel.size() - 1; ++level) {
        for (int t = photo.firstTileOfLevel.at(level); t < photo.firstTileOfLevel.at(level + 1); ++t)
            if (held.contains(t) && !data.TileIntersects(level, t, x0, y0, x1, y1))
                outside << t;
    }
    return outside;
}

// A rectangle somewhere around the photograph, sometimes on its tile edges.
void RandomRect(QRandomGenerator& rng, const AerialPhotoData& p, int level, double r[4])
{
    // Works on a copy for the call of GetTileGrid, since the photograph comes in as const.
    AerialPhotoData grid = p;
    int columns = 0, rows = 0;
    grid.GetTileGrid(level, &columns, &rows);
    const double w = p.XUR - p.XLL, h = p.YUR - p.YLL;
    for (int k = 0; k < 2; ++k) {
        // Each corner has a chance of one in three to lie exactly on tile edges, where a wrong
        // comparison or rounding would show. Both corners can take the same edge, which gives a
        // rectangle without width or height.
        const bool onEdge = rng.bounded(3) == 0;
        // Off the edges the fraction runs from -0.2 to 1.2, so a corner can fall outside the
        // photograph on either side.
        const double fx = onEdge ? double(rng.bounded(columns + 1)) / columns : rng.generateDouble() * 1.4 - 0.2;
        const double fy = onEdge ? double(rng.bounded(rows + 1)) / rows : rng.generateDouble() * 1.4 - 0.2;
        r[k * 2] = onEdge ? p.XLL + (fx * columns) * (w / columns) : p.XLL + fx * w;
        // Rows are counted down from YUR, so an edge is reached by subtracting whole tile heights
        // from the top. With 6 rows and fy = 1/3 the corner lies 4 tile heights below YUR.
        r[k * 2 + 1] = onEdge ? p.YUR - (rows - fy * rows) * (h / rows) : p.YLL + fy * h;
    }
    // The two corners are drawn independently; the swaps bring them into the order xmin, ymin,
    // xmax, ymax.
    if (r[0] > r[2])
        std::swap(r[0], r[2]);
    if (r[1] > r[3])
        std::swap(r[1], r[3]);
}

// A state that sets the stop flag once a number of tiles were looked for in
// the store (each request looks once).
class StoppingState : public aerialtest::State
{
public:
    // Serves as the counting point because each request asks for the path once. The path is
    // returned even by the call that sets the flag, so that request has to notice the flag itself.
    QString AerialTileStorePath() const override
    {
        // A negative stopAfter ends the condition early, so reads stays 0 and the flag is never
        // set. With stopAfter 4 the fifth lookup sets it, with 0 the first one does.
        if (stopAfter >= 0 && ++reads > stopAfter)
            const_cast<StoppingState*>(this)->stop = true;
        return storePath;
    }
    int stopAfter = -1;
    mutable int reads = 0;
};
} // namespace

// The state is renewed before each data row, while the folder and the store counter last for the
// whole run. Most tests compare the visual with a slow walk over tile numbers or with counts
// worked out by hand.
class TestVTiledMap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void middleOutOrder_data();
    void middleOutOrder();
    void neededTilesAsEveryTileOfTheLevel_data();
    void neededTilesAsEveryTileOfTheLevel();
    void pruningAsEveryTileOfThePyramid_data();
    void pruningAsEveryTileOfThePyramid();
    void requestsEndWhenStopped_data();
    void requestsEndWhenStopped();
    void backgroundKeepsLevelZero_data();
    void backgroundKeepsLevelZero();
    void tooSmallRemovesEveryTile();
    void createCountsDownInEveryCase();
    void storeLevelZeroWithProgress_data();
    void storeLevelZeroWithProgress();
    void tileQuad_data();
    void tileQuad();

private:
    // A store holding every tile of the levels, each of one colour.
    QString StoreOf(const AerialPhotoData& photo, const QList<int>& levels);

    QTemporaryDir m_dir;
    std::unique_ptr<StoppingState> m_state;
    // Counts over all tests and data rows, so that no two stores share a file name in m_dir.
    int m_stores = 0;
};

// Only these two systems are put into the lookup; tileQuad relies on 99 being absent from it.
void TestVTiledMap::initTestCase()
{
    aerialtest::MapCoordinateSystems({kMapSystem, kFlatSystem});
}

void TestVTiledMap::cleanupTestCase()
{
    m_state.reset();
    aerialtest::MapCoordinateSystems({});
}

void TestVTiledMap::init()
{
    // Destroys the old state before the new one is constructed. The assignment alone would do it
    // in the opposite order.
    m_state.reset();
    m_state = std::make_unique<StoppingState>();
    // No test writes a file of this name, so a test that needs tiles must set its own store path.
    m_state->storePath = m_dir.filePath(QStringLiteral("none.db"));
}

// Returns an empty string when the store can't be written. The row keys carry the level and the
// running tile number, so the first tile of level 1 in the 1000 x 500 photograph is
// testphoto_1_18.
QString TestVTiledMap::StoreOf(const AerialPhotoData& photo, const QList<int>& levels)
{
    QList<QPair<QString, QByteArray>> rows;
    const QByteArray png = aerialtest::Png(8, qRgb(200, 40, 40));
    for (int level : levels)
        for (int t = photo.firstTileOfLevel.at(level); t < photo.firstTileOfLevel.at(level + 1); ++t)
            rows << qMakePair(QStringLiteral("%1_%2_%3").arg(photo.BaseName).arg(level).arg(t), png);
    const QString path = m_dir.filePath(QStringLiteral("store%1.db").arg(++m_stores));
    return aerialtest::WriteStore(path, rows) ? path : QString();
}

void TestVTiledMap::middleOutOrder_data()
{
    QTest::addColumn<int>("count");
    for (int n : {0, 1, 2, 3, 9, 10, 17, 64})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestVTiledMap::middleOutOrder()
{
    QFETCH(int, count);
    QVector<int> tiles;
    // Values in steps of 3 from 100 can't be mistaken for indexes, so an order of positions
    // instead of tile numbers would fail.
    for (int i = 0; i < count; ++i)
        tiles << 100 + 3 * i;
    // Each time the middle one (index size / 2) of those left.
    QVector<int> expected, left = tiles;
    // The slow but plain form of the rule. With ten tiles it takes index 5, then index 4 of the
    // nine left, then index 4 of the eight left, which is the original a[6].
    while (!left.isEmpty())
        expected << left.takeAt(left.size() / 2);
    QCOMPARE(VTiledMap::MiddleOut(tiles), expected);
    // The order written out by hand, independent of the loop above.
    if (count == 10) {
        const QVector<int> a = tiles;
        QCOMPARE(VTiledMap::MiddleOut(tiles),
                 (QVector<int>{a[5], a[4], a[6], a[3], a[7], a[2], a[8], a[1], a[9], a[0]}));
    }
}

void TestVTiledMap::neededTilesAsEveryTileOfTheLevel_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("levels");
    QTest::newRow("1000 x 500") << 5000.0 << 5000.0 << 1000.0 << 500.0 << 4;
    // Large coordinates with fractions make the tile edges inexact in floating point, so both ways
    // of finding tiles must round alike.
    QTest::newRow("uneven, far from 0") << -13588123.456 << 4512987.25 << 12345.678 << 9876.5 << 5;
    QTest::newRow("tall") << 0.0 << 0.0 << 30.0 << 1000.0 << 4;
}

void TestVTiledMap::neededTilesAsEveryTileOfTheLevel()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, levels);
    AerialPhotoData photo = Photo(x, y, w, h, levels);
    ZTiledMapData data(&photo);
    // A fixed seed gives the same rectangles in every run, so a failure can be repeated.
    QRandomGenerator rng(116);
    int nonEmpty = 0;
    for (int level = 0; level < levels; ++level) {
        const VTiledMap::LevelGrid grid = VTiledMap::GridOf(photo, level);
        QVERIFY(grid.IsValid());
        for (int k = 0; k < 300; ++k) {
            double r[4];
            RandomRect(rng, photo, level, r);
            QVector<int> met;
            // The result must be true for each rectangle, including those that miss the photograph
            // and leave met empty.
            QVERIFY(VTiledMap::TilesMeeting(grid, r[0], r[1], r[2], r[3], &met));
            const QVector<int> expected = EveryTileOfLevel(data, level, r[0], r[1], r[2], r[3]);
            // Compares the lists with their order: the tiles must come in ascending number, as the
            // full walk finds them.
            QVERIFY2(met == expected, qPrintable(QStringLiteral("level %1, view %2 %3 %4 %5: %6 tiles, expected %7")
                                                     .arg(level)
                                                     .arg(r[0], 0, 'f', 6)
                                                     .arg(r[1], 0, 'f', 6)
                                                     .arg(r[2], 0, 'f', 6)
                                                     .arg(r[3], 0, 'f', 6)
                                                     .arg(met.size())
                                                     .arg(expected.size())));
            nonEmpty += expected.isEmpty() ? 0 : 1;
        }
    }
    // The views met tiles, not only missed the photograph.
    QVERIFY(nonEmpty > 100 * levels);
}

void TestVTiledMap::pruningAsEveryTileOfThePyramid_data()
{
    QTest::addColumn<int>("firstLevel");
    // Starting at level 1 leaves the coarsest tiles out of the pruning, even when they are held
    // and lie outside the rectangle.
    QTest::newRow("background") << 1;
    QTest::newRow("not background") << 0;
}

void TestVTiledMap::pruningAsEveryTileOfThePyramid()
{
    QFETCH(int, firstLevel);
    AerialPhotoData photo = Photo(-13588123.456, 4512987.25, 12345.678, 9876.5, 4);
    ZTiledMapData data(&photo);
    QRandomGenerator rng(115);
    const int total = photo.firstTileOfLevel.last();
    for (int k = 0; k < 200; ++k) {
        QSet<int> held;
        // Repeated numbers collapse in the set, so n is only an upper limit of the tiles held.
        const int n = int(rng.bounded(total / 2));
        for (int i = 0; i < n; ++i)
            held.insert(int(rng.bounded(total)));
        double r[4];
        RandomRect(rng, photo, int(rng.bounded(4)), r);
        // The set hands over its tiles in no fixed order, yet the result must be ascending to
        // equal the walk over the pyramid.
        const QVector<int> outside =
            VTiledMap::TilesOutside(photo, firstLevel, QVector<int>(held.begin(), held.end()), r[0], r[1], r[2], r[3]);
        QCOMPARE(outside, EveryTileOfPyramid(data, firstLevel, held, r[0], r[1], r[2], r[3]));
    }
}

void TestVTiledMap::requestsEndWhenStopped_data()
{
    QTest::addColumn<int>("stopAfter");
    QTest::newRow("never") << -1;
    QTest::newRow("before the first") << 0;
    QTest::newRow("mid-level") << 4;
}

void TestVTiledMap::requestsEndWhenStopped()
{
    QFETCH(int, stopAfter);
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3);
    // Only level 1 is stored, so the visuals counted below can come from no other level.
    m_state->storePath = StoreOf(photo, {1});
    QVERIFY(!m_state->storePath.isEmpty());
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    // Level 1: 6 rows of 12 tiles, each 1000/12 wide; the view meets rows 1
    // and 2, columns 2 to 6.
    const double tw = 1000.0 / 12, th = 500.0 / 6;
    m_state->SetView(5000 + 2.5 * tw, 5500 - 2.5 * th, 5000 + 6.5 * tw, 5500 - 1.5 * th);
    QVector<int> needed;
    VTiledMap::TilesMeeting(VTiledMap::GridOf(photo, 1), m_state->view[0], m_state->view[1], m_state->view[2],
                            m_state->view[3], &needed);
    // Two rows of five columns; this also guards the hand-made view against a change of the grid.
    QCOMPARE(needed.size(), 10);
    // Set just before the requests, so that the count starts with them.
    m_state->stopAfter = stopAfter;
    tiles.ShowLevelTiles(1, true);
    const QVector<int> order = VTiledMap::MiddleOut(needed);
    // The tiles requested before the flag was set. For 4 these are positions 5, 4, 6 and 3 of the
    // needed tiles, numbers 44, 36, 45 and 35, which sort to 35, 36, 44, 45.
    QVector<int> drawn = order.mid(0, stopAfter < 0 ? order.size() : stopAfter);
    std::sort(drawn.begin(), drawn.end());
    QCOMPARE(tiles.TileVisualNumbers(), drawn);
    // No request once the flag was found set.
    QCOMPARE(m_state->reads, stopAfter < 0 ? 0 : qMin(stopAfter + 1, order.size()));
    // A stopped pass must leave no request counted as pending, including those it never made.
    QCOMPARE(data.Pending(), 0);
}

void TestVTiledMap::backgroundKeepsLevelZero_data()
{
    QTest::addColumn<int>("background");
    QTest::newRow("background") << 1;
    QTest::newRow("not background") << 0;
}

void TestVTiledMap::backgroundKeepsLevelZero()
{
    QFETCH(int, background);
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3, background);
    m_state->storePath = StoreOf(photo, {0, 1});
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    QVERIFY(tiles.BuildFromStore());
    // Level 1 is in the store too, but building from the store draws only the 18 tiles of level 0.
    QCOMPARE(tiles.TileVisualCount(), 18);
    m_state->SetView(5000, 5000, 5500, 5250);
    tiles.ShowLevelTiles(1, true);
    // Taken from the full walk because the view's borders may fall on tile edges, which makes a
    // count by hand easy to get wrong.
    const int shown = 18 + EveryTileOfLevel(data, 1, 5000, 5000, 5500, 5250).size();
    QCOMPARE(tiles.TileVisualCount(), shown);
    // Panned by half a view: tiles of both levels beyond the widened view go.
    m_state->SetView(5250, 5000, 5750, 5250);
    tiles.RemoveTilesOutsideView();
    const QVector<int> kept = tiles.TileVisualNumbers();
    QVector<int> expected;
    double x0 = 5250, y0 = 5000, x1 = 5750, y1 = 5250;
    // Widens the four values in place, so the expected tiles are tested against the same margins
    // as the pruning.
    VTiledMap::WidenForPruning(x0, y0, x1, y1);
    // The huge rectangle yields all tiles of level 0, and the second walk those of level 1 drawn
    // for the first view. Together they are what was held before the pan.
    for (int t : QVector<int>(EveryTileOfLevel(data, 0, -1e9, -1e9, 1e9, 1e9)) + EveryTileOfLevel(data, 1, 5000, 5000, 5500, 5250))
        if ((background && t < 18) || data.TileIntersects(t < 18 ? 0 : 1, t, x0, y0, x1, y1))
            expected << t;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(kept, expected);
    // Makes sure that the pan did remove something; otherwise equal lists would prove little.
    QVERIFY(kept.size() < shown);
    // Panned away: a background photograph keeps its coarsest tiles only.
    m_state->SetView(9000, 9000, 9500, 9250);
    tiles.RemoveTilesOutsideView();
    QCOMPARE(tiles.TileVisualCount(), background ? 18 : 0);
    // The tile images must go along with their visuals, not just leave the canvas.
    QCOMPARE(data.TileCount(), background ? 18 : 0);
}

void TestVTiledMap::tooSmallRemovesEveryTile()
{
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3);
    m_state->storePath = StoreOf(photo, {0});
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    m_state->SetView(5000, 5000, 5500, 5250);
    // The first view has a usable level, so the -1 further down comes from the change of view
    // alone.
    QVERIFY(data.LevelForView() >= 0);
    QVERIFY(tiles.BuildFromStore());
    QCOMPARE(tiles.TileVisualCount(), 18);
    // A view 41 times the photograph's area.
    const double side = std::sqrt(41.0 * 1000 * 500);
    m_state->SetView(5000, 5000, 5000 + side, 5000 + side);
    QCOMPARE(data.LevelForView(), -1);
    tiles.UpdateTilesForView();
    // The photograph is a background one by Photo's default, so level -1 removes even the coarsest
    // tiles that pruning would keep.
    QCOMPARE(tiles.TileVisualCount(), 0);
    QCOMPARE(data.TileCount(), 0);
}

void TestVTiledMap::createCountsDownInEveryCase()
{
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3);
    m_state->storePath = StoreOf(photo, {0});
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    // Three are pending for the first three calls, which must each take one off whether or not a
    // tile is drawn.
    data.AddPending(3);
    tiles.CreateVObject(5); // not held
    QCOMPARE(data.Pending(), 2);
    QCOMPARE(tiles.TileVisualCount(), 0);
    // Puts the tile's image into the data without drawing it or changing the pending count.
    QVERIFY(data.LoadTileFromStore(5, 0));
    m_state->stop = true;
    tiles.CreateVObject(5); // held, but stopped
    QCOMPARE(data.Pending(), 1);
    QCOMPARE(tiles.TileVisualCount(), 0);
    m_state->stop = false;
    tiles.CreateVObject(5);
    QCOMPARE(data.Pending(), 0);
    QVERIFY(tiles.TileVisual(5));
    tiles.CreateVObject(5); // never below 0
    QCOMPARE(data.Pending(), 0);
    // The repeated call must not add a second visual for the same tile.
    QCOMPARE(tiles.TileVisualCount(), 1);
    // Off the map, the tile still held.
    data.AddPending(2);
    tiles.RemoveAllTileActors();
    QCOMPARE(tiles.TileVisualCount(), 0);
    QCOMPARE(tiles.GetCollection(0)->GetNumberOfItems(), 0);
    QCOMPARE(data.Pending(), 0);
    QCOMPARE(data.TileCount(), 1);
}

void TestVTiledMap::storeLevelZeroWithProgress_data()
{
    QTest::addColumn<bool>("progress");
    QTest::newRow("progress on") << true;
    QTest::newRow("progress off") << false;
}

void TestVTiledMap::storeLevelZeroWithProgress()
{
    QFETCH(bool, progress);
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3);
    // Only some level-0 tiles in the store.
    QList<QPair<QString, QByteArray>> rows;
    // The first, one middle and the last of the 18 tiles, so gaps in the store must neither end
    // the loop early nor shift the numbers.
    for (int t : {0, 7, 17})
        rows << qMakePair(QStringLiteral("testphoto_0_%1").arg(t), aerialtest::Png(8, qRgb(10, 200, 10)));
    m_state->storePath = m_dir.filePath(QStringLiteral("some%1.db").arg(++m_stores));
    QVERIFY(aerialtest::WriteStore(m_state->storePath, rows));
    ZTiledMapData data(&photo);
    VTiledMap tiles(&data);
    tiles.SetProgressFlag(progress);
    QVERIFY(tiles.BuildFromStore());
    QCOMPARE(tiles.TileVisualNumbers(), (QVector<int>{0, 7, 17}));
    QCOMPARE(tiles.GetCollection(0)->GetNumberOfItems(), 3);
    // The bar advances for each of the 18 tiles of the level, not only for the 3 found in the
    // store.
    QCOMPARE(m_state->progressSteps, progress ? 18 : 0);
}

void TestVTiledMap::tileQuad_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("actor");
    QTest::newRow("map coordinates: flat quad") << kFlatSystem << 4 << true;
    // A grid of 9 x 9 points makes 81, and its 8 x 8 cells of two triangles each make 128
    // polygons.
    QTest::newRow("own system: subdivided") << kMapSystem << 81 << true;
    QTest::newRow("does not convert: no actor") << 99 << 0 << false;
}

void TestVTiledMap::tileQuad()
{
    QFETCH(int, system);
    QFETCH(int, points);
    QFETCH(bool, actor);
    AerialPhotoData photo = Photo(5000, 5000, 1000, 500, 3, 1, system);
    // Differs from the layer Photo sets, so the height checked below must come from this record.
    photo.Layer = 1200;
    // Level 1 starts at tile 18 and has 12 columns, so 13 further on is one full row and one
    // column.
    ZMapTile tile(&photo, 18 + 13, 1); // level 1: row 1, column 1
    QVERIFY(tile.SetImage(aerialtest::Png(16, qRgb(1, 2, 3))));
    VMapTile visual(&tile, &photo);
    QCOMPARE(visual.Create(false, 0), actor);
    QCOMPARE(visual.GetCollection(0)->GetNumberOfItems(), actor ? 1 : 0);
    if (!actor)
        return;
    QVERIFY(!visual.Actor()->GetPickable());
    vtkPolyData* surface = visual.Surface();
    QCOMPARE(int(surface->GetNumberOfPoints()), points);
    QCOMPARE(int(surface->GetNumberOfPolys()), points == 4 ? 2 : 128);
    double bounds[6];
    surface->GetBounds(bounds);
    const double tw = 1000.0 / 12, th = 500.0 / 6;
    // Compared as floats, because VTK points are stored in single precision by default and the
    // bounds carry that rounding.
    QCOMPARE(float(bounds[0]), float(5000 + tw));
    QCOMPARE(float(bounds[1]), float(5000 + 2 * tw));
    // Row 1 is the second from the top, so the tile reaches from one to two tile heights below
    // 5500.
    QCOMPARE(float(bounds[2]), float(5500 - 2 * th));
    QCOMPARE(float(bounds[3]), float(5500 - th));
    // The height rises by 20 for the level and falls by 20 for each layer number, here 20 - 24000
    // = -23980.
    QCOMPARE(bounds[4], 20.0 * 1 - 20.0 * 1200);
    // The texture frame 1/850 of the tile outside it: the corner's
    // coordinates just inside 0.
    vtkDataArray* uv = surface->GetPointData()->GetTCoords();
    QVERIFY(uv);
    // Starts at the upper end of the texture range, so that the loop can only lower it.
    double low[2] = {1, 1};
    for (vtkIdType i = 0; i < uv->GetNumberOfTuples(); ++i) {
        low[0] = std::min(low[0], uv->GetComponent(i, 0));
        low[1] = std::min(low[1], uv->GetComponent(i, 1));
    }
    // With a frame on both sides the texture spans 1 + 2/850 of the tile, so the corner lies at
    // 1/852, about 0.00117. The tolerance of 0.0001 is small enough to fail a quad drawn without
    // the frame, whose corner would be at 0.
    const double inset = (1.0 / 850) / (1 + 2.0 / 850);
    QVERIFY2(std::fabs(low[0] - inset) < 1e-4 && std::fabs(low[1] - inset) < 1e-4,
             qPrintable(QStringLiteral("%1 %2").arg(low[0]).arg(low[1])));
}

QTEST_MAIN(TestVTiledMap)
#include "tst_vtiledmap.moc"
