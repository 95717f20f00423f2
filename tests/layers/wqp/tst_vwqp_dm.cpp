// The scatter map's visual. Headless, with the scale and the view injected:
// half-sizes from the smallest to the largest size ("Small" to "Large" at 2
// map units a pixel: 12 to 32), equal breaks at the smallest size, the
// lower limit of 3 map units, a class switched off and a record outside the
// view left out and skipped by the feature ids, the 150 limit, labels by
// field and mode, the highlight's size. On a shown canvas: the class colours
// and sizes at the sites' pixels, the image kept under test-output/.
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "qmxtest.h"
#include "tests/layers/shapefiles/classmapvisualtest.h"
#include "tests/map/canvastest.h"

#include <vtkLookupTable.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>

namespace {

using LabelState = classmaptest::LabelFontState<XWQPState>;
using TestVisual = classmaptest::InjectedVisual<VWQP_DM, ZWQP_DM, 2>;
using classmaptest::PixelAt;

DataMappingRecord Record(const QString& id, double x, double value)
{
    DataMappingRecord r = classmaptest::ValuedRecord(x, 0, value);
    r.siteIDText = id;
    return r;
}

// Breaks 0, 10, 20, 30, 40 in red, green, blue, yellow, white; sites valued
// 0, 10, 25, 40 and 50 (beyond the last break), 1000 map units apart.
std::unique_ptr<ZWQP_DM> RowMap()
{
    auto map = std::make_unique<ZWQP_DM>();
    const QList<double> values{0, 10, 25, 40, 50};
    for (int i = 0; i < values.size(); ++i)
        map->records << Record(QStringLiteral("S%1").arg(i), 1000.0 * i, values[i]);
    ClassificationParameters& c = map->classification;
    c.Classes.insert(0, QColor(255, 0, 0));
    c.Classes.insert(10, QColor(0, 255, 0));
    c.Classes.insert(20, QColor(0, 0, 255));
    c.Classes.insert(30, QColor(255, 255, 0));
    c.Classes.insert(40, QColor(255, 255, 255));
    c.ClassVisible = {true, true, true, true};
    c.MinSymbolSize = 2; // "Small", 6 pixels
    c.MaxSymbolSize = 4; // "Large", 16 pixels
    return map;
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

class TestVWQP_DM : public QObject
{
    Q_OBJECT
    LabelState m_state;
    XWQPState* m_previous = nullptr;

private slots:
    void initTestCase() { m_previous = XWQPState::Install(&m_state); }
    void cleanupTestCase() { XWQPState::Install(m_previous); }

    void sizes()
    {
        auto map = RowMap();
        TestVisual visual(map.get());
        QVERIFY(visual.Refresh(false));
        // The record beyond the last break gets no class and no symbol.
        QCOMPARE(visual.DrawnRecords(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(visual.HalfSizes().at(0), 12.0);
        QCOMPARE(visual.HalfSizes().at(1), 17.0);
        QCOMPARE(visual.HalfSizes().at(2), 24.5);
        QCOMPARE(visual.HalfSizes().at(3), 32.0);
        QCOMPARE(visual.Props(0), 1);
        QVERIFY(!map->records.at(4).drawn);
        QVERIFY(!map->records.at(4).outsideView);
        // The table: one entry per break, scalar i the colour of break i.
        QCOMPARE(visual.LookupTable()->GetNumberOfTableValues(), vtkIdType(5));
        double rgb[3];
        visual.LookupTable()->GetColor(2, rgb);
        QCOMPARE(rgb[2], 1.0);

        // Equal first and last breaks: every symbol at the smallest size.
        map->classification.Classes.clear();
        map->classification.Classes.insert(10, Qt::red);
        map->classification.Classes.insert(10, Qt::green);
        map->records = {Record("A", 0, 10), Record("B", 10, 10)};
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.HalfSizes(), (QList<double>{12.0, 12.0}));
        // Zoomed in, the lower limit of 3 map units.
        visual.unitsPerPixel = 0.1;
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.HalfSizes(), (QList<double>{3.0, 3.0}));
    }

    void switchedOffAndOutside()
    {
        auto map = RowMap();
        map->classification.ClassVisible[1] = false; // 10 to 20: S1 is on its lower break... in class 0
        map->classification.ClassVisible[2] = false; // S2 (25)
        TestVisual visual(map.get());
        visual.view[1] = 3500; // S4 beyond the view as well
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.DrawnRecords(), (QList<int>{0, 1, 3}));
        QVERIFY(!map->records.at(2).drawn);
        QVERIFY(!map->records.at(2).outsideView);
        QVERIFY(map->records.at(4).outsideView);
        QCOMPARE(visual.GetFeatureID(nullptr, 0), QStringLiteral("0"));
        QCOMPARE(visual.GetFeatureID(nullptr, 2), QStringLiteral("3"));
        QCOMPARE(visual.GetFeatureID(nullptr, 3), QString());
        // Every class off: nothing drawn.
        map->classification.ClassVisible = {false, false, false, false};
        QVERIFY(visual.Refresh(false));
        QVERIFY(visual.DrawnRecords().isEmpty());
        QCOMPARE(visual.Props(0), 0);
    }

    void drawingLimit()
    {
        auto map = RowMap();
        TestVisual visual(map.get());
        visual.unitsPerPixel = 149.9;
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.Props(0), 1);
        XMapState* state = XMapState::Get();
        state->pickedOwner = &visual;
        state->pickedFeatureID = QStringLiteral("2");
        visual.unitsPerPixel = 150;
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.Props(0), 0);
        QVERIFY(state->pickedOwner == nullptr);
        QVERIFY(state->pickedFeatureID.isEmpty());
    }

    void labels_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("display");
        QTest::addColumn<double>("unitsPerPixel");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("site id, always") << 1 << 2 << 50.0 << QStringList{"S0", "S1", "S2", "S3"};
        QTest::newRow("average, zoomed in") << 2 << 1 << 7.9 << QStringList{"0", "10", "25", "40"};
        QTest::newRow("minimum, not zoomed in enough") << 3 << 1 << 8.0 << QStringList{};
        QTest::newRow("maximum, on mouse-over only") << 4 << 0 << 1.0 << QStringList{};
        QTest::newRow("none, always") << 0 << 2 << 1.0 << QStringList{};
    }
    void labels()
    {
        QFETCH(int, field);
        QFETCH(int, display);
        QFETCH(double, unitsPerPixel);
        auto map = RowMap();
        map->labelField = field;
        map->labelDisplay = display;
        TestVisual visual(map.get());
        visual.unitsPerPixel = unitsPerPixel;
        QVERIFY(visual.Refresh(false));
        QTEST(visual.LabelTexts(), "texts");
        QCOMPARE(visual.Props(3), visual.LabelTexts().isEmpty() ? 0 : 1);
        if (!visual.LabelTexts().isEmpty())
            QCOMPARE(visual.LabelPlaces().at(0).x, 0 + visual.HalfSizes().at(0) + unitsPerPixel);
    }

    void labelText()
    {
        auto map = RowMap();
        map->records[0].average = 1234567.891;
        TestVisual visual(map.get());
        map->labelField = 2;
        QCOMPARE(visual.GetLabelText(0), QStringLiteral("1.23457E+06"));
        map->labelField = 0;
        QVERIFY(visual.GetLabelText(0).isEmpty());
        QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("0")));
        map->valueStatistic = 2;
        QCOMPARE(visual.GetValue(1), 11.0);
        map->valueStatistic = 5;
        QCOMPARE(visual.GetValue(1), 0.0);
    }

    // On a shown canvas: two sites of different classes in their colours,
    // the larger value the larger square, the highlight at least 16 pixels.
    void renders()
    {
        auto map = std::make_unique<ZWQP_DM>();
        map->records << Record("LOW", 0, 1) << Record("HIGH", 30000, 100);
        map->records[1].mapY = 0;
        map->units = QStringList{"All"};
        map->classification.MinValue = 1;
        map->classification.MaxValue = 100;
        map->classification.ColorRamp = 50;
        map->classification.Classify();
        map->classification.SymbolType = 5; // squares fill their texture
        map->classification.MaxSymbolSize = 6;
        QVERIFY(map->GetClassIndex(1) != map->GetClassIndex(100));
        StyledCanvas shown;
        QVERIFY(shown.Show(800, 500));
        XCanvas3D* canvas = shown.canvas.get();
        canvas->SetView(15000, 0, 25000); // 100 map units a pixel
        XMapState::Get()->UpdateViewScale();
        VWQP_DM visual(nullptr, map.get());
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.DrawnRecords().size(), 2);
        visual.AddToRenderer(canvas->GetRenderer(), true);
        const QImage image = canvas->GrabImage();
        image.save(qmxtest::TestOutputDir() + QStringLiteral("/wqp-scatter-layer.png"));
        const double z = visual.Depth();
        const QList<QColor> colours = map->classification.Classes.values();
        const QColor low = map->classification.Classes.begin().value();
        const QColor high = (map->classification.Classes.begin() + map->GetClassIndex(100)).value();
        QVERIFY2(Near(PixelAt(canvas, image, 0, 0, z), low), qPrintable(PixelAt(canvas, image, 0, 0, z).name()));
        QVERIFY2(Near(PixelAt(canvas, image, 30000, 0, z), high),
                 qPrintable(PixelAt(canvas, image, 30000, 0, z).name()));
        const double hLow = visual.HalfSizes().at(0), hHigh = visual.HalfSizes().at(1);
        QVERIFY(hHigh > 2 * hLow);
        // Beyond the small square, within the large one.
        const double reach = (hLow + hHigh) / 2;
        QVERIFY(!Near(PixelAt(canvas, image, reach, 0, z), low));
        QVERIFY(Near(PixelAt(canvas, image, 30000 + reach * 0.9, 0, z), high));
        visual.HighlightFeature(QStringLiteral("0"), true);
        QVERIFY(visual.HighlightHalfSize() >= 16 * canvas->WorldUnitsPerPixel(visual.FrontDepth()) - 1e-6);
        visual.RemoveFromRenderer(canvas->GetRenderer(), false);
        XUtility::RemovePickHighlight(false);
    }
};

QMX_CANVAS_TEST_MAIN(TestVWQP_DM)
#include "tst_vwqp_dm.moc"
