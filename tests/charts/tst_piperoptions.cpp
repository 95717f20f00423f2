// The Piper options record and the symbol-map stream against byte fixtures
// written here field by field: each stored version read into the right
// fields (repeated fields into their one field, groups a version lacks
// keeping their defaults, the version text as read), the writer always
// "1.02", the symbol map's order, old entries, equal keys and broken streams.
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "qmxtest.h"

#include <QDataStream>

#include <functional>

namespace {

// The writing helper and the reading streams below set this same version. QDataStream's encoding
// of Qt types depends on it, so a differing value on one side would make fixture and reader
// disagree about the bytes.
const int kStream = 12;

// Runs the callback on a write-only stream over a local array. The version is set before the
// callback, since it affects how values are encoded from the first one on.
QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStream);
    write(out);
    return bytes;
}

// A stored record of the given version text, with distinct values for
// every field and different values in the repetitions of repeated fields.
QByteArray StoredOptions(const QString& version, bool with101, bool with102)
{
    return Bytes([&](QDataStream& out) {
        // Integers are written as qint32 so that each takes four bytes. The two texts go into one
        // field and the reader must end with "second", so the later repetition wins.
        out << true << version << QStringLiteral("first") << QStringLiteral("second") << qint32(5) << qint32(17);
        // These four numbers and the two after the flags belong to one field. Six distinct values
        // show which repetition is kept: the test expects 6.0, the last.
        out << 1.0 << 2.0 << 3.0 << 4.0;
        out << false << true << false << true;
        out << 5.0 << 6.0;
        out << qint32(2) << qint32(4) << qint32(1);
        out << QColor(1, 2, 3) << QColor(4, 5, 6) << QColor(7, 8, 9);
        // No length or count stands before this group, so the flags passed in must match the
        // version text. A mismatch would shift everything read after it.
        if (with101) {
            out << true << true << QColor(10, 11, 12) << QColor(13, 14, 15) << QColor(16, 17, 18) << qint32(7);
        }
        if (with102)
            out << true << qint32(9) << qint32(21) << qint32(22);
        out << qint32(0x5A5A); // what follows the record in a document
    });
}

} // namespace

class TestPiperOptions : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this slot first and then runs readsEveryVersion once for each row it adds.
    void readsEveryVersion_data();
    void readsEveryVersion();
    void writeGivesTheLayoutOfVersion102();
    void symbolMapFromLastKeyToFirst();
    void oldSymbolEntriesReadSymbol2AsVersion101();
    void equalKeysAreBothKept();
    void brokenMapIsEmptiedWithItsError();
    void earlierErrorStaysOnTheStream();
};

void TestPiperOptions::readsEveryVersion_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("with101");
    QTest::addColumn<bool>("with102");
    QTest::addColumn<QString>("versionRead");
    // A blank version and "0" are both expected back as "1.00", and neither later group is stored
    // for them. That is why the stored text and the text after reading have separate columns.
    QTest::newRow("blank") << QString() << false << false << QStringLiteral("1.00");
    QTest::newRow("0") << QStringLiteral("0") << false << false << QStringLiteral("1.00");
    QTest::newRow("1.00") << QStringLiteral("1.00") << false << false << QStringLiteral("1.00");
    QTest::newRow("1.01") << QStringLiteral("1.01") << true << false << QStringLiteral("1.01");
    QTest::newRow("1.02") << QStringLiteral("1.02") << true << true << QStringLiteral("1.02");
}

void TestPiperOptions::readsEveryVersion()
{
    QFETCH(QString, stored);
    QFETCH(bool, with101);
    QFETCH(bool, with102);
    const QByteArray bytes = StoredOptions(stored, with101, with102);
    QDataStream in(bytes);
    in.setVersion(kStream);
    PiperOptions options;
    options.Read(in);
    // Reading the marker after the record proves that exactly the record was consumed. One byte
    // too many or too few would give another number or a stream error, even if the fields looked
    // right.
    qint32 marker = 0;
    in >> marker;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(marker, qint32(0x5A5A));
    QTEST(options.version, "versionRead");
    QCOMPARE(options.reservedFlag, true);
    QCOMPARE(options.reservedText, QStringLiteral("second"));
    QCOMPARE(options.symbolStyle, 5);
    QCOMPARE(options.colorRamp, 17);
    QCOMPARE(options.reservedValue, 6.0);
    // The stored flags alternate false, true, false, true, so exchanging two neighbouring fields
    // in the reader fails here.
    QCOMPARE(options.majorGridVisible, false);
    QCOMPARE(options.minorGridVisible, true);
    QCOMPARE(options.showSampleDate, false);
    QCOMPARE(options.showID, true);
    QCOMPARE(options.majorPenStyle, 2);
    QCOMPARE(options.minorPenStyle, 4);
    QCOMPARE(options.symbolSize, 1);
    QCOMPARE(options.majorGridColor, QColor(1, 2, 3));
    QCOMPARE(options.minorGridColor, QColor(4, 5, 6));
    QCOMPARE(options.backgroundColor, QColor(7, 8, 9));
    // The later groups, or their defaults.
    QCOMPARE(options.showComments, with101);
    // Stored flags in the later groups are true and their defaults false, so with101 and with102
    // serve directly as the expected values.
    QCOMPARE(options.showHighlightedOnly, with101);
    QCOMPARE(options.textColor, with101 ? QColor(10, 11, 12) : QColor(Qt::black));
    QCOMPARE(options.frameColor, with101 ? QColor(13, 14, 15) : QColor(Qt::black));
    QCOMPARE(options.highlightLineColor, with101 ? QColor(16, 17, 18) : QColor(Qt::black));
    // The stored widths differ from the defaults (7 against 1, and 9 against 3 for the frame), so
    // a skipped group and a read group cannot be confused.
    QCOMPARE(options.highlightPenWidth, with101 ? 7 : 1);
    QCOMPARE(options.reservedFlag2, with102);
    QCOMPARE(options.framePenWidth, with102 ? 9 : 3);
    QCOMPARE(options.reservedInt2, with102 ? 21 : 1);
    QCOMPARE(options.reservedInt3, with102 ? 22 : 1);
}

// Sets a few fields to unusual values and leaves the rest at their defaults, so the expected bytes
// pin down the field order, the repetitions and the default values together.
void TestPiperOptions::writeGivesTheLayoutOfVersion102()
{
    PiperOptions options;
    // The old version is set on purpose: Write must replace it both in the bytes and in the record
    // itself, which is checked right after writing.
    options.version = QStringLiteral("1.00");
    options.reservedText = QStringLiteral("r");
    options.reservedValue = 2.5;
    options.symbolStyle = 3;
    options.framePenWidth = 6;
    options.highlightLineColor = QColor(9, 8, 7);
    const QByteArray written = Bytes([&](QDataStream& out) { options.Write(out); });
    QCOMPARE(options.version, QStringLiteral("1.02"));
    const QByteArray expected = Bytes([](QDataStream& out) {
        // The one text is written twice and, in the next line, the one number six times, so the
        // record keeps the length that the reader expects.
        out << false << QStringLiteral("1.02") << QStringLiteral("r") << QStringLiteral("r") << qint32(3) << qint32(1);
        out << 2.5 << 2.5 << 2.5 << 2.5 << true << false << true << false << 2.5 << 2.5;
        out << qint32(3) << qint32(3) << qint32(4);
        out << QColor(192, 192, 192) << QColor(192, 192, 192) << QColor(Qt::white);
        out << false << false << QColor(Qt::black) << QColor(Qt::black) << QColor(9, 8, 7) << qint32(1);
        out << false << qint32(6) << qint32(1) << qint32(1);
    });
    // Comparing hex text makes a failure print the differing bytes in readable form.
    QCOMPARE(written.toHex(), expected.toHex());
}

void TestPiperOptions::symbolMapFromLastKeyToFirst()
{
    QMap<QString, PiperSymbol> symbols;
    // These keys are in the map's own string order, where "S10" comes before "S2". The expected
    // stream therefore holds S2, S10, S1. Fields not set here must appear with their defaults: on
    // 1, highlighted 0, symbol 2.
    for (const char* key : {"S1", "S10", "S2"}) {
        symbols[key].comments = QString::fromLatin1(key);
        symbols[key].color = QColor(Qt::red);
    }
    const QByteArray written = Bytes([&](QDataStream& out) { out << symbols; });
    const QByteArray expected = Bytes([](QDataStream& out) {
        out << quint32(3);
        for (const char* key : {"S2", "S10", "S1"})
            out << QString::fromLatin1(key) << QStringLiteral("1.01") << QColor(Qt::red) << qint32(1) << qint32(0)
                << qint32(2) << QString::fromLatin1(key);
    });
    QCOMPARE(written.toHex(), expected.toHex());
    // An empty map is still written as its count of zero, so a reader finds the four bytes it
    // expects.
    QCOMPARE(Bytes([](QDataStream& out) { out << QMap<QString, PiperSymbol>(); }).toHex(),
             Bytes([](QDataStream& out) { out << quint32(0); }).toHex());
}

void TestPiperOptions::oldSymbolEntriesReadSymbol2AsVersion101()
{
    const QByteArray stored = Bytes([](QDataStream& out) {
        // An entry of "1.00" has no symbol number between the highlight flag and the comments. On
        // and highlighted are stored as 0 and 1, the reverse of their defaults, so values really
        // read differ from values left alone.
        out << quint32(1) << QStringLiteral("44") << QStringLiteral("1.00") << QColor(Qt::green) << qint32(0)
            << qint32(1) << QStringLiteral("old");
    });
    QDataStream in(stored);
    in.setVersion(kStream);
    QMap<QString, PiperSymbol> symbols;
    in >> symbols;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(symbols.size(), 1);
    // value() returns a default entry for a missing key, so the size is checked first, and the on
    // flag of 0 below could not come from a default entry.
    const PiperSymbol s = symbols.value(QStringLiteral("44"));
    QCOMPARE(s.symbol, 2);
    QCOMPARE(s.version, QStringLiteral("1.01"));
    QCOMPARE(s.on, 0);
    QCOMPARE(s.highlighted, 1);
    QCOMPARE(s.color, QColor(Qt::green));
    QCOMPARE(s.comments, QStringLiteral("old"));
}

// A stream may hold the same key twice. Reading must insert both entries, where a plain assignment
// by key would drop the first.
void TestPiperOptions::equalKeysAreBothKept()
{
    const QByteArray stored = Bytes([](QDataStream& out) {
        out << quint32(3);
        out << QStringLiteral("A") << QStringLiteral("1.01") << QColor(Qt::red) << qint32(1) << qint32(0) << qint32(3)
            << QStringLiteral("first");
        out << QStringLiteral("A") << QStringLiteral("1.01") << QColor(Qt::blue) << qint32(1) << qint32(0)
            << qint32(4) << QStringLiteral("second");
        out << QStringLiteral("B") << QStringLiteral("1.01") << QColor(Qt::blue) << qint32(1) << qint32(0)
            << qint32(5) << QStringLiteral("b");
    });
    QDataStream in(stored);
    in.setVersion(kStream);
    QMap<QString, PiperSymbol> symbols;
    in >> symbols;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(symbols.size(), 3);
    QCOMPARE(symbols.count(QStringLiteral("A")), 2);
    QStringList comments;
    // The copy into a QMultiMap gives access to the entries under one key as a list.
    const QMultiMap<QString, PiperSymbol> multi(symbols);
    for (const PiperSymbol& s : multi.values(QStringLiteral("A")))
        comments << s.comments;
    // Sorted because this check is about both entries being present, not about their order among
    // equal keys.
    comments.sort();
    QCOMPARE(comments, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    // A lookup finds the one read last.
    QCOMPARE(symbols.value(QStringLiteral("A")).comments, QStringLiteral("second"));
    // Written back, both stay.
    const QByteArray again = Bytes([&](QDataStream& out) { out << symbols; });
    // After the round trip just the number of entries under "A" is checked, not which of them a
    // lookup then finds.
    QDataStream in2(again);
    in2.setVersion(kStream);
    QMap<QString, PiperSymbol> reread;
    in2 >> reread;
    QCOMPARE(reread.count(QStringLiteral("A")), 2);
}

void TestPiperOptions::brokenMapIsEmptiedWithItsError()
{
    QMap<QString, PiperSymbol> symbols;
    symbols[QStringLiteral("1")].comments = QStringLiteral("one");
    symbols[QStringLiteral("2")].comments = QStringLiteral("two");
    const QByteArray written = Bytes([&](QDataStream& out) { out << symbols; });
    QMap<QString, PiperSymbol> read;
    // The stale entry shows that a failed read also clears what the map held before.
    read[QStringLiteral("stale")] = PiperSymbol();
    // Entries go out from the last key to the first, so the stream ends with "one": a length and
    // six bytes of text. Cutting five leaves one byte of that text. Entry "2" is complete by then,
    // yet it must not survive either.
    QDataStream cut(written.left(written.size() - 5));
    cut.setVersion(kStream);
    cut >> read;
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(read.isEmpty());
}

// The bytes are whole and the error comes from before the map. Reading must still deliver the
// entries, and must not reset the status, or a caller checking once at the end would miss the
// earlier failure.
void TestPiperOptions::earlierErrorStaysOnTheStream()
{
    QMap<QString, PiperSymbol> symbols;
    symbols[QStringLiteral("7")].comments = QStringLiteral("seven");
    const QByteArray written = Bytes([&](QDataStream& out) { out << symbols; });
    QDataStream in(written);
    in.setVersion(kStream);
    in.setStatus(QDataStream::ReadCorruptData);
    QMap<QString, PiperSymbol> read;
    in >> read;
    QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    QCOMPARE(read.value(QStringLiteral("7")).comments, QStringLiteral("seven"));
}

// The test class has Q_OBJECT in a source file, so its moc output is included below the main
// function.
QMX_TEST_MAIN_CORE(TestPiperOptions)
#include "tst_piperoptions.moc"
