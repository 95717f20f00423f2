// XGzipCodec::CompressLikeQt against qCompress itself: the same bytes for
// every kind of input, from a reused stream and from several threads. The
// fast form against qUncompress and the program's own reader of stored
// records; the whole-input gzip form against zlib's own inflate.
#include "data/xgzipcodec.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// The generator is seeded, so a given size and seed yield the same bytes on every run and a
// failure can be repeated.
QByteArray Noise(int size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(rng.bounded(256));
    return bytes;
}

// Big-endian doubles of a cached grid step: long runs of equal bytes.
QByteArray GridStep(int cells)
{
    QByteArray bytes(cells * 8, '\0');
    for (int i = 0; i < cells; ++i) {
        // Every 31st cell, from cell 0 on, holds -9999.0; the others cycle through 0.0 to 4.0 in
        // steps of 0.25. Cell 18 is 0.25, cell 31 is -9999.0 again.
        const double v = i % 31 == 0 ? -9999.0 : (i % 17) * 0.25;
        quint64 bits = 0;
        // The bits go through an integer because the byte swap has to act on a whole 64-bit word,
        // not on a double's value.
        std::memcpy(&bits, &v, 8);
        qToBigEndian(bits, bytes.data() + 8 * i);
    }
    return bytes;
}

QByteArray Text(int size)
{
    QByteArray bytes;
    // With the seed fixed, a shorter text is a prefix of a longer one.
    QRandomGenerator rng(11);
    while (bytes.size() < size)
        bytes += QByteArray::number(rng.bounded(100000)) + '\t' + QByteArray::number(rng.bounded(1000.0), 'f', 2)
                 + "\t3/7/2016 2:05:09 PM\n";
    // The loop adds whole lines and usually overshoots, so the cut gives exactly the size asked
    // for, often in mid-line.
    bytes.truncate(size);
    return bytes;
}

// A refusal becomes the word "failed", which no comparison here can mistake for a packing: read as
// a big-endian length, its first four bytes would mean an input of over 1.7 billion bytes.
QByteArray Packed(const QByteArray& input)
{
    QByteArray packed;
    return XGzipCodec::CompressLikeQt(input, &packed) ? packed : QByteArray("failed");
}

// Eight inputs of both kinds, each packed by four threads at once (thread t
// starting at input t); result t * 8 + i holds the packing of input (i + t) % 8.
struct ThreadedPacking
{
    std::vector<QByteArray> inputs;
    std::vector<QByteArray> results;
    bool finished = true;
    // The shift by t makes the threads work on different inputs at the same moment. Thread 3 at i
    // = 6 takes input 9 % 8 = 1.
    const QByteArray& InputOf(int t, size_t i) const { return inputs[(i + size_t(t)) % inputs.size()]; }
};

template <typename Pack>
ThreadedPacking PackOnFourThreads(Pack pack)
{
    ThreadedPacking run;
    for (int i = 0; i < 8; ++i)
        run.inputs.push_back(i % 2 ? Text(20000 + 3000 * i) : GridStep(1000 + 700 * i));
    // All 32 slots exist before a thread starts. Each thread then writes only its own eight,
    // thread 2 slots 16 to 23, so no lock is needed and the vector never reallocates under a
    // writer.
    run.results.resize(run.inputs.size() * 4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t; run and pack
        // are shared, so pack is called from four threads at once.
        threads.emplace_back(QThread::create([&run, &pack, t] {
            for (size_t i = 0; i < run.inputs.size(); ++i)
                run.results[t * run.inputs.size() + i] = pack(run.InputOf(t, i));
        }));
        threads.back()->start();
    }
    // The wait stands left of the && so that it happens for every thread; the other way round, one
    // timeout would skip the waits that follow.
    for (const auto& thread : threads)
        run.finished = thread->wait(60000) && run.finished;
    return run;
}

// Unpacks a gzip stream with zlib alone; "failed" when zlib refuses it or it
// does not end where the input does.
QByteArray ZlibGunzip(const QByteArray& packed)
{
    // Zeroed fields give zlib its default allocators and an empty input for the init call.
    z_stream stream{};
    // 31 is 15 + 16: the largest window, and a gzip wrapper required, so a bare zlib stream is
    // refused.
    if (inflateInit2(&stream, 31) != Z_OK)
        return "failed";
    QByteArray out;
    char room[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    int rc = Z_OK;
    // Z_OK means inflate made progress. A truncated input ends the loop too, because a call that
    // can make no progress returns Z_BUF_ERROR.
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(room);
        stream.avail_out = sizeof room;
        rc = inflate(&stream, Z_NO_FLUSH);
        // Only the part of the buffer that was filled is kept: 100,000 bytes of output arrive as
        // 65,536 and then 34,464.
        out.append(room, int(sizeof room - stream.avail_out));
    }
    // Input left over after the stream's end counts as a failure, so trailing bytes are caught.
    const bool whole = rc == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? out : QByteArray("failed");
}

// A region's cell indices as a load sends them: rows of ascending
// little-endian qint32 with a jump between rows.
QByteArray CellList(int rows, int columns, int stride)
{
    // With 334 columns and a stride of 400, the first row runs from 7 * 400 + 5 = 2805 to 3138 and
    // the next starts at 3205.
    QByteArray bytes(rows * columns * 4, '\0');
    int at = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c, at += 4)
            qToLittleEndian(qint32((r + 7) * stride + c + 5), bytes.data() + at);
    return bytes;
}
} // namespace

// Qt Test runs a slot named with the suffix _data before the test of the same name and calls that
// test once for each row it added.
class TestXGzipCodecCompress : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsQCompress_data();
    void sameBytesAsQCompress();
    void reusedStreamForgetsTheLastInput();
    void sameBytesOnEveryThread();
    void refusesBadArguments();
    void fastFormReadsBack_data();
    void fastFormReadsBack();
    void fastFormOnEveryThread();
    void fastFormRefusesBadArguments();
    void wholeFormReadsBack_data();
    void wholeFormReadsBack();
    void wholeFormPacksCellListsAsZlibDoes();
    void wholeFormRefusesBadArguments();
};

// The rows also serve the fast and whole forms, whose own data slots call this one, so a row added
// here is tested three ways.
void TestXGzipCodecCompress::sameBytesAsQCompress_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("grid step of 202 cells") << GridStep(202);
    QTest::newRow("grid step of 250,000 cells") << GridStep(250000);
    QTest::newRow("record text, 100 kB") << Text(100000);
    // Noise does not shrink, and a stored block holds at most 65,535 bytes, so 70,000 bytes need
    // more than one.
    QTest::newRow("noise, 70 kB (stored blocks)") << Noise(70000, 3);
    QTest::newRow("zeros, 1 MB") << QByteArray(1 << 20, '\0');
    QTest::newRow("window size plus one") << Text(32769);
}

void TestXGzipCodecCompress::sameBytesAsQCompress()
{
    QFETCH(QByteArray, input);
    const QByteArray packed = Packed(input);
    QCOMPARE(packed, qCompress(input));
    QCOMPARE(qUncompress(packed), input);
}

void TestXGzipCodecCompress::reusedStreamForgetsTheLastInput()
{
    // A large input, then a small one that matches it: a stream that kept
    // anything of the first would refer back into it.
    const QByteArray large = Text(300000);
    const QByteArray small = large.mid(1000, 500);
    QCOMPARE(Packed(large), qCompress(large));
    QCOMPARE(Packed(small), qCompress(small));
    // The same input again: this time the stream's previous input matches in full.
    QCOMPARE(Packed(small), qCompress(small));
    // A failure's stream is reset before the next use as well.
    QByteArray out;
    QVERIFY(!XGzipCodec::CompressLikeQt(nullptr, 5, &out));
    QCOMPARE(Packed(small), qCompress(small));
}

void TestXGzipCodecCompress::sameBytesOnEveryThread()
{
    // The comparisons wait until the threads are done, since QCOMPARE leaves the function it
    // stands in and must run in the test itself.
    const ThreadedPacking run = PackOnFourThreads([](const QByteArray& input) { return Packed(input); });
    QVERIFY(run.finished);
    for (int t = 0; t < 4; ++t)
        for (size_t i = 0; i < run.inputs.size(); ++i)
            QCOMPARE(run.results[t * run.inputs.size() + i], qCompress(run.InputOf(t, i)));
}

void TestXGzipCodecCompress::refusesBadArguments()
{
    XGzipCodec::Failure failure;
    QByteArray out("kept");
    QVERIFY(!XGzipCodec::CompressLikeQt("abc", -1, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));
    QVERIFY(!XGzipCodec::CompressLikeQt("abc", 3, nullptr, &failure));
    QVERIFY(XGzipCodec::CompressLikeQt("abc", 3, &out, &failure));
    // The same failure object still held the earlier refusal, so a success has to write Ok over
    // it.
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::Ok));
    QCOMPARE(out, qCompress(QByteArray("abc")));
}

void TestXGzipCodecCompress::fastFormReadsBack_data()
{
    sameBytesAsQCompress_data();
    QTest::newRow("grid step of a million cells") << GridStep(1000000);
}

void TestXGzipCodecCompress::fastFormReadsBack()
{
    QFETCH(QByteArray, input);
    // Old content shows whether the output is replaced; appended bytes would spoil the header
    // check.
    QByteArray packed("old");
    QVERIFY(XGzipCodec::CompressFastLikeQt(input, &packed));
    // qCompress's header: the length, big-endian.
    QVERIFY(packed.size() >= 4);
    // For 202 cells the length is 1616, stored as 00 00 06 50 in hex.
    QCOMPARE(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(packed.constData())), quint32(input.size()));
    // The fast form need not match qCompress byte for byte; it has to unpack in both readers.
    QCOMPARE(qUncompress(packed), input);
    QCOMPARE(XUtility::BoundedUncompress(packed), input);
    QByteArray chosen;
    QVERIFY(XGzipCodec::Pack(XGzipCodec::Packing::Fast, input, &chosen));
    // Equal bytes from two separate calls also require the fast form to give the same result each
    // time.
    QCOMPARE(chosen, packed);
    QVERIFY(XGzipCodec::Pack(XGzipCodec::Packing::LikeQt, input, &chosen));
    QCOMPARE(chosen, qCompress(input));
}

void TestXGzipCodecCompress::fastFormOnEveryThread()
{
    const ThreadedPacking run = PackOnFourThreads([](const QByteArray& input) {
        QByteArray packed;
        XGzipCodec::CompressFastLikeQt(input, &packed);
        return packed;
    });
    // Checked before any result is read, because a thread that ran out of time could still be
    // writing.
    QVERIFY(run.finished);
    for (int t = 0; t < 4; ++t)
        for (size_t i = 0; i < run.inputs.size(); ++i)
            QCOMPARE(qUncompress(run.results[t * run.inputs.size() + i]), run.InputOf(t, i));
}

void TestXGzipCodecCompress::fastFormRefusesBadArguments()
{
    XGzipCodec::Failure failure;
    QByteArray out("kept");
    QVERIFY(!XGzipCodec::CompressFastLikeQt("abc", -1, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));
    QVERIFY(!XGzipCodec::CompressFastLikeQt(nullptr, 3, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));
    QVERIFY(!XGzipCodec::CompressFastLikeQt("abc", 3, nullptr, &failure));
    QVERIFY(XGzipCodec::CompressFastLikeQt("abc", 3, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::Ok));
    QCOMPARE(qUncompress(out), QByteArray("abc"));
}

void TestXGzipCodecCompress::wholeFormReadsBack_data()
{
    sameBytesAsQCompress_data();
    QTest::newRow("cell list of 334 by 334 cells") << CellList(334, 334, 400);
}

void TestXGzipCodecCompress::wholeFormReadsBack()
{
    QFETCH(QByteArray, input);
    QByteArray packed("old bytes that must go");
    QVERIFY(XGzipCodec::DeflateWhole(input, &packed));
    // A gzip member: its magic, deflate, and the length modulo 2^32 last.
    QVERIFY(packed.size() >= 18);
    // A gzip header takes at least 10 bytes and the trailer 8, hence the minimum of 18 before
    // these reads.
    QCOMPARE(quint8(packed.at(0)), quint8(0x1f));
    QCOMPARE(quint8(packed.at(1)), quint8(0x8b));
    QCOMPARE(quint8(packed.at(2)), quint8(8));
    QCOMPARE(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(packed.constData()) + packed.size() - 4),
             quint32(input.size()));
    QCOMPARE(ZlibGunzip(packed), input);
}

// The cell lists a load sends once per image pack as small as zlib's default.
void TestXGzipCodecCompress::wholeFormPacksCellListsAsZlibDoes()
{
    // Two shapes: many short rows with small jumps, and 40 long rows with a jump of 6001 between
    // them.
    for (const QByteArray& cells : {CellList(334, 334, 400), CellList(40, 1000, 7000)}) {
        QByteArray packed, zlibPacked;
        QVERIFY(XGzipCodec::DeflateWhole(cells, &packed));
        QVERIFY(XGzipCodec::Deflate(cells, &zlibPacked));
        // The slack is 2 percent in whole numbers: against 1000 bytes, 1020 passes and 1021 fails.
        QVERIFY2(packed.size() <= zlibPacked.size() * 51 / 50,
                 qPrintable(QStringLiteral("%1 bytes against zlib's %2").arg(packed.size()).arg(zlibPacked.size())));
        QCOMPARE(ZlibGunzip(packed), cells);
    }
}

void TestXGzipCodecCompress::wholeFormRefusesBadArguments()
{
    XGzipCodec::Failure failure;
    QByteArray out("kept");
    QVERIFY(!XGzipCodec::DeflateWhole("abc", -1, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));
    QVERIFY(!XGzipCodec::DeflateWhole(nullptr, 3, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::DataError));
    QVERIFY(!XGzipCodec::DeflateWhole("abc", 3, nullptr, &failure));
    // The refused calls that were given this buffer must leave it untouched.
    QCOMPARE(out, QByteArray("kept"));
    QVERIFY(XGzipCodec::DeflateWhole("abc", 3, &out, &failure));
    QCOMPARE(int(failure.outcome), int(XGzipCodec::Outcome::Ok));
    QCOMPARE(ZlibGunzip(out), QByteArray("abc"));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file,
// not a header.
QMX_TEST_MAIN_CORE(TestXGzipCodecCompress)
#include "tst_xgzipcodeccompress.moc"
