// The Portal site layer without a window, the scale and view injected: the
// drawing limit (the layer's pick cleared at 1500 map units a pixel), a site
// on the widened view's border, a site type switched off, the colours of the
// lookup table, picks named from the cell table of the build, the fan-out
// around the pick (two sites at one place: 30 units out at about 30 and 240
// degrees; none while u is not below the symbol size), labels when zoomed in,
// the selected site's label 6 units further right, and the picked label.
#include "wqpcodes.h"

#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <vtkActor.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPropCollection.h>
#include <vtkTexture.h>

#include <QtTest>

#include <cmath>

namespace {

// The scale and the view come from the two fields below, so the base class can be given a null
// first argument. A test sets the fields before Refresh, and may change them between two
// refreshes.
class Scaled : public VNWQMC
{
public:
    explicit Scaled(ZNWQMCData* data) : VNWQMC(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return units; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    double units = 1.0;
    // In the order xmin, xmax, ymin, ymax, so view[1] is the right border that visibilityAndPicks
    // moves to 1200.
    double view[4] = {-1000, 1000, -1000, 1000};
};

// Only the home position is filled in; the map position that the tests read back is the work of
// Refresh. The stray blanks in the name are deliberate: LabelText must turn "  Name   of A " into
// "Name of A".
NWQMCSite Site(const QString& id, const QString& type, double x, double y)
{
    NWQMCSite s;
    s.siteId = id;
    s.siteName = QStringLiteral("  Name   of ") + id + QStringLiteral(" ");
    s.siteType = type;
    s.homeX = x;
    s.homeY = y;
    return s;
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}

// The smallest x of a collection's props.
double LeftEdge(vtkPropCollection* collection)
{
    // An empty collection returns this start value, so a caller has to be sure that something was
    // drawn before it compares edges.
    double left = 1e300;
    // A VTK collection keeps its own cursor; without the reset a second walk would go on from
    // where the last one ended.
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp()) {
        // A prop without a geometry of its own may give null bounds and is passed over.
        if (const double* bounds = prop->GetBounds())
            left = std::min(left, bounds[0]);
    }
    return left;
}

// The order of the names fixes the type indexes used by the tests: Lake 0, Stream 1, Well 2, both
// in siteTypeShown and in the lookup table.
class FontCodes : public wqptest::CodesState
{
public:
    FontCodes() : CodesState({"Lake", "Stream", "Well"}), font(QStringLiteral("calibri"), 20)
    {
        // The state holds a pointer to this object's own font, so the object has to outlive the
        // visuals that draw labels. init and cleanup keep it alive around each test.
        State().labelFont = &font;
        State().labelFontImage = QImage(QStringLiteral(":/fonts/calibri20_0.png"));
    }
    XBitmapFont font;
};

} // namespace

class TestVNWQMC : public QObject
{
    Q_OBJECT

    std::unique_ptr<FontCodes> m_codes;

private slots:
    void init() { m_codes = std::make_unique<FontCodes>(); }
    void cleanup()
    {
        // The tests make their local visual the owner of the pick. It is gone by the time cleanup
        // runs, so the global state must not carry its address into the next test.
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
        m_codes.reset();
    }

    void limits_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<int>("labelDisplay");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("labels");
        QTest::newRow("1499: drawn") << 1499.0 << 0 << true << false;
        // Label mode 2 draws labels at 100 units a pixel in the next row, yet here it yields none:
        // the drawing limit comes before the label mode.
        QTest::newRow("1500: nothing, pick cleared") << 1500.0 << 2 << false << false;
        QTest::newRow("always") << 100.0 << 2 << true << true;
        QTest::newRow("6.9 when zoomed in") << 6.9 << 1 << true << true;
        QTest::newRow("7 when zoomed in: not below the size") << 7.0 << 1 << true << false;
        QTest::newRow("never") << 1.0 << 3 << true << false;
    }
    void limits()
    {
        QFETCH(double, units);
        QFETCH(int, labelDisplay);
        QFETCH(bool, symbols);
        QFETCH(bool, labels);
        ZNWQMCData data;
        data.labelDisplay = labelDisplay;
        data.sites.insert("A", Site("A", "Well", 0, 0));
        Scaled visual(&data);
        visual.units = units;
        // The pick is placed before the refresh in each row, so the 1500 row can show it dropped
        // and the others can show it kept.
        XMapState::Get()->pickedOwner = &visual;
        XMapState::Get()->pickedFeatureID = QStringLiteral("A");
        QVERIFY(visual.Refresh(false));
        QCOMPARE(visual.SymbolActor() != nullptr, symbols);
        QCOMPARE(Count(visual.GetCollection(3)), labels ? 1 : 0);
        // One column serves both checks: the pick survives exactly where the symbols are drawn.
        QCOMPARE(XMapState::Get()->pickedOwner == &visual, symbols);
    }

    void visibilityAndPicks()
    {
        ZNWQMCData data;
        // x equals the right border of 1200 and y the lower border of -1000, so both comparisons
        // have to include the border. D does the same for the upper border, while B misses the
        // right one by 0.001.
        data.sites.insert("A", Site("A", "Well", 1200, -1000));      // on the border
        data.sites.insert("B", Site("B", "Well", 1200.001, 0));      // just outside
        data.sites.insert("C", Site("C", "Lake", 0, 0));             // type off
        data.sites.insert("D", Site("D", "River/Stream", 0, 1000)); // Stream
        data.siteTypeShown[0] = false;                               // Lake
        Scaled visual(&data);
        visual.view[1] = 1200;
        QVERIFY(visual.Refresh(false));
        QVERIFY(data.sites["A"].visible);
        QVERIFY(!data.sites["B"].visible);
        QVERIFY(!data.sites["C"].visible);
        QVERIFY(data.sites["D"].visible);
        vtkProp* symbols = visual.SymbolActor();
        QVERIFY(symbols);
        // Cells are numbered over the drawn sites alone, in id order. B and C are left out, so
        // cell 1 is D, and cell 2 is past the end and gives an empty id.
        QCOMPARE(visual.GetFeatureID(symbols, 0), QStringLiteral("A"));
        QCOMPARE(visual.GetFeatureID(symbols, 1), QStringLiteral("D"));
        QCOMPARE(visual.GetFeatureID(symbols, 2), QString());
        QCOMPARE(Count(visual.GetCollection(0)), 1);
        // The collection's symbol texture and the site types' colours.
        auto* actor = vtkActor::SafeDownCast(symbols);
        // This compares pointers: the same symbol image has to lead to the same texture object,
        // not to an equal copy.
        QCOMPARE(actor->GetTexture(), VSiteVisual::Texture(VNWQMC::SymbolImage(data.symbolType)));
        vtkLookupTable* table = visual.LookupTable();
        // One entry more than the three site types.
        QCOMPARE(int(table->GetNumberOfTableValues()), 4);
        double rgba[4];
        table->GetTableValue(1, rgba); // Stream
        QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(64, 64, 255));
        table->GetTableValue(2, rgba); // Well
        QCOMPARE(QColor::fromRgbF(rgba[0], rgba[1], rgba[2]), QColor(0, 216, 0));
        // Switched on again: drawn at the next refresh.
        data.siteTypeShown[0] = true;
        QVERIFY(visual.Refresh(false));
        // With Lake back on the drawn sites are A, C and D, so cell 1 moves from D to C. An id
        // looked up before a refresh may therefore not fit the cell afterwards.
        QCOMPARE(visual.GetFeatureID(visual.SymbolActor(), 1), QStringLiteral("C"));
        QCOMPARE(visual.BuildCount(), 2);
    }

    void fanOut_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<bool>("spread");
        QTest::newRow("zoomed in") << 1.0 << true;
        QTest::newRow("u not below the size") << 7.0 << false;
    }
    void fanOut()
    {
        QFETCH(double, units);
        QFETCH(bool, spread);
        ZNWQMCData data;
        data.sites.insert("A", Site("A", "Well", 100, 100));
        data.sites.insert("B", Site("B", "Well", 100, 100));
        data.sites.insert("C", Site("C", "Well", 100 + 16 * units, 100)); // beyond 15 u
        Scaled visual(&data);
        visual.units = units;
        XMapState::Get()->pickedOwner = &visual;
        XMapState::Get()->pickedFeatureID = QStringLiteral("B");
        QVERIFY(visual.Refresh(false));
        // Refresh writes the moved positions and the marks into the data's own sites, so the
        // results are read there and not from the visual.
        const NWQMCSite& b = data.sites["B"];
        const NWQMCSite& a = data.sites["A"];
        if (!spread) {
            QCOMPARE(a.mapX, 100.0);
            QCOMPARE(b.mapY, 100.0);
            QCOMPARE(Count(visual.GetCollection(0)), 1);
            return;
        }
        // The scan goes in id order: A joins first, about 30 degrees from
        // the y axis; B about 240.
        const double r = 30 * units;
        // Sine goes with x and cosine with y because the angle starts at the y axis. With units 1,
        // A lands at about (115, 126).
        QVERIFY(std::abs(a.mapX - (100 + r * std::sin(0.5235833333333334))) < 1e-6);
        QVERIFY(std::abs(a.mapY - (100 + r * std::cos(0.5235833333333334))) < 1e-6);
        // Half a turn for two sites, plus two angles of about 30 degrees, gives about 240 degrees
        // and puts B near (74, 85). The two small constants are not interchangeable: they differ
        // by 0.000015 radians, which at radius 30 shifts a site by about 0.0005, far above the
        // tolerance of 1e-6.
        const double second = 6.2831853 / 2 + 0.523598775 + 0.5235833333333334;
        QVERIFY(std::abs(b.mapX - (100 + r * std::sin(second))) < 1e-6);
        QVERIFY(std::abs(b.mapY - (100 + r * std::cos(second))) < 1e-6);
        QCOMPARE(a.clusterMark, 1.0);
        QCOMPARE(b.clusterMark, 1.0);
        QCOMPARE(data.sites["C"].clusterMark, 0.0);
        QCOMPARE(data.sites["C"].mapX, 100 + 16 * units);
        // The home position stays as it was, which is what lets A go back to 100 once the pick
        // moves on to C.
        QCOMPARE(a.homeX, 100.0);
        // The leader lines beside the symbols.
        QCOMPARE(Count(visual.GetCollection(0)), 2);
        // A lone picked site is not moved.
        XMapState::Get()->pickedFeatureID = QStringLiteral("C");
        // C has no neighbour within 15 units, so nothing is spread around it, and the fan left by
        // the previous pick has to be undone.
        QVERIFY(visual.Refresh(false));
        QCOMPARE(data.sites["C"].mapX, 100 + 16 * units);
        QCOMPARE(data.sites["A"].mapX, 100.0);
    }

    void selectedLabelFurtherRight()
    {
        ZNWQMCData data;
        data.labelDisplay = 2;
        data.sites.insert("A", Site("A", "Well", 0, 0));
        Scaled visual(&data);
        // A scale other than 1 shows that the shift is counted in pixels: 6 pixels at 2 units each
        // are 12 map units.
        visual.units = 2;
        QVERIFY(visual.Refresh(false));
        const double plain = LeftEdge(visual.GetCollection(3));
        data.sites["A"].selected = true;
        QVERIFY(visual.Refresh(false));
        const double selected = LeftEdge(visual.GetCollection(3));
        QVERIFY(std::abs(selected - plain - 6 * 2) < 1e-6);
        QCOMPARE(Count(visual.GetCollection(2)), 1); // its selection square
        QCOMPARE(visual.LabelText(data.sites["A"]), QStringLiteral("Name of A"));
        data.labelField = 3;
        QCOMPARE(visual.LabelText(data.sites["A"]), QStringLiteral("Well"));
        data.labelField = 0;
        QCOMPARE(visual.LabelText(data.sites["A"]), QString());
        // Label field 0 gives no text, and without text there is no label to show, even for a site
        // that exists.
        QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("A")));
        data.labelField = 1;
        // The field is moved off 0 first, so that the refusal comes from the unknown id.
        QVERIFY(!visual.ShowFeatureLabel(QStringLiteral("NONE")));
    }
};

QMX_TEST_MAIN(TestVNWQMC)
#include "tst_vnwqmc.moc"
