// The chart options record: every stored version read from bytes written
// here field by field (not by the writer), the 1.09 form written back byte
// for byte, the unit tags, and the time axis taken from the current period.
#include "charts/chartoptions.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

namespace {

// Big-endian bytes as a document stream of version 12 holds them.
class Bytes
{
public:
    // Each call appends to the same array and returns the object, so a record can be written as
    // one chain in its stored order. A bool takes one byte.
    Bytes& Bool(bool b) { m_bytes.append(char(b ? 1 : 0)); return *this; }
    Bytes& Int(qint32 v)
    {
        // Converting into a plain buffer gives the same bytes on a little-endian machine: 5
        // becomes 00 00 00 05.
        char buffer[4];
        qToBigEndian(v, buffer);
        m_bytes.append(buffer, 4);
        return *this;
    }
    Bytes& U16(quint16 v)
    {
        char buffer[2];
        qToBigEndian(v, buffer);
        m_bytes.append(buffer, 2);
        return *this;
    }
    Bytes& Real(double v)
    {
        // The double's bits are copied into an integer of the same size, because the byte swap is
        // to work on the bit pattern and not on the number. For example, -5 becomes C0 14 followed
        // by six zero bytes.
        quint64 bits;
        memcpy(&bits, &v, 8);
        char buffer[8];
        qToBigEndian(bits, buffer);
        m_bytes.append(buffer, 8);
        return *this;
    }
    // Length in bytes, then UTF-16 big-endian; a null text is 0xFFFFFFFF.
    Bytes& Text(const char* text)
    {
        // Null and empty texts differ in the stream: null is the marker alone, empty is a length
        // of 0.
        if (!text) {
            m_bytes.append(4, char(0xFF));
            return *this;
        }
        const QString s = QString::fromUtf8(text);
        // The length counts bytes and not characters, hence the doubling: "TDS" is stored as 6,
        // then 0054 0044 0053.
        Int(s.size() * 2);
        for (QChar c : s)
            U16(c.unicode());
        return *this;
    }
    // An RGB colour: QColor::Rgb (1), alpha, red, green, blue (8 bits doubled to 16),
    // padding.
    Bytes& Color(int r, int g, int b)
    {
        m_bytes.append(char(1));
        // Multiplying by 0x101 repeats the byte in both halves of the 16 bits, so 0x11 becomes
        // 0x1111 and 0xFF becomes 0xFFFF. With the model byte a colour takes 11 bytes.
        U16(0xFFFF).U16(quint16(r * 0x101)).U16(quint16(g * 0x101)).U16(quint16(b * 0x101)).U16(0);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A stored record of the given version with values other than the defaults
// wherever the version carries an element. Pre-1.01 records hold the title
// where later ones hold the version.
QByteArray Fixture(const char* versionText, qint32 xRangeMode = 1)
{
    // The version is compared as a number. Its text and the literals below parse to the same
    // double, so each test also holds for exactly the version it names.
    const double v = QByteArray(versionText).toDouble();
    Bytes b;
    // The part found in each version: the flag for dubious values, the version or title, the two
    // axis titles, the range modes for x and y, both axis ranges and the four grid line flags. The
    // x range is in seconds, and its ends lie 366 days apart.
    b.Bool(true).Text(v >= 1.01 ? versionText : "Stored Title").Text("Time").Text("Depth to Water [ft]").Int(xRangeMode)
        .Int(1).Real(3786825600.0).Real(3818448000.0).Real(-20.5).Real(250.25)
        .Bool(false).Bool(true).Bool(false).Bool(true);
    // The well profile flag stands in the middle of the record, so reading it from an older record
    // would shift each element after it by one byte.
    if (v >= 1.02)
        b.Bool(false);
    b.Real(30).Real(25).Int(1).Int(5).Int(4)
        .Color(0x11, 0x22, 0x33).Color(0x44, 0x55, 0x66).Color(0xF0, 0xF0, 0xE0);
    // From here on the title has a place of its own, since the version has taken its old one. The
    // property code follows it.
    if (v >= 1.01)
        b.Text("Stored Title").Text("TDS");
    if (v >= 1.03)
        b.Text("mg/L");
    // Elements stand in the record's order, not in the order of the versions that brought them:
    // the item id of 1.08 comes before the auxiliary curve of 1.05.
    if (v >= 1.08)
        b.Text("17");
    if (v >= 1.05)
        b.Int(2);
    // The right axis came as a whole: two titles, the range mode, both ends and the step.
    if (v >= 1.06)
        b.Text("Right One [ft]").Text("Right Two").Int(1).Real(-5).Real(95.5).Real(12.5);
    // This flag and the next are read back as showEDDMarks and showDynamicWL. Both are stored
    // false against a default of true, so a flag that was not read shows up.
    if (v >= 1.07)
        b.Bool(false);
    if (v >= 1.09)
        b.Bool(false);
    return b.bytes();
}

// Reads into a freshly built record, so elements the version lacks keep their defaults. The caller
// needs both results: the status tells of reading past the end, atEnd of bytes left over.
chartOptions Read(const QByteArray& bytes, QDataStream::Status* status, bool* atEnd)
{
    QDataStream in(bytes);
    in.setVersion(12);
    chartOptions o;
    o.Deserialize(in);
    *status = in.status();
    *atEnd = in.atEnd();
    return o;
}

// Takes the record by non-const reference because Serialize changes it: the record's version
// becomes 1.09.
QByteArray Written(chartOptions& o)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(12);
    o.Serialize(out);
    return bytes;
}

} // namespace

class TestChartOptions : public QObject
{
    Q_OBJECT
private slots:
    // The lookup is static and shared by all records, so a period set by one test would otherwise
    // reach the records built in the next.
    void cleanup() { chartOptions::SetPeriodLookup(nullptr); }
    void defaults();
    void readsEveryVersion_data();
    void readsEveryVersion();
    void rangeModeRenumbering_data();
    void rangeModeRenumbering();
    void laterVersionKeepsTrailingDefaults();
    void writesAllElementsAt109();
    void rewrites109ByteIdentical();
    void unitTags_data();
    void unitTags();
    void timeAxisFromCurrentPeriod_data();
    void timeAxisFromCurrentPeriod();
    void noCurrentPeriodBuildsAndReads();
};

void TestChartOptions::defaults()
{
    chartOptions o;
    QCOMPARE(o.title, QStringLiteral("Groundwater Level Elevation"));
    QCOMPARE(o.xTitle, QStringLiteral("Date"));
    QCOMPARE(o.xRangeMode, 1);
    QCOMPARE(o.yRangeMode, 0);
    QCOMPARE(o.y1, 100.0);
    QCOMPARE(o.majorColor, QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(o.backgroundColor, QColor(Qt::white));
    QCOMPARE(o.unit, QStringLiteral("cfs"));
    QCOMPARE(o.itemId, QStringLiteral("0"));
    // A new record has no version until it is read or written.
    QVERIFY(o.version.isEmpty());
    QVERIFY(o.showEDDMarks && o.showDynamicWL && o.displayWellProfile && !o.showDubious);
}

void TestChartOptions::readsEveryVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("profile");  // displayWellProfile read (stored false)
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("auxCurve");
    QTest::addColumn<QString>("right1");
    QTest::addColumn<bool>("edd");
    QTest::addColumn<bool>("dynamic");
    QTest::addColumn<QString>("versionAfter");
    // In this oldest form the title stands where the version is expected, so both fields end up
    // with the same text. The well profile flag is not stored and keeps its default of true.
    QTest::newRow("1.00") << "1.00" << false << "" << "cfs" << 0 << "" << true << true << "Stored Title";
    QTest::newRow("1.03") << "1.03" << true << "TDS" << "mg/L" << 0 << "" << true << true << "1.03";
    QTest::newRow("1.04") << "1.04" << true << "TDS" << "mg/L" << 0 << "" << true << true << "1.04";
    QTest::newRow("1.05") << "1.05" << true << "TDS" << "mg/L" << 2 << "" << true << true << "1.05";
    // The one row whose record holds the right axis title and the last two flags, so here they
    // differ from the defaults in the rows above.
    QTest::newRow("1.09") << "1.09" << true << "TDS" << "mg/L" << 2 << "Right One [ft]" << false << false << "1.09";
}

void TestChartOptions::readsEveryVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, profile);
    QDataStream::Status status;
    bool atEnd = false;
    const chartOptions o = Read(Fixture(version.toLatin1().constData()), &status, &atEnd);
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY2(atEnd, "every stored element read, none beyond");
    QCOMPARE(o.showDubious, true);
    QCOMPARE(o.title, QStringLiteral("Stored Title"));
    QCOMPARE(o.xTitle, QStringLiteral("Time"));
    QCOMPARE(o.yTitle, QStringLiteral("Depth to Water [ft]"));
    QCOMPARE(o.yRangeMode, 1);
    QCOMPARE(o.x0, 3786825600.0);
    QCOMPARE(o.x1, 3818448000.0);
    QCOMPARE(o.y0, -20.5);
    QCOMPARE(o.y1, 250.25);
    QCOMPARE(o.majorVertical, false);
    QCOMPARE(o.minorVertical, true);
    QCOMPARE(o.majorHorizontal, false);
    QCOMPARE(o.minorHorizontal, true);
    // The flag is stored as false and defaults to true, so it is false exactly when the version
    // carries it.
    QCOMPARE(o.displayWellProfile, !profile);
    QCOMPARE(o.xStep, 30.0);
    QCOMPARE(o.yStep, 25.0);
    QCOMPARE(o.majorLineStyle, 1);
    QCOMPARE(o.minorLineStyle, 5);
    QCOMPARE(o.symbolSize, 4);
    QCOMPARE(o.majorColor, QColor(0x11, 0x22, 0x33));
    QCOMPARE(o.minorColor, QColor(0x44, 0x55, 0x66));
    QCOMPARE(o.backgroundColor, QColor(0xF0, 0xF0, 0xE0));
    QTEST(o.propertyCode, "property");
    QTEST(o.unit, "unit");
    QTEST(int(o.auxCurve), "auxCurve");
    QTEST(o.yRightTitle1, "right1");
    QTEST(o.showEDDMarks, "edd");
    QTEST(o.showDynamicWL, "dynamic");
    QTEST(o.version, "versionAfter");
    // Of the versions listed, 1.09 alone is late enough to hold the item id, which came with 1.08.
    // The others keep the default "0".
    QCOMPARE(o.itemId, version == "1.09" ? QStringLiteral("17") : QStringLiteral("0"));
}

void TestChartOptions::rangeModeRenumbering_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("read");
    // Before 1.04 a stored mode 1 means what is now mode 2, so the reader has to translate it.
    QTest::newRow("1.00 mode 1") << "1.00" << 1 << 2;
    QTest::newRow("1.03 mode 1") << "1.03" << 1 << 2;
    QTest::newRow("1.03 mode 0") << "1.03" << 0 << 0;
    // An old 2 stays 2, so old modes 1 and 2 can no longer be told apart once read.
    QTest::newRow("1.03 mode 2") << "1.03" << 2 << 2;
    // The first version with today's numbering: 1 stays 1. Translating here too would change the
    // range mode of newer documents.
    QTest::newRow("1.04 mode 1") << "1.04" << 1 << 1;
    QTest::newRow("1.09 mode 1") << "1.09" << 1 << 1;
    QTest::newRow("1.09 mode 2") << "1.09" << 2 << 2;
}

void TestChartOptions::rangeModeRenumbering()
{
    QFETCH(QString, version);
    QFETCH(int, stored);
    QDataStream::Status status;
    bool atEnd = false;
    const chartOptions o = Read(Fixture(version.toLatin1().constData(), stored), &status, &atEnd);
    QCOMPARE(status, QDataStream::Ok);
    QTEST(int(o.xRangeMode), "read");
}

void TestChartOptions::laterVersionKeepsTrailingDefaults()
{
    QDataStream::Status status;
    bool atEnd = false;
    const chartOptions o = Read(Fixture("1.05"), &status, &atEnd);
    // The last element that 1.05 stores. What follows has to come from the defaults, for the right
    // axis a range of 0 to 100 with a step of 10.
    QCOMPARE(o.auxCurve, 2);
    QVERIFY(o.yRightTitle1.isEmpty() && o.yRightTitle2.isEmpty());
    QCOMPARE(o.yRightRangeMode, 0);
    QCOMPARE(o.yRight0, 0.0);
    QCOMPARE(o.yRight1, 100.0);
    QCOMPARE(o.yRightStep, 10.0);
    QVERIFY(o.showEDDMarks && o.showDynamicWL);
    QCOMPARE(o.itemId, QStringLiteral("0"));
}

void TestChartOptions::writesAllElementsAt109()
{
    // A record read from 1.03 is written as 1.09 with every element, in the
    // stored order: exactly the bytes of the 1.09 fixture once the elements
    // the old record lacked hold the fixture's values.
    QDataStream::Status status;
    bool atEnd = false;
    // Mode 2 is used on both sides because it reads as 2 in either numbering. With mode 1 the old
    // record would be written back as 2 and differ from the 1.09 bytes.
    chartOptions o = Read(Fixture("1.03", 2), &status, &atEnd);
    // From here to the last flag, the elements that came after 1.03 are set to the fixture's
    // values. The well profile flag is not among them, as 1.03 already holds it as false.
    o.itemId = QStringLiteral("17");
    o.auxCurve = 2;
    o.yRightTitle1 = QStringLiteral("Right One [ft]");
    o.yRightTitle2 = QStringLiteral("Right Two");
    o.yRightRangeMode = 1;
    o.yRight0 = -5;
    o.yRight1 = 95.5;
    o.yRightStep = 12.5;
    o.showEDDMarks = false;
    o.showDynamicWL = false;
    const QByteArray bytes = Written(o);
    QCOMPARE(o.version, QStringLiteral("1.09"));
    // Compared as hex text, so that a failure shows the bytes in readable form.
    QCOMPARE(bytes.toHex(), Fixture("1.09", 2).toHex());
}

void TestChartOptions::rewrites109ByteIdentical()
{
    const QByteArray stored = Fixture("1.09", 2);
    QDataStream::Status status;
    bool atEnd = false;
    chartOptions o = Read(stored, &status, &atEnd);
    QCOMPARE(status, QDataStream::Ok);
    QCOMPARE(Written(o).toHex(), stored.toHex());
    // The transient fields never travel.
    o.periodY0 = 7;
    o.dataX1 = 9;
    o.dataYRight1 = 11;
    QCOMPARE(Written(o).toHex(), stored.toHex());
}

void TestChartOptions::unitTags_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("yTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("yExpected");
    QTest::addColumn<QString>("titleExpected");
    // Unit system 2 is metric. The tag in brackets is exchanged and the words before it stay; no
    // number is converted.
    QTest::newRow("production to metric") << 2 << "Production Rate [acre-ft/day]" << "Groundwater Level Elevation [ft]"
                                          << "Production Rate [m^3/day]" << "Groundwater Level Elevation [m]";
    QTest::newRow("production back to feet") << 1 << "Production Rate [m^3/day]" << "Groundwater Level Elevation [m]"
                                              << "Production Rate [acre-ft/day]" << "Groundwater Level Elevation [ft]";
    // The length tag is recognised in capitals, and its replacement is in small letters. The rate
    // tag is matched by its exact case, so [ACRE-FT/DAY] stays as it is.
    QTest::newRow("capital tags") << 2 << "Level [FT]" << "Rate [ACRE-FT/DAY]" << "Level [m]" << "Rate [ACRE-FT/DAY]";
    QTest::newRow("capital metric tag") << 1 << "Level [M]" << "Rate [M^3/DAY]" << "Level [ft]" << "Rate [M^3/DAY]";
    // A bracket that holds another unit is left alone, as is a title without brackets.
    QTest::newRow("no tag") << 2 << "Overall Well Efficiency [%]" << "Well Efficiency" << "Overall Well Efficiency [%]"
                            << "Well Efficiency";
    // Any number here other than 2 gives feet: 0 acts like 1.
    QTest::newRow("other unit system is feet") << 0 << "Depth [m]" << "Depth [m]" << "Depth [ft]" << "Depth [ft]";
}

void TestChartOptions::unitTags()
{
    QFETCH(int, unitSystem);
    chartOptions o;
    QFETCH(QString, yTitle);
    QFETCH(QString, title);
    o.yTitle = yTitle;
    o.title = title;
    // The same text goes into four titles, so one expected value shows that each of them is
    // converted. The left axis title has its own text.
    o.xTitle = title;
    o.yRightTitle1 = title;
    o.yRightTitle2 = title;
    o.SetUnitSystem(unitSystem);
    QTEST(o.yTitle, "yExpected");
    QTEST(o.title, "titleExpected");
    QTEST(o.xTitle, "titleExpected");
    QTEST(o.yRightTitle1, "titleExpected");
    QTEST(o.yRightTitle2, "titleExpected");
}

void TestChartOptions::timeAxisFromCurrentPeriod_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("step");
    // The steps fit a tenth of the days rounded up: 25 days give 2.5 and so 3, 30 give exactly 3,
    // 31 give 3.1 and so 4, and one day gives 1.
    QTest::newRow("25 days") << 25.0 << 3.0;
    QTest::newRow("30 days") << 30.0 << 3.0;
    QTest::newRow("31 days") << 31.0 << 4.0;
    QTest::newRow("one day") << 1.0 << 1.0;
}

void TestChartOptions::timeAxisFromCurrentPeriod()
{
    QFETCH(double, days);
    const double startMs = 3786825600000.0; // 2020-01-01
    // Set before the record is built, because the constructor asks for the period. The lookup
    // answers in milliseconds and the record keeps seconds, hence the division by 1000 below. The
    // values are captured by copy, as the lookup stays registered until cleanup.
    chartOptions::SetPeriodLookup([=](double* s, double* e) {
        *s = startMs;
        *e = startMs + days * 86400000.0;
        // True says that there is a current period and that both ends were filled in.
        return true;
    });
    chartOptions o;
    QCOMPARE(o.x0, startMs / 1000);
    QCOMPARE(o.periodStart, startMs / 1000);
    // A day is 86400 seconds here and 86400000 milliseconds above: for one day x1 is 3786825600 +
    // 86400 = 3786912000.
    QCOMPARE(o.x1, startMs / 1000 + days * 86400);
    QCOMPARE(o.periodEnd, o.x1);
    QTEST(o.xStep, "step");
}

void TestChartOptions::noCurrentPeriodBuildsAndReads()
{
    // No period chosen: the record is still built and read (documents are
    // opened before a project's periods exist).
    chartOptions::SetPeriodLookup([](double*, double*) { return false; });
    chartOptions o;
    // When the lookup returns false, the range and the step stay at 0 instead of taking values
    // that were never filled in.
    QCOMPARE(o.x0, 0.0);
    QCOMPARE(o.x1, 0.0);
    QCOMPARE(o.xStep, 0.0);
    // The stream keeps its own share of the byte array, so passing a temporary is fine.
    QDataStream in(Fixture("1.09"));
    in.setVersion(12);
    o.Deserialize(in);
    QCOMPARE(in.status(), QDataStream::Ok);
    // The stored step replaces the 0, so a record built without a period is complete once it has
    // been read.
    QCOMPARE(o.xStep, 30.0);
}

QMX_TEST_MAIN_CORE(TestChartOptions)
#include "tst_chartoptions.moc"
