// The web-tile base map's data object without a network: template forms,
// tile numbering both ways, quadkeys, tile URLs, the zoom choice, the tile
// test, the tile store with its offline ancestor lookup, the memory cache
// and the document record of every version.
#include "basemapsfixture.h"
#include "qmxtest.h"

#include "layers/basemaps/osmtile.h"

#include <vtkImageData.h>
#include "layers/basemaps/zosm.h"
#include "service/osmdata.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QtTest>

#include <functional>

namespace {
// Encodes a small image of one colour. PNG loses nothing, so a test can tell which tile came back
// by comparing pixel (0, 0) with the colour it put in.
QByteArray Png(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString kListedUid = QStringLiteral("7D1C0E52-AAAA-4BBB-8CCC-000000000001");

// A record of the given version written field by field: the texts after
// the kind key, then what fields() writes, then a base block.
QByteArray Record(const QString& version, const std::function<void(QDataStream&)>& fields, int cutBytes = 0)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The kind key is left out because ReadRecord() starts behind it: whoever reads a document
    // takes the key off first to find the right reader. The version is the fourth text and decides
    // which fields follow.
    out << QStringLiteral("Old Streets") << QStringLiteral("Base Map") << QString() << version;
    fields(out);
    // 42 differs from ListedMap()'s opacity of 70, so a reader that skips the base block or takes
    // the opacity from the list is noticed.
    ZObjectData base;
    base.opacity = 42.0;
    base.Write(out);
    // Cuts from the end, so a small number of bytes falls into the base block, which is written
    // last. With 0 the record stays whole.
    return cutBytes > 0 ? bytes.left(bytes.size() - cutBytes) : bytes;
}
} // namespace

// The tests call ZOSM directly and need no tree or pane. Those that touch the store or the
// project's list first make a basemapstest::State, which the map consults; its store pointer is
// borrowed from a TileStore that the test keeps alive.
class TestZOSM : public QObject
{
    Q_OBJECT
private slots:
    void templatesNormalize_data();
    void templatesNormalize();
    void tilesNumber_data();
    void tilesNumber();
    void quadKeys_data();
    void quadKeys();
    void tileUrlFillsTemplate();
    void zoomChoice_data();
    void zoomChoice();
    void updateZoomLevelReportsChange();
    void tileIntersects_data();
    void tileIntersects();
    void tileExtentInMapCoordinates();

    void projectMapStoresServerBytes();
    void customMapNeverUsesStore();
    void offlineLookupWalksUp_data();
    void offlineLookupWalksUp();
    void memoryCacheKeepsFiftyRecentlyUsed();

    void recordWritesFieldByField();
    void recordsRead_data();
    void recordsRead();
    void shortRecordIsRefused_data();
    void shortRecordIsRefused();

private:
    OSMData ListedMap() const;
};

// The project's entry for kListedUid. Its values differ from those in the written records, for
// example zoom 2 to 15 against 4 to 12, so a test can tell whether a value came from the list or
// from the record. The template is in bracket form so that normalising shows.
OSMData TestZOSM::ListedMap() const
{
    OSMData map;
    map.name = QStringLiteral("Streets");
    map.uid = kListedUid;
    map.URL = QStringLiteral("http://list.example/[Z]/[X]/[Y].png");
    map.comments = QStringLiteral("list credits");
    map.minZoomLevel = 2;
    map.maxZoomLevel = 15;
    map.Layer = 1300;
    map.Opacity = 70;
    return map;
}

void TestZOSM::templatesNormalize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("braces upper, bracket lower") << "http://a/{Z}/{X}/[y].png" << "http://a/{z}/{x}/{y}.png";
    QTest::newRow("percent lower") << "http://a/%z/%x/%y.png" << "http://a/{z}/{x}/{y}.png";
    QTest::newRow("percent upper") << "http://a/%Z/%X/%Y" << "http://a/{z}/{x}/{y}";
    QTest::newRow("brackets upper") << "http://a/[Z]/[X]/[Y]" << "http://a/{z}/{x}/{y}";
    QTest::newRow("quadkey forms") << "http://a/%k/[K]/{K}/[k]/%K" << "http://a/{k}/{k}/{k}/{k}/{k}";
    // A placeholder counts only if its opening and closing signs belong together; a brace closed
    // by a bracket stays as text.
    QTest::newRow("mixed form left alone") << "http://a/{x]/[x}" << "http://a/{x]/[x}";
    QTest::newRow("braced lower untouched") << "http://a/{z}/{x}/{y}/{k}" << "http://a/{z}/{x}/{y}/{k}";
    // Only the letters x, y, z and k are placeholders. Others must pass unchanged, since a percent
    // sign or bracket may be a plain part of an address.
    QTest::newRow("other letters untouched") << "http://a/%w/{W}/[q]" << "http://a/%w/{W}/[q]";
}

void TestZOSM::templatesNormalize()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(ZOSM::NormalizeTemplate(text), normalized);
    // A record's template is normalised (and simplified) when the map is made.
    OSMData record;
    // The added blanks show that the constructor trims the text as well, so both ways must end in
    // the same template.
    record.URL = QStringLiteral("  ") + text + QStringLiteral(" ");
    ZOSM map(&record);
    QCOMPARE(map.urlTemplate, normalized);
}

void TestZOSM::tilesNumber_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("west");
    QTest::addColumn<double>("north");
    // Column: (-117.65 + 180) / 360 * 1024 = 177.35, cut to 177. Its west edge is 177 / 1024 * 360
    // - 180 = -117.7734375, a little west of the point asked for.
    QTest::newRow("Chino Basin z10") << -117.65 << 34.0 << 10 << 177 << 409 << -117.7734375 << 34.016241889667015;
    QTest::newRow("origin z1") << 0.0 << 0.0 << 1 << 1 << 1 << 0.0 << 0.0;
    // At zoom 0 one tile holds the world; its north edge is the latitude where the square Web
    // Mercator map ends, not 90 degrees.
    QTest::newRow("world z0") << -180.0 << 60.0 << 0 << 0 << 0 << -180.0 << 85.0511287798066;
    // 360 / 360 * 8 = 8 is one past the last column, 7. The number is passed on as it is, so a
    // caller must be ready for a column that does not exist.
    QTest::newRow("180 degrees, no clamp") << 180.0 << -10.0 << 3 << 8 << 4 << 180.0 << 0.0;
}

void TestZOSM::tilesNumber()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(int, zoom);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(double, west);
    QFETCH(double, north);
    ZOSM map;
    QCOMPARE(map.LongitudeToTileX(longitude, zoom), x);
    QCOMPARE(map.LatitudeToTileY(latitude, zoom), y);
    // Going back from a tile number gives the tile's north-west corner, not the point that was put
    // in, so the edges have columns of their own.
    QVERIFY(qAbs(map.TileXToLongitude(x, zoom) - west) < 1e-9);
    QVERIFY(qAbs(map.TileYToLatitude(y, zoom) - north) < 1e-9);
    if (x >= (1 << zoom))
        return; // past the last column: no quadkey names it
    const QString key = ZOSM::TileToQuadKey(x, y, zoom);
    QCOMPARE(key.size(), zoom);
    // Starts from -1, which is no valid tile number, so an output that is never written cannot
    // pass for a 0.
    int bx = -1, by = -1, bz = -1;
    ZOSM::QuadKeyToTile(key, &bx, &by, &bz);
    QCOMPARE(bx, x);
    QCOMPARE(by, y);
    QCOMPARE(bz, zoom);
}

void TestZOSM::quadKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("roundTrip");
    // Each digit is the x bit plus twice the y bit, highest level first. For 2, 1, 3 the x bits
    // are 0, 1, 1 = 3 and the y bits 1, 0, 1 = 5; the three digits give zoom 3.
    QTest::newRow("213") << "213" << 3 << 5 << 3 << true;
    QTest::newRow("zoom 0") << "" << 0 << 0 << 0 << true;
    QTest::newRow("3 at zoom 1") << "3" << 1 << 1 << 1 << true;
    // Read as "201", which gives x = 1 and y = 4. The way back yields "201" and not "2a1", so the
    // round trip is left out for this row.
    QTest::newRow("a reads as 0") << "2a1" << 1 << 4 << 3 << false;
    QTest::newRow("201") << "201" << 1 << 4 << 3 << true;
}

void TestZOSM::quadKeys()
{
    QFETCH(QString, key);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, zoom);
    QFETCH(bool, roundTrip);
    int dx = -1, dy = -1, dz = -1;
    ZOSM::QuadKeyToTile(key, &dx, &dy, &dz);
    QCOMPARE(dx, x);
    QCOMPARE(dy, y);
    QCOMPARE(dz, zoom);
    if (roundTrip)
        QCOMPARE(ZOSM::TileToQuadKey(x, y, zoom), key);
}

// Mixes the placeholder forms and uses {k} and {x} more than once: every occurrence has to be
// filled, not just the first. The arguments are x, y and zoom, and tile (3, 5) at zoom 3 has the
// quadkey 213.
void TestZOSM::tileUrlFillsTemplate()
{
    OSMData record;
    record.URL = QStringLiteral("http://t.example/%Z/[x]/{Y}.png?k={k}&again={k}&x={x}");
    ZOSM map(&record);
    QCOMPARE(map.GetTileUrl(3, 5, 3), QStringLiteral("http://t.example/3/3/5.png?k=213&again=213&x=3"));
}

void TestZOSM::zoomChoice_data()
{
    QTest::addColumn<int>("minZoom");
    QTest::addColumn<int>("maxZoom");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("mapUnits");
    QTest::addColumn<int>("chosen");
    // With an inverted range there is no level to search, and the minimum is the answer.
    QTest::newRow("maximum below minimum") << 3 << 2 << 1000 << 10000.0 << 3;
    // Level 14 covers 160000 / 2^14 * 1150 = 11230.5 units, enough for 10 000, while level 15
    // covers 5615.2 and falls short. The deepest level that still covers the view is taken.
    QTest::newRow("1000 px over 10 000 units") << 0 << 18 << 1000 << 10000.0 << 14;
    // No level of the range covers a view this wide, so the choice falls back to the minimum. The
    // next row is the opposite case, where the maximum is the limit.
    QTest::newRow("very large view") << 4 << 18 << 1000 << 1e12 << 4;
    QTest::newRow("very small view") << 0 << 18 << 1000 << 1.0 << 18;
    // 160000 / 2^15 * 1150 = 5615.2: level 15 qualifies just above it.
    QTest::newRow("just below level 15's width") << 0 << 18 << 1000 << 5615.0 << 15;
    QTest::newRow("just above level 15's width") << 0 << 18 << 1000 << 5616.0 << 14;
}

void TestZOSM::zoomChoice()
{
    QFETCH(int, minZoom);
    QFETCH(int, maxZoom);
    QFETCH(int, pixels);
    QFETCH(double, mapUnits);
    QFETCH(int, chosen);
    QCOMPARE(ZOSM::ChooseZoomLevel(minZoom, maxZoom, pixels, mapUnits), chosen);
}

// The return value tells whether the level differs from the last one, so a repeated call with the
// same view gives false. Until a view is known the level stays at -1.
void TestZOSM::updateZoomLevelReportsChange()
{
    basemapstest::State state;
    ZOSM map;
    QVERIFY(!map.UpdateZoomLevel()); // no view: nothing chosen
    QCOMPARE(map.currentZoomLevel, -1);
    state.viewPixels = 1000;
    state.viewMapUnits = 10000;
    QVERIFY(map.UpdateZoomLevel());
    QCOMPARE(map.currentZoomLevel, 14);
    QVERIFY(!map.UpdateZoomLevel());
    state.viewMapUnits = 20000;
    // Twice the width costs one level: level 14 covers 11230.5 units and no longer reaches 20 000,
    // level 13 covers 22460.9.
    QVERIFY(map.UpdateZoomLevel());
    QCOMPARE(map.currentZoomLevel, 13);
}

// The rectangle's y is its northern latitude and its height runs southwards, against the usual
// reading of QRectF. So "touches south edge" spans 0 down to -10, and "covers it" spans 100 down
// to -100. A shared edge counts as meeting.
void TestZOSM::tileIntersects_data()
{
    // Tile (0, 0) at zoom 1 spans -180..0 and 0..85.05 degrees.
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<bool>("meets");
    QTest::newRow("inside") << QRectF(-100, 40, 10, 10) << true;
    QTest::newRow("touches east edge") << QRectF(0, 40, 10, 10) << true;
    QTest::newRow("east of it") << QRectF(0.001, 40, 10, 10) << false;
    QTest::newRow("touches west edge from the west") << QRectF(-190, 40, 10, 10) << true;
    QTest::newRow("west of it") << QRectF(-190.001, 40, 10, 10) << false;
    QTest::newRow("touches south edge") << QRectF(-100, 0, 10, 10) << true;
    QTest::newRow("south of it") << QRectF(-100, -0.001, 10, 10) << false;
    QTest::newRow("north of it") << QRectF(-100, 100, 10, 10) << false;
    QTest::newRow("covers it") << QRectF(-200, 100, 400, 200) << true;
}

void TestZOSM::tileIntersects()
{
    QFETCH(QRectF, area);
    QFETCH(bool, meets);
    ZOSM map;
    QCOMPARE(map.TileIntersects(0, 0, 1, area), meets);
}

// This tile has its north-west corner at longitude 0 and latitude 0, so xMin and yMax must come
// out as 0 but for rounding. The two far edges are checked with loose bounds.
void TestZOSM::tileExtentInMapCoordinates()
{
    ZOSM map;
    // Tile (1, 1) at zoom 1: the south-east quarter, 0..180 and -85.05..0.
    OSMTile tile(&map, 1, 1, 1, ZOSM::TileToQuadKey(1, 1, 1));
    QCOMPARE(tile.key, QStringLiteral("3"));
    QVERIFY(qAbs(tile.xMin) < 1e-3);
    QVERIFY(qAbs(tile.yMax) < 1e-3);
    QVERIFY(tile.xMax > 2.0e7 && tile.xMax < 2.01e7);
    QVERIFY(tile.yMin < -1.9e7);
    // The image object exists as soon as the tile is made, before any picture has been loaded for
    // it.
    QVERIFY(tile.image);
}

void TestZOSM::projectMapStoresServerBytes()
{
    basemapstest::State state;
    basemapstest::TileStore tiles;
    state.store = tiles.store.get();
    const OSMData record = ListedMap();
    ZOSM map(&record);
    const QByteArray bytes = Png(Qt::red);
    map.StoreTile(QStringLiteral("213"), bytes);

    // The server's bytes, compressed by the store, under uid + "_" + key,
    // with the row's time stamp.
    QByteArray stored;
    QVERIFY(tiles.store->ReadBlob(stored, kListedUid + QStringLiteral("_213"), QStringLiteral("Maps")));
    QCOMPARE(stored, bytes);
    QString stamp;
    QVERIFY(tiles.store->ReadValue(stamp, kListedUid + QStringLiteral("_213"), QStringLiteral("t"),
                                   QStringLiteral("Maps")));
    QVERIFY(QDateTime::fromString(stamp, Qt::ISODate).isValid());

    // StoreTile() writes to the store alone, so the memory cache is still empty. The next call,
    // IsTileMissing(), is what loads the stored tile into it; turning the two lines round would
    // break the first check.
    QVERIFY(map.CachedImage(QStringLiteral("213")).isNull());
    QVERIFY(!map.IsTileMissing(QStringLiteral("213")));
    QCOMPARE(map.CachedImage(QStringLiteral("213")).pixelColor(0, 0), QColor(Qt::red));
    QVERIFY(map.IsTileMissing(QStringLiteral("210")));

    // A stored blob that does not decode counts as missing.
    map.StoreTile(QStringLiteral("211"), QByteArray("not an image"));
    QVERIFY(map.IsTileMissing(QStringLiteral("211")));
}

// With an empty uid the row key would shrink to "_213", the same for all custom maps, and one map
// could show another's tiles. Hence neither writing nor reading may touch the store, online or
// offline.
void TestZOSM::customMapNeverUsesStore()
{
    basemapstest::State state;
    basemapstest::TileStore tiles;
    state.store = tiles.store.get();
    ZOSM map; // custom: no uid
    map.StoreTile(QStringLiteral("213"), Png(Qt::red));
    QCOMPARE(tiles.store->Count(QString(), QStringLiteral("Maps")), 0);
    // Not even a row under the empty uid's key is read.
    tiles.store->WriteBlob(QStringLiteral("_213"), Png(Qt::red), QStringLiteral("Maps"));
    QVERIFY(map.LoadStoredTile(QStringLiteral("213")).isNull());
    QVERIFY(map.IsTileMissing(QStringLiteral("213")));
    state.online = false;
    QVERIFY(map.IsTileMissing(QStringLiteral("213")));
}

// The tile looked for is at zoom 10, so 9 levels up is the ancestor at zoom 1, the last one these
// rows store.
void TestZOSM::offlineLookupWalksUp_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("levelsUp"); // the stored ancestor; -1 none
    QTest::addColumn<bool>("present");
    QTest::newRow("offline, parent stored") << false << 1 << true;
    QTest::newRow("offline, great-grandparent stored") << false << 3 << true;
    QTest::newRow("offline, the zoom-1 ancestor stored") << false << 9 << true;
    QTest::newRow("offline, none stored") << false << -1 << false;
    // Online a stored parent does not stand in: the tile still counts as missing, so that it can
    // be asked for itself.
    QTest::newRow("online, parent stored") << true << 1 << false;
}

void TestZOSM::offlineLookupWalksUp()
{
    QFETCH(bool, online);
    QFETCH(int, levelsUp);
    QFETCH(bool, present);
    basemapstest::State state;
    basemapstest::TileStore tiles;
    state.store = tiles.store.get();
    const OSMData record = ListedMap();
    ZOSM map(&record);
    const int x = 177, y = 409, zoom = 10;
    const QString key = ZOSM::TileToQuadKey(x, y, zoom);
    QString ancestor;
    if (levelsUp > 0) {
        // Each level up halves both tile numbers, which drops the last digit of the quadkey: one
        // level above (177, 409) is (88, 204) at zoom 9. That is why an ancestor's key is a prefix
        // of the tile's own.
        ancestor = ZOSM::TileToQuadKey(x >> levelsUp, y >> levelsUp, zoom - levelsUp);
        QCOMPARE(ancestor, key.left(zoom - levelsUp));
        map.StoreTile(ancestor, Png(Qt::blue));
    }
    // A tile of another branch is no ancestor.
    map.StoreTile(ZOSM::TileToQuadKey(x + 1, y, zoom), Png(Qt::green));
    state.online = online;
    QCOMPARE(!map.IsTileMissing(key), present);
    // The ancestor's image is cached under the ancestor's key and not under the key asked for.
    // Otherwise the coarse picture would later pass for the real tile.
    QVERIFY(map.CachedImage(key).isNull());
    if (present)
        QCOMPARE(map.CachedImage(ancestor).pixelColor(0, 0), QColor(Qt::blue));
}

void TestZOSM::memoryCacheKeepsFiftyRecentlyUsed()
{
    basemapstest::State state;
    basemapstest::TileStore tiles;
    state.store = tiles.store.get();
    const OSMData record = ListedMap();
    ZOSM map(&record);
    QStringList keys;
    // Makes one tile more than the cache holds. The column number i has to stay below 64, the
    // number of columns at zoom 6, so a larger cache size would need a deeper zoom here.
    for (int i = 0; i <= ZOSM::kMemoryCacheSize; ++i) {
        keys << ZOSM::TileToQuadKey(i, 3, 6);
        map.StoreTile(keys.last(), Png(QColor(i, 0, 0)));
    }
    for (int i = 0; i < ZOSM::kMemoryCacheSize; ++i)
        QVERIFY(!map.IsTileMissing(keys[i]));
    // Reading through CachedImage() counts as a use. It moves keys[0] from oldest to newest, so
    // loading the extra tile pushes out keys[1]. Without this line keys[0] would be the one to go.
    QVERIFY(!map.CachedImage(keys[0]).isNull()); // used again: now the newest
    QVERIFY(!map.IsTileMissing(keys[ZOSM::kMemoryCacheSize]));
    QVERIFY(!map.CachedImage(keys[0]).isNull());
    QVERIFY(map.CachedImage(keys[1]).isNull()); // least recently used, dropped
    for (int i = 2; i <= ZOSM::kMemoryCacheSize; ++i)
        QVERIFY2(!map.CachedImage(keys[i]).isNull(), qPrintable(keys[i]));
    map.ClearMemoryCache();
    QVERIFY(map.CachedImage(keys[0]).isNull());
}

// Reads the bytes back with plain stream operators and not with ReadRecord(), so a matching
// mistake in writer and reader cannot hide a change of the format.
void TestZOSM::recordWritesFieldByField()
{
    const OSMData record = ListedMap();
    ZOSM map(&record);
    map.name = QStringLiteral("Streets");
    map.lastExpiryCheck = QDate(2026, 3, 4);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        map.Write(out);
    }
    QDataStream in(bytes);
    QString kind, name, second, third, version, uid, url, comments;
    // The types set how many bytes are read: a qint32 takes four. Another width would shift all
    // the fields behind it.
    qint32 layer = 0, minZoom = 0, maxZoom = 0;
    QDate check;
    in >> kind >> name >> second >> third >> version >> uid >> layer >> url >> minZoom >> maxZoom >> comments >> check;
    QCOMPARE(kind, QStringLiteral("Base Map"));
    QCOMPARE(name, QStringLiteral("Streets"));
    QCOMPARE(second, QStringLiteral("Base Map"));
    QVERIFY(third.isEmpty());
    QCOMPARE(version, QStringLiteral("1.05"));
    QCOMPARE(uid, kListedUid);
    QCOMPARE(layer, 1300);
    // The template is written in its normalised form, not in the list's bracket form.
    QCOMPARE(url, QStringLiteral("http://list.example/{z}/{x}/{y}.png"));
    QCOMPARE(minZoom, 2);
    QCOMPARE(maxZoom, 15);
    QCOMPARE(comments, QStringLiteral("list credits"));
    QCOMPARE(check, QDate(2026, 3, 4));
    ZObjectData base;
    base.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(base.opacity, 70.0);
    // Nothing may be left over, because in a document the next object's key follows directly.
    QVERIFY(in.atEnd());
}

void TestZOSM::recordsRead_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("minZoom");
    QTest::addColumn<int>("maxZoom");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QDate>("check");

    const QString listUrl = QStringLiteral("http://list.example/{z}/{x}/{y}.png");
    // Upper-case percent forms, so the rows that keep the record's own template also show that it
    // is normalised on reading.
    const QString own = QStringLiteral("http://own.example/%Z/%X/%Y.png");
    const QString ownNormal = QStringLiteral("http://own.example/{z}/{x}/{y}.png");
    const QString unlisted = QStringLiteral("0000-unlisted");
    // The part that several versions share behind uid and layer: template, zoom range and
    // comments. The text is captured by value, the rows choose whether to append it.
    auto rest = [own](QDataStream& out) { out << own << qint32(4) << qint32(12) << QStringLiteral("own credits"); };

    // For a listed uid the list's template and comments win over those in the record, but the zoom
    // range of 4 to 12 is the record's own and is not replaced by the list's 2 to 15.
    QTest::newRow("1.05 listed: template and comments from the list, zoom kept")
        << Record(QStringLiteral("1.05"), [&](QDataStream& out) {
               out << kListedUid << qint32(1444);
               rest(out);
               out << QDate(2025, 7, 8);
           })
        << kListedUid << 1444 << listUrl << 4 << 12 << QStringLiteral("list credits") << QDate(2025, 7, 8);
    QTest::newRow("1.05 custom")
        << Record(QStringLiteral("1.05"), [&](QDataStream& out) {
               out << QString() << qint32(1444);
               rest(out);
               out << QDate(2025, 7, 8);
           })
        << QString() << 1444 << ownNormal << 4 << 12 << QStringLiteral("own credits") << QDate(2025, 7, 8);
    QTest::newRow("1.04 listed")
        << Record(QStringLiteral("1.04"), [&](QDataStream& out) {
               out << kListedUid << qint32(1444);
               rest(out);
           })
        << kListedUid << 1444 << listUrl << 4 << 12 << QStringLiteral("list credits") << QDate();
    // The uid is kept although the list does not know it, and the record's own values are used,
    // since there is nothing to replace them with.
    QTest::newRow("1.04 not listed: its own")
        << Record(QStringLiteral("1.04"), [&](QDataStream& out) {
               out << unlisted << qint32(1444);
               rest(out);
           })
        << unlisted << 1444 << ownNormal << 4 << 12 << QStringLiteral("own credits") << QDate();
    // In version 1.03 a record with a uid ends after the layer. Template, zoom range and comments
    // all have to come from the list; the next row shows what remains if the list does not have
    // the uid.
    QTest::newRow("1.03 with uid: all from the list")
        << Record(QStringLiteral("1.03"), [&](QDataStream& out) { out << kListedUid << qint32(1444); })
        << kListedUid << 1444 << listUrl << 2 << 15 << QStringLiteral("list credits") << QDate();
    QTest::newRow("1.03 with an unlisted uid: defaults")
        << Record(QStringLiteral("1.03"), [&](QDataStream& out) { out << unlisted << qint32(1444); })
        << unlisted << 1444 << QString() << 0 << 18 << QString() << QDate();
    // Without a uid the same version does carry the further fields. The reader must therefore look
    // at the uid before it knows how much to read.
    QTest::newRow("1.03 without uid")
        << Record(QStringLiteral("1.03"), [&](QDataStream& out) {
               out << QString() << qint32(1444);
               rest(out);
           })
        << QString() << 1444 << ownNormal << 4 << 12 << QStringLiteral("own credits") << QDate();
    QTest::newRow("1.02 without uid: no template in the record")
        << Record(QStringLiteral("1.02"), [&](QDataStream& out) { out << QString() << qint32(1444); })
        << QString() << 1444 << QString() << 0 << 18 << QString() << QDate();
    // The oldest layout has its own order: the template between two texts that are skipped, then
    // the zoom range, and the uid last. It has no layer, so the default of 1500 applies.
    QTest::newRow("1.0: template and zoom first, default layer")
        << Record(QStringLiteral("1.0"), [&](QDataStream& out) {
               out << QStringLiteral("ignored") << own << QStringLiteral("ignored") << qint32(5) << qint32(11);
               out << QString();
           })
        << QString() << 1500 << ownNormal << 5 << 11 << QString() << QDate();
    // Here the list replaces the zoom range as well: the record says 5 to 11, the map ends with 2
    // to 15. A listed 1.04 or 1.05 record keeps its own.
    QTest::newRow("1.0 listed: the list's")
        << Record(QStringLiteral("1.0"), [&](QDataStream& out) {
               out << QStringLiteral("ignored") << own << QStringLiteral("ignored") << qint32(5) << qint32(11);
               out << kListedUid;
           })
        << kListedUid << 1500 << listUrl << 2 << 15 << QStringLiteral("list credits") << QDate();
}

void TestZOSM::recordsRead()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, uid);
    QFETCH(int, layer);
    QFETCH(QString, url);
    QFETCH(int, minZoom);
    QFETCH(int, maxZoom);
    QFETCH(QString, comments);
    QFETCH(QDate, check);
    basemapstest::State state;
    // The list must be in place before ReadRecord(), which looks the uid up while it reads.
    state.projectMaps = {ListedMap()};
    ZOSM map;
    QDataStream in(record);
    QVERIFY(map.ReadRecord(in));
    // Shows that the reader took exactly the fields of that version, neither stopping short nor
    // running into what follows.
    QVERIFY(in.atEnd());
    QCOMPARE(map.typeKey, QStringLiteral("Base Map"));
    QCOMPARE(map.name, QStringLiteral("Old Streets"));
    QCOMPARE(map.uid, uid);
    QCOMPARE(map.layer, layer);
    QCOMPARE(map.urlTemplate, url);
    QCOMPARE(map.minZoomLevel, minZoom);
    QCOMPARE(map.maxZoomLevel, maxZoom);
    QCOMPARE(map.comments, comments);
    QCOMPARE(map.lastExpiryCheck, check);
    QCOMPARE(map.opacity, 42.0); // the base block came last
}

void TestZOSM::shortRecordIsRefused_data()
{
    // A positive number is the bytes cut from a whole record. 0 and -1 cut nothing; they pick one
    // of the two records that the test writes by hand.
    QTest::addColumn<int>("cut");
    QTest::newRow("base block cut") << 3;
    QTest::newRow("date cut") << 0;
    QTest::newRow("comments cut") << -1;
}

void TestZOSM::shortRecordIsRefused()
{
    QFETCH(int, cut);
    QByteArray record;
    if (cut > 0) {
        record = Record(QStringLiteral("1.05"), [](QDataStream& out) {
            out << QString() << qint32(1444) << QStringLiteral("http://own.example/{z}/{x}/{y}.png") << qint32(4)
                << qint32(12) << QStringLiteral("own credits") << QDate(2025, 7, 8);
        }, cut);
    } else {
        // The record ends inside the date, or inside the comments' text.
        QDataStream out(&record, QIODevice::WriteOnly);
        out << QStringLiteral("Old Streets") << QStringLiteral("Base Map") << QString() << QStringLiteral("1.05")
            << QString() << qint32(1444) << QStringLiteral("http://own.example/{z}/{x}/{y}.png") << qint32(4)
            << qint32(12);
        // Qt 5 streams a QDate as eight bytes, and the qint32 supplies four. In the other case the
        // text announces 400 bytes, but 14 follow: the byte array's own length and its ten
        // letters.
        if (cut == 0)
            out << QStringLiteral("own credits") << qint32(2460000);
        else
            out << quint32(400) << QByteArray(10, 'a');
    }
    basemapstest::State state;
    // Gives the map a template before the read. A refused record must leave the map as it was,
    // though template, zoom range and layer had already been read from the stream: no half-read
    // record may show in the fields checked below.
    OSMData made;
    made.URL = QStringLiteral("http://made.example/{z}/{x}/{y}.png");
    ZOSM map(&made);
    QDataStream in(record);
    QVERIFY(!map.ReadRecord(in));
    QCOMPARE(map.urlTemplate, made.URL);
    QCOMPARE(map.layer, made.Layer);
    QCOMPARE(map.minZoomLevel, 0);
    QCOMPARE(map.maxZoomLevel, 18);
    QVERIFY(map.comments.isEmpty());
    QVERIFY(!map.lastExpiryCheck.isValid());
}

QMX_TEST_MAIN_CORE(TestZOSM)
#include "tst_zosm.moc"
