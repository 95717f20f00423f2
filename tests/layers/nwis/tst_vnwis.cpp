// The NWIS site symbols without a window, the scale and view injected: the
// labels by field and mode, the drawing limit of 1500 map units a pixel (a
// pick held dropped), the fan-out of two and three sites around the pick, a
// lone picked site left in place, the selection squares of shown classes
// only, and picks that name the site of the last build after a pan.

#include "nwisfixture.h"
#include "qmxtest.h"

#include "layers/nwis/vnwis.h"
#include "layers/nwis/znwisstationdata.h"
#include "layers/nwis/znwiswelldata.h"
#include "map/xbitmapfont.h"
#include "map/xmapstate.h"

#include <vtkActor.h>
#include <vtkPropCollection.h>

#include <QtTest>

#include <cmath>

namespace {
// Test double that replaces the two values VNWIS would take from a window, map units per pixel and
// view extent, with public fields. A test zooms or pans by assigning to them; nothing is redrawn
// until it calls Refresh itself. The base gets a null first argument, and the argument of
// WorldUnitsPerPixel is ignored, so the scale is the same everywhere.
class Scaled : public VNWIS
{
public:
    explicit Scaled(ZNWISData* data) : VNWIS(nullptr, data) {}
    double WorldUnitsPerPixel(double) override { return units; }
    void GetViewExtent(double& xmin, double& xmax, double& ymin, double& ymax) override
    {
        xmin = view[0];
        xmax = view[1];
        ymin = view[2];
        ymax = view[3];
    }
    double units = 1.0;
    // In the order xmin, xmax, ymin, ymax, not as corner pairs; GetViewExtent relies on this
    // order.
    double view[4] = {-1000, 1000, -1000, 1000};
};

// State with a real bitmap font and its image, used by labels(), where label props are counted.
// The other tests here use the plain nwistest::State.
class FontState : public nwistest::State
{
public:
    FontState() : font(QStringLiteral("calibri"), 20) {}
    const XBitmapFont* LabelFont() const override { return &font; }
    QImage LabelFontImage() const override { return m_image; }
    XBitmapFont font;

private:
    QImage m_image{QStringLiteral(":/fonts/calibri20_0.png")};
};

// Sets the drawn position and the home position to the same point, as for a site not yet fanned
// out. A fan-out moves X and Y and must leave HomeX and HomeY alone, which fanOut() checks.
NWISSite At(const QString& id, double x, double y, const QString& name = QStringLiteral("Site"))
{
    NWISSite s = nwistest::Site(id, name);
    s.X = s.HomeX = x;
    s.Y = s.HomeY = y;
    return s;
}

int Count(vtkPropCollection* collection)
{
    return collection->GetNumberOfItems();
}
} // namespace

class TestVNWIS : public QObject
{
    Q_OBJECT
private slots:
    // The map state is one shared object, while the visuals are locals of the test functions.
    // Without this, pickedOwner would point at a destroyed visual when the next test or data row
    // starts.
    void cleanup()
    {
        XMapState::Get()->pickedOwner = nullptr;
        XMapState::Get()->pickedFeatureID.clear();
    }

    // Mode 2 labels at each drawn scale, mode 1 only below 7 units a pixel, modes 0 and 3 give no
    // label prop here, and field 0 gives none whatever the mode. Both limits are exclusive: 6.9
    // has labels and 7 has none, 1499.9 draws and 1500 draws nothing.
    void labels_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("symbols");
        QTest::addColumn<bool>("labels");
        QTest::newRow("always") << 1000.0 << 1 << 2 << true << true;
        QTest::newRow("when zoomed in, 6.9") << 6.9 << 1 << 1 << true << true;
        QTest::newRow("when zoomed in, 7") << 7.0 << 1 << 1 << true << false;
        QTest::newRow("mouse-over") << 1.0 << 1 << 0 << true << false;
        QTest::newRow("never") << 1.0 << 2 << 3 << true << false;
        QTest::newRow("field none") << 1.0 << 0 << 2 << true << false;
        QTest::newRow("1499.9: drawn") << 1499.9 << 1 << 2 << true << true;
        QTest::newRow("1500: nothing") << 1500.0 << 1 << 2 << false << false;
    }
    void labels()
    {
        QFETCH(double, units);
        QFETCH(int, field);
        QFETCH(int, mode);
        QFETCH(bool, symbols);
        QFETCH(bool, labels);
        FontState state;
        ZNWISWellData data;
        data.LabelField = field;
        data.LabelMode = mode;
        data.Sites.insert(QStringLiteral("1"), At(QStringLiteral("1"), 0, 0));
        data.Sites.insert(QStringLiteral("2"), At(QStringLiteral("2"), 100, 100));
        Scaled visual(&data);
        visual.units = units;
        // The pick has to be held before Refresh, so that the row at 1500 has something to drop
        // and the other rows something to keep.
        XMapState::Get()->pickedOwner = &visual;
        XMapState::Get()->pickedFeatureID = QStringLiteral("1");
        QVERIFY(visual.Refresh(false));
        // Collection 0 holds the symbols and collection 3 the labels. The two sites share one
        // label prop, so the expected count is 1 and not 2.
        QCOMPARE(Count(visual.GetCollection(0)) > 0, symbols);
        QCOMPARE(Count(visual.GetCollection(3)), labels ? 1 : 0);
        // Beyond the limit the pick the visual held is dropped.
        QCOMPARE(XMapState::Get()->pickedOwner == &visual, symbols);
    }

    void labelTexts()
    {
        // Padding is trimmed, and each inner run of spaces, tabs or line breaks becomes one space,
        // so a name cannot break a label over two lines.
        NWISSite s = nwistest::Site(QStringLiteral(" 381000121 "), QStringLiteral("  Deer \t Creek\n well "));
        QCOMPARE(VNWIS::LabelText(s, 1), QStringLiteral("Deer Creek well"));
        QCOMPARE(VNWIS::LabelText(s, 2), QStringLiteral("381000121"));
        QCOMPARE(VNWIS::LabelText(s, 0), QString());
    }

    void iconOfTheKind()
    {
        nwistest::State state;
        ZNWISWellData wells;
        ZNWISStationData stations;
        // The casts give both list elements one type; the loop could not deduce its list from two
        // different pointer types.
        for (ZNWISData* data : {static_cast<ZNWISData*>(&wells), static_cast<ZNWISData*>(&stations)})
            data->Sites.insert(QStringLiteral("1"), At(QStringLiteral("1"), 0, 0));
        Scaled w(&wells), s(&stations);
        QVERIFY(w.Refresh(false) && s.Refresh(false));
        auto* wellActor = vtkActor::SafeDownCast(w.ClassActor(0));
        auto* flowActor = vtkActor::SafeDownCast(s.ClassActor(0));
        QVERIFY(wellActor && flowActor);
        QVERIFY(wellActor->GetTexture() && flowActor->GetTexture());
        // Both actors belong to class 0 of their visual, so a differing texture can only come from
        // the kind of data, not from the class index.
        QVERIFY(wellActor->GetTexture() != flowActor->GetTexture());
        // The class switched off: nothing drawn.
        wells.LegendVisibility[0] = false;
        QVERIFY(w.Refresh(false));
        QCOMPARE(Count(w.GetCollection(0)), 0);
    }

    void fanOut_data()
    {
        QTest::addColumn<int>("others");
        QTest::newRow("a pair") << 1;
        QTest::newRow("three") << 2;
        QTest::newRow("the picked site alone") << 0;
    }
    void fanOut()
    {
        QFETCH(int, others);
        nwistest::State state;
        ZNWISWellData data;
        // The sites to be spread share the point 50, 50 exactly, so any offset found later comes
        // from the fan-out alone.
        data.Sites.insert(QStringLiteral("10"), At(QStringLiteral("10"), 50, 50));
        for (int i = 0; i < others; ++i)
            data.Sites.insert(QString::number(20 + i), At(QString::number(20 + i), 50, 50));
        // Far off: never gathered.
        data.Sites.insert(QStringLiteral("90"), At(QStringLiteral("90"), 500, 500));
        Scaled visual(&data);
        visual.units = 2; // m = 2: gather 30, spread 60 map units
        XMapState::Get()->pickedOwner = &visual;
        XMapState::Get()->pickedFeatureID = QStringLiteral("10");
        QVERIFY(visual.Refresh(false));
        const int n = others + 1;
        // Site 90 lies about 636 units from the pick, far outside the gathering distance of 30, so
        // its position and its Spread of 0 must stay.
        const NWISSite& far = data.Sites[QStringLiteral("90")];
        QCOMPARE(far.X, 500.0);
        QCOMPARE(far.Spread, 0.0);
        if (n == 1) {
            QCOMPARE(data.Sites[QStringLiteral("10")].X, 50.0);
            QCOMPARE(data.Sites[QStringLiteral("10")].Spread, 0.0);
            QCOMPARE(Count(visual.GetCollection(0)), 1); // no leader lines
            return;
        }
        // Two sites get an extra 30 degrees of step. For n = 2 the step is 210 degrees and the
        // angles are 30 and 240, giving (80, 101.96) and (-1.96, 20); for n = 3 the step is 120
        // and the angles are 30, 150 and 270. X takes the sine and Y the cosine, so angles run
        // clockwise from the positive Y axis.
        const double step = 6.2831853 / n + (n == 2 ? 0.523598775 : 0);
        int i = 0;
        for (auto it = data.Sites.cbegin(); it != data.Sites.cend(); ++it) {
            if (it.key() == QLatin1String("90"))
                continue;
            const double angle = i * step + 0.5235833333333334;
            QVERIFY2(qAbs(it->X - (50 + 60 * std::sin(angle))) < 1e-6, qPrintable(it.key()));
            QVERIFY2(qAbs(it->Y - (50 + 60 * std::cos(angle))) < 1e-6, qPrintable(it.key()));
            QCOMPARE(it->Spread, 1.0);
            QCOMPARE(it->HomeX, 50.0);
            ++i;
        }
        // Guards the loop above: had it met fewer sites than expected, its checks would have
        // passed without testing them.
        QCOMPARE(i, n);
        // The icons and the leader lines.
        QCOMPARE(Count(visual.GetCollection(0)), 2);
        // Zoomed out to m 7 no fan-out is made.
        visual.units = 7;
        // The first build wrote the moved positions into the collection itself, so this refresh
        // has to bring the site back to its home, not merely skip the spreading.
        QVERIFY(visual.Refresh(false));
        QCOMPARE(data.Sites[QStringLiteral("10")].X, 50.0);
    }

    void selectionOfShownClassesOnly()
    {
        nwistest::State state;
        ZNWISWellData data;
        NWISSite a = At(QStringLiteral("1"), 0, 0);
        a.Selected = true;
        NWISSite b = At(QStringLiteral("2"), 10, 10);
        b.Selected = true;
        b.Visible = false;
        data.Sites.insert(a.SiteID, a);
        data.Sites.insert(b.SiteID, b);
        Scaled visual(&data);
        QVERIFY(visual.Refresh(false));
        // Collection 2 holds the selection squares. Site 2 is selected as well, but its Visible
        // flag is off, so only site 1 counts.
        QCOMPARE(Count(visual.GetCollection(2)), 1);
        data.Sites[QStringLiteral("1")].Selected = false;
        QVERIFY(visual.Refresh(false));
        QCOMPARE(Count(visual.GetCollection(2)), 0);
        // Selected again without a rebuild: the square comes back.
        data.Sites[QStringLiteral("1")].Selected = true;
        visual.UpdateSelection(false);
        QCOMPARE(Count(visual.GetCollection(2)), 1);
        // The class switched off takes its sites' squares with it.
        data.LegendVisibility[0] = false;
        QVERIFY(visual.Refresh(false));
        QCOMPARE(Count(visual.GetCollection(2)), 0);
        // Site 1 is still flagged Selected here, so UpdateSelection has to look at the class
        // switch by itself and must not bring the square back.
        visual.UpdateSelection(false);
        QCOMPARE(Count(visual.GetCollection(2)), 0);
    }

    // The second argument of GetFeatureID counts the sites drawn by the last build, not those in
    // the collection. Site 4 at x = 5000 lies outside the view and gets no index, so index 3
    // yields an empty id.
    void pickNamesTheSiteOfTheBuild()
    {
        nwistest::State state;
        ZNWISWellData data;
        data.Sites.insert(QStringLiteral("1"), At(QStringLiteral("1"), -500, 0));
        data.Sites.insert(QStringLiteral("2"), At(QStringLiteral("2"), 0, 0));
        data.Sites.insert(QStringLiteral("3"), At(QStringLiteral("3"), 500, 0));
        data.Sites.insert(QStringLiteral("4"), At(QStringLiteral("4"), 5000, 0)); // beyond the view's edge
        Scaled visual(&data);
        QVERIFY(visual.Refresh(false));
        vtkProp* icons = visual.ClassActor(0);
        QVERIFY(icons);
        QCOMPARE(visual.GetFeatureID(icons, 0), QStringLiteral("1"));
        QCOMPARE(visual.GetFeatureID(icons, 2), QStringLiteral("3"));
        QCOMPARE(visual.GetFeatureID(icons, 3), QString());
        QVERIFY(!data.Sites[QStringLiteral("4")].InView);
        // The view pans without a rebuild: the pick still names the site drawn there.
        visual.view[0] = -100;
        // With xmin at -100 site 1 is out of view, and an index worked out from the new extent
        // would give site 2. The id must come from what was recorded at the build.
        QCOMPARE(visual.GetFeatureID(icons, 0), QStringLiteral("1"));
        QCOMPARE(visual.GetFeatureID(nullptr, 0), QString());
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QMX_TEST_MAIN(TestVNWIS)
#include "tst_vnwis.moc"
