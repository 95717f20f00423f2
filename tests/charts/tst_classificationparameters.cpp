// Class breaks: equal intervals along a ramp, threshold multiples, the range,
// and the record's stream form.
#include "charts/classificationparameters.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>

#include <limits>

namespace {
// "value:#rrggbb" per class, in class order, and the flags.
QStringList Describe(const ClassificationParameters& p)
{
    // The map is walked in ascending order of value. Equal values give one entry each, the latest
    // inserted first, so the order of the list is part of what is compared. name() gives the
    // colour without its alpha.
    QStringList out;
    for (auto it = p.Classes.cbegin(); it != p.Classes.cend(); ++it)
        out << QString::number(it.key(), 'g', 10) + ":" + it.value().name();
    return out;
}

QString Flags(const ClassificationParameters& p)
{
    // Has its own length, which is how the tests see whether there are as many flags as classes.
    QString out;
    for (bool b : p.ClassVisible)
        out += b ? '1' : '0';
    return out;
}
} // namespace

class TestClassificationParameters : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void equalInterval_data();
    void equalInterval();
    void rampOutsideTableKeepsClasses();
    void threshold_data();
    void threshold();
    void classRange();
    void streamRoundTrip();
    void streamLayout();
    void brokenStreamLeavesTablesEmpty();
    void damagedCountsAreRefused_data();
    void damagedCountsAreRefused();
};

void TestClassificationParameters::defaults()
{
    const ClassificationParameters p;
    QCOMPARE(p.Version, QStringLiteral("1.00"));
    QCOMPARE(p.ColorRamp, 57);
    QCOMPARE(p.NumberOfClasses, 6);
    // Six flags stand ready before there is a class, matching NumberOfClasses. The two tables
    // agree in length only after classifying.
    QCOMPARE(Flags(p), QStringLiteral("111111"));
    QVERIFY(p.Classes.isEmpty());
    QCOMPARE(p.SymbolSizes[9], 64.0);
    QCOMPARE(p.Threshold, -999999.0);
}

void TestClassificationParameters::equalInterval_data()
{
    QTest::addColumn<int>("classes");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<bool>("logScale");
    QTest::addColumn<int>("ramp");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("flags");
    // The largest double as minimum, or its negative as maximum, marks a range that has not met a
    // value yet.
    const double noData = std::numeric_limits<double>::max();

    // Both ends are classes, so six classes have a step of 10 / 5 = 2. The colours run over one
    // interval fewer, four, and are cut to whole numbers: 255 / 4 = 63.75 gives 3f. The last class
    // therefore repeats the final colour.
    QTest::newRow("linear six, red to blue")
        << 6 << 0.0 << 10.0 << false << 57
        << QStringList{"0:#ff0000", "2:#bf003f", "4:#7f007f", "6:#3f00bf", "8:#0000ff", "10:#0000ff"} << "111111";
    // Three classes: the last two share the last stop.
    QTest::newRow("log three") << 3 << 1.0 << 100.0 << true << 57
                               << QStringList{"1:#ff0000", "10:#0000ff", "100:#0000ff"} << "111";
    // Zero has no logarithm, so the values are spaced evenly: the step is 100 / 2 = 50. In the row
    // above, a minimum of 1 gives equal steps in the exponent: 1, 10, 100.
    QTest::newRow("log asked, minimum 0: linear") << 3 << 0.0 << 100.0 << true << 57
                                                 << QStringList{"0:#ff0000", "50:#0000ff", "100:#0000ff"} << "111";
    QTest::newRow("log asked, negative minimum: linear") << 3 << -10.0 << 10.0 << true << 57
                                                        << QStringList{"-10:#ff0000", "0:#0000ff", "10:#0000ff"}
                                                        << "111";
    // With the last class repeating the colour before it, two classes leave just the ramp's first
    // colour for both.
    QTest::newRow("two classes take the first stop") << 2 << 0.0 << 1.0 << false << 57
                                                     << QStringList{"0:#ff0000", "1:#ff0000"} << "11";
    // One class leaves no interval to divide the range by, so it is placed at the maximum, here 7.
    QTest::newRow("one class is the maximum") << 1 << 3.0 << 7.0 << false << 57 << QStringList{"7:#ff0000"} << "1";
    // The step is 0 and the four classes share the value 5. They are kept as separate entries, so
    // the count still matches NumberOfClasses.
    QTest::newRow("equal ends") << 4 << 5.0 << 5.0 << false << 57
                                << QStringList{"5:#ff0000", "5:#ff0000", "5:#ff0000", "5:#ff0000"} << "1111";
    // The marker must not enter the arithmetic. The asked number of classes is made at 0 in the
    // first colour, and the flags turn them off.
    QTest::newRow("no data yet") << 3 << noData << 4.0 << false << 57
                                 << QStringList{"0:#ff0000", "0:#ff0000", "0:#ff0000"} << "000";
    QTest::newRow("no data yet, maximum marker") << 2 << 1.0 << -noData << false << 57
                                                 << QStringList{"0:#ff0000", "0:#ff0000"} << "00";
    // Zero and negative counts leave both tables empty, including the six flags that a new record
    // starts with.
    QTest::newRow("no classes") << 0 << 0.0 << 10.0 << false << 57 << QStringList{} << "";
    QTest::newRow("negative count") << -3 << 0.0 << 10.0 << false << 57 << QStringList{} << "";
}

void TestClassificationParameters::equalInterval()
{
    QFETCH(int, classes);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, logScale);
    QFETCH(int, ramp);
    QFETCH(QStringList, expected);
    QFETCH(QString, flags);
    ClassificationParameters p;
    p.NumberOfClasses = classes;
    p.MinValue = minimum;
    p.MaxValue = maximum;
    p.UseLogScale = logScale;
    p.ColorRamp = ramp;
    // Works from the fields set above, so they have to be complete before the call. It replaces
    // the flags as well as the classes.
    p.ClassifyEqualInterval();
    QCOMPARE(Describe(p), expected);
    QCOMPARE(Flags(p), flags);
}

void TestClassificationParameters::rampOutsideTableKeepsClasses()
{
    ClassificationParameters p;
    p.MinValue = 0;
    p.MaxValue = 10;
    p.ClassifyEqualInterval();
    const QStringList before = Describe(p);
    // Ramp 57 is accepted above, and 58 is the first number past it. An unusable ramp leaves the
    // classes of the last good call in place instead of clearing them.
    for (int ramp : {58, -1, 1000}) {
        p.ColorRamp = ramp;
        p.ClassifyEqualInterval();
        QCOMPARE(Describe(p), before);
        QCOMPARE(p.ClassVisible.size(), p.Classes.size());
    }
}

void TestClassificationParameters::threshold_data()
{
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QStringList>("expected");
    // The values are 0, then 0.5, 1, 2, 4, 8 and 16 times the threshold. The row stops after the
    // first value above the maximum: with 10 and 30 that is 40, so 80 and 160 are not made.
    QTest::newRow("ends past the maximum") << 10.0 << 30.0
                                          << QStringList{"0:#ffffff", "5:#0000ff", "10:#00ff00", "20:#ffff00",
                                                         "40:#f89c2d"};
    // None of the multiples up to 160 passes 500, so the maximum is added as a black class of its
    // own.
    QTest::newRow("every row, maximum last") << 10.0 << 500.0
                                            << QStringList{"0:#ffffff", "5:#0000ff", "10:#00ff00", "20:#ffff00",
                                                           "40:#f89c2d", "80:#ff0000", "160:#800000", "500:#000000"};
    // The class at 0 is made in any case. A maximum that is not above it ends the row there.
    QTest::newRow("maximum not above 0") << 10.0 << 0.0 << QStringList{"0:#ffffff"};
    // Every multiple of 0 is 0: seven entries at 0, the latest (dark red)
    // first, then the maximum.
    QTest::newRow("threshold 0") << 0.0 << 5.0
                                 << QStringList{"0:#800000", "0:#ff0000", "0:#f89c2d", "0:#ffff00", "0:#00ff00",
                                                "0:#0000ff", "0:#ffffff", "5:#000000"};
}

void TestClassificationParameters::threshold()
{
    QFETCH(double, threshold);
    QFETCH(double, maximum);
    QFETCH(QStringList, expected);
    ClassificationParameters p;
    p.Threshold = threshold;
    p.MaxValue = maximum;
    p.Classify();
    QCOMPARE(Describe(p), expected);
    // One visible flag for each class made. The number comes from the threshold rule, here 1, 5 or
    // 8 classes, although NumberOfClasses is still 6.
    QCOMPARE(Flags(p), QString(expected.size(), QLatin1Char('1')));
}

void TestClassificationParameters::classRange()
{
    ClassificationParameters p;
    // Started at -1 so that the zeros expected of an empty table are seen to be written by the
    // call.
    double first = -1, last = -1;
    p.GetClassRange(first, last);
    QCOMPARE(first, 0.0);
    QCOMPARE(last, 0.0);
    // A single class is both the first and the last.
    p.Classes.insert(7, Qt::red);
    p.GetClassRange(first, last);
    QCOMPARE(first, 7.0);
    QCOMPARE(last, 7.0);
    // Inserted beside 7 so that neither end is the first entry made: the range comes from the
    // order of the values.
    p.Classes.insert(-2, Qt::blue);
    p.Classes.insert(30, Qt::green);
    p.GetClassRange(first, last);
    QCOMPARE(first, -2.0);
    QCOMPARE(last, 30.0);
}

void TestClassificationParameters::streamRoundTrip()
{
    ClassificationParameters p;
    // Chosen to differ from the current version. It does not survive the trip: the record reads
    // back as 1.00.
    p.Version = QStringLiteral("0.5");
    p.MinSymbolSize = 1;
    p.MaxSymbolSize = 8;
    p.SymbolType = 3;
    p.UseLogScale = false;
    p.ColorRamp = 12;
    p.NumberOfClasses = 4;
    p.MinValue = -1.5;
    p.MaxValue = 99.25;
    p.DefaultNumberOfClasses = 9;
    p.DefaultMinValue = 2;
    p.DefaultMaxValue = 3;
    p.Classes.insert(1, Qt::red);
    // A second class at the same value. The map holds green before red, as the latest comes first.
    // Written from the end, red goes out first, and inserting red and then green on reading
    // restores the order.
    p.Classes.insert(1, Qt::green);
    p.Classes.insert(-4, Qt::blue);
    // Three flags beside a NumberOfClasses of 4: the stream stores the list with its own length
    // and does not derive it from that field.
    p.ClassVisible = {true, false, true};
    p.Threshold = 12;
    p.SymbolSizes[0] = 99;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Writer and reader have to be set to the same stream version, as it decides how the
        // values are encoded.
        out.setVersion(12);
        out << p;
    }
    ClassificationParameters q;
    QDataStream in(bytes);
    in.setVersion(12);
    in >> q;
    QCOMPARE(in.status(), QDataStream::Ok);
    // Nothing is left over, so the reader takes exactly as many bytes as the writer put out.
    QVERIFY(in.atEnd());
    QCOMPARE(q.Version, QStringLiteral("1.00"));
    QCOMPARE(q.MinSymbolSize, 1);
    QCOMPARE(q.MaxSymbolSize, 8);
    QCOMPARE(q.SymbolType, 3);
    QCOMPARE(q.UseLogScale, false);
    QCOMPARE(q.ColorRamp, 12);
    QCOMPARE(q.NumberOfClasses, 4);
    QCOMPARE(q.MinValue, -1.5);
    QCOMPARE(q.MaxValue, 99.25);
    QCOMPARE(q.DefaultNumberOfClasses, 9);
    QCOMPARE(q.DefaultMinValue, 2.0);
    QCOMPARE(q.DefaultMaxValue, 3.0);
    // Equal values keep their order.
    QCOMPARE(Describe(q), Describe(p));
    QCOMPARE(q.ClassVisible, p.ClassVisible);
    // Not streamed: the reader's own values stay.
    QCOMPARE(q.Threshold, -999999.0);
    QCOMPARE(q.SymbolSizes[0], 2.0);
}

// The bytes as the stream form lays them out, written down once: the map
// from the largest value down, doubles as 64-bit big-endian values.
void TestClassificationParameters::streamLayout()
{
    ClassificationParameters p;
    p.MinValue = 1;
    p.MaxValue = 2;
    // Inserted smallest first, while the expected bytes begin with 2, so the order in the stream
    // does not come from the order of insertion.
    p.Classes.insert(1, QColor(255, 0, 0));
    p.Classes.insert(2, QColor(0, 0, 255));
    p.ClassVisible = {true, false};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(12);
        out << p;
    }
    // A class takes 19 bytes, 8 for the value and 11 for the colour. The flags are a count and one
    // byte each. Saved documents depend on this layout, so a change that breaks this comparison
    // also stops them from being read.
    const QByteArray expected = QByteArray::fromHex(
        "00000008"                          // "1.00" as UTF-16, 8 bytes
        "0031002e00300030"
        "00000002" "00000004" "00000007"    // symbol sizes, symbol type
        "01"                                // log scale
        "00000039" "00000006"               // ramp 57, six classes
        "3ff0000000000000" "4000000000000000" // 1.0, 2.0
        "00000006"                          // default classes
        "0000000000000000" "0000000000000000"
        "00000002"                          // two classes, largest first
        "4000000000000000" "01" "ffff" "0000" "0000" "ffff" "0000"
        "3ff0000000000000" "01" "ffff" "ffff" "0000" "0000" "0000"
        "00000002" "01" "00");
    QCOMPARE(bytes.toHex(), expected.toHex());
}

void TestClassificationParameters::brokenStreamLeavesTablesEmpty()
{
    ClassificationParameters p;
    p.MinValue = 0;
    p.MaxValue = 1;
    // Makes six classes and six flags. The flags take 4 + 6 = 10 bytes at the end, so cutting 20
    // removes them and 10 of the last class's 19 bytes. What remains of that class is its value
    // and the byte for the colour model.
    p.ClassifyEqualInterval();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << p;
    }
    // Into the last class of the map: neither table survives.
    bytes.chop(20);
    ClassificationParameters q;
    // A class from before the read, which must not be left standing when the read fails.
    q.Classes.insert(5, Qt::red);
    QDataStream in(bytes);
    in >> q;
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(q.Classes.isEmpty());
    QVERIFY(q.ClassVisible.isEmpty());
}

void TestClassificationParameters::damagedCountsAreRefused_data()
{
    // Each row is put in place of the two empty tables at the end of a good record. The last row
    // is complete in its counts, colours and flags, so its refusal can come only from the first
    // value, which is not a number.
    QTest::addColumn<QByteArray>("tail");
    // What follows the fixed fields: the class map, then the flags.
    QTest::newRow("class count far past the end") << QByteArray::fromHex("7fffffff" "3ff0000000000000");
    // An empty class map, then 2147483647 flags claimed with two bytes present. The reader has to
    // compare the count with what is left before it reserves room.
    QTest::newRow("flag count far past the end") << QByteArray::fromHex("00000000" "7fffffff" "0101");
    // Three flags are claimed and two are there, so a limit that merely catches huge counts is not
    // enough.
    QTest::newRow("flag count one past the end") << QByteArray::fromHex("00000000" "00000003" "0101");
    // The colour has its full length and the flags are a valid empty list. The model byte 09 is
    // what makes the record unusable.
    QTest::newRow("colour of an unknown model")
        << QByteArray::fromHex("00000001" "3ff0000000000000" "09" "ffff" "ffff" "0000" "0000" "0000" "00000000");
    // No order holds for it: the table's order, and what a save writes, would be undefined.
    QTest::newRow("a class value that is no number")
        << QByteArray::fromHex("00000002" "7ff8000000000000" "01" "ffff" "ffff" "0000" "0000" "0000"
                               "3ff0000000000000" "01" "ffff" "0000" "ffff" "0000" "0000" "00000002" "0101");
}

// Counts a damaged record claims are not believed: the reader stops with the
// stream marked bad instead of asking for gigabytes, and both tables are
// left empty.
void TestClassificationParameters::damagedCountsAreRefused()
{
    QFETCH(QByteArray, tail);
    ClassificationParameters empty;
    // A new record starts with six flags. Without them, both tables are empty and the record ends
    // in two counts of 0.
    empty.ClassVisible.clear();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << empty;
    }
    // Two counts of 4 bytes each. This confirms that the 8 bytes cut off next are the tables and
    // nothing of the fixed fields.
    QVERIFY(bytes.endsWith(QByteArray(8, '\0')));
    bytes.chop(8);
    bytes += tail;
    ClassificationParameters q;
    // Lets the test tell a table that was emptied from one that was never touched.
    q.Classes.insert(5, Qt::red);
    QDataStream in(bytes);
    in >> q;
    QVERIFY(in.status() != QDataStream::Ok);
    QVERIFY(q.Classes.isEmpty());
    QVERIFY(q.ClassVisible.isEmpty());
}

QMX_TEST_MAIN_CORE(TestClassificationParameters)
#include "tst_classificationparameters.moc"
