// The data map's visual. Headless, with the scale and the view injected: the
// symbol sizes (the squared half-side's lower limit of 2 and the label
// offset it gives), the three record flags of every build, the label rules
// by content and mode, the label texts, the cells named by the drawn
// records, the drawing limit of 150 map units a pixel (clearing a pick the
// layer holds) and the lower limit of two class values, the lookup table,
// the highlight's size and the hover label's anchor. On a shown canvas: the
// displayed period's caption built again with every drawn build, and a
// map of the demo's level elevations through the local data service, its
// sites checked at their pixels (two classes, two sizes) and the pick's
// highlight.
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/zdm.h"
#include "map/xbitmapfont.h"
#include "map/vlogo.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "tests/layers/shapefiles/classmapvisualtest.h"
#include "tests/map/canvastest.h"

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkLookupTable.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTexture.h>

#include <cmath>
#include <memory>

namespace {

// The program's label font and pick marker, and the unit table of the demo.
class VisualState : public classmaptest::LabelFontState<XDataMapsState>
{
public:
    VisualState()
    {
        markerImages[SelectionCross] = QImage(qmxtest::SourceDir() + QStringLiteral("/resources/images/SelectionCross.png"));
    }
};

using TestVisual = classmaptest::InjectedVisual<VDM, ZDM, 10>;
using classmaptest::PixelAt;

DataMappingRecord Site(int id, double x, double y, double value)
{
    DataMappingRecord r = classmaptest::ValuedRecord(x, y, value);
    r.siteID = id;
    return r;
}

// Classes 0-10-20-30-40 in red, green, blue, yellow, white.
void FourClasses(ClassificationParameters& c)
{
    c.Classes.clear();
    c.Classes.insert(0, QColor(255, 0, 0));
    c.Classes.insert(10, QColor(0, 255, 0));
    c.Classes.insert(20, QColor(0, 0, 255));
    c.Classes.insert(30, QColor(255, 255, 0));
    c.Classes.insert(40, QColor(255, 255, 255));
    c.ClassVisible = {true, true, true, true, true};
}

// A map of five sites in a row, 1000 map units apart, valued 0, 15, 25, 40
// and 50 (beyond the classes).
std::unique_ptr<ZDM> RowMap()
{
    auto map = std::make_unique<ZDM>();
    for (int i = 0; i < 5; ++i)
        map->records << Site(100 + i, 1000.0 * i, 0, QList<double>{0, 15, 25, 40, 50}.at(i));
    FourClasses(map->entireSpanClasses);
    return map;
}

// The period the View menu displays, with the time-step display on.
class PeriodState : public RecordingMapState
{
public:
    int TimeStepDisplayState() const override { return 1; }
    bool DisplayedPeriod(QDate& f, QDate& t) const override
    {
        f = from;
        t = to;
        return true;
    }
    QDate from{2022, 9, 1};
    QDate to{2022, 9, 30};
};

} // namespace

class TestVDM : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sizes_data();
    void sizes();
    void flags_data();
    void flags();
    void labels_data();
    void labels();
    void labelText_data();
    void labelText();
    void cells();
    void drawingLimit();
    void fewerThanTwoClassValues();
    void dateCaptionOnEveryBuild();
    void lookupTable();
    void highlightAndHoverLabel_data();
    void highlightAndHoverLabel();
    void symbolTexturesWithoutVisual();
    void rendersDemoMap();

private:
    VisualState m_state;
    XDataMapsState* m_previous = nullptr;
};

void TestVDM::initTestCase()
{
    m_previous = XDataMapsState::Install(&m_state);
    QVERIFY(!m_state.labelFontImage.isNull());
    QVERIFY(!m_state.PickMarkerImage().isNull());
}

void TestVDM::cleanupTestCase()
{
    XDataMapsState::Install(m_previous);
}

void TestVDM::sizes_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("minIndex");
    QTest::addColumn<int>("maxIndex");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("half");
    QTest::addColumn<double>("offset");
    // Sizes 6 and 16 pixels at 10 map units a pixel: a = 3600, b = 25600,
    // s = 22000 / 40 over the classes 0 .. 40.
    QTest::newRow("lowest value") << 10.0 << 2 << 4 << 0.0 << 60.0 << 10.0;
    QTest::newRow("highest value") << 10.0 << 2 << 4 << 40.0 << 160.0 << 10.0;
    QTest::newRow("between") << 10.0 << 2 << 4 << 20.0 << std::sqrt(3600 + 20 * 550.0) << 10.0;
    // 2 and 4 pixels at 0.1 map units a pixel: both squares below 2, so
    // both are 2 and the offset is 2 / 4.
    QTest::newRow("both below 2") << 0.1 << 0 << 1 << 40.0 << std::sqrt(2.0) << 0.5;
    // Only the smallest below 2: a = 2, b = 64^2 * 0.04, offset 2 / 2.
    QTest::newRow("smallest below 2") << 0.2 << 0 << 9 << 40.0 << 64 * 0.2 << 1.0;
}

void TestVDM::sizes()
{
    QFETCH(double, u);
    QFETCH(int, minIndex);
    QFETCH(int, maxIndex);
    QFETCH(double, value);
    QFETCH(double, half);
    QFETCH(double, offset);
    auto map = std::make_unique<ZDM>();
    map->records << Site(1, 0, 0, value);
    FourClasses(map->entireSpanClasses);
    map->entireSpanClasses.MinSymbolSize = minIndex;
    map->entireSpanClasses.MaxSymbolSize = maxIndex;
    map->labelContent = 1;
    map->labelMode = 2;
    TestVisual visual(map.get());
    visual.unitsPerPixel = u;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.DrawnRecords(), QList<int>{0});
    QVERIFY2(std::abs(visual.HalfSides().at(0) - half) < 1e-9 * half,
             qPrintable(QString::number(visual.HalfSides().at(0), 'g', 12)));
    QVERIFY(std::abs(visual.SizesAt(u).m - offset) < 1e-12);
    // The label stands the offset beyond the square's right edge.
    QCOMPARE(visual.LabelPlaces().size(), 1);
    QVERIFY(std::abs(visual.LabelPlaces().at(0).x - (half + offset)) < 1e-9);
    QCOMPARE(visual.LabelPlaces().at(0).z, -20000.0);
}

void TestVDM::flags_data()
{
    QTest::addColumn<bool>("classTwoShown");
    QTest::addColumn<QList<int>>("drawn");
    QTest::addColumn<QList<bool>>("outside");
    QTest::addColumn<QList<bool>>("visible");
    // Sites 0-4 of the row and a sixth out of view in class 0.
    QTest::newRow("every class shown")
        << true << QList<int>{0, 1, 2, 3} << QList<bool>{false, false, false, false, false, true}
        << QList<bool>{true, true, true, true, false, true};
    QTest::newRow("class 1 switched off")
        << false << QList<int>{0, 2, 3} << QList<bool>{false, false, false, false, false, true}
        << QList<bool>{true, false, true, true, false, true};
}

void TestVDM::flags()
{
    QFETCH(bool, classTwoShown);
    QFETCH(QList<int>, drawn);
    QFETCH(QList<bool>, outside);
    QFETCH(QList<bool>, visible);
    std::unique_ptr<ZDM> map = RowMap();
    map->records << Site(200, 500000, 0, 5);
    map->entireSpanClasses.ClassVisible[1] = classTwoShown;
    TestVisual visual(map.get());
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.DrawnRecords(), drawn);
    for (int i = 0; i < map->records.size(); ++i) {
        const DataMappingRecord& r = map->records.at(i);
        QCOMPARE(r.outsideView, outside.at(i));
        QCOMPARE(r.inVisibleClass, visible.at(i));
        QCOMPARE(r.drawn, drawn.contains(i));
    }
    // One actor for the symbols, none for labels without label content.
    QCOMPARE(visual.Props(0), 1);
    QCOMPARE(visual.Props(3), 0);
    vtkActor* actor = vtkActor::SafeDownCast(visual.GetCollection(0)->GetItemAsObject(0));
    QVERIFY(actor);
    QCOMPARE(actor->GetMapper()->GetInput()->GetNumberOfCells(), vtkIdType(drawn.size()));
}

void TestVDM::labels_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("labels");
    QTest::newRow("always") << 1 << 2 << 100.0 << 4;
    QTest::newRow("zoomed in, offset below 8") << 2 << 1 << 7.9 << 4;
    QTest::newRow("zoomed in, offset 8") << 2 << 1 << 8.0 << 0;
    QTest::newRow("on mouse over") << 1 << 0 << 1.0 << 0;
    QTest::newRow("never") << 1 << 3 << 1.0 << 0;
    QTest::newRow("no content") << 0 << 2 << 1.0 << 0;
}

void TestVDM::labels()
{
    QFETCH(int, content);
    QFETCH(int, mode);
    QFETCH(double, u);
    QFETCH(int, labels);
    std::unique_ptr<ZDM> map = RowMap();
    map->labelContent = content;
    map->labelMode = mode;
    TestVisual visual(map.get());
    visual.unitsPerPixel = u;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.LabelTexts().size(), labels);
    // All labels one actor.
    QCOMPARE(visual.Props(3), labels > 0 ? 1 : 0);
    QCOMPARE(visual.Props(0), 1);
}

void TestVDM::labelText_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("site id") << 1 << 1.0 << "4711";
    QTest::newRow("average, 6 digits") << 2 << 123.456789 << "123.457";
    QTest::newRow("minimum") << 3 << 0.5 << "-0.5";
    QTest::newRow("maximum, rounded to 6 decimals") << 4 << 0.0000004 << "1";
    QTest::newRow("average, large") << 2 << 12345678.0 << "1.23457e+07";
    QTest::newRow("other content") << 5 << 1.0 << "";
}

void TestVDM::labelText()
{
    QFETCH(int, content);
    QFETCH(double, value);
    QFETCH(QString, text);
    ZDM map;
    map.records << Site(4711, 0, 0, value);
    map.labelContent = content;
    TestVisual visual(&map);
    QCOMPARE(visual.LabelText(0), text);
    QCOMPARE(visual.LabelText(1), QString());
}

void TestVDM::cells()
{
    std::unique_ptr<ZDM> map = RowMap();
    map->entireSpanClasses.ClassVisible[1] = false; // site 1 not drawn
    TestVisual visual(map.get());
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.GetFeatureID(nullptr, 0), QStringLiteral("0"));
    QCOMPARE(visual.GetFeatureID(nullptr, 1), QStringLiteral("2"));
    QCOMPARE(visual.GetFeatureID(nullptr, 2), QStringLiteral("3"));
    // As many cells as drawn records: beyond the last.
    QCOMPARE(visual.GetFeatureID(nullptr, 3), QString());
    QCOMPARE(visual.GetFeatureID(nullptr, -1), QString());
}

void TestVDM::drawingLimit()
{
    std::unique_ptr<ZDM> map = RowMap();
    TestVisual visual(map.get());
    visual.unitsPerPixel = 149.9;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.Props(0), 1);
    // The flags of the last build stay; a pick of this layer goes.
    map->records[0].drawn = false;
    XMapState* state = XMapState::Get();
    state->pickedOwner = &visual;
    state->pickedFeatureID = QStringLiteral("2");
    visual.unitsPerPixel = 150;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.Props(0), 0);
    QVERIFY(visual.DrawnRecords().isEmpty());
    QVERIFY(!map->records[0].drawn);
    QVERIFY(state->pickedOwner == nullptr);
    QVERIFY(state->pickedFeatureID.isEmpty());
    // Another layer's pick is left alone.
    VDM other(nullptr, map.get());
    state->pickedOwner = &other;
    state->pickedFeatureID = QStringLiteral("1");
    QVERIFY(visual.Refresh(false));
    QVERIFY(state->pickedOwner == &other);
    state->pickedOwner = nullptr;
    state->pickedFeatureID.clear();
}

void TestVDM::dateCaptionOnEveryBuild()
{
    PeriodState period;
    XCanvas3D canvas;
    canvas.resize(400, 300);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, 30000));
    canvas.CreateLogo();
    VLogo* logo = canvas.GetLogo();
    QVERIFY(logo);
    const auto caption = [logo] {
        vtkActor2D* actor = logo->DateActor();
        auto* mapper = actor ? vtkTextMapper::SafeDownCast(actor->GetMapper()) : nullptr;
        return mapper ? QString::fromLatin1(mapper->GetInput()) : QString();
    };
    QCOMPARE(caption(), QStringLiteral("09/01/2022 - 09/30/2022"));
    std::unique_ptr<ZDM> map = RowMap();
    TestVisual visual(map.get());
    // The View menu has moved on: the build shows the new period.
    period.to = QDate(2022, 10, 31);
    QVERIFY(visual.Refresh(false));
    QCOMPARE(caption(), QStringLiteral("09/01/2022 - 10/31/2022"));
    period.to = QDate(2022, 11, 30);
    QVERIFY(visual.Refresh(false));
    QCOMPARE(caption(), QStringLiteral("09/01/2022 - 11/30/2022"));
    // Zoomed out beyond drawing nothing is built, the caption included.
    period.to = QDate(2022, 12, 31);
    visual.unitsPerPixel = VDM::kDrawingLimit;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(caption(), QStringLiteral("09/01/2022 - 11/30/2022"));
}

void TestVDM::fewerThanTwoClassValues()
{
    std::unique_ptr<ZDM> map = RowMap();
    map->entireSpanClasses.Classes.clear();
    map->entireSpanClasses.Classes.insert(10, Qt::red);
    map->records[2].drawn = false;
    map->records[2].outsideView = true;
    TestVisual visual(map.get());
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.Props(0), 0);
    QVERIFY(!map->records[2].drawn);
    QVERIFY(map->records[2].outsideView);
}

void TestVDM::lookupTable()
{
    std::unique_ptr<ZDM> map = RowMap();
    // The time-step classes rule under a time-step option.
    map->valueOption = 3;
    map->timeStepClasses.Classes.clear();
    map->timeStepClasses.Classes.insert(5, QColor(0, 0, 255));
    map->timeStepClasses.Classes.insert(-5, QColor(255, 0, 0));
    map->timeStepClasses.Classes.insert(50, QColor(0, 255, 0));
    map->timeStepClasses.ClassVisible = {true, true, true};
    TestVisual visual(map.get());
    vtkSmartPointer<vtkLookupTable> table = visual.BuildLookupTable();
    QCOMPARE(table->GetNumberOfTableValues(), vtkIdType(3));
    double rgba[4];
    table->GetTableValue(0, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(255, 0, 0));
    table->GetTableValue(2, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(0, 255, 0));
    QCOMPARE(rgba[3], 1.0);
    QCOMPARE(table->GetTableRange()[1], 2.0);
    // Values 15 to 50 lie in the time-step class 1 (5 .. 50, its upper
    // bound included); 0 in class 0.
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.DrawnRecords(), (QList<int>{0, 1, 2, 3, 4}));
}

void TestVDM::highlightAndHoverLabel_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("record");
    QTest::addColumn<double>("half");
    // At 10 map units a pixel the site of value 40 has h = 160, so 2h = 320
    // (32 pixels).
    QTest::newRow("large enough") << 10.0 << 3 << 320.0;
    // Value 0: h = 60, 2h = 120 is 12 pixels, raised to 16 pixels.
    QTest::newRow("raised to 16 pixels") << 10.0 << 0 << 160.0;
}

void TestVDM::highlightAndHoverLabel()
{
    QFETCH(double, u);
    QFETCH(int, record);
    QFETCH(double, half);
    std::unique_ptr<ZDM> map = RowMap();
    map->labelContent = 1;
    TestVisual visual(map.get());
    visual.unitsPerPixel = u;
    QVERIFY(visual.Refresh(false));
    visual.HighlightFeature(QString::number(record), false);
    QVERIFY(std::abs(visual.HighlightHalfSide() - half) < 1e-9);
    QCOMPARE(visual.FrontDepth(), -19000.0);
    // Beyond the classes, or beyond the records: no highlight.
    visual.HighlightFeature(QStringLiteral("4"), false);
    QVERIFY(std::abs(visual.HighlightHalfSide() - half) < 1e-9);
    visual.HighlightFeature(QStringLiteral("9"), false);
    QVERIFY(std::abs(visual.HighlightHalfSide() - half) < 1e-9);

    // The hover label: linear sizes 6u .. 16u over 0 .. 40.
    const double value = map->records.at(record).average;
    const double d = std::max(2.0, value * (10 * u) / 40 + 6 * u);
    visual.ShowFeatureLabel(QString::number(record));
    QVERIFY(std::abs(visual.HoverAnchor().x - (map->records.at(record).mapX + d + u)) < 1e-9);
    QVERIFY(std::abs(visual.HoverAnchor().y - 10 * u) < 1e-9);
    QCOMPARE(visual.HoverAnchor().z, -19000.0);
    map->labelMode = 3;
    QVERIFY(!visual.ShowFeatureLabel(QString::number(record)));
}

void TestVDM::symbolTexturesWithoutVisual()
{
    vtkSmartPointer<vtkTexture> textures[VDM::kSymbolCount];
    VDM::CreateSymbolTextures(textures);
    for (const auto& texture : textures) {
        QVERIFY(texture);
        vtkImageData* image = vtkImageData::SafeDownCast(texture->GetInput());
        QVERIFY(image);
        QCOMPARE(image->GetNumberOfScalarComponents(), 4);
        // The corner is transparent: alpha from the picture, no colour key.
        QCOMPARE(int(static_cast<unsigned char*>(image->GetScalarPointer(0, 0, 0))[3]), 0);
        const int* dims = image->GetDimensions();
        QCOMPARE(int(static_cast<unsigned char*>(image->GetScalarPointer(dims[0] / 2, dims[1] / 2, 0))[3]), 255);
    }
}

void TestVDM::rendersDemoMap()
{
    qmxtest::DataService server;
    QMX_START_DATASERVICE(server);
    QVERIFY(server.SignIn(QStringLiteral("agency"), QStringLiteral("agency-quillmere")));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 5);
    qmxtest::SqliteFile db(server.DatabasePath());
    for (const QStringList& row :
         db.TextRows(QStringLiteral("SELECT FromUnitID, ToUnitID, ConversionFactor FROM UnitConversion")))
        m_state.unitConversion.insert(qMakePair(row[0].toInt(), row[1].toInt()), row[2].toDouble());

    // Level elevations of the demo's default period, everywhere.
    ZDM map;
    map.dataType = 8;
    map.minLongitude = -180;
    map.maxLongitude = 180;
    map.minLatitude = -85;
    map.maxLatitude = 85;
    map.periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    map.periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    map.showProgress = false;
    QVERIFY(map.LoadData());
    QVERIFY(map.records.size() > 10);
    map.entireSpanClasses.Classify();
    map.entireSpanClasses.SymbolType = 5; // squares fill their texture
    QVERIFY(map.entireSpanClasses.Classes.size() >= 3);

    StyledCanvas shown;
    QVERIFY(shown.Show(800, 500));
    XCanvas3D* canvas = shown.canvas.get();
    // Two sites of different classes, one of the lowest class and one of a
    // higher one, near each other.
    int a = -1, b = -1;
    double best = 1e300;
    for (int i = 0; i < map.records.size(); ++i)
        for (int j = 0; j < map.records.size(); ++j) {
            const int ci = map.ClassIndexOf(map.RecordValue(i)), cj = map.ClassIndexOf(map.RecordValue(j));
            if (ci != 0 || cj < 2)
                continue;
            const double d = std::hypot(map.records[i].mapX - map.records[j].mapX,
                                        map.records[i].mapY - map.records[j].mapY);
            if (d > 2000 && d < best) {
                best = d;
                a = i;
                b = j;
            }
        }
    QVERIFY2(a >= 0 && b >= 0, "the demo's levels fall into several classes");
    const double cx = (map.records[a].mapX + map.records[b].mapX) / 2;
    const double cy = (map.records[a].mapY + map.records[b].mapY) / 2;
    canvas->SetView(cx, cy, best);
    XMapState::Get()->UpdateViewScale();
    VDM visual(nullptr, &map);
    QVERIFY(visual.Refresh(false));
    visual.AddToRenderer(canvas->GetRenderer(), true);
    const QImage image = canvas->GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-levels.png"));
    const double z = visual.Depth();
    const int ia = visual.DrawnRecords().indexOf(a), ib = visual.DrawnRecords().indexOf(b);
    QVERIFY(ia >= 0 && ib >= 0);
    const double ha = visual.HalfSides().at(ia), hb = visual.HalfSides().at(ib);
    // The higher value has the larger symbol.
    QVERIFY(hb > ha);
    // A point is checked only where no other drawn square covers it.
    const auto clear = [&](int record, double x, double y) {
        for (int k = 0; k < visual.DrawnRecords().size(); ++k) {
            const int r = visual.DrawnRecords().at(k);
            if (r == record)
                continue;
            const double h = visual.HalfSides().at(k);
            if (std::abs(map.records[r].mapX - x) <= h + 1 && std::abs(map.records[r].mapY - y) <= h + 1)
                return false;
        }
        return true;
    };
    const auto colourOf = [&](int record) {
        return map.entireSpanClasses.Classes.begin() + map.ClassIndexOf(map.RecordValue(record));
    };
    for (int record : {a, b}) {
        const double x = map.records[record].mapX, y = map.records[record].mapY;
        if (!clear(record, x, y))
            continue;
        const QColor want = colourOf(record).value();
        const QColor got = PixelAt(canvas, image, x, y, z);
        QVERIFY2(std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40
                     && std::abs(got.blue() - want.blue()) < 40,
                 qPrintable(QStringLiteral("site %1 shows %2, its class %3").arg(record).arg(got.name(), want.name())));
    }
    // Half-way between the smaller square's edge and the larger one's, the
    // larger site still shows its colour.
    const double reach = (ha + hb) / 2;
    const double x = map.records[b].mapX + reach, y = map.records[b].mapY;
    if (clear(b, x, y)) {
        const QColor want = colourOf(b).value();
        const QColor got = PixelAt(canvas, image, x - visual.HalfSides().at(ib) * 0.05, y, z);
        QVERIFY2(std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40
                     && std::abs(got.blue() - want.blue()) < 40,
                 qPrintable(got.name()));
    }

    // The pick's highlight: the white cross over the site.
    const QColor before = PixelAt(canvas, image, map.records[a].mapX, map.records[a].mapY, z);
    visual.HighlightFeature(QString::number(a), true);
    const QImage highlighted = canvas->GrabImage();
    highlighted.save(qmxtest::TestOutputDir() + QStringLiteral("/datamap-highlight.png"));
    QVERIFY(visual.HighlightHalfSide() >= 16 * canvas->WorldUnitsPerPixel(visual.FrontDepth()) - 1e-6);
    QCOMPARE(canvas->GetMarkerProps()->GetNumberOfItems(), 1);
    int changed = 0;
    const double h = visual.HighlightHalfSide();
    for (int k = -10; k <= 10; ++k) {
        const double px = map.records[a].mapX + k * h / 10;
        const QColor p0 = PixelAt(canvas, image, px, map.records[a].mapY, z);
        const QColor p1 = PixelAt(canvas, highlighted, px, map.records[a].mapY, z);
        changed += std::abs(p0.lightness() - p1.lightness()) > 30 ? 1 : 0;
    }
    QVERIFY2(changed > 0, qPrintable(before.name()));
    visual.RemoveFromRenderer(canvas->GetRenderer(), false);
    XUtility::RemovePickHighlight(false);
}

QMX_CANVAS_TEST_MAIN(TestVDM)
#include "tst_vdm.moc"
