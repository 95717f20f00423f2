// Colours read from document records: whatever colour model and byte order
// a record holds, the reader gives the colour Qt's own reader gives; a
// model Qt does not know, or a record cut short, marks the stream.
#include "data/xstreamlists.h"
#include "qmxtest.h"

#include <QDataStream>

// Each sample colour is written with QDataStream, then read twice from the same bytes, once by
// XStreamLists::ReadColor and once by Qt's operator, and the results are compared. Damaged bytes
// go to ReadColor alone and are judged by the stream's status. Qt Test runs a slot once for each
// row that its _data partner adds.
Q_DECLARE_METATYPE(QDataStream::ByteOrder)

class TestXStreamLists : public QObject
{
    Q_OBJECT
private slots:
    void coloursAsQtReadsThem_data();
    void coloursAsQtReadsThem();
    void damagedColours_data();
    void damagedColours();
};

void TestXStreamLists::coloursAsQtReadsThem_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QDataStream::ByteOrder>("order");
    const QColor colours[] = {QColor(Qt::blue), QColor(12, 200, 7, 128), QColor::fromRgba64(1, 65535, 300, 2),
                              QColor::fromHsv(200, 40, 90), QColor::fromCmyk(10, 20, 30, 40), QColor()};
    const char* names[] = {"blue", "half transparent", "16-bit values", "HSV", "CMYK", "invalid"};
    // The limit must match the length of both arrays, which are paired by index.
    for (int i = 0; i < 6; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("%1, big-endian").arg(names[i]))) << colours[i] << QDataStream::BigEndian;
        QTest::newRow(qPrintable(QStringLiteral("%1, little-endian").arg(names[i])))
            << colours[i] << QDataStream::LittleEndian;
    }
}

void TestXStreamLists::coloursAsQtReadsThem()
{
    QFETCH(QColor, colour);
    QFETCH(QDataStream::ByteOrder, order);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(order);
        // The 77 behind the colour shows whether ReadColor consumed exactly the colour's bytes:
        // one too many or too few and it reads back as another number.
        out << colour << qint32(77);
    }
    QColor ours, qts;
    qint32 after = 0;
    {
        QDataStream in(bytes);
        in.setByteOrder(order);
        XStreamLists::ReadColor(in, ours);
        in >> after;
        QCOMPARE(in.status(), QDataStream::Ok);
    }
    {
        QDataStream in(bytes);
        in.setByteOrder(order);
        in >> qts;
    }
    QCOMPARE(ours, qts);
    // QColor's equality holds only for the same colour model and components.
    QCOMPARE(ours, colour);
    QCOMPARE(ours.rgba64(), colour.rgba64());
    QCOMPARE(after, 77);
}

void TestXStreamLists::damagedColours_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Eleven bytes, the full length of a QColor record, so the model byte 09 is the fault and not
    // a lack of data.
    QTest::newRow("an unknown model") << QByteArray::fromHex("09000100020003000400") + QByteArray(1, '\0')
                                      << int(QDataStream::ReadCorruptData);
    // The model byte and one 16-bit component, then nothing.
    QTest::newRow("cut short") << QByteArray::fromHex("0100ff") << int(QDataStream::ReadPastEnd);
}

void TestXStreamLists::damagedColours()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QDataStream in(bytes);
    // Starts valid, so the final check proves that a failed read overwrites the caller's colour.
    QColor colour(Qt::red);
    XStreamLists::ReadColor(in, colour);
    QCOMPARE(int(in.status()), status);
    QVERIFY(!colour.isValid());
}

QMX_TEST_MAIN_CORE(TestXStreamLists)
#include "tst_xstreamlists.moc"
