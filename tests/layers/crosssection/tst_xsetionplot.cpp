// The cross-section plot: axis steps, legend entries, merged lithology
// blocks and the bounded label headroom as table cases; a section painted
// offscreen with patterns of known colours, checked at a lithology block and
// a screen; the demo transect from the local data service painted at screen
// size. Images go to test-output/.
#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "qmxserviceuser.h"
#include "qmxtest.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dataserviceclient.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QImage>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// Each code's pattern is one flat colour.
class TestState : public XCrossSectionState
{
public:
    // Install hands back the state that was installed before, and the destructor puts that one
    // back. Several of these must therefore go in reverse order of their making, as locals in a
    // test function do.
    TestState() : m_previous(XCrossSectionState::Install(this)) {}
    ~TestState() override { XCrossSectionState::Install(m_previous); }
    QStringList LithologyCodes() const override { return codes; }
    QStringList LithologyDescriptions() const override { return descriptions; }
    QImage LithologyPattern(const QString& code) const override
    {
        QImage image(100, 100, QImage::Format_ARGB32);
        // A code without a colour comes out white, the same as the paper, so pixel checks can only
        // find CL, SP and GW-GM.
        image.fill(colours.value(code, Qt::white));
        return image;
    }
    // The two lists run in parallel by index, eleven entries each. A code added here needs its
    // description at the same place in the other list.
    QStringList codes{"G", "S", "M", "C", "GW", "GM", "SP", "SM", "CL", "GW-GM", "SP-SM"};
    QStringList descriptions{"Gravel", "Sand", "Silt", "Clay", "Well-graded gravel", "Silty gravel",
                             "Poorly graded sand", "Silty sand", "Lean clay", "GW with silt", "SP with silt"};
    // The painting tests compare these colours exactly, which works because a flat pattern looks
    // the same wherever its tile starts.
    QMap<QString, QColor> colours{{"CL", QColor(200, 0, 0)}, {"SP", QColor(0, 160, 0)}, {"GW-GM", QColor(230, 200, 0)}};

private:
    XCrossSectionState* m_previous;
};

// The wells state for the tests, installed and put back as TestState is. It answers the attribute
// dialog's query and, once filled, the period's levels; other queries go on to the base class.
class WellsState : public XWellsState
{
public:
    WellsState() : m_previous(XWellsState::Install(this))
    {
        unitSystem = 1;
        // The factor from unit 86 to unit 85, used by the metre row of the water level test: 18.29
        // * 3.280839895 = 60.0066, which the read-out shows as 60.01.
        unitConversion[qMakePair(86, 85)] = 3.280839895;
    }
    ~WellsState() override { XWellsState::Install(m_previous); }
    // The attribute dialog's load, answered here.
    bool FetchContent(const QString& sql, int n, bool clear, QStringList* rows) const override
    {
        // Only a query that begins exactly like this is answered here. If the dialog's statement
        // is reworded, the call falls through to the base class and the right-click test no longer
        // gets its row.
        if (!sql.startsWith(QLatin1String("Select BedrockEncountered")))
            return XWellsState::FetchContent(sql, n, clear, rows);
        // Kept so that a test can count the loads; the list is mutable because the override is
        // const.
        queries << sql;
        *rows = siteRows;
        return true;
    }
    // One row with tab-separated fields. The leading 2 is the index at which the right-click test
    // expects the bedrock box.
    QStringList siteRows{QStringLiteral("2\t123.4567")};
    mutable QStringList queries;
    // The current period's levels, when a test gives some.
    const DBGWLByTimePeriodData* StoredLevels() const override
    {
        // With no records the base class answers, so a test that leaves levels alone sees the
        // usual source. The pointer is to this object's own member and is good only while the
        // object lives.
        return levels.records.empty() ? XWellsState::StoredLevels() : &levels;
    }
    DBGWLByTimePeriodData levels;

private:
    XWellsState* m_previous;
};

// Builds one interval for a site. Depths count down from the ground, so with ground at 100 the
// depths 0 to 40 mean elevations 100 to 60. Well id and description stay unset; OneWell fills them
// in itself.
ZLithology Interval(int site, const QString& code, double from, double to, double chainage = 100, double ground = 100)
{
    ZLithology l;
    l.wellSiteId = site;
    l.code = code;
    l.depthFrom = from;
    l.depthTo = to;
    l.chainage = chainage;
    l.groundSurface = ground;
    return l;
}

// One well at chainage 500 of 1000 with ground at 100: clay 0-40, sand
// 40-80, and a screen 50-70.
void OneWell(ZStationData& data, CrossSectionBaseline& b)
{
    WellData w;
    w.WellID = 7;
    w.IsShown = true;
    // The map is keyed by the well id as text, while the baseline's own lists use the number 7.
    data.wellDataMap.insert("7", w);
    b.owner = &data;
    // Marks the well data as current, since everything below is filled in by hand and not loaded.
    // The demo test leaves this flag alone.
    b.wellDataStale = false;
    b.wellIds = {7};
    b.wellChainage = {{7, 500.0}};
    b.wellGroundSurface = {{7, 100.0}};
    b.profile = {ZPoint2D(0, 95), ZPoint2D(500, 100), ZPoint2D(1000, 104)};
    // Site 70 and well 7 are deliberately different numbers, so mixing up the two ids shows in the
    // read-out checks.
    b.lithology = {Interval(70, "CL", 0, 40, 500), Interval(70, "SP", 40, 80, 500)};
    b.lithology[0].description = QStringLiteral("Lean clay");
    b.lithology[1].description = QStringLiteral("Poorly graded sand");
    b.lithology[0].wellId = b.lithology[1].wellId = QStringLiteral("7");
    ZPerforation screen;
    screen.wellId = 7;
    screen.wellSiteId = 70;
    screen.depthTop = 50;
    screen.depthBottom = 70;
    screen.chainage = 500;
    screen.groundSurface = 100;
    b.perforations = {screen};
    b.xMin = 0;
    b.xMax = 1000;
    // The range leaves 2 on either side: the sand ends at 100 - 80 = 20, and the highest profile
    // point is 104. headroomIsBounded repeats 18 and 106 as literals, so change them together.
    b.yMin = 18;
    b.yMax = 106;
    b.yMinPadded = 18;
    b.yMaxPadded = 106;
    // The collection gets a copy. From here on a test must change or read data.baselines.first(),
    // because changes to b no longer reach the plot.
    data.baselines << b;
}

// Paints the plot into an image of its own and keeps a copy on disk for looking at. Painting can
// raise the baseline's yMax, so callers work out their pixel positions after this call.
QImage Render(XSetionPlot& plot, int w, int h, const QString& name)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the tests take white to mean that nothing was
    // drawn.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and returned.
        QPainter painter(&image);
        plot.Paint(painter, w, h);
    }
    image.save(qmxtest::TestOutputDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name. QTEST compares a
// value with the named column of the current row, so column names and the types fetched must agree
// between the two.
class TestXSetionPlot : public QObject
{
    Q_OBJECT
private slots:
    void axisStep_data();
    void axisStep();
    void legend_data();
    void legend();
    void merging_data();
    void merging();
    void headroomIsBounded_data();
    void headroomIsBounded();
    void narrowPlotLaysOutOneLegendItemPerRow();
    void paintedBlockAndScreen();
    void wellLabels_data();
    void wellLabels();
    void readoutHitOrder_data();
    void readoutHitOrder();
    void readoutBoxOpensLeftAtTheRightEdge();
    void waterLevelInTheUsersUnit_data();
    void waterLevelInTheUsersUnit();
    void readoutsOnScreen_data();
    void readoutsOnScreen();
    void rightReleaseAsksForTheWellsAttributes_data();
    void rightReleaseAsksForTheWellsAttributes();
    void outputSize_data();
    void outputSize();
    void imageAndSvgFiles();
    void failedOutputsSaySo();
    void hugePageIsRefusedWithItsSize();
    void demoTransect();
};

void TestXSetionPlot::axisStep_data()
{
    // In each row the step is the smallest of the 1, 2, 5 series that keeps span / step within the
    // limit. For 950 and a limit of 12, a step of 50 would give 19, while 100 gives 9.5.
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("extent");
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("count");
    QTest::newRow("chainage 0..950") << 950.0 << 950.0 << 12 << 100.0 << 10;
    QTest::newRow("chainage 0..5000") << 5000.0 << 5000.0 << 12 << 500.0 << 11;
    // The count is not simply span / step plus one: 120 at 20 expects 6, while 5000 at 500 expects
    // 11. Both kinds of row are needed when the counting is changed.
    QTest::newRow("elevation range 120") << 120.0 << 120.0 << 10 << 20.0 << 6;
    QTest::newRow("elevation range 35") << 35.0 << 35.0 << 10 << 5.0 << 8;
    QTest::newRow("chainage 0..12.5") << 12.5 << 12.5 << 12 << 2.0 << 6;
}

void TestXSetionPlot::axisStep()
{
    QFETCH(double, span);
    QFETCH(double, extent);
    QFETCH(int, limit);
    int count = 0;
    // This call also fills count through the pointer, so it has to come before the check of count.
    QTEST(XSetionPlot::AxisStep(span, extent, limit, &count), "step");
    QTEST(count, "count");
}

void TestXSetionPlot::legend_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("legend");
    // The table in legend() holds GW but not GM, and the expected legend has GW whole and GM as
    // its letters G and M. The SP-SM row does the same with S and M.
    QTest::newRow("dashed code adds its parts") << QStringList{"GW-GM"} << QStringList{"GW", "G", "M"};
    QTest::newRow("one part after the split") << QStringList{"GW-"} << QStringList{};
    // Entries keep the order in which the intervals first name them, and the second CL adds
    // nothing.
    QTest::newRow("plain codes once each") << QStringList{"CL", "SP", "CL"} << QStringList{"CL", "SP"};
    QTest::newRow("sand with silt") << QStringList{"SP-SM"} << QStringList{"SP", "S", "M"};
    QTest::newRow("unknown code") << QStringList{"UNKNOWN", "C"} << QStringList{"C"};
    // The table holds both GW and gw; the legend entry is expected in capitals.
    QTest::newRow("lower case in the table") << QStringList{"gw"} << QStringList{"GW"};
}

void TestXSetionPlot::legend()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, legend);
    // The table is handed to LegendEntries as an argument, so this test needs no installed state.
    // It is shorter than TestState's list: GM and SM are left out on purpose.
    QStringList table{"G", "S", "M", "C", "GW", "SP", "CL", "gw"};
    QStringList descriptions{"Gravel", "Sand", "Silt", "Clay", "Well-graded gravel", "Poorly graded sand", "Lean clay",
                             "well-graded gravel"};
    QList<ZLithology> intervals;
    for (const QString& c : codes)
        intervals << Interval(1, c, 0, 1);
    QStringList got, gotDescriptions;
    XSetionPlot::LegendEntries(intervals, table, descriptions, &got, &gotDescriptions);
    QCOMPARE(got, legend);
    QCOMPARE(gotDescriptions.size(), got.size());
    // The gw row is left out because the table has two descriptions that differ only in their
    // first letter, and the test does not settle which one belongs to that entry.
    if (got.contains("GW") && codes.first() != "gw")
        QCOMPARE(gotDescriptions[got.indexOf("GW")], QStringLiteral("Well-graded gravel"));
}

void TestXSetionPlot::merging_data()
{
    QTest::addColumn<double>("nextFrom");
    QTest::addColumn<int>("nextSite");
    QTest::addColumn<QString>("nextCode");
    QTest::addColumn<int>("blocks");
    QTest::newRow("touching") << 10.0 << 1 << "SP" << 1;
    // This row sits on the tolerance. As doubles, 10.05 - 10 comes out a shade above 0.05, so a
    // merge test written as a plain depth difference <= 0.05 would split it.
    QTest::newRow("within 0.05") << 10.05 << 1 << "SP" << 1;
    QTest::newRow("0.06 apart") << 10.06 << 1 << "SP" << 2;
    QTest::newRow("other site") << 10.0 << 2 << "SP" << 2;
    QTest::newRow("other code") << 10.0 << 1 << "CL" << 2;
}

void TestXSetionPlot::merging()
{
    QFETCH(double, nextFrom);
    QFETCH(int, nextSite);
    QFETCH(QString, nextCode);
    QFETCH(int, blocks);
    // The first interval always runs from 0 to 10 and the second ends at 20. With ground at 100
    // the blocks span elevations 100 to 80, and 90 is the border when they stay apart.
    const QList<XSetionPlot::Block> merged =
        XSetionPlot::MergeIntervals({Interval(1, "SP", 0, 10), Interval(nextSite, nextCode, nextFrom, 20)});
    // The size is checked first; a failed QCOMPARE leaves the function, so first() and last()
    // below are not called on an empty list.
    QCOMPARE(merged.size(), blocks);
    QCOMPARE(merged.first().top, 100.0);
    QCOMPARE(merged.last().bottom, 80.0);
    if (blocks == 1)
        QCOMPARE(merged.first().bottom, 80.0);
    else
        QCOMPARE(merged.first().bottom, 90.0);
}

void TestXSetionPlot::headroomIsBounded_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("capped");
    QTest::newRow("room for the labels") << 700 << false;
    // The labels are taller than the plot: the top would rise for ever.
    QTest::newRow("plot smaller than its labels") << 120 << true;
}

void TestXSetionPlot::headroomIsBounded()
{
    QFETCH(int, height);
    QFETCH(bool, capped);
    TestState state;
    WellsState wells;
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    // The image is never looked at. PrepareScales needs a painter to work with, and the scales it
    // finds are all that is tested.
    QImage image(900, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QVERIFY(plot.PrepareScales(painter, 900, height));
    // A reference into the collection, because PrepareScales raises yMax in the baseline itself.
    const CrossSectionBaseline& drawn = data.baselines.first();
    QVERIFY(plot.HeadroomPasses() <= XSetionPlot::MaxHeadroomPasses);
    QVERIFY(drawn.yMax >= 106);
    // The starting range is 106 - 18 = 88, and the top may rise by MaxHeadroomRanges times that,
    // rounded up to a whole number.
    const double cap = std::ceil(106 + XSetionPlot::MaxHeadroomRanges * (106 - 18));
    QVERIFY(drawn.yMax <= cap);
    // The short plot must end exactly on the cap and the tall one below it, so the equality is
    // compared with the row's flag and works both ways.
    QCOMPARE(drawn.yMax == cap, capped);
}

void TestXSetionPlot::narrowPlotLaysOutOneLegendItemPerRow()
{
    ZStationData data;
    XSetionPlot plot(nullptr, &data);
    // One item needs 15 + 125 = 140 pixels, so none really fits in 100. The answer must still be
    // 1, or the legend could not be laid out in rows at all.
    QCOMPARE(plot.LegendItemsPerRow(100), 1);
    QCOMPARE(plot.LegendItemsPerRow(15 + 3 * 125), 3);
    plot.m_scale = 3;
    // Margin and item width grow with the scale: (1180 - 45) / 375 gives 3. With the unscaled 15
    // and 125 the same width would give 9.
    QCOMPARE(plot.LegendItemsPerRow(45 + 3 * 375 + 10), 3);
}

void TestXSetionPlot::paintedBlockAndScreen()
{
    TestState state;
    WellsState wells;
    ZStationData data;
    // Keeps water level symbols out of the strip left of the column, where the screen is checked.
    data.crossSectionOptions.waterLevelShown = false;
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    const int w = 1060, h = 600;
    const QImage image = Render(plot, w, h, QStringLiteral("xsetionplot-block-and-screen"));
    const CrossSectionBaseline& drawn = data.baselines.first();
    // The frame: left 15, right 45, top 40 (caption), bottom 35, no legend.
    const double xs = (w - 60) / (drawn.xMax - drawn.xMin);
    const double ys = (h - 75) / (drawn.yMax - drawn.yMin);
    const auto px = [&](double x) { return int(15 + xs * x); };
    const auto py = [&](double y) { return int(40 + ys * (drawn.yMax - y)); };
    // Clay at 20 below ground, sand at 60, in the 24-pixel column.
    QCOMPARE(image.pixelColor(px(500), py(80)), QColor(200, 0, 0));
    // Eight pixels off the middle is still inside the column, which reaches 12 to each side.
    // Elevation 40 lies in the sand, between 60 and 20.
    QCOMPARE(image.pixelColor(px(500) + 8, py(40)), QColor(0, 160, 0));
    // The screen's 3 pixels end 5 pixels left of the column, 50 to 70 deep.
    QCOMPARE(image.pixelColor(px(500) - 12 - 5 - 2, py(40)), QColor(0, 0, 128));
    // The same pixel column at elevation 75, above the screen's top at 50, shows that the screen
    // is drawn over its own depths only.
    QCOMPARE(image.pixelColor(px(500) - 12 - 5 - 2, py(75)), QColor(Qt::white));
    // Away from the column, between grid lines: white.
    QCOMPARE(image.pixelColor(px(330), py(63)), QColor(Qt::white));
}

void TestXSetionPlot::wellLabels_data()
{
    QTest::addColumn<int>("labelField");
    QTest::addColumn<int>("labelDisplay");
    QTest::addColumn<bool>("labelsShown");
    QTest::addColumn<bool>("drawn");
    // When the map shows its labels has no say in the section.
    QTest::newRow("well id, map labels on mouse-over") << 1 << 0 << true << true;
    QTest::newRow("well name, map labels never") << 2 << 3 << true << true;
    QTest::newRow("no label field") << 0 << 2 << true << false;
    QTest::newRow("labels off in the options") << 2 << 2 << false << false;
}

// The well's label is written upward from its ground surface.
void TestXSetionPlot::wellLabels()
{
    QFETCH(int, labelField);
    QFETCH(int, labelDisplay);
    QFETCH(bool, labelsShown);
    QFETCH(bool, drawn);
    TestState state;
    WellsState wells;
    ZStationData data;
    data.crossSectionOptions.waterLevelShown = false;
    // Two settings decide whether the label appears: this option and a label field other than 0.
    // The rows with labelDisplay 0 and 3 show that the map's setting is not consulted.
    data.crossSectionOptions.labelsShown = labelsShown;
    data.labelField = labelField;
    data.labelDisplay = labelDisplay;
    CrossSectionBaseline b;
    OneWell(data, b);
    // Set after OneWell, which puts the entry into the map. The name is long so that the upright
    // text leaves plenty of dark pixels.
    data.wellDataMap["7"].Name = QStringLiteral("Riverside Irrigation 7");
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    const int w = 1060, h = 600;
    const QImage image = Render(plot, w, h, QStringLiteral("xsetionplot-label-%1").arg(QTest::currentDataTag()));
    const CrossSectionBaseline& shown = data.baselines.first();
    const int px = int(15 + (w - 60) / (shown.xMax - shown.xMin) * 500);
    // The same mapping as in paintedBlockAndScreen, only measured up from the frame's bottom at
    // 600 - 35 = 565.
    const int gy = int((h - 35) - (100 - shown.yMin) * (h - 75) / (shown.yMax - shown.yMin));
    // Dark pixels over the well, between the frame's top and the ground.
    int dark = 0;
    // Starts 2 pixels inside the frame and stops 8 above the ground, so neither line is counted.
    for (int y = 42; y < gy - 8; ++y)
        for (int x = px - 7; x <= px + 7; ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three channels must be dark, which leaves out the pattern colours and light grid
            // lines. The rows without a label expect exactly 0, so whatever else is drawn in this
            // strip has to stay lighter than that.
            dark += c.red() < 110 && c.green() < 110 && c.blue() < 110;
        }
    if (drawn)
        QVERIFY2(dark > 4, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    else
        QCOMPARE(dark, 0);
}

namespace {
// Pixels of the one-well section in a 1060 x 600 widget at scale 1.
struct Pixels
{
    const CrossSectionBaseline* b;
    int X(double chainage) const { return int(15 + (1060 - 60) / (b->xMax - b->xMin) * chainage); }
    int Y(double elevation) const { return int(40 + (600 - 75) / (b->yMax - b->yMin) * (b->yMax - elevation)); }
};
} // namespace

namespace {
// The plot as a 1060 x 600 window showing the collection's first baseline.
bool ShowOnScreen(XSetionPlot& plot, ZStationData& data)
{
    plot.resize(1060, 600);
    plot.show();
    if (!QTest::qWaitForWindowExposed(&plot))
        return false;
    plot.SetCurrentBaseline(data.baselines.first().id);
    return plot.CurrentBaseline() != nullptr;
}
} // namespace

void TestXSetionPlot::readoutHitOrder_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("clayCode"); // the upper block's code
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("wellId");
    QTest::newRow("clay block") << "clay" << "CL" << int(XSetionPlot::Readout::Lithology) << "  Lean clay [CL]  " << "7";
    QTest::newRow("sand block") << "sand" << "CL" << int(XSetionPlot::Readout::Lithology) << "  Poorly graded sand [SP]  "
                                << "7";
    QTest::newRow("screen") << "screen" << "CL" << int(XSetionPlot::Readout::Screen) << "  Perforated Interval" << "7";
    QTest::newRow("open ground") << "ground" << "CL" << int(XSetionPlot::Readout::Elevation) << "  Elevation = " << "";
    // A read-out of this kind has no lines; lines.value(0) gives an empty string for an empty
    // list, so the common comparison still works.
    QTest::newRow("legend band and margin") << "margin" << "CL" << int(XSetionPlot::Readout::None) << "" << "";
    // An unreadable log names only its material.
    QTest::newRow("unknown material") << "clay" << "unknown" << int(XSetionPlot::Readout::Lithology) << "  Lean clay"
                                      << "7";
}

void TestXSetionPlot::readoutHitOrder()
{
    QFETCH(QString, where);
    QFETCH(QString, clayCode);
    TestState state;
    WellsState wells;
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    // Changes the copy in the collection, as b is no longer connected to it. Only the code
    // changes; the description stays, and that is what the read-out falls back on.
    data.baselines.first().lithology[0].code = clayCode;
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    QImage image(1060, 600, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        // The widget is never shown here, so the scales ReadoutAt relies on are prepared by hand,
        // for the same size that is passed to it below. It must also come before the pixel
        // positions are worked out.
        QVERIFY(plot.PrepareScales(painter, 1060, 600));
    }
    const Pixels p{plot.CurrentBaseline()};
    QPoint at;
    if (where == "clay")
        at = QPoint(p.X(500), p.Y(80));
    else if (where == "sand")
        at = QPoint(p.X(500) + 10, p.Y(30));
    else if (where == "screen")
        at = QPoint(p.X(500) - 19, p.Y(45));
    else if (where == "ground")
        at = QPoint(p.X(330), p.Y(60));
    else
        at = QPoint(p.X(330), 590);
    const XSetionPlot::Readout r = plot.ReadoutAt(at.x(), at.y(), 1060, 600);
    QTEST(int(r.kind), "kind");
    if (where == "ground") {
        // The elevation of the pixel row, within a pixel's worth of 60.
        QFETCH(QString, firstLine);
        QVERIFY(r.lines.value(0).startsWith(firstLine));
        // Cuts off the prefix and takes the text up to the next blank, so "  Elevation = 60.1 [ft]
        // " gives 60.1. The startsWith check above has already ruled out an empty list.
        const double elevation = r.lines[0].mid(firstLine.size()).section(QLatin1Char(' '), 0, 0).toDouble();
        // With the range not raised, one pixel is 88 / 525 = 0.17 of elevation. The 0.5 leaves
        // room for the cut to whole pixels and for a raised top.
        QVERIFY2(std::abs(elevation - 60) < 0.5, qPrintable(r.lines[0]));
        QVERIFY(r.lines[0].endsWith(QLatin1String(" [ft]  ")));
    } else {
        QTEST(r.lines.value(0), "firstLine");
    }
    QTEST(r.wellId, "wellId");
    if (r.kind == XSetionPlot::Readout::Lithology)
        QCOMPARE(r.lines.size(), 4);
    if (r.kind == XSetionPlot::Readout::Screen) {
        QCOMPARE(r.lines.size(), 5);
        QCOMPARE(r.lines[1], QStringLiteral("  WellID = 7  "));
        QCOMPARE(r.lines[2], QStringLiteral("  Depth below GS = 50 to 70 [ft]  "));
        // Depths turned into elevations from the ground at 100: 100 - 50 = 50 at the top and 100 -
        // 70 = 30 at the bottom.
        QCOMPARE(r.lines[3], QStringLiteral("  Elevation = 50 to 30 [ft]  "));
    }
    if (where == "clay" && clayCode == "CL") {
        QCOMPARE(r.lines[1], QStringLiteral("  Depth below GS = 0 to 40 [ft]  "));
        QCOMPARE(r.lines[2], QStringLiteral("  Elevation = 100 to 60 [ft]  "));
        QCOMPARE(r.lines[3], QStringLiteral("  Length = 40 [ft]  "));
    }
}

void TestXSetionPlot::readoutBoxOpensLeftAtTheRightEdge()
{
    XSetionPlot::Readout r;
    r.kind = XSetionPlot::Readout::Elevation;
    r.lines << QStringLiteral("  Elevation = 60 [ft]  ");
    QFont font(QStringLiteral("arial"));
    font.setBold(true);
    font.setPixelSize(12);
    // The text width depends on the font found on the machine, so the checks use these same
    // metrics and compare the two boxes with each other, not with fixed widths.
    const QFontMetrics metrics(font);
    const QRectF inside = XSetionPlot::ReadoutBox(r, metrics, 100, 300, 1060);
    QCOMPARE(inside.left(), 100.0);
    // Above the pointer: from 3 + n line heights + 2 above it to 1 below.
    QCOMPARE(inside.bottom(), 301.0);
    QCOMPARE(inside.height(), metrics.height() + 6.0);
    // Only 10 pixels remain to the right of 1050, so the box turns over and its right edge meets
    // the pointer, its width unchanged.
    const QRectF edge = XSetionPlot::ReadoutBox(r, metrics, 1050, 300, 1060);
    QCOMPARE(edge.right(), 1050.0);
    QCOMPARE(edge.width(), inside.width());
}

void TestXSetionPlot::rightReleaseAsksForTheWellsAttributes_data()
{
    QTest::addColumn<bool>("right11");
    QTest::addColumn<bool>("onScreen"); // pressed on the screen, else on open ground
    QTest::addColumn<int>("asked");
    QTest::newRow("screen, with the right") << true << true << 1;
    QTest::newRow("screen, without the right") << false << true << 0;
    QTest::newRow("open ground") << true << false << 0;
}

void TestXSetionPlot::rightReleaseAsksForTheWellsAttributes()
{
    QFETCH(bool, right11);
    QFETCH(bool, onScreen);
    TestState state;
    WellsState wells;
    if (right11)
        wells.rights << 11;
    ZStationData data;
    // Pixels counts on the 40-pixel top margin that goes with the caption.
    data.crossSectionOptions.captionShown = true;
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    QVERIFY(ShowOnScreen(plot, data));
    const Pixels p{plot.CurrentBaseline()};
    QSignalSpy asked(&plot, &XSetionPlot::WellAttributesRequested);
    QSignalSpy changed(&plot, &XSetionPlot::WellAttributesChanged);
    QString shown;
    int bedrockShown = -1;
    // Armed before the mouse events, because the dialog opens during the release and the callback
    // is what closes it. It notes what the dialog shows and then cancels.
    qmxtest::WhenShown<WellAttributeDialog>([&](WellAttributeDialog* d) {
        shown = d->WellText->text();
        bedrockShown = d->cbBedrock->currentIndex();
        d->reject();
    });
    const QPoint at = onScreen ? QPoint(p.X(500) - 19, p.Y(45)) : QPoint(p.X(330), p.Y(60));
    QTest::mousePress(&plot, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(&plot, Qt::RightButton, Qt::NoModifier, at);
    // In the rows without a dialog the callback is still waiting. It refers to locals of this
    // function, so it must not be left to fire in a later test.
    qmxtest::DisarmWhenShown();
    QTEST(int(asked.count()), "asked");
    if (asked.count() == 1) {
        QCOMPARE(asked.first().first().toString(), QStringLiteral("7"));
        // The dialog of that well ran and was cancelled: nothing followed.
        QCOMPARE(shown, QStringLiteral("Well ID = 7; Well Name = %1").arg(data.wellDataMap.value("7").Name));
        QCOMPARE(bedrockShown, 2);
        QCOMPARE(wells.queries.size(), 1);
        // A cancelled dialog must not announce a change, although its data was loaded once.
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(shown, QString());
    }
    // The plot still paints at its full size after the dialog. The figures assume one device pixel
    // per widget pixel.
    QCOMPARE(plot.grab().size(), QSize(1060, 600));
}

void TestXSetionPlot::waterLevelInTheUsersUnit_data()
{
    QTest::addColumn<int>("lengthUnit");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("line");
    QTest::newRow("well in feet") << 85 << 60.0 << "  GWL = 60 [ft]  ";
    QTest::newRow("well in metres") << 86 << 18.29 << "  GWL = 60.01 [ft]  ";
}

// A well's level of the period stands where its elevation lies on the
// section's axis, whatever unit the well keeps it in.
void TestXSetionPlot::waterLevelInTheUsersUnit()
{
    QFETCH(int, lengthUnit);
    QFETCH(double, stored);
    TestState state;
    WellsState wells;
    // One record for well 7 is enough to make StoredLevels return this list instead of the base
    // class's.
    wells.levels.records.push_back(GWLByTimePeriodRecord(7, 6, stored, 0));
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    // The unit belongs to the well, not to the record, so the same reading code meets 60 in feet
    // and 18.29 in metres. Both must land on the same pixel row, at elevation 60.
    data.wellDataMap["7"].LengthUnitID = lengthUnit;
    XSetionPlot plot(nullptr, &data);
    QVERIFY(ShowOnScreen(plot, data));
    const Pixels p{plot.CurrentBaseline()};
    // The symbol ends 5 pixels left of the screen, itself left of the
    // 24-pixel column: its middle 8 pixels further, at the level.
    const QPoint at(p.X(500) - 12 - 3 - 5 - 8, p.Y(60));
    const XSetionPlot::Readout r = plot.ReadoutAt(at.x(), at.y(), plot.width(), plot.height());
    QCOMPARE(int(r.kind), int(XSetionPlot::Readout::WaterLevel));
    QTEST(r.lines.value(0), "line");
    QCOMPARE(r.wellId, QStringLiteral("7"));
    // The symbol is drawn there: not the plot's white.
    const QImage image = plot.grab().toImage();
    image.save(qmxtest::TestOutputDir() + QStringLiteral("/xsetionplot-level-%1.png").arg(QTest::currentDataTag()));
    QVERIFY(image.pixelColor(at) != QColor(Qt::white));
}

void TestXSetionPlot::readoutsOnScreen_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("outlined"); // a feature outlined in blue
    QTest::newRow("lithology") << "clay" << true;
    QTest::newRow("screen") << "screen" << true;
    QTest::newRow("elevation") << "ground" << false;
    QTest::newRow("near the right edge") << "edge" << false;
}

void TestXSetionPlot::readoutsOnScreen()
{
    QFETCH(QString, where);
    TestState state;
    WellsState wells;
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    QVERIFY(ShowOnScreen(plot, data));
    const Pixels p{plot.CurrentBaseline()};
    // The last position, x = 1050, lies in the right margin beyond the frame's edge at 1060 - 45 =
    // 1015, and a box is still expected there.
    const QPoint at = where == "clay"     ? QPoint(p.X(500), p.Y(80))
                      : where == "screen" ? QPoint(p.X(500) - 19, p.Y(45))
                      : where == "ground" ? QPoint(p.X(330), p.Y(60))
                                          : QPoint(1050, p.Y(60));
    const auto blue = [](const QImage& image) {
        int n = 0;
        // Counts pure blue only; the screens are drawn in (0, 0, 128) and do not match.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(Qt::blue);
        return n;
    };
    // Taken before the press, both as the base for the blue count and for the comparison after the
    // release.
    const QImage before = plot.grab().toImage();
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, at);
    const QImage pressed = plot.grab().toImage();
    pressed.save(qmxtest::TestOutputDir() + QStringLiteral("/xsetionplot-readout-%1.png").arg(where));
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, at);
    QFETCH(bool, outlined);
    // The difference is used, so blue that was there already does not count as an outline.
    QCOMPARE(blue(pressed) - blue(before) > 20, outlined);
    // The box sits just above the pointer: its black frame's lower edge
    // one pixel below it, to the right of the pointer or, near the edge,
    // to its left.
    const int frameRow = at.y() + 1;
    const int side = where == "edge" ? at.x() - 20 : at.x() + 20;
    QCOMPARE(pressed.pixelColor(side, frameRow).value() < 100, true);
    // The release takes the read-out away.
    QCOMPARE(plot.grab().toImage(), before);
}

void TestXSetionPlot::outputSize_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("pixels");
    // Pages in inches are counted at 96 pixels each, times the resolution index plus one: 11 * 96
    // * 3 = 3168 and 8.5 * 96 * 3 = 2448.
    QTest::newRow("Letter landscape, Higher") << 1 << 11.0 << 8.5 << 2 << QSize(3168, 2448);
    // This page is in millimetres: 210 / 25.4 * 96 * 2 = 1587.4, giving 1587. Rounding to 794
    // before doubling would give 1588, so the rounding has to come last.
    QTest::newRow("A4 portrait, High") << 4 << 210.0 << 297.0 << 1 << QSize(1587, 2245);
    QTest::newRow("Tabloid, Normal") << 3 << 17.0 << 11.0 << 0 << QSize(1632, 1056);
    QTest::newRow("Custom, Highest") << 0 << 99.99 << 99.99 << 3 << QSize(38396, 38396);
}

void TestXSetionPlot::outputSize()
{
    QFETCH(int, page);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, resolution);
    ZStationData data;
    data.crossSectionOptions.outputSizeIndex = page;
    data.crossSectionOptions.pageWidth = width;
    data.crossSectionOptions.pageHeight = height;
    data.crossSectionOptions.resolutionIndex = resolution;
    XSetionPlot plot(nullptr, &data);
    QTEST(plot.OutputSize(), "pixels");
}

void TestXSetionPlot::imageAndSvgFiles()
{
    TestState state;
    WellsState wells;
    ZStationData data;
    data.crossSectionOptions.waterLevelShown = false;
    data.crossSectionOptions.outputSizeIndex = 1;
    data.crossSectionOptions.pageWidth = 11;
    data.crossSectionOptions.pageHeight = 8.5;
    data.crossSectionOptions.resolutionIndex = 1; // twice the screen's pixels
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    const QString out = qmxtest::TestOutputDir();
    QString why;
    QVERIFY(plot.SaveImage(out + "/xsetionplot-letter.png", "PNG (*.png)", &why));
    QVERIFY(plot.SaveImage(out + "/xsetionplot-letter.tif", "TIFF (*.tif)", &why));
    QVERIFY(plot.RenderSvg(out + "/xsetionplot-letter.svg", &why));
    // Each output paints at a larger scale and must put the scale back to 1, or the next screen
    // painting would come out enlarged.
    QCOMPARE(plot.m_scale, 1.0);

    const CrossSectionBaseline& drawn = data.baselines.first();
    // Letter at index 1: 11 * 96 * 2 = 2112 and 8.5 * 96 * 2 = 1632. The margins below double as
    // well, 60 to 120 and 75 to 150, and the offset into the sand goes from 8 to 16.
    const int w = 2112, h = 1632;
    const double xs = (w - 120) / (drawn.xMax - drawn.xMin);
    const double ys = (h - 150) / (drawn.yMax - drawn.yMin);
    const QPoint clay(int(30 + xs * 500), int(80 + ys * (drawn.yMax - 80)));
    const QPoint sand(int(30 + xs * 500) + 16, int(80 + ys * (drawn.yMax - 40)));
    // Qt reads and writes TIFF through an image format plugin, so this test needs that plugin
    // installed.
    for (const char* file : {"/xsetionplot-letter.png", "/xsetionplot-letter.tif"}) {
        const QImage image(out + file);
        QCOMPARE(image.size(), QSize(w, h));
        QCOMPARE(image.pixelColor(clay), QColor(200, 0, 0));
        QCOMPARE(image.pixelColor(sand), QColor(0, 160, 0));
    }

    QFile svgFile(out + "/xsetionplot-letter.svg");
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    const QByteArray text = svgFile.readAll();
    QVERIFY(text.contains("<title>Cross Section</title>"));
    QVERIFY(text.contains("<desc>Created by Quillmere Explorer</desc>"));
    QSvgRenderer renderer(text);
    QVERIFY(renderer.isValid());
    // The view box equals the image's pixel size, which lets the same two points be checked in the
    // drawing rendered back below.
    QCOMPARE(renderer.viewBox(), QRect(0, 0, w, h));
    QImage back(w, h, QImage::Format_ARGB32);
    back.fill(Qt::white);
    {
        QPainter painter(&back);
        renderer.render(&painter);
    }
    back.save(out + "/xsetionplot-letter-svg.png");
    QCOMPARE(back.pixelColor(clay), QColor(200, 0, 0));
    QCOMPARE(back.pixelColor(sand), QColor(0, 160, 0));
}

void TestXSetionPlot::failedOutputsSaySo()
{
    TestState state;
    WellsState wells;
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    data.crossSectionOptions.resolutionIndex = 0;
    QTemporaryDir dir;
    // The temporary folder exists but the one inside it does not, so opening the file fails on any
    // platform.
    const QString missing = dir.filePath("no such folder/section");
    QString why;
    QVERIFY(!plot.SaveImage(missing + ".png", "PNG (*.png)", &why));
    QCOMPARE(why, QStringLiteral("Failed to save the image."));
    // Cleared so that the second check cannot pass on the message left by the first.
    why.clear();
    QVERIFY(!plot.RenderSvg(missing + ".svg", &why));
    QCOMPARE(why, QStringLiteral("Failed to save the image."));
    // The scale must be put back on the failing path too.
    QCOMPARE(plot.m_scale, 1.0);
}

// A page beyond the picture limit is refused before anything is drawn,
// with its size named; nothing is written.
void TestXSetionPlot::hugePageIsRefusedWithItsSize()
{
    TestState state;
    WellsState wells;
    ZStationData data;
    CrossSectionBaseline b;
    OneWell(data, b);
    data.crossSectionOptions.outputSizeIndex = 0;
    data.crossSectionOptions.pageWidth = 99.99;
    data.crossSectionOptions.pageHeight = 99.99;
    // This gives 99.99 * 96 * 4, or 38396 pixels a side; at four bytes a pixel the picture would
    // take about 5.9 GB.
    data.crossSectionOptions.resolutionIndex = 3;
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.png"));
    QString why;
    QVERIFY(!plot.SaveImage(file, "PNG (*.png)", &why));
    // The message writes numbers in the user's locale, for instance with a thousands separator, so
    // the expected text is formed the same way.
    const QString side = QLocale().toString(38396);
    QVERIFY2(why.contains(side + QStringLiteral(" x ") + side), qPrintable(why));
    QVERIFY(!QFile::exists(file));
    QString refused;
    // RenderImage refuses on its own with a null image, and SaveImage passes on the same reason.
    QVERIFY(plot.RenderImage(&refused).isNull());
    QCOMPARE(refused, why);
}

void TestXSetionPlot::demoTransect()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    // The server must be running before the client is made with its endpoint. As locals they go in
    // reverse order, so the client is gone before the server stops.
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    qmxtest::Retrievers retrievers;
    TestState state;
    WellsState wells;
    ZStationData data;
    QStringList ids;
    for (int k = 0; k < 30; ++k)
        ids << QString::number(6001 + k);
    QVERIFY(data.LoadStationData(ids));
    CrossSectionBaseline b;
    b.owner = &data;
    for (const QString& id : ids) {
        // The brackets add an empty entry for an id that was not loaded; such a well would join
        // the line at default coordinates.
        WellData& w = data.wellDataMap[id];
        w.IsShown = true;
        // Puts a vertex with id 0 halfway between neighbouring wells, so 30 wells give 59
        // vertices. Wells at x = 10 and x = 20 get one at 15.
        if (!b.vertices.isEmpty())
            b.vertices << ZVertex2D(0, (b.vertices.last().x + w.MapX) / 2, (b.vertices.last().y + w.MapY) / 2);
        b.vertices << ZVertex2D(w.WellID, w.MapX, w.MapY);
    }
    // Fills vertexChainage, which the loop below reads to add one profile point for each vertex.
    b.UpdateGeometry();
    for (double c : qAsConst(b.vertexChainage))
        b.profile << ZPoint2D(c, -999);
    data.baselines << b;
    data.crossSectionOptions.legendShown = true;
    XSetionPlot plot(nullptr, &data);
    plot.SetCurrentBaseline(data.baselines.first().id);
    const CrossSectionBaseline& drawn = data.baselines.first();
    // Checked before the lithology, so that a failed load reports its own reason and not just an
    // empty list.
    QVERIFY2(drawn.wellDataFailure.isEmpty(), qPrintable(drawn.wellDataFailure));
    QVERIFY(!drawn.lithology.isEmpty());
    const QImage image = Render(plot, 1400, 800, QStringLiteral("xsetionplot-demo-transect"));
    int clay = 0, sand = 0, screen = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only exact matches count; blended edge pixels and text fall out. The limits below
            // are low floors that show each feature was drawn, not measured amounts.
            clay += c == QColor(200, 0, 0);
            sand += c == QColor(0, 160, 0);
            screen += c == QColor(0, 0, 128);
        }
    QVERIFY(clay > 500);
    QVERIFY(sand > 500);
    QVERIFY(screen > 100);
    // Either form is accepted. The codes are read after painting, with the legend switched on
    // above.
    QVERIFY(plot.m_legendCodes.contains("GW-GM") || plot.m_legendCodes.contains("GW"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QMX_TEST_MAIN(TestXSetionPlot)
#include "tst_xsetionplot.moc"
