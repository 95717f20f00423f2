// XGzipCodec::CompressLikeQt against qCompress itself: the same bytes for
// every kind of input, from a reused stream and from several threads. The
// fast form against qUncompress and the program's own reader of stored
// records.
#include "data/xgzipcodec.h"
#include "data/xutility.h"
#include "qmxtest.h"

#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace {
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
        const double v = i % 31 == 0 ? -9999.0 : (i % 17) * 0.25;
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        qToBigEndian(bits, bytes.data() + 8 * i);
    }
    return bytes;
}

QByteArray Text(int size)
{
    QByteArray bytes;
    QRandomGenerator rng(11);
    while (bytes.size() < size)
        bytes += QByteArray::number(rng.bounded(100000)) + '\t' + QByteArray::number(rng.bounded(1000.0), 'f', 2)
                 + "\t3/7/2016 2:05:09 PM\n";
    bytes.truncate(size);
    return bytes;
}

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
    const QByteArray& InputOf(int t, size_t i) const { return inputs[(i + size_t(t)) % inputs.size()]; }
};

template <typename Pack>
ThreadedPacking PackOnFourThreads(Pack pack)
{
    ThreadedPacking run;
    for (int i = 0; i < 8; ++i)
        run.inputs.push_back(i % 2 ? Text(20000 + 3000 * i) : GridStep(1000 + 700 * i));
    run.results.resize(run.inputs.size() * 4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&run, &pack, t] {
            for (size_t i = 0; i < run.inputs.size(); ++i)
                run.results[t * run.inputs.size() + i] = pack(run.InputOf(t, i));
        }));
        threads.back()->start();
    }
    for (const auto& thread : threads)
        run.finished = thread->wait(60000) && run.finished;
    return run;
}

} // namespace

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
};

void TestXGzipCodecCompress::sameBytesAsQCompress_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("grid step of 202 cells") << GridStep(202);
    QTest::newRow("grid step of 250,000 cells") << GridStep(250000);
    QTest::newRow("record text, 100 kB") << Text(100000);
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
    QCOMPARE(Packed(small), qCompress(small));
    // A failure's stream is reset before the next use as well.
    QByteArray out;
    QVERIFY(!XGzipCodec::CompressLikeQt(nullptr, 5, &out));
    QCOMPARE(Packed(small), qCompress(small));
}

void TestXGzipCodecCompress::sameBytesOnEveryThread()
{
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
    QByteArray packed("old");
    QVERIFY(XGzipCodec::CompressFastLikeQt(input, &packed));
    // qCompress's header: the length, big-endian.
    QVERIFY(packed.size() >= 4);
    QCOMPARE(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(packed.constData())), quint32(input.size()));
    QCOMPARE(qUncompress(packed), input);
    QCOMPARE(XUtility::BoundedUncompress(packed), input);
    QByteArray chosen;
    QVERIFY(XGzipCodec::Pack(XGzipCodec::Packing::Fast, input, &chosen));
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

QMX_TEST_MAIN_CORE(TestXGzipCodecCompress)
#include "tst_xgzipcodeccompress.moc"
