// The symbology block: the schemes' colours, the working copy, the block's
// round trip, the reading gates of older versions, and damaged blocks
// refused whole.
#include "layers/shapefiles/zsymboldata.h"

#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>
#include <QtTest>

namespace {

// Checks that a ZSymbolData block survives being written and read back, and that a damaged block
// changes nothing. Sample() fills a block with hidden entries, an empty value, accented text and a
// part-transparent colour; Written() turns a block into bytes, Same() compares two blocks field by
// field, and OlderBlock() lays out versions 1.00 and 1.01 by hand. The tests lean on one
// difference: assignment keeps the fields Same() compares, while the copy constructor resets the
// version, the label and the shown flags.
ZSymbolData Sample()
{
    ZSymbolData s;
    s.mode = ZSymbolData::GraduatedColors;
    s.uniqueField = 2;
    s.colorScheme = 3;
    s.graduatedField = 1;
    s.normalizationField = 2;
    s.colorRamp = 41;
    s.graduatedFieldName = QStringLiteral("AREA");
    s.normalizationFieldName = QStringLiteral("POP");
    s.label = QStringLiteral("Parcels");
    s.SetUniqueValues({"Mill Creek", "Río Frío", ""});
    s.uniqueShown[1] = 0;
    s.classValues = QStringList{"10", "20.5", "40"};
    s.classColors = {QColor(1, 2, 3), QColor(250, 128, 7), QColor(9, 9, 9, 100)};
    s.classShown = {1, 0, 1};
    s.classCount = 3;
    s.singleShown = 0;
    s.classMinimum = 10;
    s.classMaximum = 40;
    s.dataMinimum = 2.5;
    s.dataMaximum = 77.25;
    s.logarithmic = 1;
    return s;
}

// Write() leaves the version at 1.02 in the object it is called on, so it runs on a local
// duplicate and the caller's const block stays as it was.
QByteArray Written(const ZSymbolData& symbols)
{
    // Declared first and assigned after: initialising s from symbols in one step would call the
    // copy constructor, and "Parcels" would go out as "All Objects" with the hidden entries shown
    // again.
    ZSymbolData s;
    s = symbols;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    s.Write(out);
    return bytes;
}

// The version is left out, so the tests compare it on its own. A field added to ZSymbolData has to
// be added here too, or the round trip and the refusal tests will not notice it.
bool Same(const ZSymbolData& a, const ZSymbolData& b)
{
    return a.mode == b.mode && a.uniqueField == b.uniqueField && a.colorScheme == b.colorScheme
           && a.graduatedField == b.graduatedField && a.normalizationField == b.normalizationField
           && a.colorRamp == b.colorRamp && a.graduatedFieldName == b.graduatedFieldName
           && a.normalizationFieldName == b.normalizationFieldName && a.uniqueCount == b.uniqueCount
           && a.classCount == b.classCount && a.label == b.label && a.uniqueValues == b.uniqueValues
           && a.uniqueColors == b.uniqueColors && a.uniqueShown == b.uniqueShown && a.classValues == b.classValues
           && a.classColors == b.classColors && a.classShown == b.classShown && a.singleShown == b.singleShown
           && a.classMinimum == b.classMinimum && a.classMaximum == b.classMaximum
           && a.dataMinimum == b.dataMinimum && a.dataMaximum == b.dataMaximum && a.logarithmic == b.logarithmic;
}

// A block of an older version, field by field: one unique entry, one class
// entry stored as a range label.
QByteArray OlderBlock(const QString& version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream carries no field names, so order and width are the format: counts and indexes
    // take 32 bits, and the closing pair 10.0 and 20.0 is the class range. No label is written in
    // either version.
    out << version << qint32(2) << qint32(1) << quint32(1) << qint32(0) << quint32(1) << qint32(1) << qint32(0)
        << qint32(5) << QStringLiteral("DEPTH") << QString() << 10.0 << 20.0;
    // Only the later version carries its own data range and logarithmic flag. For 1.00 the reader
    // has to fill them in, which olderVersions() checks.
    if (version != QLatin1String("1.00"))
        out << 3.0 << 33.0 << qint32(1);
    out << qint32(1);
    out << QStringLiteral("Clay") << QColor(10, 20, 30) << qint32(0);
    // The reader keeps just the lower bound of such a range label: "10 to 20" comes back as the
    // class value "10".
    out << QStringLiteral("10 to 20") << QColor(40, 50, 60) << qint32(1);
    return bytes;
}

} // namespace

class TestZSymbolData : public QObject
{
    Q_OBJECT
private slots:
    void schemeColors_data();
    void schemeColors();
    void workingCopyShowsEveryEntry();
    void roundTrip();
    void olderVersions_data();
    void olderVersions();
    void damagedBlockRefusedWhole_data();
    void damagedBlockRefusedWhole();
};

void TestZSymbolData::schemeColors_data()
{
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("rgb");
    QTest::newRow("Desert Sand 0") << 0 << 0 << "#b33300";
    QTest::newRow("Desert Sand 15") << 0 << 15 << "#0080b3";
    QTest::newRow("Lavender 7") << 1 << 7 << "#985b1d";
    // Rows 16 and 31 test the repeat after sixteen colours: 16 is 0 on the second turn and 31 is
    // 15. The last two rows go past either end of the scheme numbers, where the colours of scheme
    // 0 are expected.
    QTest::newRow("Olive 16 wraps to 0") << 2 << 16 << "#839f00";
    QTest::newRow("Olive 31") << 2 << 31 << "#1c009f";
    QTest::newRow("Red Rose 9") << 3 << 9 << "#1affb3";
    QTest::newRow("Summer Flower 3") << 4 << 3 << "#00ff02";
    QTest::newRow("Pastels 11") << 5 << 11 << "#eeeeee";
    QTest::newRow("Minerals 15") << 6 << 15 << "#86a9ce";
    QTest::newRow("scheme 7 as scheme 0") << 7 << 1 << "#b38c00";
    QTest::newRow("scheme -1 as scheme 0") << -1 << 2 << "#80b300";
}

void TestZSymbolData::schemeColors()
{
    QFETCH(int, scheme);
    QFETCH(int, entry);
    QFETCH(QString, rgb);
    ZSymbolData s;
    // The scheme is set before SetUniqueValues(), because that call also assigns the colours.
    s.colorScheme = scheme;
    QStringList values;
    // Builds just enough values for the wanted entry to be the last: entry 16 gives "0" to "16",
    // so 17 values and a count of 17.
    for (int i = 0; i <= entry; ++i)
        values << QString::number(i);
    s.SetUniqueValues(values);
    QCOMPARE(s.uniqueCount, uint(entry + 1));
    QCOMPARE(s.uniqueColors.at(entry).name(), rgb);
    // name() gives only #rrggbb, so opacity needs its own check.
    QCOMPARE(s.uniqueColors.at(entry).alpha(), 255);
    QCOMPARE(s.uniqueShown.at(entry), 1);
    QCOMPARE(s.SchemeColor(entry), s.uniqueColors.at(entry));
    s.SetUniqueValues({});
    QCOMPARE(s.uniqueCount, 0u);
    QVERIFY(s.uniqueColors.isEmpty() && s.uniqueShown.isEmpty());
}

void TestZSymbolData::workingCopyShowsEveryEntry()
{
    ZSymbolData original = Sample();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writing first moves the original to version 1.02, so the 1.00 found in the copy must come
    // from the copy constructor and not from the source.
    original.Write(out);
    QCOMPARE(original.version, QStringLiteral("1.02"));
    const ZSymbolData copy(original);
    QCOMPARE(copy.version, QStringLiteral("1.00"));
    QCOMPARE(copy.label, QStringLiteral("All Objects"));
    QCOMPARE(copy.uniqueShown, (QList<int>{1, 1, 1}));
    QCOMPARE(copy.classShown, (QList<int>{1, 1, 1}));
    // The single symbol's flag is not among those reset: the sample's 0 stays 0.
    QCOMPARE(copy.singleShown, original.singleShown);
    ZSymbolData expected;
    // Assignment brings over the source's fields; the ones the copy constructor resets are then
    // taken from the copy, so Same() tests that the rest were carried across.
    expected = original;
    expected.version = copy.version;
    expected.label = copy.label;
    expected.uniqueShown = copy.uniqueShown;
    expected.classShown = copy.classShown;
    QVERIFY(Same(copy, expected));
}

void TestZSymbolData::roundTrip()
{
    const ZSymbolData original = Sample();
    const QByteArray bytes = Written(original);
    QDataStream in(bytes);
    ZSymbolData read;
    QVERIFY(read.Read(in));
    QCOMPARE(in.status(), QDataStream::Ok);
    // Reading must use up exactly what Write() produced; leftover bytes would shift whatever
    // follows the block in a larger stream.
    QVERIFY(in.atEnd());
    QCOMPARE(read.version, QStringLiteral("1.02"));
    QVERIFY(Same(read, original));
}

void TestZSymbolData::olderVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<double>("dataMinimum");
    QTest::addColumn<double>("dataMaximum");
    QTest::addColumn<int>("logarithmic");
    QTest::newRow("1.00 takes the class range") << "1.00" << 10.0 << 20.0 << 0;
    QTest::newRow("1.01 has its own") << "1.01" << 3.0 << 33.0 << 1;
}

void TestZSymbolData::olderVersions()
{
    QFETCH(QString, version);
    QFETCH(double, dataMinimum);
    QFETCH(double, dataMaximum);
    QFETCH(int, logarithmic);
    const QByteArray bytes = OlderBlock(version);
    QDataStream in(bytes);
    ZSymbolData read;
    QVERIFY(read.Read(in));
    QVERIFY(in.atEnd());
    QCOMPARE(read.version, version);
    QCOMPARE(read.mode, 2);
    QCOMPARE(read.colorRamp, 5);
    QCOMPARE(read.graduatedFieldName, QStringLiteral("DEPTH"));
    QCOMPARE(read.dataMinimum, dataMinimum);
    QCOMPARE(read.dataMaximum, dataMaximum);
    QCOMPARE(read.logarithmic, logarithmic);
    QCOMPARE(read.label, QStringLiteral("All Objects"));
    QCOMPARE(read.uniqueValues, QStringList{"Clay"});
    QCOMPARE(read.uniqueShown, QList<int>{0});
    QCOMPARE(read.classValues, QStringList{"10"});
    QCOMPARE(read.classColors, QList<QColor>{QColor(40, 50, 60)});
}

void TestZSymbolData::damagedBlockRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = Written(Sample());
    // The cuts run from an empty stream, through the version's length prefix (3) and the point
    // just before the unique count (20), to a block short of its last byte.
    for (int cut : {0, 3, 20, 40, 60, good.size() / 2, good.size() - 1})
        QTest::addRow("cut at %d of %d", cut, int(good.size())) << good.left(cut);
    // The unique count (after the version text, mode and unique field)
    // claiming far more than the block holds.
    QByteArray overstated = good;
    // A QString is stored as a 4-byte length and two bytes per character, so "1.02" takes 4 + 8;
    // with mode and unique field at 4 each, the count starts at byte 20.
    const int countAt = 4 + 2 * 4 + 4 + 4;
    // QDataStream is big-endian by default, so the count is patched in that order.
    qToBigEndian<quint32>(0x7fffffff, overstated.data() + countAt);
    QTest::newRow("unique count overstated") << overstated;
}

void TestZSymbolData::damagedBlockRefusedWhole()
{
    QFETCH(QByteArray, bytes);
    ZSymbolData before = Sample();
    before.label = QStringLiteral("untouched");
    ZSymbolData read;
    // Assigned, not copy-constructed, to keep the label "untouched", which differs from both the
    // block's "Parcels" and the default. A read that stored the label before failing would show up
    // in Same().
    read = before;
    QDataStream in(bytes);
    QVERIFY(!read.Read(in));
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(Same(read, before));
}

QMX_TEST_MAIN_CORE(TestZSymbolData)
#include "tst_zsymboldata.moc"
