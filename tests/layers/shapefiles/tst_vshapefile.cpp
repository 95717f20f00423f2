// The shapefile layer's visual. Headless, with the scale and the view
// injected: the class of a record by symbology (a break shared by two
// classes, a normalization divisor of 0, 10,000 unique values), the lookup
// table, the range bisection, the thinning of long parts and rings, what a
// refresh draws or refuses, a first point of a hidden class, and where the
// labels go (the scale limits per kind, the sizes, the ring a polygon label
// stands on, the walk along a line with its bend rule and the flip of a line
// running right to left). On a shown canvas: point, line and polygon layers
// in single, unique and graduated symbology checked at their features'
// pixels, and a pick resolved through the picker and highlighted.
#include "layers/shapefiles/vshapefile.h"
#include "layers/shapefiles/xshapefilesstate.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xbitmapfont.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/xutility_map.h"
#include "qmxtest.h"
#include "tests/layers/shapefiles/classmapvisualtest.h"
#include "tests/map/canvastest.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellPicker.h>
#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstring>
#include <memory>

Q_DECLARE_METATYPE(QVector<int>)

namespace {

constexpr double kPi = 3.14159265358979323846;

// The program's label font, and no other state.
class FontState : public XShapefilesState
{
public:
    FontState() : font(QStringLiteral("calibri"), 20)
    {
        font.Load(qmxtest::SourceDir() + QStringLiteral("/resources/runtime/Fonts/calibri20.fnt"));
        m_previous = XShapefilesState::Install(this);
    }
    ~FontState() override { XShapefilesState::Install(m_previous); }
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return image; }
    XBitmapFont font;
    QImage image{QStringLiteral(":/fonts/calibri20_0.png")};

private:
    XShapefilesState* m_previous = nullptr;
};

ShpRecord Point(double x, double y, int type = 1)
{
    ShpRecord record;
    record.shapeType = type;
    auto body = std::make_unique<ShpPoint>();
    body->x = x;
    body->y = y;
    record.body = std::move(body);
    return record;
}

// A line (3) or polygon (5) record of the given parts.
ShpRecord Poly(int type, const QVector<QVector<ShpXY>>& parts)
{
    ShpRecord record;
    record.shapeType = type;
    auto body = std::make_unique<ShpPolyLine>();
    body->box = {1e300, 1e300, -1e300, -1e300};
    for (const QVector<ShpXY>& part : parts) {
        body->parts.push_back(int32_t(body->points.size()));
        for (const ShpXY& p : part) {
            body->points.push_back(p);
            body->box.xmin = std::min(body->box.xmin, p.x);
            body->box.ymin = std::min(body->box.ymin, p.y);
            body->box.xmax = std::max(body->box.xmax, p.x);
            body->box.ymax = std::max(body->box.ymax, p.y);
        }
    }
    body->numParts = int32_t(body->parts.size());
    body->numPoints = int32_t(body->points.size());
    record.body = std::move(body);
    return record;
}

// A closed ring of n points (the last repeats the first) on a circle,
// clockwise as a shapefile's outer ring runs.
QVector<ShpXY> Ring(double cx, double cy, double radius, int n, bool clockwise = true)
{
    QVector<ShpXY> ring;
    for (int i = 0; i < n - 1; ++i) {
        const double a = (clockwise ? -2 : 2) * kPi * i / (n - 1);
        ring.append({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    ring.append(ring.first());
    return ring;
}

QVector<ShpXY> Square(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; // clockwise
}

// An open arc of n points over a quarter circle.
QVector<ShpXY> Arc(double radius, int n)
{
    QVector<ShpXY> arc;
    for (int i = 0; i < n; ++i) {
        const double a = 0.5 * kPi * i / (n - 1);
        arc.append({radius * std::cos(a), radius * std::sin(a)});
    }
    return arc;
}

// Sets the attribute table: field names and one row per record.
void SetTable(ZShapeData& data, const QStringList& names, const QList<QStringList>& rows)
{
    data.fields.clear();
    for (const QString& name : names) {
        DbfField field;
        const QByteArray latin = name.toLatin1();
        std::memcpy(field.name, latin.constData(), size_t(qMin(latin.size(), 11)));
        field.type = 'C';
        data.fields.push_back(field);
    }
    data.fieldCount = names.size();
    data.attributes.clear();
    for (const QStringList& row : rows)
        data.attributes << row;
}

void Finish(ZShapeData& data, int type)
{
    data.headerShapeType = type;
    data.shapeCount = int(data.shapes.size());
    data.ComputeExtent();
}

class TestVisual : public VShapefile
{
public:
    explicit TestVisual(ZShapeData* data) : VShapefile(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return unitsPerPixel; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    int Props(int collection) const { return GetCollection(collection)->GetNumberOfItems(); }
    // Line segments and polygons (triangles once filled) in the layer's
    // drawn geometry.
    vtkIdType Segments() const
    {
        vtkIdType segments = 0;
        if (!Mapper())
            return 0;
        vtkCellArray* lines = Mapper()->GetInput()->GetLines();
        for (vtkIdType c = 0; c < lines->GetNumberOfCells(); ++c)
            segments += lines->GetCellSize(c) - 1;
        return segments;
    }
    vtkIdType Polys() const { return Mapper() ? Mapper()->GetInput()->GetNumberOfPolys() : 0; }
    double unitsPerPixel = 1;
    double view[4] = {-100000, 100000, -100000, 100000};
};

// Which of red, green and blue stands out of a pixel ('-' for none).
char Dominant(const QColor& c)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    if (r > 120 && r > g + 60 && r > b + 60)
        return 'r';
    if (g > 120 && g > r + 60 && g > b + 60)
        return 'g';
    if (b > 120 && b > r + 60 && b > g + 60)
        return 'b';
    return '-';
}

} // namespace

class TestVShapefile : public QObject
{
    Q_OBJECT
private slots:
    void classOfRecord_data();
    void classOfRecord();
    void tenThousandUniqueValues();
    void lookupTable_data();
    void lookupTable();
    void findRange_data();
    void findRange();
    void thinning_data();
    void thinning();
    void refreshDrawsOrRefuses_data();
    void refreshDrawsOrRefuses();
    void hiddenFirstPointNotDrawn();
    void labelsByScale_data();
    void labelsByScale();
    void polygonLabelOnOuterRing();
    void lineLabelWalk_data();
    void lineLabelWalk();
    void renders_data();
    void renders();
    void pickAndHighlight();
};

// One record with NAME, VALUE and AREA under each symbology.
void TestVShapefile::classOfRecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("field");         // unique or graduated field (0 "None")
    QTest::addColumn<int>("normalization"); // 0 none, else by AREA
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QVector<int>>("shown");
    QTest::addColumn<float>("expected");
    const QStringList breaks{"0", "10", "20", "30"};
    const QVector<int> all{1, 1, 1, 1};
    QTest::newRow("single shown") << 0 << "a" << "1" << "1" << 0 << 0 << QStringList() << all << 0.0f;
    QTest::newRow("single hidden") << 0 << "a" << "1" << "1" << 0 << 0 << QStringList() << QVector<int>{0}
                                   << -1.0f;
    QTest::newRow("unique, white space simplified")
        << 1 << "  Oak   Park " << "1" << "1" << 1 << 0 << QStringList{"Elm", "Oak Park", "Ash"} << all << 1.0f;
    QTest::newRow("unique hidden") << 1 << "Ash" << "1" << "1" << 1 << 0 << QStringList{"Elm", "Oak", "Ash"}
                                   << QVector<int>{1, 1, 0} << -1.0f;
    QTest::newRow("unique without match") << 1 << "Fir" << "1" << "1" << 1 << 0 << QStringList{"Elm", "Oak"}
                                          << all << -1.0f;
    QTest::newRow("unique field None") << 1 << "Elm" << "1" << "1" << 0 << 0 << QStringList{"Elm"} << all << -1.0f;
    QTest::newRow("graduated inside") << 2 << "a" << "15" << "1" << 2 << 0 << breaks << all << 1.0f;
    QTest::newRow("break between two classes") << 2 << "a" << "20" << "1" << 2 << 0 << breaks << all << 1.0f;
    QTest::newRow("lowest break") << 2 << "a" << "0" << "1" << 2 << 0 << breaks << all << 0.0f;
    QTest::newRow("above the last break") << 2 << "a" << "30.5" << "1" << 2 << 0 << breaks << all << -1.0f;
    QTest::newRow("graduated hidden class") << 2 << "a" << "25" << "1" << 2 << 0 << breaks
                                            << QVector<int>{1, 1, 0} << -1.0f;
    QTest::newRow("normalized") << 2 << "a" << "50" << "2" << 2 << 3 << breaks << all << 2.0f;
    QTest::newRow("divisor 0 leaves the value") << 2 << "a" << "5" << "0" << 2 << 3 << breaks << all << 0.0f;
    QTest::newRow("divisor 0, undivided above") << 2 << "a" << "25" << "0" << 2 << 3 << breaks << all << 2.0f;
    QTest::newRow("fewer than two classes") << 2 << "a" << "5" << "1" << 2 << 0 << QStringList{"0"} << all
                                            << -1.0f;
    QTest::newRow("graduated field None") << 2 << "a" << "5" << "1" << 0 << 0 << breaks << all << -1.0f;
}

void TestVShapefile::classOfRecord()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, area);
    QFETCH(int, field);
    QFETCH(int, normalization);
    QFETCH(QStringList, entries);
    QFETCH(QVector<int>, shown);
    ZShapeData data;
    data.shapes.push_back(Point(0, 0));
    SetTable(data, {"NAME", "VALUE", "AREA"}, {{name, value, area}});
    Finish(data, 1);
    ZSymbolData& s = *data.symbology;
    s.mode = mode;
    s.singleShown = shown.value(0);
    if (mode == ZSymbolData::UniqueValues) {
        s.uniqueField = field;
        s.SetUniqueValues(entries);
        s.uniqueShown = QList<int>(shown.begin(), shown.begin() + entries.size());
    } else if (mode == ZSymbolData::GraduatedColors) {
        s.graduatedField = field;
        s.graduatedFieldName = QStringLiteral("VALUE");
        s.normalizationField = normalization;
        s.normalizationFieldName = QStringLiteral("AREA");
        s.classValues = entries;
        s.classShown = QList<int>(shown.begin(), shown.end());
    }
    VShapefile visual(nullptr, &data);
    QTEST(visual.ClassOfRecord(0), "expected");
}

void TestVShapefile::tenThousandUniqueValues()
{
    ZShapeData data;
    QList<QStringList> rows;
    QStringList values;
    for (int i = 0; i < 10000; ++i)
        values << QStringLiteral("v%1").arg(i);
    values << QStringLiteral("v5"); // a repeat: the first entry counts
    for (const char* v : {"v0", "v9999", "v5", "v10000", " v42 "}) {
        data.shapes.push_back(Point(0, 0));
        rows << QStringList{QString::fromLatin1(v)};
    }
    SetTable(data, {"NAME"}, rows);
    Finish(data, 1);
    data.symbology->mode = ZSymbolData::UniqueValues;
    data.symbology->uniqueField = 1;
    data.symbology->SetUniqueValues(values);
    data.symbology->uniqueShown[5] = 0;
    const VShapefile::Classes classes(data);
    QCOMPARE(classes.Of(0), 0.0f);
    QCOMPARE(classes.Of(1), 9999.0f);
    QCOMPARE(classes.Of(2), -1.0f); // entry 5 hidden; the repeat behind it is not looked at
    QCOMPARE(classes.Of(3), -1.0f);
    QCOMPARE(classes.Of(4), 42.0f);
}

void TestVShapefile::lookupTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("entries");
    QTest::addColumn<double>("rangeMax");
    QTest::addColumn<QColor>("last");
    QTest::newRow("single: its colour, then the second") << 0 << 2 << 1.0 << QColor(10, 20, 30);
    QTest::newRow("unique: one per value") << 1 << 3 << 2.0 << QColor(0, 0, 255);
    QTest::newRow("graduated: one per class value") << 2 << 4 << 3.0 << QColor(255, 128, 0);
}

void TestVShapefile::lookupTable()
{
    QFETCH(int, mode);
    QFETCH(int, entries);
    QFETCH(double, rangeMax);
    QFETCH(QColor, last);
    ZShapeData data;
    data.color = QColor(255, 0, 0);
    data.secondColor = QColor(10, 20, 30);
    ZSymbolData& s = *data.symbology;
    s.mode = mode;
    s.uniqueValues = QStringList{"a", "b", "c"};
    s.uniqueColors = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    s.classValues = QStringList{"0", "1", "2", "3"};
    s.classColors = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 128, 0)};
    VShapefile visual(nullptr, &data);
    vtkSmartPointer<vtkLookupTable> table = visual.BuildLookupTable();
    QCOMPARE(int(table->GetNumberOfTableValues()), entries);
    QCOMPARE(table->GetTableRange()[0], 0.0);
    QCOMPARE(table->GetTableRange()[1], rangeMax);
    double rgba[4];
    table->GetTableValue(0, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(255, 0, 0));
    table->GetTableValue(entries - 1, rgba);
    QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), last);
    QCOMPARE(rgba[3], 1.0);
}

void TestVShapefile::findRange_data()
{
    QTest::addColumn<int>("pointId");
    QTest::addColumn<int>("entry");
    QTest::newRow("first point") << 0 << 0;
    QTest::newRow("last point of the first") << 3 << 0;
    QTest::newRow("middle entry") << 6 << 1;
    QTest::newRow("a point no entry covers") << 12 << -1;
    QTest::newRow("last entry, single point") << 20 << 3;
    QTest::newRow("beyond the last") << 21 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestVShapefile::findRange()
{
    QFETCH(int, pointId);
    const std::vector<VShapefile::Range> ranges{{0, 3, 7}, {4, 9, 2}, {13, 19, 4}, {20, 20, 5}};
    QTEST(VShapefile::FindRange(ranges, pointId), "entry");
    QCOMPARE(VShapefile::FindRange({}, 0), -1);
}

void TestVShapefile::thinning_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<int>("segments"); // -1: thinned, fewer than the points less one
    QTest::addColumn<bool>("filled");
    // Outlines have one segment per edge; fills one or more triangles.
    QTest::newRow("ring of 202 thinned") << 5 << 202 << 1000.0 << 10.0 << -1 << true;
    QTest::newRow("ring of 201 whole") << 5 << 201 << 1000.0 << 10.0 << 200 << true;
    QTest::newRow("ring of 202 whole without a tolerance") << 5 << 202 << 1000.0 << 0.0 << 201 << true;
    QTest::newRow("ring thinned to nothing") << 5 << 202 << 1.0 << 10.0 << 0 << false;
    QTest::newRow("ring of 2 points") << 5 << 2 << 1000.0 << 10.0 << 0 << false;
    QTest::newRow("line of 101 thinned") << 3 << 101 << 1000.0 << 10.0 << -1 << false;
    QTest::newRow("line of 100 whole") << 3 << 100 << 1000.0 << 10.0 << 99 << false;
}

void TestVShapefile::thinning()
{
    QFETCH(int, type);
    QFETCH(int, points);
    QFETCH(double, radius);
    QFETCH(double, unitsPerPixel);
    QFETCH(int, segments);
    QFETCH(bool, filled);
    ZShapeData data;
    // A large square beside it keeps the layer big enough to draw.
    data.shapes.push_back(Poly(type, {type == 5 ? Ring(0, 0, radius, points) : Arc(radius, points)}));
    data.shapes.push_back(Poly(type, {Square(5000, 5000, 9000, 9000)}));
    Finish(data, type);
    data.fillPolygons = true;
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    QVERIFY(visual.Refresh(false));
    // The square: 4 outline segments (a polygon) or 4 segments (a line).
    const vtkIdType drawn = visual.Segments() - 4;
    if (segments < 0)
        QVERIFY2(drawn > 2 && drawn < points - 1, qPrintable(QString::number(drawn)));
    else
        QCOMPARE(drawn, vtkIdType(segments));
    if (type == 5)
        QCOMPARE(visual.Polys() > 2, filled); // the square's fill is 2 triangles
    // Every drawn feature has its range, thinned or not.
    QCOMPARE(int(visual.Ranges().size()), 2);
    QCOMPARE(visual.Ranges().at(0).last, int(data.shapes[0].PolyLine()->points.size()) - 1);
}

void TestVShapefile::refreshDrawsOrRefuses_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("no records") << "empty" << false << false;
    QTest::newRow("multipoint") << "multipoint" << false << false;
    QTest::newRow("outside the view") << "far" << true << false;
    QTest::newRow("too small for the view") << "tiny" << true << false;
    QTest::newRow("small but its box is not") << "thin" << true << true;
    QTest::newRow("a single point") << "point" << true << true;
    QTest::newRow("polygons in view") << "polygons" << true << true;
}

void TestVShapefile::refreshDrawsOrRefuses()
{
    QFETCH(QString, layer);
    ZShapeData data;
    int type = 5;
    if (layer == QLatin1String("multipoint")) {
        type = 8;
        ShpRecord record;
        record.shapeType = 8;
        auto body = std::make_unique<ShpMultiPoint>();
        body->points = {{0, 0}, {10, 10}};
        body->numPoints = 2;
        record.body = std::move(body);
        data.shapes.push_back(std::move(record));
    } else if (layer == QLatin1String("far")) {
        data.shapes.push_back(Poly(5, {Square(500000, 500000, 600000, 600000)}));
    } else if (layer == QLatin1String("tiny")) {
        // 10 x 10 in a view 200,000 across: area share 2.5e-9, and the
        // diagonal below a thousandth of the view's.
        data.shapes.push_back(Poly(5, {Square(0, 0, 10, 10)}));
    } else if (layer == QLatin1String("thin")) {
        // No area to speak of, but longer than a thousandth of the view.
        data.shapes.push_back(Poly(5, {Square(0, 0, 1000, 1)}));
    } else if (layer == QLatin1String("point")) {
        type = 1;
        data.shapes.push_back(Point(100, 100));
    } else if (layer == QLatin1String("polygons")) {
        data.shapes.push_back(Poly(5, {Square(0, 0, 10000, 10000)}));
        data.shapes.push_back(Poly(5, {Square(20000, 0, 30000, 10000)}));
    }
    Finish(data, type);
    TestVisual visual(&data);
    QTEST(visual.Refresh(false), "result");
    QFETCH(bool, drawn);
    QCOMPARE(visual.Props(0), drawn ? 1 : 0);
    QCOMPARE(visual.Mapper() != nullptr, drawn);
    QCOMPARE(visual.Ranges().empty(), !drawn);
    // The next build starts from nothing.
    data.shapes.clear();
    QVERIFY(!visual.Refresh(false));
    QCOMPARE(visual.Props(0), 0);
    QVERIFY(visual.Ranges().empty());
}

void TestVShapefile::hiddenFirstPointNotDrawn()
{
    ZShapeData data;
    data.shapes.push_back(Point(0, 0));
    data.shapes.push_back(Point(100, 0));
    data.shapes.push_back(Point(200, 0));
    SetTable(data, {"KIND"}, {{"well"}, {"spring"}, {"well"}});
    Finish(data, 1);
    data.symbology->mode = ZSymbolData::UniqueValues;
    data.symbology->uniqueField = 1;
    data.symbology->SetUniqueValues({"well", "spring"});
    data.symbology->uniqueShown[0] = 0;
    TestVisual visual(&data);
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.PointCount(), 1);
    QCOMPARE(int(visual.Ranges().size()), 1);
    QCOMPARE(visual.Ranges().at(0).record, 1);
    QCOMPARE(int(data.shapes[0].Point()->drawn), 0);
    QCOMPARE(int(data.shapes[1].Point()->drawn), 1);
    // Four corners a point, each with its class.
    QCOMPARE(visual.Mapper()->GetInput()->GetNumberOfPoints(), vtkIdType(4));
}

void TestVShapefile::labelsByScale_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("points zoomed in at 20") << 1 << 1 << 20.0 << 0 << true;
    QTest::newRow("points zoomed out at 20.5") << 1 << 1 << 20.5 << 0 << false;
    QTest::newRow("points always at 500") << 1 << 2 << 500.0 << 0 << true;
    QTest::newRow("points never") << 1 << 3 << 1.0 << 0 << false;
    QTest::newRow("points on mouse-over only") << 1 << 0 << 1.0 << 0 << false;
    QTest::newRow("points extra large") << 1 << 1 << 2.0 << 3 << true;
    QTest::newRow("polygons zoomed in at 40") << 5 << 1 << 40.0 << 0 << true;
    QTest::newRow("polygons zoomed out at 40.5") << 5 << 1 << 40.5 << 0 << false;
    QTest::newRow("polygons large") << 5 << 1 << 4.0 << 2 << true;
    QTest::newRow("lines zoomed in at 20") << 3 << 1 << 20.0 << 0 << true;
    QTest::newRow("lines zoomed out at 20.5") << 3 << 1 << 20.5 << 0 << false;
    QTest::newRow("lines always at 30") << 3 << 2 << 30.0 << 0 << true;
}

void TestVShapefile::labelsByScale()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(double, unitsPerPixel);
    QFETCH(int, size);
    QFETCH(bool, shown);
    FontState font;
    ZShapeData data;
    if (type == 1)
        data.shapes.push_back(Point(1000, 2000));
    else if (type == 3)
        data.shapes.push_back(Poly(3, {{{0, 0}, {60000, 0}}}));
    else
        data.shapes.push_back(Poly(5, {Square(0, 0, 60000, 60000)}));
    SetTable(data, {"NAME"}, {{"  Mill   Creek "}});
    Finish(data, type);
    data.labelVisible = 1;
    data.displayLabelMode = mode;
    data.labelSize = size;
    data.labelDistance = 0;
    TestVisual visual(&data);
    visual.unitsPerPixel = unitsPerPixel;
    visual.view[0] = visual.view[2] = -1e6;
    visual.view[1] = visual.view[3] = 1e6;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(!visual.Labels().isEmpty(), shown);
    QCOMPARE(visual.Props(3), shown ? 1 : 0);
    if (!shown)
        return;
    const VShapefile::Label& label = visual.Labels().first();
    QCOMPARE(label.text, QStringLiteral("Mill Creek"));
    QCOMPARE(label.z, -20.0 * 998);
    const double s = unitsPerPixel * std::vector<double>{1, 1.25, 1.5, 1.75}[size_t(size)];
    const double width = font.font.GetTextWidth(label.text);
    if (type == 1) {
        // Beside the point, by the scale without the size.
        QCOMPARE(label.x, 1000 + 2 * unitsPerPixel);
        QCOMPARE(label.y, 2000.0);
    } else if (type == 5) {
        QVERIFY(std::abs(label.x - (30000 - 0.5 * width * s)) < 1e-6);
        QVERIFY(std::abs(label.y - (30000 + 9 * s)) < 1e-6);
    } else {
        // The first label a tenth of the spacing from the start.
        QVERIFY(std::abs(label.x - 15 * s) < 1e-6);
        QCOMPARE(label.angle, 0.0);
    }
}

void TestVShapefile::polygonLabelOnOuterRing()
{
    FontState font;
    ZShapeData data;
    // The hole (counter-clockwise, positive area) comes first; the label
    // stands on the outer ring after it. A second polygon has only a ring
    // of positive area: its last ring carries the label.
    data.shapes.push_back(Poly(5, {Ring(100, 100, 200, 9, false), Ring(1000, 2000, 3000, 33)}));
    data.shapes.push_back(Poly(5, {Ring(20000, 0, 500, 33, false), Ring(21500, 0, 500, 33, false)}));
    SetTable(data, {"NAME"}, {{"Lake"}, {"Marsh"}});
    Finish(data, 5);
    data.labelVisible = 1;
    data.displayLabelMode = VShapefile::LabelAlways;
    data.labelSize = 0;
    TestVisual visual(&data);
    visual.unitsPerPixel = 10;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.Labels().size(), 2);
    const double s = 10;
    const auto centre = [&](const VShapefile::Label& label) {
        return QPointF(label.x + 0.5 * font.font.GetTextWidth(label.text) * s, label.y - 9 * s);
    };
    const QPointF lake = centre(visual.Labels().at(0));
    QVERIFY2(std::abs(lake.x() - 1000) < 1e-6 && std::abs(lake.y() - 2000) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(lake.x()).arg(lake.y())));
    const QPointF marsh = centre(visual.Labels().at(1));
    QVERIFY2(std::abs(marsh.x() - 21500) < 1e-6 && std::abs(marsh.y()) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(marsh.x()).arg(marsh.y())));
    // A polygon too small for its label (diagonal / s at most 40) has none.
    visual.unitsPerPixel = 200;
    QVERIFY(visual.Refresh(false));
    QCOMPARE(visual.Labels().size(), 1);
    QCOMPARE(visual.Labels().first().text, QStringLiteral("Lake"));
}

void TestVShapefile::lineLabelWalk_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("firstY");
    QTest::addColumn<double>("firstAngle");
    // Spacing D = 150 at a scale of 1; the label "Creek" is w wide. Left to
    // right: the first at D / 10, the next D beyond the end of the first.
    QTest::newRow("left to right") << "east" << 2 << 15.0 << 0.0 << 0.0;
    // Right to left: anchored at its end and turned to read left to right.
    QTest::newRow("right to left") << "west" << 2 << -1.0 << 0.0 << 360.0;
    // A bend of 45 degrees right after the start: the label may not run
    // across it, and starts on the bend instead.
    QTest::newRow("bend of 45 degrees") << "bend45" << 2 << 30.0 << 0.0 << 45.0;
    // A bend of 5 degrees: the label runs across it.
    QTest::newRow("bend of 5 degrees") << "bend5" << 2 << 15.0 << 0.0 << -2.0;
    // Longer than 0.3 of the line's box diagonal: only with "Always".
    QTest::newRow("short line, zoomed in") << "short" << 1 << -2.0 << 0.0 << 0.0;
    QTest::newRow("short line, always") << "short" << 2 << 15.0 << 0.0 << 0.0;
}

void TestVShapefile::lineLabelWalk()
{
    QFETCH(QString, line);
    QFETCH(int, mode);
    QFETCH(double, firstX);
    QFETCH(double, firstY);
    QFETCH(double, firstAngle);
    FontState font;
    const double w = font.font.GetTextWidth(QStringLiteral("Creek"));
    QVERIFY(w > 20 && w < 100);
    QVector<ShpXY> points;
    if (line == QLatin1String("east"))
        points = {{0, 0}, {2000, 0}};
    else if (line == QLatin1String("west"))
        points = {{2000, 0}, {0, 0}};
    else if (line == QLatin1String("short"))
        points = {{0, 0}, {2.5 * w, 0}};
    else {
        const double turn = (line == QLatin1String("bend45") ? 45 : 5) * kPi / 180;
        points = {{0, 0}, {30, 0}, {30 + 1000 * std::cos(turn), 1000 * std::sin(turn)}};
    }
    ZShapeData data;
    data.shapes.push_back(Poly(3, {points}));
    SetTable(data, {"NAME"}, {{"Creek"}});
    Finish(data, 3);
    data.labelVisible = 1;
    data.displayLabelMode = mode;
    data.labelSize = 0;
    data.labelDistance = 0;
    TestVisual visual(&data);
    visual.unitsPerPixel = 1;
    // A view the short line is not too small for.
    visual.view[0] = visual.view[2] = -5000;
    visual.view[1] = visual.view[3] = 5000;
    QVERIFY(visual.Refresh(false));
    QVERIFY(visual.Mapper());
    if (firstX == -2.0) {
        QVERIFY(visual.Labels().isEmpty());
        return;
    }
    QVERIFY(!visual.Labels().isEmpty());
    const VShapefile::Label& first = visual.Labels().first();
    if (firstX == -1.0)
        firstX = 2000 - 15 - w; // the end of a label starting 15 from the east
    QVERIFY2(std::abs(first.x - firstX) < 1e-6 && std::abs(first.y - firstY) < 1e-6,
             qPrintable(QStringLiteral("%1, %2").arg(first.x).arg(first.y)));
    if (firstAngle == -2.0) // across the gentle bend: between the two directions
        QVERIFY2(first.angle > 0 && first.angle < 5, qPrintable(QString::number(first.angle)));
    else
        QVERIFY2(std::abs(first.angle - firstAngle) < 1e-6, qPrintable(QString::number(first.angle)));
    if (line == QLatin1String("east")) {
        // The next starts a spacing beyond the end of the first, and so on
        // while the line lasts.
        QVERIFY(visual.Labels().size() >= 2);
        QVERIFY(std::abs(visual.Labels().at(1).x - (15 + w + 150)) < 1e-6);
        const int expected = int((2000 - 15 + 150) / (w + 150));
        QCOMPARE(visual.Labels().size(), expected);
    }
}

// The three features of the render layers: attribute KIND a, b, c and VALUE
// 1, 5, 9; each symbology gives the colours the pixels must show ('-' for a
// feature that is not drawn).
void TestVShapefile::renders_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("colours");
    for (const auto& [type, kind] : {std::pair<int, const char*>{1, "points"}, {3, "lines"}, {5, "polygons"}}) {
        QTest::addRow("%s single", kind) << type << 0 << "rrr";
        QTest::addRow("%s unique", kind) << type << 1 << "gb-";
        QTest::addRow("%s graduated", kind) << type << 2 << "rgb";
    }
}

namespace {
// The shown canvas and a layer of three features across the middle of it.
struct RenderLayer
{
    explicit RenderLayer(int type, int mode)
    {
        data.layer = 1000;
        data.pickable = true;
        data.pointSizeIndex = 6; // 32 pixels
        data.lineWeight = 6;
        data.color = QColor(255, 0, 0);
        for (int i = 0; i < 3; ++i) {
            const double x = centres[i];
            if (type == 1)
                data.shapes.push_back(Point(x, 0));
            else if (type == 3)
                data.shapes.push_back(Poly(3, {{{x - 400, 0}, {x + 400, 0}}}));
            else
                data.shapes.push_back(Poly(5, {Square(x - 400, -400, x + 400, 400)}));
        }
        SetTable(data, {"KIND", "VALUE"}, {{"a", "1"}, {"b", "5"}, {"c", "9"}});
        Finish(data, type);
        ZSymbolData& s = *data.symbology;
        s.mode = mode;
        if (mode == ZSymbolData::UniqueValues) {
            s.uniqueField = 1;
            s.SetUniqueValues({"a", "b", "c"});
            s.uniqueColors = {QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
            s.uniqueShown = {1, 1, 0};
        } else if (mode == ZSymbolData::GraduatedColors) {
            s.graduatedField = 2;
            s.graduatedFieldName = QStringLiteral("VALUE");
            s.classValues = QStringList{"0", "3", "6", "10"};
            s.classColors = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
            s.classShown = {1, 1, 1, 1};
        }
    }
    ZShapeData data;
    const double centres[3] = {-1500, 0, 1500};
};

using classmaptest::PixelAt;
} // namespace

void TestVShapefile::renders()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, colours);
    StyledCanvas shown;
    QVERIFY(shown.Show(800, 500));
    XCanvas3D* canvas = shown.canvas.get();
    // About 10 map units a pixel.
    canvas->SetView(0, 0, 2500);
    XMapState::Get()->UpdateViewScale();
    RenderLayer layer(type, mode);
    VShapefile visual(nullptr, &layer.data);
    QVERIFY(visual.Refresh(false));
    visual.AddToRenderer(canvas->GetRenderer(), true);
    const QImage image = canvas->GrabImage();
    QVERIFY(!image.isNull());
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/shapefile-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    for (int i = 0; i < 3; ++i) {
        const QColor c = PixelAt(canvas, image, layer.centres[i], 0, -20000);
        QVERIFY2(Dominant(c) == colours.at(i).toLatin1(),
                 qPrintable(QStringLiteral("feature %1 shows %2").arg(i).arg(c.name())));
    }
    // Between the features the map's background.
    QCOMPARE(Dominant(PixelAt(canvas, image, -750, 0, -20000)), '-');
    visual.RemoveFromRenderer(canvas->GetRenderer(), false);
}

void TestVShapefile::pickAndHighlight()
{
    StyledCanvas shown;
    QVERIFY(shown.Show(800, 500));
    XCanvas3D* canvas = shown.canvas.get();
    canvas->SetView(0, 0, 2500);
    XMapState::Get()->UpdateViewScale();
    RenderLayer layer(5, ZSymbolData::SingleSymbol);
    layer.data.identifyByField = 0;
    // The first and last share their identifying value.
    layer.data.attributes = QStringList{QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b"),
                                        QStringLiteral("5"), QStringLiteral("a"), QStringLiteral("9")};
    VShapefile visual(nullptr, &layer.data);
    QVERIFY(visual.Refresh(false));
    visual.AddToRenderer(canvas->GetRenderer(), true);
    // The picker's cell under the middle feature names its record.
    vtkRenderer* renderer = canvas->GetRenderer();
    renderer->SetWorldPoint(layer.centres[1] + 100, 100, -20000, 1);
    renderer->WorldToDisplay();
    const double* d = renderer->GetDisplayPoint();
    vtkCellPicker* picker = canvas->GetPicker();
    QVERIFY(picker->Pick(d[0], d[1], 0, renderer));
    QCOMPARE(picker->GetViewProp(), static_cast<vtkProp*>(visual.GetCollection(0)->GetItemAsObject(0)));
    QCOMPARE(visual.GetFeatureID(picker->GetViewProp(), int(picker->GetCellId())), QStringLiteral("1"));
    QCOMPARE(visual.GetFeatureID(nullptr, 1 << 30), QString());

    XMapState* map = XMapState::Get();
    const QImage before = canvas->GrabImage();
    visual.HighlightFeature(QStringLiteral("0"), true);
    QVERIFY(map->highlightActor && map->highlightActor2);
    const QImage after = canvas->GrabImage();
    after.save(qmxtest::TestOutputDir() + QStringLiteral("/shapefile-highlight.png"));
    // The outline of the picked square and of the one sharing its value are
    // lighter now; the other's is not.
    const auto edge = [&](const QImage& image, int i) {
        return PixelAt(canvas, image, layer.centres[i] - 400, 0, -20000);
    };
    QVERIFY2(edge(after, 0).green() > edge(before, 0).green() + 60, qPrintable(edge(after, 0).name()));
    QVERIFY2(edge(after, 2).green() > edge(before, 2).green() + 40, qPrintable(edge(after, 2).name()));
    QVERIFY2(std::abs(edge(after, 1).green() - edge(before, 1).green()) < 20, qPrintable(edge(after, 1).name()));
    // The picked one in white over the grey.
    QVERIFY(edge(after, 0).green() > edge(after, 2).green());
    // A rebuild draws the highlight of the pick the map holds again.
    map->pickedOwner = &visual;
    map->pickedFeatureID = QStringLiteral("0");
    visual.RemoveFromRenderer(renderer, false);
    QVERIFY(visual.Refresh(true));
    QVERIFY(map->highlightActor && map->highlightActor2);
    map->pickedOwner = nullptr;
    map->pickedFeatureID.clear();
    XUtility::RemovePickHighlight(false);
    QVERIFY(!map->highlightActor && !map->highlightActor2);

    // The pointer label in yellow; "Never" shows none and takes the last
    // one away.
    FontState font;
    layer.data.labelVisible = 1;
    layer.data.displayLabelMode = VShapefile::LabelOnMouseOver;
    map->cursorX = layer.centres[1];
    map->cursorY = 0;
    QVERIFY(visual.ShowFeatureLabel(QStringLiteral("1")));
    QCOMPARE(canvas->GetLabelProps()->GetNumberOfItems(), 1);
    const QImage labelled = canvas->GrabImage();
    labelled.save(qmxtest::TestOutputDir() + QStringLiteral("/shapefile-hover-label.png"));
    int yellow = 0;
    for (int y = 0; y < labelled.height(); ++y)
        for (int x = 0; x < labelled.width(); ++x) {
            const QColor c = labelled.pixelColor(x, y);
            yellow += c.red() > 180 && c.green() > 180 && c.blue() < 90 ? 1 : 0;
        }
    QVERIFY2(yellow > 20, qPrintable(QString::number(yellow)));
    layer.data.displayLabelMode = VShapefile::LabelNever;
    QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("1")));
    QCOMPARE(canvas->GetLabelProps()->GetNumberOfItems(), 0);
    visual.RemoveFromRenderer(renderer, false);
}

QMX_CANVAS_TEST_MAIN(TestVShapefile)
#include "tst_vshapefile.moc"
