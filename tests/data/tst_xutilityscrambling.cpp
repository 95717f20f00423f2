/*
 * Checks how text is scrambled for the service, against a plain reference written here and by
 * reading each form back. Scrambling is an XOR with a repeating phrase, so a second pass with the
 * same phrase restores the bytes. ASCII text must match the reference exactly, while other text
 * travels as scrambled UTF-8 bytes and needs the matching reader of XScrambleCodec. XUtility calls
 * without a phrase take it from the settings, which init() resets before each test.
 */
#include "data/xscramblecodec.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "qmxtest.h"

namespace {
const QString kKey = QStringLiteral("Security/PassPhrase");

// The service's character-wise scrambling of ISO-8859-1 codes, written out
// plainly: the wire form every ASCII text must keep.
QString CharacterWiseScramble(const QString& text, const QString& phrase)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text[i].unicode() > 0xFF ? 0 : text[i].unicode();
        // The phrase repeats: with five characters, position 7 uses character 2. It must not be
        // empty, or the remainder would divide by zero.
        const ushort p = phrase[i % phrase.size()].unicode();
        // The signed casts extend the top bit: byte 0x41 stays U+0041, but 0x80 becomes U+FF80.
        out.append(QChar(ushort(qint16(qint8(char(c ^ p))))));
    }
    return out;
}

// Its caller passes only text whose codes it has checked to be below 0x80, so the replacement by 0
// does not come into play there.
QByteArray OneBytePerCharacter(const QString& scrambled)
{
    QByteArray bytes;
    for (QChar c : scrambled)
        bytes.append(char(c.unicode() > 0xFF ? 0 : c.unicode()));
    return bytes;
}

QString AllLatin1()
{
    QString text;
    for (int c = 0; c < 256; ++c)
        text.append(QChar(c));
    return text;
}
} // namespace

class TestXUtilityScrambling : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void asciiKeepsTheServiceWireForm_data();
    void asciiKeepsTheServiceWireForm();
    void everyByteValueRoundTrips();
    void textRoundTrips_data();
    void textRoundTrips();
    void utf8ContentCarriesHighBytesAsThreeBytes();
    void passPhraseComesFromTheSettings();
    void clearCodeContentIsPlainUtf8();
};

void TestXUtilityScrambling::init()
{
    // passPhraseComesFromTheSettings() stores phrases of its own; removing the key keeps them out
    // of the tests that follow.
    QSettings(XSettings::FilePath(), QSettings::IniFormat).remove(kKey); // back to the default
}

void TestXUtilityScrambling::asciiKeepsTheServiceWireForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    const QString phrase = XSettings::Default(kKey).toString();
    QTest::newRow("empty") << QString() << phrase;
    QTest::newRow("one character") << "s" << phrase;
    QTest::newRow("query") << "select WellID, Name from Well where WellID in (1,2,3)" << phrase;
    // 4 times 48 characters make 192, so the 46-character default phrase starts over four times.
    QTest::newRow("longer than the phrase")
        << QString("update Flow set Value = '1.5' where FlowID = 77 ").repeated(4) << phrase;
    // The zero character is added separately because a QString built from a literal ends at the
    // first zero byte.
    QTest::newRow("control characters") << QString("a\tb\nc\rd") + QChar(0) + "e" << phrase;
    QTest::newRow("credentials") << "svc\tsecret\tjdoe\tpw\tQMX" << QString("Ab?C!");
}

void TestXUtilityScrambling::asciiKeepsTheServiceWireForm()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    const QString expected = CharacterWiseScramble(text, phrase);
    const QString scrambled = XUtility::Scramble(text, phrase);
    QCOMPARE(scrambled, expected);
    QCOMPARE(scrambled.size(), text.size());
    // The XOR of two codes below 0x80 stays below 0x80, so no character is sign-extended. This is
    // also why both content forms below hold one byte per character.
    for (QChar c : scrambled)
        QVERIFY(c.unicode() < 0x80);
    QCOMPARE(XUtility::Scramble(scrambled, phrase), text);
    QCOMPARE(XScrambleCodec::ScrambledContent(text, phrase), OneBytePerCharacter(expected));
    QCOMPARE(XScrambleCodec::ScrambledUtf8Content(text, phrase), expected.toUtf8());
}

void TestXUtilityScrambling::everyByteValueRoundTrips()
{
    QByteArray bytes;
    // Each byte value occurs twice. 256 is not a multiple of the phrase's five bytes, so the
    // second time it meets a different phrase byte.
    for (int i = 0; i < 512; ++i)
        bytes.append(char(i));
    const QByteArray phrase("P\x80\xff?!");
    const QByteArray scrambled = XScrambleCodec::ScrambleBytes(bytes, phrase);
    QVERIFY(scrambled != bytes);
    QCOMPARE(XScrambleCodec::ScrambleBytes(scrambled, phrase), bytes);
    // An empty phrase leaves the bytes as they are.
    QCOMPARE(XScrambleCodec::ScrambleBytes(bytes, QByteArray()), bytes);
}

void TestXUtilityScrambling::textRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("every Latin-1 character") << AllLatin1();
    QTest::newRow("accents") << QString::fromUtf8("select * from Well where Name = 'Müller Brunnen Nº 3'");
    QTest::newRow("Greek and CJK") << QString::fromUtf8("Πηγάδι 水井 우물");
    // One character held as a surrogate pair: two QChars, four bytes in UTF-8.
    QTest::newRow("outside the BMP") << QString::fromUtf8("drop \U0001F4A7 by drop");
    // Scrambled bytes from 0x80 are written as U+FF80 to U+FFFF. This text has characters from
    // that same range, which must not be mistaken for such bytes.
    QTest::newRow("halfwidth forms") << QString::fromUtf8("ｳｪﾙ \uFF80\uFFEE");
}

void TestXUtilityScrambling::textRoundTrips()
{
    QFETCH(QString, text);
    const QString phrase = XSettings::Default(kKey).toString();
    // A second Scramble() would not do here, since non-ASCII text comes out as one character per
    // UTF-8 byte and has to be decoded again.
    QCOMPARE(XScrambleCodec::Unscramble(XUtility::Scramble(text, phrase), phrase), text);
    // The XUtility calls take the phrase from the settings; it equals the default used for reading
    // because init() removed the key.
    QCOMPARE(XScrambleCodec::ReadScrambledContent(XUtility::ScrambledContent(text), phrase), text);
    QCOMPARE(XScrambleCodec::ReadScrambledUtf8Content(XUtility::ScrambledUtf8Content(text), phrase), text);
    QCOMPARE(XScrambleCodec::ReadClearCodeContent(XUtility::ClearCodeContent(text)), text);
}

void TestXUtilityScrambling::utf8ContentCarriesHighBytesAsThreeBytes()
{
    // "é" is two UTF-8 bytes from 0x80; each scrambles (with an ASCII phrase)
    // to a byte from 0x80, sent as a character from U+FF80: three bytes each.
    const QString phrase = QStringLiteral("Key!");
    // The bytes are C3 A9. C3 XOR 4B ('K') is 88 and A9 XOR 65 ('e') is CC, giving U+FF88 and
    // U+FFCC.
    const QString scrambled = XUtility::Scramble(QString::fromUtf8("é"), phrase);
    QCOMPARE(scrambled.size(), 2);
    for (QChar c : scrambled)
        QVERIFY(c.unicode() >= 0xFF80);
    const QByteArray content = XScrambleCodec::ScrambledUtf8Content(QString::fromUtf8("é"), phrase);
    QCOMPARE(content.size(), 6);
    // UTF-8 writes U+F000 to U+FFFF with the lead byte EF; offsets 0 and 3 are where the two
    // characters begin.
    QCOMPARE(quint8(content[0]), quint8(0xEF));
    QCOMPARE(quint8(content[3]), quint8(0xEF));
    QCOMPARE(XScrambleCodec::ScrambledContent(QString::fromUtf8("é"), phrase).size(), 2);
}

void TestXUtilityScrambling::passPhraseComesFromTheSettings()
{
    const QString text = QStringLiteral("select 1");
    const QString defaultPhrase = XSettings::Default(kKey).toString();
    QCOMPARE(defaultPhrase.size(), 46);
    QCOMPARE(XUtility::Scramble(text), XUtility::Scramble(text, defaultPhrase));

    XSettings::SetValue(kKey, QStringLiteral("AnotherPhrase?Here!"));
    QCOMPARE(XUtility::Scramble(text), XUtility::Scramble(text, QStringLiteral("AnotherPhrase?Here!")));
    // Without this check the test would also pass if the stored phrase were ignored in both calls.
    QVERIFY(XUtility::Scramble(text) != XUtility::Scramble(text, defaultPhrase));
    QCOMPARE(XUtility::ScrambledContent(text),
             XScrambleCodec::ScrambledContent(text, QStringLiteral("AnotherPhrase?Here!")));
    QCOMPARE(XUtility::ScrambledUtf8Content(text),
             XScrambleCodec::ScrambledUtf8Content(text, QStringLiteral("AnotherPhrase?Here!")));

    // A blank setting would send the text unscrambled; the default is used.
    XSettings::SetValue(kKey, QString());
    QCOMPARE(XUtility::Scramble(text), XUtility::Scramble(text, defaultPhrase));
}

void TestXUtilityScrambling::clearCodeContentIsPlainUtf8()
{
    // 111 characters but 112 bytes, as the umlaut takes two; the long run of x must arrive at full
    // length, neither packed nor scrambled.
    const QString sql = QString::fromUtf8("select 'Ü' ") + QString(100, QLatin1Char('x'));
    QCOMPARE(XUtility::ClearCodeContent(sql), sql.toUtf8());
}

QMX_TEST_MAIN_CORE(TestXUtilityScrambling)
#include "tst_xutilityscrambling.moc"
