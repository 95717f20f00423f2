// An aerial photograph's tile pyramid: levels and their grids, tile
// numbering and extents, the level for a view, refused pyramids, the
// photograph's block of a layer's document record, and server paths read
// as text.
#include "qmxserviceuser.h"
#include "qmxtest.h"

#include "data/xmessagesink.h"
#include "service/aerialphotodata.h"

#include <QDataStream>
#include <QtTest>

namespace {
// Places the lower left corner at (1000, 2000). The tile numbering is worked out last, from the
// corners and the level count set before it, so the photograph returned is ready for grid and
// extent queries.
AerialPhotoData Photo(double width, double height, double levels)
{
    AerialPhotoData photo;
    photo.Name = QStringLiteral("Test photo");
    photo.XLL = 1000;
    photo.YLL = 2000;
    photo.XUR = 1000 + width;
    photo.YUR = 2000 + height;
    photo.NumberOfResolutionLevels = levels;
    photo.GetNumberofResolutionLevels();
    return photo;
}

// Corners in map coordinates: the photograph's own, or none.
AerialPhotoData::ToMapCoordinates Identity(bool converts = true)
{
    // The coordinates are left as they were handed in, so a view's map area equals its area in
    // photograph units and the expected levels can be worked out by hand.
    return [converts](int, double*, double*) { return converts; };
}

// A listed photograph for the record's look-up.
AerialPhotoData Listed()
{
    // The layer, path, description, time and pixel sizes differ from those the tests write into a
    // record, so a value read back shows whether it came from the list or from the record.
    AerialPhotoData p = Photo(1000, 500, 2);
    p.AerialPhotoId = 17;
    p.CoordinateSystemId = 4;
    p.FileTypeId = 3;
    p.Name = QStringLiteral("Listed 2018 orthophoto");
    p.Path = QStringLiteral("aerials/county/listed_2018.ecw");
    p.Filename = QStringLiteral("listed_2018.ecw");
    p.Subfolder = QStringLiteral("county");
    p.BaseName = QStringLiteral("listed_2018");
    p.Description = QStringLiteral("from the list");
    p.FileDateTime = 123456789;
    p.PixelX = 24000;
    p.PixelY = 30000;
    p.Layer = 2001;
    p.DefaultOn = 0;
    p.TileResolution = 1024.0;
    p.IsBackground = 0;
    p.UID = QStringLiteral("6B0E0F4C-1111-4000-8000-000000000017");
    return p;
}
} // namespace

// Qt Test runs the private slots as tests and calls the slot with the same name plus _data first,
// to fill the table that QFETCH reads from. Each row is then a separate run of the test.
class TestAerialPhotoData : public QObject
{
    Q_OBJECT
private slots:
    void pyramid_data();
    void pyramid();
    void tileExtent_data();
    void tileExtent();
    void levelForView_data();
    void levelForView();
    void deepPyramidReportedOnce();
    void record_data();
    void record();
    void shortRecordRefused();
    void serverPaths_data();
    void serverPaths();
};

// An entry in starts is the first tile of its level: 6 by 3 is 18 tiles and 12 by 6 is 72, so
// level 1 starts at 18 and level 2 at 90. Each level doubles the grid both ways. For 14 levels,
// level 14 would still start at 1610612730, within 32 bits, but its own 18 * 4^14 = 4831838208
// tiles are beyond them, so the whole pyramid is refused.
void TestAerialPhotoData::pyramid_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("levels");
    QTest::addColumn<QVector<qint32>>("starts");
    QTest::addColumn<int>("columns1"); // the grid of level 1; 0 without one
    QTest::addColumn<int>("rows1");
    // One entry per level 0 to n. Level 0: rows ceil(sqrt(16 * 0.5)) = 3,
    // columns ceil(1000 / (500 / 3)) = 6; level 1: 6 by 12.
    QTest::newRow("1000 x 500, 2 levels") << 1000.0 << 500.0 << 2.0 << QVector<qint32>{0, 18, 90} << 12 << 6;
    QTest::newRow("levels truncated") << 1000.0 << 500.0 << 2.9 << QVector<qint32>{0, 18, 90} << 12 << 6;
    // Zero levels still make a pyramid, with level 0 as its only entry, while a negative count
    // below makes none.
    QTest::newRow("no levels: one entry") << 1000.0 << 500.0 << 0.0 << QVector<qint32>{0} << 0 << 0;
    // A square: 4 by 4, then 8 by 8.
    QTest::newRow("square") << 300.0 << 300.0 << 1.0 << QVector<qint32>{0, 16} << 8 << 8;
    QTest::newRow("no width") << 0.0 << 500.0 << 3.0 << QVector<qint32>{} << 0 << 0;
    QTest::newRow("no height") << 1000.0 << 0.0 << 3.0 << QVector<qint32>{} << 0 << 0;
    // Level 14 alone numbers more than two thousand million tiles.
    QTest::newRow("beyond a 32-bit count") << 1000.0 << 500.0 << 14.0 << QVector<qint32>{} << 0 << 0;
    QTest::newRow("negative") << 1000.0 << 500.0 << -1.0 << QVector<qint32>{} << 0 << 0;
}

void TestAerialPhotoData::pyramid()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, levels);
    QFETCH(QVector<qint32>, starts);
    QFETCH(int, columns1);
    QFETCH(int, rows1);
    AerialPhotoData photo = Photo(width, height, levels);
    QCOMPARE(photo.firstTileOfLevel, starts);
    QCOMPARE(photo.HasPyramid(), !starts.isEmpty());
    int columns = -1, rows = -1;
    // The return value is the number of tiles, or 0 when the level is not there; the two outputs
    // are compared only when it is.
    QCOMPARE(photo.GetTileGrid(1, &columns, &rows), starts.size() > 1 ? columns1 * rows1 : 0);
    if (starts.size() > 1) {
        QCOMPARE(columns, columns1);
        QCOMPARE(rows, rows1);
        // Columns and Rows are compared straight after level 1 was asked for, before the loop
        // below asks for other levels.
        QCOMPARE(photo.Columns, columns1);
        QCOMPARE(photo.Rows, rows1);
        // Every level's count is the step between its first tile and the next.
        for (int level = 0; level + 1 < starts.size(); ++level)
            QCOMPARE(photo.GetTileGrid(level), starts.at(level + 1) - starts.at(level));
    }
}

// Tile numbers run on from level to level and, within one, row by row from the north-west. Tile 33
// is 15 past the start of level 1, and 15 = 1 * 12 + 3 puts it in row 1, column 3.
void TestAerialPhotoData::tileExtent_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row"); // from the north
    QTest::newRow("first tile: north-west") << 0 << 0 << 0 << 0;
    QTest::newRow("tile 7 of level 0: second row, second column") << 0 << 7 << 1 << 1;
    QTest::newRow("last tile of level 0: south-east") << 0 << 17 << 5 << 2;
    QTest::newRow("first tile of level 1") << 1 << 18 << 0 << 0;
    QTest::newRow("tile 18 + 12 + 3 of level 1") << 1 << 33 << 3 << 1;
}

void TestAerialPhotoData::tileExtent()
{
    QFETCH(int, level);
    QFETCH(int, tile);
    QFETCH(int, column);
    QFETCH(int, row);
    AerialPhotoData photo = Photo(1000, 500, 2);
    int columns = 0, rows = 0;
    photo.GetTileGrid(level, &columns, &rows);
    // The grid covers the extent exactly, so a tile's size is the extent divided by the grid:
    // level 1 has tiles of about 83.33 each way.
    const double tw = 1000.0 / columns, th = 500.0 / rows;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    photo.GetTileExtent(level, tile, x0, y0, x1, y1);
    QCOMPARE(x0, 1000 + column * tw);
    QCOMPARE(x1, x0 + tw);
    // Rows count down from the north edge at 2500 while y grows northward, so the row is
    // subtracted. For tile 33 the corner is x0 = 1250 and y1 = 2416.67. QCOMPARE on doubles allows
    // for rounding.
    QCOMPARE(y1, 2500 - row * th);
    QCOMPARE(y0, y1 - th);
}

// The level chosen is the finest whose 18 tiles still cover the view. A fifth of the photograph is
// 100000: level 1 covers 125000, level 2 only 31250, so level 1 is used. A twentieth is 25000,
// which level 2 covers.
void TestAerialPhotoData::levelForView_data()
{
    QTest::addColumn<double>("levels");
    QTest::addColumn<double>("viewArea"); // in photograph areas, square views
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("level");
    // The photograph is 1000 x 500; 18 tiles of level L cover 500000 / 4^L.
    QTest::newRow("41 times the photograph") << 3.0 << 41.0 << true << -1;
    QTest::newRow("40 times the photograph: coarsest") << 3.0 << 40.0 << true << 0;
    QTest::newRow("the photograph: 18 tiles of level 0 no more") << 3.0 << 1.0 << true << 0;
    QTest::newRow("a fifth: level 1 covers it") << 3.0 << 0.2 << true << 1;
    QTest::newRow("a twentieth: level 2") << 3.0 << 0.05 << true << 2;
    // With 3 levels the search ends at level 2, one below the level count, however small the view
    // is.
    QTest::newRow("tiny: the finest level drawn") << 3.0 << 0.00001 << true << 2;
    QTest::newRow("no levels") << 0.0 << 0.00001 << true << 0;
    // The same view gives level 1 when its corners convert, so -1 here comes from the failed
    // conversion alone.
    QTest::newRow("a corner that does not convert") << 3.0 << 0.2 << false << -1;
}

void TestAerialPhotoData::levelForView()
{
    QFETCH(double, levels);
    QFETCH(double, viewArea);
    QFETCH(bool, converts);
    QFETCH(int, level);
    const AerialPhotoData photo = Photo(1000, 500, levels);
    // The side of a square with the wanted area: 0.2 gives the root of 100000, about 316.2. The
    // view starts at (5000, 5000), outside the photograph, so the expected levels depend on its
    // size and not on its place.
    const double side = std::sqrt(viewArea * 1000 * 500);
    QCOMPARE(photo.GetLevelForView(5000, 5000, 5000 + side, 5000 + side, Identity(converts)), level);
    // A photograph without a pyramid is never drawn.
    QCOMPARE(Photo(0, 500, levels).GetLevelForView(5000, 5000, 5000 + side, 5000 + side, Identity()), -1);
}

void TestAerialPhotoData::deepPyramidReportedOnce()
{
    const qmxtest::DeadServiceUser noLog;
    QStringList shown;
    // The handler writes into the local list through a reference, so it must not stay installed
    // after this function ends.
    const XMessageSink::Handler previous = XMessageSink::SetHandler(
        [&shown](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    // One level above the limit of 100. Photo already asks for the levels once, which brings the
    // single report; the three calls below must add none.
    AerialPhotoData photo = Photo(1000, 500, 101);
    photo.GetNumberofResolutionLevels();
    photo.GetLevelCount();
    photo.GetLevelForView(0, 0, 10, 10, Identity());
    // Put back before the first check, because a failing QVERIFY returns from the function at once
    // and would leave a handler that refers to a destroyed list.
    XMessageSink::SetHandler(previous);
    QVERIFY(!photo.HasPyramid());
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("Error occured in AerialPhotoData::GetNumberofResolutionLevels: "
                                                   "NumberOfResolutionLevels > 100 : Test photo")),
             qPrintable(shown.first()));
}

// Three layer numbers tell the sources apart: 1500 is written in a 1.11 block, 1900 in an old one,
// and 2001 is the list's. A 1.1 block has no layer field, so the list's number stands.
void TestAerialPhotoData::record_data()
{
    QTest::addColumn<QString>("layerVersion");
    QTest::addColumn<QString>("block"); // what the test writes after the layer version
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("name");
    QTest::newRow("1.11 listed: the record's layer wins") << "1.01" << "1.11" << true << 1500 << "Listed 2018 orthophoto";
    QTest::newRow("1.1 listed: the list's layer") << "1.01" << "1.1" << true << 2001 << "Listed 2018 orthophoto";
    // A 1.11 block holds only the flag, the UID and the layer, so without a listed photograph the
    // name stays empty.
    QTest::newRow("1.11 not listed: defaults") << "1.01" << "1.11" << false << 1500 << "";
    QTest::newRow("old block by name, listed") << "1.0" << "old" << true << 2001 << "Listed 2018 orthophoto";
    // The name is there although nothing is listed, because an old block carries its own texts and
    // numbers.
    QTest::newRow("old block 1.01 by name, not listed") << "1.01" << "1.01" << false << 1900
                                                        << "Listed 2018 orthophoto";
}

void TestAerialPhotoData::record()
{
    QFETCH(QString, layerVersion);
    QFETCH(QString, block);
    QFETCH(bool, listed);
    QFETCH(int, layer);
    QFETCH(QString, name);
    const AerialPhotoData list = Listed();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The oldest layout has no version text of its own and begins with the flag byte; the
        // layer version passed to Read is what differs for it.
        if (block != QLatin1String("old"))
            out << block;
        out << qint8(1);
        if (block == QLatin1String("1.11") || block == QLatin1String("1.1")) {
            out << list.UID;
            if (block == QLatin1String("1.11"))
                out << qint32(1500);
        } else {
            // The old layout, field by field: ids, (from 1.01 one ignored),
            // texts, time, corners, pixels, layer, DefaultOn.
            out << qint32(17) << qint32(4);
            // Read has to step over this number. If it did not, every later field would be taken
            // from the wrong place and the atEnd check would fail.
            if (block == QLatin1String("1.01"))
                out << qint32(99);
            out << list.Name << QStringLiteral("aerials\\old\\listed_2018.ecw") << QStringLiteral("old text")
                << qint64(5) << 1000.0 << 2000.0 << 2000.0 << 2500.0 << qint32(10) << qint32(20) << qint32(1900)
                << qint32(1);
        }
    }
    QDataStream in(bytes);
    AerialPhotoData read;
    int asked = 0;
    QVERIFY(read.Read(in, layerVersion, [&](bool byUid, const QString& key) -> const AerialPhotoData* {
        ++asked;
        // Blocks with a UID are looked up by it, old ones by name; a look-up with the wrong kind
        // of key finds nothing and fails the listed rows.
        const bool match = byUid ? key == list.UID : key == list.Name;
        return listed && match ? &list : nullptr;
    }));
    QCOMPARE(asked, 1);
    // Nothing may be left over, since a layer's document record goes on after this block.
    QCOMPARE(in.atEnd(), true);
    QVERIFY(read.Displayed);
    QCOMPARE(read.Layer, layer);
    QCOMPARE(read.Name, name);
    if (listed) {
        QCOMPARE(read.UID, list.UID);
        QCOMPARE(read.XUR, list.XUR);
        QCOMPARE(read.NumberOfResolutionLevels, list.NumberOfResolutionLevels);
        QCOMPARE(read.IsBackground, 0);
        QCOMPARE(read.firstTileOfLevel, list.firstTileOfLevel);
    }
    if (block == QLatin1String("1.11") || block == QLatin1String("1.1")) {
        if (listed) {
            QCOMPARE(read.Path, list.Path);
            QCOMPARE(read.BaseName, QStringLiteral("listed_2018"));
        }
    } else {
        // The old block's path, read as text with its own separators.
        QCOMPARE(read.Path, QStringLiteral("aerials\\old\\listed_2018.ecw"));
        QCOMPARE(read.BaseName, QStringLiteral("listed_2018"));
        // For a listed photograph the description comes from the list, while the path checked
        // above stays the block's own.
        QCOMPARE(read.Description, listed ? list.Description : QStringLiteral("old text"));
    }

    // Written back: the 1.11 block, read again to the same photograph.
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        read.Write(out, QStringLiteral("1.01"));
    }
    QDataStream back(again);
    AerialPhotoData second;
    // This look-up answers to the UID only, so the listed rows need a written block that
    // identifies the photograph by UID, even when it was first read from an old block by name.
    QVERIFY(second.Read(back, QStringLiteral("1.01"), [&](bool byUid, const QString& key) -> const AerialPhotoData* {
        return listed && byUid && key == list.UID ? &list : nullptr;
    }));
    QCOMPARE(second.Layer, read.Layer);
    QCOMPARE(second.UID, read.UID);
    QVERIFY(back.atEnd());
}

// The flag and the UID can be read before the data runs out, yet none of it may reach the object:
// Read must return false and leave the fields as they were.
void TestAerialPhotoData::shortRecordRefused()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QStringLiteral("1.11") << qint8(1) << Listed().UID; // the layer is missing
    }
    QDataStream in(bytes);
    AerialPhotoData read;
    // A value set beforehand shows whether the failed Read overwrote the layer or reset it.
    read.Layer = 77;
    QVERIFY(!read.Read(in, QStringLiteral("1.01"), {}));
    QCOMPARE(read.Layer, 77);
    QVERIFY(read.UID.isEmpty());
    QVERIFY(!read.Displayed);
}

// The last separator of either kind ends the folder, which keeps its own separators and loses the
// final one. Only the last suffix is dropped, so west.2018.sid gives west.2018. QFileInfo would
// not do outside Windows, where a backslash is an ordinary character.
void TestAerialPhotoData::serverPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("base");
    QTest::newRow("forward slashes") << "aerials/county/west_2018.ecw" << "aerials/county" << "west_2018";
    QTest::newRow("backslashes") << "D:\\Photos\\2018\\west.2018.sid" << "D:\\Photos\\2018" << "west.2018";
    QTest::newRow("both") << "aerials\\county/west.ecw" << "aerials\\county" << "west";
    QTest::newRow("no folder") << "west.ecw" << "" << "west";
    QTest::newRow("no suffix") << "aerials/west" << "aerials" << "west";
}

void TestAerialPhotoData::serverPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, base);
    QCOMPARE(AerialPhotoData::FolderOf(path), folder);
    QCOMPARE(AerialPhotoData::BaseNameOf(path), base);
}

QMX_TEST_MAIN(TestAerialPhotoData)
#include "tst_aerialphotodata.moc"
