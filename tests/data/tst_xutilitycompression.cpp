/*
 * Gzip and zlib payloads are built here with zlib itself and fed to XUtility and XGzipCodec, whose
 * output, verdicts, log entries and size limits are then checked. The helpers at the top make
 * repeatable sample data, pack it in the wanted wrapper and read gzip back independently of the
 * code under test. Tables of good, damaged and hand-crafted payloads drive most of the checks, one
 * row at a time. The slots share no data apart from one cached letter stream, but the memory test
 * depends on running first.
 */
#include "data/xgzipcodec.h"
#include "data/xruntimelogsink.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <QProcess>
#include <QRandomGenerator>

#include <zlib.h>

namespace {
// Streams made with zlib directly, so the tests do not rest on our deflater.
QByteArray Compress(const QByteArray& plain, int windowBits)
{
    // The windowBits argument picks the wrapper: 31 gives gzip, 15 a zlib stream and -15 bare
    // deflate data. Zeroed allocator fields make zlib use its own.
    z_stream s{};
    if (deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // With room for the worst case, a single deflate call with Z_FINISH can complete the stream,
    // so no loop is needed.
    QByteArray out(int(deflateBound(&s, uLong(plain.size()))) + 64, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    s.avail_in = uInt(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return rc == Z_STREAM_END ? out : QByteArray();
}
QByteArray Gzip(const QByteArray& plain) { return Compress(plain, 31); }

// A gzip member whose header carries its own CRC (FHCRC), which zlib checks.
QByteArray GzipWithHeaderCrc(const QByteArray& plain, bool damaged)
{
    // The fourth byte, 02, is the flag that announces a header CRC. The length is given because
    // the header contains zero bytes, at which a C string would end.
    QByteArray header("\x1f\x8b\x08\x02\0\0\0\0\0\x03", 10);
    quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(header.constData()), uInt(header.size())));
    if (damaged)
        crc ^= 1;
    QByteArray member = header;
    // The header CRC is the low 16 bits of the CRC-32 over the ten header bytes, low byte first.
    // Damage flips one bit of it and leaves the data and trailer correct.
    member.append(char(crc & 0xff)).append(char((crc >> 8) & 0xff));
    // Bare deflate data, since header and trailer are written by hand here.
    member += Compress(plain, -15);
    const quint32 check = quint32(crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size())));
    // The gzip trailer: CRC-32 of the plain bytes, then their count, both little-endian.
    for (const quint32 word : {check, quint32(plain.size())})
        for (int i = 0; i < 4; ++i)
            member.append(char((word >> (8 * i)) & 0xff));
    return member;
}

// Reads one gzip member with zlib directly.
bool PlainGunzip(const QByteArray& gz, QByteArray* out)
{
    z_stream s{};
    if (inflateInit2(&s, 31) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    s.avail_in = uInt(gz.size());
    char buf[16384];
    int rc;
    // Output is drained one buffer at a time until inflate reports something other than Z_OK: the
    // end of the stream, an error, or no progress because the input ran out.
    do {
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_NO_FLUSH);
        out->append(buf, int(sizeof buf - s.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&s);
    // Left-over input counts as failure, so padding behind the stream, or a second member, is not
    // accepted.
    return rc == Z_STREAM_END && s.avail_in == 0;
}

// Evenly spread random bytes, which deflate cannot shrink. The same seed gives the same bytes on
// each run.
QByteArray Noise(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(rng.bounded(256));
    return bytes;
}

// Record-like text: compresses, but not to nothing.
QByteArray Records(int size)
{
    QByteArray bytes;
    // The seed is fixed, so a shorter result is always the beginning of a longer one.
    QRandomGenerator rng(7);
    while (bytes.size() < size)
        bytes += QByteArray::number(rng.bounded(100000)) + '\t' + QByteArray::number(rng.bounded(1000.0), 'f', 2)
                 + "\t3/7/2016 2:05:09 PM\n";
    // The loop ends on a whole line and may overshoot; the cut makes the size exact, often in the
    // middle of a line.
    bytes.truncate(size);
    return bytes;
}

// Random letters deflated (raw) into blocks of their own codes, flushed to
// a byte boundary but not ended: more than a megabyte of stream, which the
// walk over it splits between two walks. The last letters are "a"s, as the
// crafted streams' matches expect.
const QPair<QByteArray, QByteArray>& LettersInDynamicBlocks()
{
    // Built on first use and then shared by the rows, as packing 2.2 million letters for each row
    // would be slow.
    static const QPair<QByteArray, QByteArray> letters = [] {
        QRandomGenerator rng(1951);
        QByteArray plain(2200000, '\0');
        for (char& c : plain)
            c = char('0' + rng.bounded(62));
        plain.replace(plain.size() - 64, 64, QByteArray(64, 'a'));
        z_stream s{};
        deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        QByteArray packed(int(deflateBound(&s, uLong(plain.size()))) + 64, '\0');
        s.next_in = reinterpret_cast<Bytef*>(plain.data());
        s.avail_in = uInt(plain.size());
        s.next_out = reinterpret_cast<Bytef*>(packed.data());
        s.avail_out = uInt(packed.size());
        // A sync flush leaves the last block unmarked as final, so a crafted stream can be
        // appended and decoding runs on into it. With Z_FINISH a decoder would stop before the
        // appended bytes.
        deflate(&s, Z_SYNC_FLUSH);
        packed.resize(int(s.total_out));
        deflateEnd(&s);
        return qMakePair(packed, plain);
    }();
    return letters;
}

struct Base64Binary // the shape of gSOAP's xsd__base64Binary
{
    unsigned char* __ptr;
    int __size;
};

// Collects log messages while it lives, then puts the earlier handler back. The handler holds a
// pointer to this object, so keep it in one place as a local and do not copy it; nested captures
// must end in reverse order.
class LogCapture
{
public:
    LogCapture()
    {
        m_previous = XRunTimeLogSink::SetHandler([this](const QString& m) { entries << m; });
    }
    ~LogCapture() { XRunTimeLogSink::SetHandler(m_previous); }
    QStringList entries;

private:
    XRunTimeLogSink::Handler m_previous;
};
} // namespace

class TestXUtilityCompression : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs slots in the order they are declared. This one has to stay first: a peak never
    // falls, so the rows of ninety megabytes would raise it and hide any growth measured after
    // them.
    void damagedLengthHeaderAllocatesNothing();
    void boundedUncompress_data();
    void boundedUncompress();
    void inflatesGoodPayloads_data();
    void inflatesGoodPayloads();
    void refusesBadPayloads_data();
    void refusesBadPayloads();
    void craftedStreamsGetZlibsVerdict_data();
    void craftedStreamsGetZlibsVerdict();
    void appendsToOutput();
    void acceptsReceivedBase64Binary();
    void boundsTheUnpackedSize();
    void ignoresALyingSizeTrailer();
    void deflaterRoundTrip_data();
    void deflaterRoundTrip();
    void deflaterGrowsAndTrims();
    void deflaterNeedsRoom();
    void deflaterOutputReadByGzip();
};

namespace {
// A stored value of 12 bytes: a length header claiming almost 2 GiB, then the
// zlib stream of nothing.
QByteArray DamagedTwelveBytes()
{
    // The header reads 0x7fffff00, or 2,147,483,392 bytes. The empty zlib stream takes 8 bytes: 2
    // of header, 2 of data and 4 of checksum.
    return QByteArray("\x7f\xff\xff\x00", 4) + Compress(QByteArray(), 15);
}
} // namespace

// First, while the process's peak size is still close to its size.
void TestXUtilityCompression::damagedLengthHeaderAllocatesNothing()
{
    const QByteArray value = DamagedTwelveBytes();
    QCOMPARE(value.size(), 12);
    // Not empty at the start, so the last check proves the call returned an empty value.
    QByteArray result = "stale";
    const qint64 growth = qmxtest::PeakVirtualGrowth([&] { result = XUtility::BoundedUncompress(value); }, 1LL << 30);
    QVERIFY2(growth >= 0, "the peak size cannot be measured here");
    // 256 MiB leaves room for ordinary allocations yet lies far below the nearly 2 GiB the header
    // claims, so reserving the claimed size fails here.
    QVERIFY2(growth < (256LL << 20), qPrintable(QStringLiteral("peak grew by %1 MiB").arg(growth >> 20)));
    QVERIFY(result.isEmpty());
}

void TestXUtilityCompression::boundedUncompress_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray records = Records(200000);
    // qCompress puts the plain length in four big-endian bytes before the zlib stream. The rows
    // below swap or cut that prefix, and mid(4) keeps the stream behind it.
    QTest::newRow("records") << qCompress(records) << records;
    // Deflate's best ratio: a megabyte of zeros stays within the bound.
    QTest::newRow("a megabyte of zeros") << qCompress(QByteArray(1 << 20, '\0')) << QByteArray(1 << 20, '\0');
    QTest::newRow("empty payload") << QByteArray(4, '\0') << QByteArray();
    QTest::newRow("damaged 12-byte value") << DamagedTwelveBytes() << QByteArray();
    QTest::newRow("huge length, real stream")
        << QByteArray("\x7f\xff\xff\xff", 4) + qCompress(QByteArray("abc")).mid(4) << QByteArray();
    // The claim is 1,048,576 bytes, but the stream is 11 bytes long and deflate expands at most
    // about 1032 to 1, so some 11,000 bytes is the most it could hold. The "length too large" row
    // claims 256, which is within reach, and is unpacked.
    QTest::newRow("length beyond deflate's reach")
        << QByteArray("\x00\x10\x00\x00", 4) + qCompress(QByteArray("abc")).mid(4) << QByteArray();
    QTest::newRow("three bytes") << QByteArray("\x00\x00\x01", 3) << QByteArray();
    // The four length bytes and the first 36 bytes of the stream.
    QTest::newRow("cut stream") << qCompress(records).left(40) << QByteArray();
    // qUncompress takes the length as a first guess only.
    QTest::newRow("length too small") << QByteArray("\x00\x00\x00\x02", 4) + qCompress(records).mid(4) << records;
    QTest::newRow("length too large") << QByteArray("\x00\x00\x01\x00", 4) + qCompress(QByteArray("abc")).mid(4)
                                      << QByteArray("abc");
    // Read as a length, "hell" is 0x68656c6c, about 1.75 billion, with seven bytes behind it.
    QTest::newRow("not compressed") << QByteArray("hello world") << QByteArray();
}

// qCompress's own form, as documents and the cache store it.
void TestXUtilityCompression::boundedUncompress()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    // Both overloads must agree on every row, the refused ones included, where the expected value
    // is empty.
    QCOMPARE(XUtility::BoundedUncompress(stored), expected);
    QCOMPARE(XUtility::BoundedUncompress(reinterpret_cast<const unsigned char*>(stored.constData()), stored.size()),
             expected);
}

void TestXUtilityCompression::inflatesGoodPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray hello("hello, wells");
    const QByteArray block = Records(16384);
    // Noise that does not shrink is followed by text that does, so one member holds both kinds of
    // data.
    const QByteArray big = Noise(300000, 1) + Records(700000);
    QTest::newRow("one member") << Gzip(hello) << hello;
    QTest::newRow("member of nothing") << Gzip(QByteArray()) << QByteArray();
    QTest::newRow("exactly one output buffer") << Gzip(block) << block;
    QTest::newRow("a megabyte") << Gzip(big) << big;
    QTest::newRow("two members") << Gzip(hello) + Gzip(block) << hello + block;
    // The empty member in the middle adds nothing, but reading must go on past it.
    QTest::newRow("three members, one empty") << Gzip(hello) + Gzip(QByteArray()) + Gzip(hello)
                                              << hello + hello;
    QTest::newRow("empty payload") << QByteArray() << QByteArray();
    const QByteArray large = Records(3000000);
    // The payload's last four bytes give the size of the small member, 12, while the whole output
    // is 3,000,012 bytes. An output sized by them alone would be far too small.
    QTest::newRow("a large member before a small one") << Gzip(large) + Gzip(hello) << large + hello;
    QTest::newRow("header with its CRC") << GzipWithHeaderCrc(block, false) << block;
    // A grid chunk as the service packs it: a head, then a member per step.
    QByteArray members = Gzip(Records(1500000));
    QByteArray joined = Records(1500000);
    // Each step has its own size, and step 0 has no noise at all, so the member boundaries fall at
    // uneven offsets in input and output.
    for (int i = 0; i < 12; ++i) {
        const QByteArray step = Noise(1000 * i, quint32(i)) + Records(900000 + 7 * i);
        members += Gzip(step);
        joined += step;
    }
    QTest::newRow("a large head, then twelve steps") << members << joined;
    // A payload of the size a large record set comes in.
    const QByteArray huge = Records(12 << 20);
    QTest::newRow("twelve megabytes") << Gzip(huge) << huge;
    // Outputs this large have their pages mapped ahead on another thread:
    // once from the start (the trailer tells the size), once as the output
    // grows (the small last member tells nothing of the first).
    const QByteArray vast = Records(90 << 20);
    const QByteArray vastGz = Gzip(vast);
    QTest::newRow("ninety megabytes") << vastGz << vast;
    QTest::newRow("ninety megabytes, a small member last") << vastGz + Gzip(hello) << vast + hello;
}

void TestXUtilityCompression::inflatesGoodPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    LogCapture log;
    QByteArray out;
    QVERIFY(XUtility::inflater(payload, &out));
    // The sizes are compared first, so a short or long output is reported in two numbers. The
    // contents go through QVERIFY, which prints none of the data.
    QCOMPARE(out.size(), expected.size());
    QVERIFY(out == expected);
    // Success must leave the log untouched.
    QVERIFY(log.entries.isEmpty());
}

void TestXUtilityCompression::refusesBadPayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("prefix"); // what the output must begin with
    const QByteArray plain = Records(200000);
    const QByteArray gz = Gzip(plain);
    // -3 is zlib's Z_DATA_ERROR and -5 its Z_BUF_ERROR. Input that breaks the format must be
    // logged as the first, input that merely stops too early as the second.
    const QString dataError = QStringLiteral("XUtility::inflater failed. inflate errcode = -3");
    const QString truncated = QStringLiteral("XUtility::inflater failed. inflate errcode = -5");

    QByteArray badCrc = gz;
    // The last eight bytes are the CRC and then the length, four bytes each, so the sixth from the
    // end lies in the CRC.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0x55);
    QByteArray badBody = gz;
    // Offsets 40 to 79 are past the ten-byte header, inside the deflate data.
    for (int i = 40; i < 80; ++i)
        badBody[i] = char(0xFF);

    QTest::newRow("zlib-wrapped") << Compress(plain, 15) << dataError << QByteArray();
    QTest::newRow("raw deflate") << Compress(plain, -15) << dataError << QByteArray();
    QTest::newRow("not compressed") << plain << dataError << QByteArray();
    QTest::newRow("bad check value") << badCrc << dataError << QByteArray();
    QTest::newRow("corrupt data") << badBody << dataError << QByteArray();
    // The trailer's length must match as well as its CRC.
    QByteArray badLength = gz;
    badLength[badLength.size() - 4] = char(badLength[badLength.size() - 4] ^ 0x01);
    QTest::newRow("bad length in the trailer") << badLength << dataError << QByteArray();
    QByteArray reservedFlag = gz;
    // 0x20 is one of the three high flag bits that gzip reserves and that must be zero.
    reservedFlag[3] = char(reservedFlag[3] | 0x20);
    QTest::newRow("reserved header flag") << reservedFlag << dataError << QByteArray();
    // The first member is complete, so its output must be there although the call fails on what
    // follows.
    QTest::newRow("garbage after a member") << gz + "trailing" << dataError << plain;
    QTest::newRow("header only") << gz.left(10) << truncated << QByteArray();
    // How much comes out before the cut depends on the data, so the row asks just for the first
    // 1000 bytes.
    QTest::newRow("cut in the data") << gz.left(gz.size() / 2) << truncated << plain.left(1000);
    // The deflate data and the CRC are whole and three bytes of the length are gone. All the plain
    // bytes must be delivered, yet the call fails.
    QTest::newRow("cut in the trailer") << gz.left(gz.size() - 3) << truncated << plain;
    QTest::newRow("second member cut") << gz + Gzip("more").left(15) << truncated << plain;
    QTest::newRow("damaged header CRC") << GzipWithHeaderCrc(plain, true) << dataError << QByteArray();
    const QByteArray huge = Records(12 << 20);
    const QByteArray hugeGz = Gzip(huge);
    QByteArray hugeBadCrc = hugeGz;
    hugeBadCrc[hugeBadCrc.size() - 6] = char(hugeBadCrc[hugeBadCrc.size() - 6] ^ 0x55);
    // The cut removes the 8-byte trailer and 92 bytes of data. Up to 4096 bytes may be missing at
    // the end of the output; all before them must be there.
    QTest::newRow("twelve megabytes cut short") << hugeGz.left(hugeGz.size() - 100) << truncated
                                                << huge.left(huge.size() - 4096);
    QTest::newRow("twelve megabytes, bad check value") << hugeBadCrc << dataError << QByteArray();
}

void TestXUtilityCompression::refusesBadPayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, entry);
    QFETCH(QByteArray, prefix);
    LogCapture log;
    QByteArray out;
    QVERIFY(!XUtility::inflater(payload, &out));
    // Exactly one entry: a failure is logged once, with nothing beside it.
    QCOMPARE(log.entries, QStringList{entry});
    // An empty prefix matches any output, so those rows ask nothing of what was unpacked before
    // the failure.
    QVERIFY(out.startsWith(prefix));
}

// Deflate streams crafted to break one rule of zlib's each (and some that
// keep every rule), as the fast decoders meet them; each unpacks to n
// letters "a". ISA-L takes incomplete code sets and libdeflate takes some
// undefined codes and counts, which zlib refuses: zlib's verdict holds.
void TestXUtilityCompression::craftedStreamsGetZlibsVerdict_data()
{
    QTest::addColumn<QByteArray>("deflated");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("zlibTakes");
    // The verdict after the letters in stored blocks that the test puts first.
    QTest::addColumn<bool>("zlibTakesAfterLetters");
    // For refused rows n still matters: the test computes checksums and lengths from that many
    // letters, so the wrapper gives no second reason to refuse.
    QTest::newRow("an incomplete literal/length code")
        << QByteArray::fromHex("05c001010000008090adfd3f1110")
        << 2 << false << false;
    // zlib accepts an incomplete set here when it is a single code of one bit. This code has two
    // bits and is refused; the one-bit rows further down are taken.
    QTest::newRow("a literal/length code of one two-bit code")
        << QByteArray::fromHex("05c001010000008090ffaf03")
        << 0 << false << false;
    QTest::newRow("an incomplete distance code")
        << QByteArray::fromHex("0dc101010000008090adfe9fa83201")
        << 4 << false << false;
    // The exception for a single one-bit code does not cover the code that packs the other code
    // lengths, which must be complete.
    QTest::newRow("an incomplete code-length code")
        << QByteArray::fromHex("05c0810100000000305ac13f1380")
        << 1 << false << false;
    // The header field can express up to 288 literal/length codes and 32 distance codes, but zlib
    // stops at 286 and 30. This row and the next three lie just past those limits.
    QTest::newRow("287 literal/length codes") << QByteArray::fromHex("f5c08100000000009056ff134e08") << 1 << false << false;
    QTest::newRow("288 literal/length codes") << QByteArray::fromHex("fdc08100000000009056ff135208") << 1 << false << false;
    QTest::newRow("31 distance codes") << QByteArray::fromHex("05de8100000000009056ff139c08") << 1 << false << false;
    QTest::newRow("32 distance codes") << QByteArray::fromHex("05df8100000000009056ff13a408") << 1 << false << false;
    QTest::newRow("a zero run past the last length")
        << QByteArray::fromHex("05c0050900000000a0adfe3fe10001")
        << 1 << false << false;
    // The repeat instruction copies the previous length, and at the start there is none to copy.
    QTest::newRow("a repeat before the first length")
        << QByteArray::fromHex("05c0050900000000a0d8eaff130a")
        << 1 << false << false;
    QTest::newRow("no end-of-block code") << QByteArray::fromHex("0dc08100000000009056ff15000000") << 1 << false << false;
    // Fixed blocks give every 5-bit distance value a code, but 30 and 31 stand for no distance.
    // The 41,284 letters exceed deflate's 32,768-byte window, so a reach before the start of the
    // output cannot be what is refused.
    QTest::newRow("distance code 30 in a fixed block")
        << QByteArray::fromHex("4b1c05a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251"
                               "300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c825130"
                               "0a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a"
                               "46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46"
                               "c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1"
                               "281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c128"
                               "1805a360148c8251300a46c128003e000000")
        << 41284 << false << false;
    QTest::newRow("distance code 31 in a fixed block")
        << QByteArray::fromHex("4b1c05a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251"
                               "300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c825130"
                               "0a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a"
                               "46c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46"
                               "c1281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c1"
                               "281805a360148c8251300a46c1281805a360148c8251300a46c1281805a360148c8251300a46c128"
                               "1805a360148c8251300a46c128007e000000")
        << 41284 << false << false;
    // As with distances, the fixed code has entries for length symbols 286 and 287 that have no
    // meaning.
    QTest::newRow("length code 286 in a fixed block") << QByteArray::fromHex("4b1c0300") << 4 << false << false;
    QTest::newRow("complete codes") << QByteArray::fromHex("05c08100000000009056ff1310") << 2 << true << true;
    QTest::newRow("only an end-of-block code of one bit")
        << QByteArray::fromHex("05c081000000000090ff6b00")
        << 0 << true << true;
    QTest::newRow("one distance code of one bit") << QByteArray::fromHex("0dc001010000008090adfe9f2816") << 4 << true << true;
    // The letters before it give the distance something to reach.
    QTest::newRow("a distance before the start, codes complete")
        << QByteArray::fromHex("0dc101010000008090adfe9f283c") << 4 << false << true;
    // A block made of literals alone may leave out distance codes altogether.
    QTest::newRow("no distance code") << QByteArray::fromHex("05c0010500000000a0adfd3f1101") << 1 << true << true;
}

void TestXUtilityCompression::craftedStreamsGetZlibsVerdict()
{
    QFETCH(QByteArray, deflated);
    QFETCH(int, n);
    QFETCH(bool, zlibTakes);
    QFETCH(bool, zlibTakesAfterLetters);
    // Each stream bare, after 80,000 letters in stored blocks (a payload
    // that large is checked on another thread beside the decoder), and after
    // 1.6 MB of blocks of their own codes.
    constexpr int kStoredLetters = 80000;
    QByteArray stored;
    // A stored block holds at most 65,535 bytes, so the 80,000 letters take two. The zero byte
    // marks a stored block that is not the last. For 40,000 (0x9c40) the length bytes are 40 9c,
    // followed by the complement bf 63.
    for (int block = 0; block < 2; ++block) {
        const quint16 length = kStoredLetters / 2;
        stored += char(0);
        stored += char(length & 0xff);
        stored += char(length >> 8);
        stored += char(~length & 0xff);
        stored += char(quint16(~length) >> 8);
        stored += QByteArray(length, 'a');
    }
    const QPair<QByteArray, QByteArray>& dynamic = LettersInDynamicBlocks();
    // Guards the premise of the third prefix: if the packed letters shrank to a megabyte or less,
    // it would no longer exercise the split.
    QVERIFY(dynamic.first.size() > (1 << 20));
    const QByteArray bare;
    // The prefixes are told apart by address below, so the list holds pointers to these very
    // objects rather than copies.
    for (const QByteArray* prefix : std::initializer_list<const QByteArray*>{&bare, &stored, &dynamic.first}) {
        const QByteArray raw = *prefix + deflated;
        const QByteArray plain = (prefix == &stored ? QByteArray(kStoredLetters, 'a')
                                  : prefix == &bare ? QByteArray()
                                                    : dynamic.second)
                                 + QByteArray(n, 'a');
        // The two verdicts differ in one row, the distance before the start, which becomes valid
        // once letters precede it.
        const bool takes = prefix == &bare ? zlibTakes : zlibTakesAfterLetters;

        // zlib's own verdict is the row's.
        z_stream stream{};
        QCOMPARE(inflateInit2(&stream, -15), Z_OK);
        // The 64 spare bytes ensure that a refusal comes from the stream and not from a full
        // output buffer.
        QByteArray room(plain.size() + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        stream.avail_in = uInt(raw.size());
        stream.next_out = reinterpret_cast<Bytef*>(room.data());
        stream.avail_out = uInt(room.size());
        const bool zlibTook = inflate(&stream, Z_FINISH) == Z_STREAM_END;
        inflateEnd(&stream);
        // Checked before the codec is called, so a wrong row shows up as such instead of as a
        // codec failure.
        QCOMPARE(zlibTook, takes);

        // A payload's gzip member.
        QByteArray gzip = QByteArray::fromHex("1f8b0800000000000003") + raw;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size())));
        // Length and CRC fit the expected letters, which leaves the deflate data as the one
        // possible cause of a refusal.
        for (quint32 word : {crc, quint32(plain.size())})
            for (int b = 0; b < 4; ++b)
                gzip += char((word >> (8 * b)) & 0xff);
        QByteArray out;
        XGzipCodec::Failure failure;
        QCOMPARE(XGzipCodec::Inflate(gzip, &out, XGzipCodec::DefaultMaxInflatedBytes, &failure), takes);
        if (takes)
            QCOMPARE(out, plain);
        else
            QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));

        // A stored value's zlib stream.
        QByteArray zlibForm = QByteArray::fromHex("789c") + raw;
        const quint32 adler = quint32(adler32(1, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size())));
        // A zlib stream ends with its Adler-32 high byte first, the reverse of the gzip trailer's
        // order.
        for (int b = 3; b >= 0; --b)
            zlibForm += char((adler >> (8 * b)) & 0xff);
        QByteArray whole;
        // The limit is 16 bytes above the true size, so it cannot cause the refusal.
        QCOMPARE(XGzipCodec::InflateWholeZlib(zlibForm.constData(), zlibForm.size(), plain.size() + 16, &whole),
                 takes);
        if (takes)
            QCOMPARE(whole, plain);
    }
}

void TestXUtilityCompression::appendsToOutput()

{
    QByteArray out("kept:");
    QVERIFY(XUtility::inflater(Gzip("added"), &out));
    QCOMPARE(out, QByteArray("kept:added"));
}

void TestXUtilityCompression::acceptsReceivedBase64Binary()
{
    QByteArray gz = Gzip("from the service");
    // The struct only points at gz's bytes, so gz must stay alive and unchanged during the call.
    Base64Binary payload{reinterpret_cast<unsigned char*>(gz.data()), gz.size()};
    QByteArray out;
    QVERIFY(XUtility::inflater(payload, &out));
    QCOMPARE(out, QByteArray("from the service"));
    // A null pointer with size zero is an empty payload: the call succeeds and the output keeps
    // what it had.
    Base64Binary empty{nullptr, 0};
    QVERIFY(XUtility::inflater(empty, &out));
    QCOMPARE(out, QByteArray("from the service"));
}

void TestXUtilityCompression::boundsTheUnpackedSize()
{
    const QByteArray zeros(1 << 20, '\0');
    const QByteArray gz = Gzip(zeros);
    QVERIFY(gz.size() < 2000); // the shape of a payload that asks for far more than it brings

    XGzipCodec::Failure failure;
    QByteArray out;
    QVERIFY(!XGzipCodec::Inflate(gz, &out, 64 * 1024, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::TooLarge));
    // Some output may remain after the refusal, but it must not exceed the limit.
    QVERIFY(out.size() <= 64 * 1024);

    out.clear();
    // One byte below the real size is refused, and below, a limit equal to it is accepted: the
    // bound is inclusive.
    QVERIFY(!XGzipCodec::Inflate(gz, &out, zeros.size() - 1, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::TooLarge));

    out.clear();
    QVERIFY(XGzipCodec::Inflate(gz, &out, zeros.size(), &failure));
    QVERIFY(out == zeros);
}

void TestXUtilityCompression::ignoresALyingSizeTrailer()
{
    // The trailer's length is checked by zlib against what was unpacked;
    // our output must not be sized by it.
    const QByteArray plain = Records(50000);
    QByteArray gz = Gzip(plain);
    // The length now reads 0x7f7f7f7f, over two billion, for 50,000 plain bytes.
    for (int i = 1; i <= 4; ++i)
        gz[gz.size() - i] = char(0x7F);
    LogCapture log;
    QByteArray out;
    QVERIFY(!XUtility::inflater(gz, &out));
    QCOMPARE(log.entries, QStringList{QStringLiteral("XUtility::inflater failed. inflate errcode = -3")});
    // The mismatch is found after the data is unpacked, so the output holds all 50,000 bytes and
    // no padding up to the claimed length.
    QCOMPARE(out.size(), plain.size());
}

void TestXUtilityCompression::deflaterRoundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    // The size the output array has before the call. A room of 1 has to grow for 5000 bytes of
    // noise, while 4096 has to be trimmed for a five-letter word.
    QTest::addColumn<int>("room");
    QTest::newRow("empty") << QByteArray() << 1024;
    QTest::newRow("one byte") << QByteArray("x") << 1024;
    QTest::newRow("noise, small room") << Noise(5000, 2) << 1;
    QTest::newRow("records") << Records(1 << 20) << 1024;
    QTest::newRow("room to spare") << QByteArray("spare") << 4096;
}

void TestXUtilityCompression::deflaterRoundTrip()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, room);
    QByteArray gz(room, '\0');
    QVERIFY(XUtility::deflater(plain, &gz));
    QVERIFY(gz.startsWith("\x1f\x8b\x08"));
    QByteArray back;
    // PlainGunzip refuses left-over input, so unused room still attached behind the stream would
    // fail here.
    QVERIFY(PlainGunzip(gz, &back)); // the whole output is one complete stream
    QVERIFY(back == plain);
    back.clear();
    QVERIFY(XUtility::inflater(gz, &back));
    QVERIFY(back == plain);
}

void TestXUtilityCompression::deflaterGrowsAndTrims()
{
    // 5000 bytes of noise do not shrink: the 1024 bytes given must grow.
    const QByteArray plain = Noise(5000, 3);
    QByteArray gz(1024, '\0');
    QVERIFY(XUtility::deflater(plain, &gz));
    QVERIFY(gz.size() > 5000);
    // Noise costs a few bytes per block beyond its own size, plus 18 for gzip's header and
    // trailer; more than 5100 would mean the array was not trimmed.
    QVERIFY(gz.size() < 5100);
    const auto* t = reinterpret_cast<const unsigned char*>(gz.constData() + gz.size() - 4);
    // The trailer's length is assembled low byte first: 5000 is 0x1388, stored as 88 13 00 00.
    // This also shows that the array ends exactly where the stream does.
    QCOMPARE(quint32(t[0] | t[1] << 8 | t[2] << 16 | quint32(t[3]) << 24), quint32(plain.size()));
}

void TestXUtilityCompression::deflaterNeedsRoom()
{
    LogCapture log;
    QByteArray gz;
    // An empty array offers no room and is refused, as is a null output; neither refusal writes to
    // the log.
    QVERIFY(!XUtility::deflater("data", &gz));
    QVERIFY(!XUtility::deflater("data", nullptr));
    QVERIFY(log.entries.isEmpty());
    // The shared codec sizes its output itself.
    QVERIFY(XGzipCodec::Deflate(QByteArray("data"), &gz));
    QByteArray back;
    QVERIFY(PlainGunzip(gz, &back));
    QCOMPARE(back, QByteArray("data"));
}

void TestXUtilityCompression::deflaterOutputReadByGzip()
{
    const QByteArray plain = Records(300000);
    QByteArray gz(1024, '\0');
    QVERIFY(XUtility::deflater(plain, &gz));
    // Needs a gzip program on the machine, and checks the output with a reader outside this
    // process.
    QProcess gunzip;
    gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc")});
    QVERIFY(gunzip.waitForStarted());
    gunzip.write(gz);
    // gzip reads until its input ends. Without this it would keep waiting and the wait below would
    // run into its two-minute limit.
    gunzip.closeWriteChannel();
    QVERIFY(gunzip.waitForFinished(120000));
    QCOMPARE(gunzip.exitCode(), 0);
    QVERIFY(gunzip.readAllStandardOutput() == plain);
}

QMX_TEST_MAIN_CORE(TestXUtilityCompression)
#include "tst_xutilitycompression.moc"
