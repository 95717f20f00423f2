// The 58 colour ramps and their pictures.
#include "charts/colorramps.h"
#include "qmxtest.h"

#include <QImage>
#include <QPixmap>

#include <memory>

class TestColorRamps : public QObject
{
    Q_OBJECT
private slots:
    void rampStops_data();
    void rampStops();
    void oddRampsReverseEvenOnes();
    void pictures_data();
    void pictures();
    void colourAlongRamp_data();
    void colourAlongRamp();
};

void TestColorRamps::rampStops_data()
{
    QTest::addColumn<int>("ramp");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("0") << 0 << QStringList{"#ffff7f", "#960000"};
    QTest::newRow("1 reverses 0") << 1 << QStringList{"#960000", "#ffff7f"};
    QTest::newRow("12") << 12 << QStringList{"#e1fef5", "#4bfec8", "#00865d"};
    QTest::newRow("13 is a ramp of its own") << 13 << QStringList{"#e1fefe", "#4bfefe", "#009a9a"};
    QTest::newRow("46 seven stops") << 46
                                    << QStringList{"#d2feda", "#9dfee1", "#00ffff", "#7ebffe", "#419adb", "#0000ff",
                                                   "#0d0082"};
    QTest::newRow("55 eight stops, first doubled")
        << 55 << QStringList{"#016400", "#016400", "#7a8a34", "#00cd00", "#abdb76", "#bcee68", "#eec900", "#cd3333"};
    QTest::newRow("56") << 56 << QStringList{"#0000ff", "#ff0000"};
    QTest::newRow("57 the default") << 57 << QStringList{"#ff0000", "#0000ff"};
    QTest::newRow("58 none") << 58 << QStringList{};
    QTest::newRow("-1 none") << -1 << QStringList{};
}

void TestColorRamps::rampStops()
{
    QFETCH(int, ramp);
    QFETCH(QStringList, stops);
    QStringList names;
    for (const QColor& c : GetColorRamp(ramp)) {
        QCOMPARE(c.alpha(), 255);
        names << c.name();
    }
    QCOMPARE(names, stops);
}

void TestColorRamps::oddRampsReverseEvenOnes()
{
    for (int even = 0; even < 58; even += 2) {
        if (even == 12 || even == 54)
            continue;
        QList<QColor> reversed = GetColorRamp(even);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(GetColorRamp(even + 1), reversed);
        QVERIFY(GetColorRamp(even).size() >= 2);
    }
}

void TestColorRamps::pictures_data()
{
    QTest::addColumn<int>("ramp");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("colour");
    // One segment of 101 columns from red to blue.
    QTest::newRow("57 first column") << 57 << 101 << 0 << "#ff0000";
    QTest::newRow("57 last column") << 57 << 101 << 100 << "#0000ff";
    // Two segments of 50: the second starts at its own stop again.
    QTest::newRow("2 second segment starts at red") << 2 << 100 << 50 << "#ff0000";
    QTest::newRow("2 first column") << 2 << 100 << 0 << "#fee1e1";
    // Seven stops in 100 columns: segments of 16, columns 96-99 left white.
    QTest::newRow("46 leftover column") << 46 << 100 << 97 << "#ffffff";
    QTest::newRow("46 last drawn column") << 46 << 100 << 95 << "#0d0082";
    // Fewer columns than segments: nothing but white.
    QTest::newRow("46 too narrow") << 46 << 5 << 0 << "#ffffff";
}

void TestColorRamps::pictures()
{
    QFETCH(int, ramp);
    QFETCH(int, width);
    QFETCH(int, column);
    QFETCH(QString, colour);
    std::unique_ptr<QPixmap> pixmap(CreateColorRampPixmap(width, 15, GetColorRamp(ramp)));
    QCOMPARE(pixmap->size(), QSize(width, 15));
    const QImage image = pixmap->toImage();
    QCOMPARE(image.pixelColor(column, 7).name(), colour);
    // Row 0 stays white.
    QCOMPARE(image.pixelColor(column, 0).name(), QStringLiteral("#ffffff"));
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/colorramp_%1_%2.png").arg(ramp).arg(width));
}

void TestColorRamps::colourAlongRamp_data()
{
    QTest::addColumn<int>("ramp");
    QTest::addColumn<float>("position");
    QTest::addColumn<QString>("colour");
    QTest::newRow("start") << 57 << 0.0f << "#ff0000";
    QTest::newRow("quarter") << 57 << 0.25f << QColor(191, 0, 63).name();
    QTest::newRow("half") << 57 << 0.5f << QColor(127, 0, 127).name();
    QTest::newRow("end") << 57 << 1.0f << "#0000ff";
    QTest::newRow("middle stop of three") << 2 << 0.5f << "#ff0000";
}

void TestColorRamps::colourAlongRamp()
{
    QFETCH(int, ramp);
    QFETCH(float, position);
    QFETCH(QString, colour);
    QCOMPARE(ColorAlongRamp(GetColorRamp(ramp), position).name(), colour);
}

QMX_TEST_MAIN(TestColorRamps)
#include "tst_colorramps.moc"
