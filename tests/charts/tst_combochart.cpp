// The chart-definition list reader and the stream status it meets: an
// earlier failure stays on the stream after a good list, and inside a read
// transaction the reader leaves the caller's status alone.
#include "charts/combochart.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QDataStream>

namespace {
QByteArray TwoCharts()
{
    ComboChart a, b;
    a.name = QStringLiteral("SWQChart");
    a.chartType = 4;
    a.analyte = QStringLiteral("7");
    b.chartType = 5;
    b.measurementMethod = 3;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(12);
    out << QList<ComboChart>{a, b};
    return bytes;
}
} // namespace

class TestComboChart : public QObject
{
    Q_OBJECT
private slots:
    void statusAroundTheList_data()
    {
        QTest::addColumn<bool>("transaction");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("charts");
        QTest::addColumn<int>("after");
        QTest::newRow("good stream") << false << int(QDataStream::Ok) << 2 << int(QDataStream::Ok);
        QTest::newRow("earlier failure stays") << false << int(QDataStream::ReadCorruptData) << 2
                                               << int(QDataStream::ReadCorruptData);
        QTest::newRow("transaction, good") << true << int(QDataStream::Ok) << 2 << int(QDataStream::Ok);
        QTest::newRow("transaction, failed before") << true << int(QDataStream::ReadPastEnd) << 0
                                                    << int(QDataStream::ReadPastEnd);
    }
    void statusAroundTheList()
    {
        QFETCH(bool, transaction);
        QFETCH(int, before);
        QFETCH(int, charts);
        QFETCH(int, after);
        QByteArray bytes = TwoCharts();
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QDataStream in(&buffer);
        in.setVersion(12);
        if (transaction)
            in.startTransaction();
        in.setStatus(QDataStream::Status(before));
        QList<ComboChart> list{ComboChart()};
        in >> list;
        QCOMPARE(list.size(), charts);
        QCOMPARE(int(in.status()), after);
        if (charts == 2) {
            QCOMPARE(list.at(0).analyte, QStringLiteral("7"));
            QCOMPARE(list.at(1).measurementMethod, 3);
            QCOMPARE(list.at(1).version, 2);
        }
    }
};

QMX_TEST_MAIN_CORE(TestComboChart)
#include "tst_combochart.moc"
