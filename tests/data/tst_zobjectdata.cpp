#include "data/logodata.h"
#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "qmxtest.h"

#include <QDataStream>

namespace {
// The base block of a data object, written field by field as documents of
// each version hold it. Fillers (the discarded texts, floats, doubles and
// bytes) carry non-zero values so that a reader that keeps them shows up.
struct BlockFields
{
    QString guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    double opacity = 42.5;
    qint32 displayType = 7;
    double values[16];
    QDateTime dt1{QDate(2001, 2, 3), QTime(4, 5, 6)};
    QDateTime dt4{QDate(2002, 3, 4), QTime(5, 6, 7)};
    QDateTime dt5{QDate(2003, 4, 5), QTime(6, 7, 8)};
    QDateTime periodStart{QDate(1999, 1, 1), QTime(0, 0)};
    QDateTime periodEnd{QDate(2010, 6, 30), QTime(12, 0)};
    // f1, f2, f3, f4, f5, f6, f11, f7, f8, f9, f10 in stream order: the
    // opposite of every default.
    qint8 flags[11] = {1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1};
    QString legendText = QStringLiteral("Legend");
    QImage image;
    double legend[5] = {11, 22, 333, 444, 55};
    qint32 legendWidth = 40;
    bool legendFlags[3] = {true, false, false};
    bool f16 = false, f17 = false, f15 = false;
    double t[14]; // in stream order: t2, t3, t1, t4, t12, t13, t14, t5 .. t11
    qint32 tInt = 9;
    bool fillers = true;

    BlockFields()
    {
        for (int i = 0; i < 16; ++i)
            values[i] = i + 0.5;
        for (int i = 0; i < 14; ++i)
            t[i] = 100 + i;
        image = QImage(2, 3, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
    }
};

QByteArray BaseBlock(const QString& version, int streamVersion, const BlockFields& b)
{
    const double v = version.trimmed().isEmpty() ? 1.0 : version.toDouble();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << b.guid << b.opacity << version;
    if (v >= 1.04)
        out << b.displayType;
    for (int i = 0; i < 5; ++i)
        out << (b.fillers ? QStringLiteral("discard") : QString(QLatin1String("")));
    for (int i = 0; i < 6; ++i)
        out << float(b.fillers ? 1.25 : 0);
    for (int i = 0; i < 6; ++i)
        out << double(b.fillers ? 2.5 : 0);
    for (double value : b.values)
        out << value;
    out << b.dt1 << b.dt4 << b.dt5;
    if (v >= 1.03)
        out << b.periodStart << b.periodEnd;
    for (qint8 flag : b.flags)
        out << flag;
    for (int i = 0; i < 3; ++i)
        out << qint8(b.fillers ? 5 : 0);
    if (v >= 1.01) {
        out << b.legendText << b.image;
        for (double d : b.legend)
            out << d;
        out << b.legendWidth << b.legendFlags[0] << b.legendFlags[1] << b.legendFlags[2];
        out << b.f16 << b.f17;
    }
    if (v >= 1.02)
        out << b.f15;
    for (double d : b.t)
        out << d;
    out << b.tInt;
    return bytes;
}
} // namespace

class TestZObjectData : public QObject
{
    Q_OBJECT
private slots:
    void readsOldBlocks_data();
    void readsOldBlocks();
    void writerMatchesTheRecordLayout_data();
    void writerMatchesTheRecordLayout();
    void frozenBlock();
    void roundTripKeepsEveryStreamedMember();
    void refusesNewerOrCutBlocks_data();
    void refusesNewerOrCutBlocks();
    void defaults();
    void legendWidthScalesTheLegend();
};

void TestZObjectData::readsOldBlocks_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("streamVersion");
    QTest::newRow("blank") << QStringLiteral("  ") << 12;
    QTest::newRow("1.0") << QStringLiteral("1.0") << 12;
    QTest::newRow("1.02") << QStringLiteral("1.02") << 12;
    QTest::newRow("1.03") << QStringLiteral("1.03") << 12;
    QTest::newRow("1.04") << QStringLiteral("1.04") << 12;
    QTest::newRow("1.04, Qt 3.3 layout") << QStringLiteral("1.04") << 6;
}

void TestZObjectData::readsOldBlocks()
{
    QFETCH(QString, version);
    QFETCH(int, streamVersion);
    const double v = version.trimmed().isEmpty() ? 1.0 : version.toDouble();
    const BlockFields b;
    const QByteArray bytes = BaseBlock(version, streamVersion, b);

    ZObjectData data;
    data.version = QStringLiteral("keep");
    QDataStream in(bytes);
    in.setVersion(streamVersion);
    data.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY2(in.atEnd(), "the reader must consume exactly the block");

    QCOMPARE(data.version, QStringLiteral("keep"));
    QCOMPARE(data.guid, b.guid);
    QCOMPARE(data.opacity, b.opacity);
    QCOMPARE(data.displayType, v >= 1.04 ? b.displayType : -1);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(data.values[i], b.values[i]);
    QCOMPARE(data.dateTime1, b.dt1);
    QCOMPARE(data.dateTime4, b.dt4);
    QCOMPARE(data.dateTime5, b.dt5);
    if (v >= 1.03) {
        QCOMPARE(data.periodStart, b.periodStart);
        QCOMPARE(data.periodEnd, b.periodEnd);
    } else {
        QCOMPARE(data.periodStart, QDateTime(QDate(1800, 1, 1), QTime(0, 0)));
        QCOMPARE(data.periodEnd, QDateTime(QDate(3000, 12, 31), QTime(23, 59, 59, 999)));
    }
    const bool flags[11] = {data.lodActors, data.wireframe, data.addedToMap, data.flag4,
                            data.pickable, data.flag6, data.baseMapShown, data.flag7,
                            data.flag8, data.itemExpanded, data.switchedOn};
    for (int i = 0; i < 11; ++i)
        QCOMPARE(flags[i], b.flags[i] != 0);

    const LogoData defaults;
    if (v >= 1.01) {
        QCOMPARE(data.legend.text, b.legendText);
        QCOMPARE(data.legend.image.size(), b.image.size());
        QCOMPARE(data.legend.image.pixel(1, 2), b.image.pixel(1, 2));
        QCOMPARE(data.legend.position.x, b.legend[0]);
        QCOMPARE(data.legend.position.y, b.legend[1]);
        QCOMPARE(data.legend.size.x, b.legend[2]);
        QCOMPARE(data.legend.size.y, b.legend[3]);
        QCOMPARE(data.legend.opacity, b.legend[4]);
        QCOMPARE(data.legend.width, b.legendWidth);
        QCOMPARE(data.legend.visible, b.legendFlags[0]);
        QCOMPARE(data.legend.flag2, b.legendFlags[1]);
        QCOMPARE(data.legend.flag3, b.legendFlags[2]);
        QCOMPARE(data.sectionState16, b.f16);
        QCOMPARE(data.legendSectionExpanded, b.f17);
    } else {
        QVERIFY(data.legend.text.isEmpty());
        QVERIFY(data.legend.image.isNull());
        QCOMPARE(data.legend.width, defaults.width);
        QCOMPARE(data.legend.size.x, defaults.size.x);
        QVERIFY(data.sectionState16);
        QVERIFY(data.legendSectionExpanded);
    }
    QCOMPARE(data.sectionState15, v >= 1.02 ? b.f15 : true);

    const ZTransformationData& t = *data.transformation;
    const double read[14] = {t.t2, t.t3, t.t1, t.t4, t.t12, t.t13, t.t14, t.t5, t.t6, t.t7, t.t8, t.t9, t.t10, t.t11};
    for (int i = 0; i < 14; ++i)
        QCOMPARE(read[i], b.t[i]);
    QCOMPARE(t.integer, b.tInt);
}

void TestZObjectData::writerMatchesTheRecordLayout_data()
{
    QTest::addColumn<int>("streamVersion");
    QTest::newRow("Qt 4.6 layout") << 12;
    QTest::newRow("Qt 3.3 layout") << 6;
}

// A data object holding the fields of b, as the writer takes them.
static void Fill(ZObjectData& data, const BlockFields& b)
{
    data.guid = b.guid;
    data.opacity = b.opacity;
    data.displayType = b.displayType;
    for (int i = 0; i < 16; ++i)
        data.values[i] = b.values[i];
    data.dateTime1 = b.dt1;
    data.dateTime4 = b.dt4;
    data.dateTime5 = b.dt5;
    data.periodStart = b.periodStart;
    data.periodEnd = b.periodEnd;
    bool* flags[11] = {&data.lodActors, &data.wireframe, &data.addedToMap, &data.flag4,
                       &data.pickable, &data.flag6, &data.baseMapShown, &data.flag7,
                       &data.flag8, &data.itemExpanded, &data.switchedOn};
    for (int i = 0; i < 11; ++i)
        *flags[i] = b.flags[i] != 0;
    data.legend.text = b.legendText;
    data.legend.image = b.image;
    data.legend.position = ZPoint2D(b.legend[0], b.legend[1]);
    data.legend.size = ZPoint2D(b.legend[2], b.legend[3]);
    data.legend.opacity = b.legend[4];
    data.legend.width = b.legendWidth;
    data.legend.visible = b.legendFlags[0];
    data.legend.flag2 = b.legendFlags[1];
    data.legend.flag3 = b.legendFlags[2];
    data.sectionState16 = b.f16;
    data.legendSectionExpanded = b.f17;
    data.sectionState15 = b.f15;
    ZTransformationData& t = *data.transformation;
    double* fields[14] = {&t.t2, &t.t3, &t.t1, &t.t4, &t.t12, &t.t13, &t.t14, &t.t5, &t.t6, &t.t7, &t.t8, &t.t9, &t.t10, &t.t11};
    for (int i = 0; i < 14; ++i)
        *fields[i] = b.t[i];
    t.integer = b.tInt;
}

void TestZObjectData::writerMatchesTheRecordLayout()
{
    QFETCH(int, streamVersion);
    BlockFields b;
    b.fillers = false;
    ZObjectData data;
    Fill(data, b);

    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    data.Write(out);
    QCOMPARE(written.toHex(), BaseBlock(QStringLiteral("1.04"), streamVersion, b).toHex());
}

void TestZObjectData::frozenBlock()
{
    // The base block of version 1.04 in stream version 12, written once by
    // the writer and checked field by field against the record layout
    // (big-endian; texts as a byte count and UTF-16; floats as doubles; a
    // date-time as Julian day, milliseconds and 0xff for local time). Reader
    // and writer are both held to these bytes, so neither can drift along
    // with this test's own encoder.
    static const char frozen[] =
    "0000004c007b00310031003100310031003100310031002d0032003200320032"  // guid = "{11111111-2222-3333-4444-555555555555}"
    "002d0033003300330033002d0034003400340034002d00350035003500350035"
    "0035003500350035003500350035007d"
    "4045400000000000"  // opacity = 42.5
    "000000080031002e00300034"  // version = "1.04"
    "00000007"  // displayType = 7
    "0000000000000000000000000000000000000000"  // discarded text x5
    "0000000000000000000000000000000000000000000000000000000000000000"  // discarded float x6
    "00000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000"  // discarded double x6
    "00000000000000000000000000000000"
    "3fe00000000000003ff80000000000004004000000000000400c000000000000"  // value x16: 0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5 9.5 10.5 11.5 12.5 13.5 14.5 15.5
    "40120000000000004016000000000000401a000000000000401e000000000000"
    "4021000000000000402300000000000040250000000000004027000000000000"
    "4029000000000000402b000000000000402d000000000000402f000000000000"
    "002569e800e06550ff"  // dateTime1 = 2001-02-03 04:05:06 local
    "00256b7201184218ff"  // dateTime4 = 2002-03-04 05:06:07 local
    "00256cff01501ee0ff"  // dateTime5 = 2003-04-05 06:07:08 local
    "002566ec00000000ff"  // periodStart = 1999-01-01 00:00:00 local
    "0025775202932e00ff"  // periodEnd = 2010-06-30 12:00:00 local
    "0101000001000001010101"  // flags f1 f2 f3 f4 f5 f6 f11 f7 f8 f9 f10: 1 1 0 0 1 0 0 1 1 1 1
    "000000"  // discarded byte x3
    "0000000c004c006500670065006e0064"  // legend text = "Legend"
    "00000000"  // legend image: null
    "4026000000000000"  // legend position x = 11.0
    "4036000000000000"  // legend position y = 22.0
    "4074d00000000000"  // legend size x = 333.0
    "407bc00000000000"  // legend size y = 444.0
    "404b800000000000"  // legend opacity = 55.0
    "00000028"  // legend width = 40
    "01"  // legend visible = 1
    "00"  // legend flag2 = 0
    "00"  // legend flag3 = 0
    "00"  // section 16 = 0
    "00"  // legend section expanded = 0
    "00"  // section 15 = 0
    "4059000000000000"  // t2 = 100.0
    "4059400000000000"  // t3 = 101.0
    "4059800000000000"  // t1 = 102.0
    "4059c00000000000"  // t4 = 103.0
    "405a000000000000"  // t12 = 104.0
    "405a400000000000"  // t13 = 105.0
    "405a800000000000"  // t14 = 106.0
    "405ac00000000000"  // t5 = 107.0
    "405b000000000000"  // t6 = 108.0
    "405b400000000000"  // t7 = 109.0
    "405b800000000000"  // t8 = 110.0
    "405bc00000000000"  // t9 = 111.0
    "405c000000000000"  // t10 = 112.0
    "405c400000000000"  // t11 = 113.0
    "00000009"; // transformation integer = 9
    BlockFields b;
    b.fillers = false;
    b.image = QImage();
    ZObjectData data;
    Fill(data, b);
    QByteArray written;
    QDataStream out(&written, QIODevice::WriteOnly);
    out.setVersion(12);
    data.Write(out);
    QCOMPARE(written.toHex(), QByteArray(frozen));

    const QByteArray bytes = QByteArray::fromHex(frozen);
    ZObjectData read;
    QDataStream in(bytes);
    in.setVersion(12);
    read.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(read.guid, b.guid);
    QCOMPARE(read.opacity, 42.5);
    QCOMPARE(read.displayType, 7);
    QCOMPARE(read.values[15], 15.5);
    QCOMPARE(read.dateTime4, QDateTime(QDate(2002, 3, 4), QTime(5, 6, 7)));
    QCOMPARE(read.periodEnd, QDateTime(QDate(2010, 6, 30), QTime(12, 0)));
    QVERIFY(read.lodActors && read.wireframe && !read.addedToMap && !read.flag4 && read.pickable && !read.flag6);
    QVERIFY(!read.baseMapShown && read.flag7 && read.flag8 && read.itemExpanded && read.switchedOn);
    QCOMPARE(read.legend.text, QStringLiteral("Legend"));
    QVERIFY(read.legend.image.isNull());
    QCOMPARE(read.legend.size.x, 333.0);
    QCOMPARE(read.legend.opacity, 55.0);
    QCOMPARE(read.legend.width, 40);
    QVERIFY(read.legend.visible && !read.legend.flag2 && !read.sectionState15);
    QCOMPARE(read.transformation->t2, 100.0);
    QCOMPARE(read.transformation->t1, 102.0);
    QCOMPARE(read.transformation->t11, 113.0);
    QCOMPARE(read.transformation->integer, 9);
}

void TestZObjectData::roundTripKeepsEveryStreamedMember()
{
    ZObjectData source;
    source.opacity = 12.0;
    source.displayType = 3;
    source.values[15] = -8.25;
    source.periodEnd = QDateTime(QDate(2020, 5, 6), QTime(23, 59, 59, 999));
    source.wireframe = true;
    source.baseMapShown = false;
    source.switchedOn = true;
    source.legend.text = QStringLiteral("Wells");
    source.legend.visible = true;
    source.legend.flag3 = false;
    source.sectionState15 = false;
    source.legendSectionExpanded = false;
    source.sectionState12 = false; // not streamed
    source.flag13 = false;         // not streamed
    source.transformation->t11 = 0.5;
    source.transformation->integer = -4;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(12);
        source.Write(out);
    }
    ZObjectData target;
    QDataStream in(bytes);
    in.setVersion(12);
    target.Read(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(target.guid, source.guid);
    QCOMPARE(target.opacity, 12.0);
    QCOMPARE(target.displayType, 3);
    QCOMPARE(target.values[15], -8.25);
    QCOMPARE(target.periodStart, source.periodStart);
    QCOMPARE(target.periodEnd, source.periodEnd);
    QCOMPARE(target.dateTime1, source.dateTime1);
    QVERIFY(target.wireframe);
    QVERIFY(!target.baseMapShown);
    QVERIFY(target.switchedOn);
    QCOMPARE(target.legend.text, QStringLiteral("Wells"));
    QVERIFY(target.legend.visible);
    QVERIFY(!target.legend.flag3);
    QVERIFY(!target.sectionState15);
    QVERIFY(!target.legendSectionExpanded);
    QVERIFY(target.sectionState12);
    QVERIFY(target.flag13);
    QCOMPARE(target.transformation->t11, 0.5);
    QCOMPARE(target.transformation->integer, -4);
}

void TestZObjectData::refusesNewerOrCutBlocks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray full = BaseBlock(QStringLiteral("1.04"), 12, BlockFields());
    QTest::newRow("newer version") << BaseBlock(QStringLiteral("1.05"), 12, BlockFields());
    QTest::newRow("cut in the dates") << full.left(300);
    QTest::newRow("cut in the transformation") << full.left(full.size() - 3);
}

void TestZObjectData::refusesNewerOrCutBlocks()
{
    QFETCH(QByteArray, bytes);
    ZObjectData data;
    QDataStream in(bytes);
    in.setVersion(12);
    data.Read(in);
    QVERIFY(in.status() != QDataStream::Ok);
}

void TestZObjectData::defaults()
{
    ZObjectData a;
    ZObjectData b;
    QVERIFY(QUuid(a.guid).isNull() == false);
    QVERIFY(a.guid.startsWith('{') && a.guid.endsWith('}'));
    QVERIFY(a.guid != b.guid);
    QCOMPARE(a.version, QStringLiteral("1.0"));
    QCOMPARE(a.opacity, 100.0);
    QCOMPARE(a.displayType, -1);
    QCOMPARE(a.dateTime1, a.periodEnd);
    QCOMPARE(a.transformation->t4, 1.0);
    QCOMPARE(a.transformation->t11, 1.0);
    QCOMPARE(a.transformation->t12, 0.0);
    QVERIFY(a.addedToMap && a.flag4 && !a.pickable && a.flag6 && a.baseMapShown && !a.flag7);
    QCOMPARE(a.legend.position.x, 6.0);
    QCOMPARE(a.legend.position.y, 50.0);
    QCOMPARE(a.legend.opacity, 85.0);
    QVERIFY(!a.legend.visible && a.legend.flag2 && a.legend.flag3);
    QCOMPARE(ZPolygon2D().vertices.size(), 0);
}

void TestZObjectData::legendWidthScalesTheLegend()
{
    LogoData legend;
    legend.SetWidth(40);
    QCOMPARE(legend.size.x, 400.0);
    QCOMPARE(legend.size.y, 200.0);
    legend.SetWidth(0);
    QCOMPARE(legend.size.x, 0.0);
    legend.SetWidth(30); // nothing to scale from
    QCOMPARE(legend.width, 30);
    legend.opacity = 10;
    legend.position = ZPoint2D(1, 1);
    legend.Reset();
    QCOMPARE(legend.size.x, 200.0);
    QCOMPARE(legend.width, 20);
    QCOMPARE(legend.opacity, 85.0);
    QCOMPARE(legend.position.y, 50.0);
}

QMX_TEST_MAIN_CORE(TestZObjectData)
#include "tst_zobjectdata.moc"
