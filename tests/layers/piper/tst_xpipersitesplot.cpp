// The multi-site Piper plot on fixture sites, recorded through a paint
// device that writes down every primitive: the legend's columns and their
// moves, thirty rows then three dots, the highlighted-only filter, the two
// drawing passes, the read-out's lines and box by region, the nearest
// sample with ties to the first met, the image size, and one
// MouseReleased per release with the picked site.
#include "charts/piperoptions.h"
#include "data/xutility.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/pipersymbols.h"
#include "layers/piper/xpipersitesplot.h"
#include "piperrecorder.h"
#include "qmxtest.h"
#include "service/dbpiperdiagramdata.h"

#include <QSignalSpy>

#include <cmath>
#include <map>
#include <memory>

using pipertest::Drawn;

namespace {

// The fixed amounts are chosen to give whole numbers in the read-out's brackets: SO4 48, Cl 35.45,
// Na 22.99 and K 39.1 give 1, while Ca 40.08 and Mg 24.31 give 2. Only the alkalinity inputs vary,
// so all samples made here share one cation point. The date is stored in milliseconds, hence the
// factor of 1000.
SampleResultForPiperDiagram Sample(int id, double CaCO3, double CO3, double HCO3)
{
    SampleResultForPiperDiagram s;
    s.SampleID = id;
    s.SampleDateTime = XUtility::DateTimeToSeconds(QDateTime(QDate(2022, 10, 3), QTime(9, 15))) * 1000.0;
    s.CACO3 = CaCO3;
    s.SO4 = 48;
    s.Cl = 35.45;
    s.Ca = 40.08;
    s.Mg = 24.31;
    s.Na = 22.99;
    s.K = 39.1;
    s.CO3 = CO3;
    s.HCO3 = HCO3;
    return s;
}

// Sites in key order with one fetched retriever each; a site without one
// has fetched nothing.
class FixtureSites : public XPiperSitesPlot::Source
{
public:
    PiperOptions options;
    QVector<XPiperSitesPlot::Site> sites;
    // Owns the retrievers; KeptSamples lends out plain pointers to them, which stay valid until
    // the entry is replaced or the fixture is destroyed.
    std::map<QString, std::unique_ptr<DBPiperDiagramData>> samples;

    // Sites keep the order of the calls, since nothing sorts them, so a test must add them in key
    // order itself: "10" before "9", as strings compare. The id must be numeric because it is also
    // converted to an int for the retriever.
    void Add(const QString& id, const QColor& color, int symbol, int highlighted,
             const std::vector<SampleResultForPiperDiagram>& list)
    {
        // The order inside the braces is that of the Site fields, where highlighted comes before
        // symbol; the parameters of Add have them the other way round. Both are ints, so the
        // compiler would not notice a swap.
        sites.push_back({id, QStringLiteral("Name ") + id, color, highlighted, symbol, QStringLiteral("note ") + id});
        auto data = std::make_unique<DBPiperDiagramData>(id.toInt(), 0);
        data->Samples = list;
        samples[id] = std::move(data);
    }
    bool HasSites() const override { return !sites.isEmpty(); }
    // Returns a copy of the list, so a test that changes a site between two drawings relies on the
    // plot asking again for each one.
    QVector<XPiperSitesPlot::Site> DrawnSites() const override { return sites; }
    const PiperOptions* Options() const override { return &options; }
    // A site without an entry gives null, which stands for nothing fetched.
    const DBPiperDiagramData* KeptSamples(const QString& id) const override
    {
        auto it = samples.find(id);
        return it == samples.end() ? nullptr : it->second.get();
    }
};

QVector<Drawn> Texts(const QVector<Drawn>& drawn)
{
    return pipertest::OfKind(drawn, Drawn::Text);
}

// Needs the whole text to match and returns the first hit in drawing order. The pointer leads into
// the given vector, so that vector must be a named variable that outlives it; a hit in a temporary
// may only be tested for null.
const Drawn* FindText(const QVector<Drawn>& drawn, const QString& text)
{
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Text && d.text == text)
            return &d;
    return nullptr;
}

} // namespace

// Most tests call one Draw method with a recording painter and need no window; only
// releaseEmitsOnce shows the widget. The plot keeps a pointer to its source, so in every test the
// sites are declared before the plot and destroyed after it.
class TestXPiperSitesPlot : public QObject
{
    Q_OBJECT
private slots:
    void legendColumns_data();
    void legendColumns();
    void thirtyRowsThenDots();
    void highlightedOnlyWithoutHighlights();
    void secondPassOutline_data();
    void secondPassOutline();
    void readOutLines_data();
    void readOutLines();
    void readOutBox_data();
    void readOutBox();
    void tiesGoToTheFirstMet();
    void imageSize();
    void releaseEmitsOnce();
};

// The first shown column starts at 830, and each shown column pushes the next one right: the ID by
// 145 and the name by 200. With all three on, the comments start at 830 + 145 + 200 = 1175;
// without the ID they start at 830 + 200 = 1030.
void TestXPiperSitesPlot::legendColumns_data()
{
    QTest::addColumn<bool>("showId");
    QTest::addColumn<bool>("showName");
    QTest::addColumn<bool>("showComments");
    QTest::addColumn<int>("nameX");     // -1: not drawn
    QTest::addColumn<int>("commentsX"); // -1: not drawn
    QTest::newRow("all three") << true << true << true << 975 << 1175;
    QTest::newRow("id and comments") << true << false << true << -1 << 975;
    QTest::newRow("name and comments") << false << true << true << 830 << 1030;
    QTest::newRow("comments alone") << false << false << true << -1 << 830;
    QTest::newRow("id and name") << true << true << false << 975 << -1;
}

void TestXPiperSitesPlot::legendColumns()
{
    QFETCH(bool, showId);
    QFETCH(bool, showName);
    QFETCH(bool, showComments);
    QFETCH(int, nameX);
    QFETCH(int, commentsX);
    FixtureSites sites;
    sites.options.showID = showId;
    // In this plot the showSampleDate option switches the name column.
    sites.options.showSampleDate = showName;
    sites.options.showComments = showComments;
    sites.Add("12", Qt::red, 2, 0, {Sample(1, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); });

    // Anchors are device units: diagram units + (1100, 1000).
    auto check = [&](const QString& row, const QString& header, int x) {
        // The row's text and its header are looked up together, because a column that is switched
        // off must lose both.
        const Drawn* r = FindText(drawn, row);
        const Drawn* h = FindText(drawn, header);
        if (x < 0) {
            QVERIFY2(!r && !h, qPrintable(row));
            return;
        }
        QVERIFY2(r && h, qPrintable(row));
        // A row's text sits 11 units below its line at -927, which gives a device y of 84; the
        // headers are at 40.
        QCOMPARE(r->anchor, QPointF(x + 1100, -927 + 11 + 1000));
        QCOMPARE(h->anchor, QPointF(x + 1100, -960 + 1000));
        QVERIFY(h->font.bold());
        QCOMPARE(h->font.pixelSize(), 30);
        QVERIFY(!r->font.bold());
    };
    check(QStringLiteral("12"), QStringLiteral("Well ID"), showId ? 830 : -1);
    check(QStringLiteral("Name 12"), QStringLiteral("Well Name"), nameX);
    check(QStringLiteral("note 12"), QStringLiteral("Comments"), commentsX);
}

void TestXPiperSitesPlot::thirtyRowsThenDots()
{
    FixtureSites sites;
    sites.options.showID = true;
    // The ids run from 100 to 130, so 129 is the thirtieth row and 130 the one left out. The red
    // value reaches 240 at most, within the range of a colour, and the symbols cycle through 0 to
    // 7.
    for (int i = 0; i < 31; ++i)
        sites.Add(QString::number(100 + i), QColor(i * 8, 0, 0), i % 8, 0, {Sample(i, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Station"));
    plot.SetSource(&sites);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); });
    const Drawn* first = FindText(drawn, QStringLiteral("100"));
    const Drawn* second = FindText(drawn, QStringLiteral("101"));
    QVERIFY(first && second);
    QVERIFY(FindText(drawn, QStringLiteral("129")));
    QVERIFY(!FindText(drawn, QStringLiteral("130")));
    QVERIFY(FindText(drawn, QStringLiteral("Station ID")));
    // Only showID is set above, so this header relies on the name column being on in a default
    // PiperOptions.
    QVERIFY(FindText(drawn, QStringLiteral("Station Name")));
    // The line height is measured from two neighbouring rows instead of being written down, as it
    // may vary with the font.
    const double lh = second->anchor.y() - first->anchor.y();
    QVERIFY(lh > 0);
    // The dots are the last three ellipses, 10 x 10, black, filled.
    const QVector<Drawn> ellipses = pipertest::OfKind(drawn, Drawn::Ellipse);
    QVERIFY(ellipses.size() >= 3);
    const int xs[3] = {800, 820, 840};
    for (int k = 0; k < 3; ++k) {
        // Some site symbols are ellipses too, so the dots are counted back from the end of the
        // recording: they must be drawn after every row.
        const Drawn& dot = ellipses[ellipses.size() - 3 + k];
        // Ellipses are recorded in diagram units, so the offset of 1100 and 1000 that text anchors
        // carry is absent. The first point is the position and the second the size.
        QCOMPARE(dot.points[0], QPointF(xs[k], 30 * lh - 940));
        QCOMPARE(dot.points[1], QPointF(10, 10));
        QCOMPARE(dot.brush.color(), QColor(Qt::black));
        QCOMPARE(dot.brush.style(), Qt::SolidPattern);
    }
}

void TestXPiperSitesPlot::highlightedOnlyWithoutHighlights()
{
    FixtureSites sites;
    sites.options.showID = true;
    sites.options.showHighlightedOnly = true;
    sites.Add("4", Qt::blue, 2, 0, {Sample(1, 100.09, 0, 0)});
    sites.Add("5", Qt::green, 2, 0, {Sample(2, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    // Not even a header may be drawn when the filter leaves no site.
    QCOMPARE(Texts(pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); })).size(), 0);
    // Changed in place without a new SetSource: the next DrawLegend must pick up the highlight by
    // itself.
    sites.sites[1].highlighted = 1;
    const QVector<Drawn> texts = Texts(pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); }));
    QVERIFY(FindText(texts, QStringLiteral("5")));
    QVERIFY(!FindText(texts, QStringLiteral("4")));
    QVERIFY(FindText(texts, QStringLiteral("Well ID")));
}

// In the second pass the filled symbols 2 and 4 get the highlight colour as their outline. The
// open symbols 3 and 5 consist of their outline alone and keep the site's colour, which would
// otherwise be lost.
void TestXPiperSitesPlot::secondPassOutline_data()
{
    QTest::addColumn<int>("symbol");
    QTest::addColumn<bool>("outlineColour");
    QTest::newRow("filled circle") << 2 << true;
    QTest::newRow("open circle") << 3 << false;
    QTest::newRow("filled square") << 4 << true;
    QTest::newRow("open square") << 5 << false;
}

void TestXPiperSitesPlot::secondPassOutline()
{
    QFETCH(int, symbol);
    QFETCH(bool, outlineColour);
    FixtureSites sites;
    sites.options.highlightPenWidth = 4;
    sites.options.highlightLineColor = QColor(1, 2, 3);
    sites.Add("10", Qt::red, symbol, 1, {Sample(1, 100.09, 0, 0)});
    sites.Add("9", Qt::blue, symbol, 0, {Sample(2, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawSamples(p); });
    // Pass 1: both sites, three points each, width 0; pass 2: site 10 again.
    QCOMPARE(drawn.size(), 9);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(drawn[i].pen.width(), 0);
        QCOMPARE(drawn[i].pen.color(), QColor(i < 3 ? Qt::red : Qt::blue));
    }
    for (int i = 6; i < 9; ++i) {
        // 2200 device pixels over 2200 units: the outline is 4 units.
        QCOMPARE(drawn[i].pen.width(), 4);
        QCOMPARE(drawn[i].pen.color(), outlineColour ? QColor(1, 2, 3) : QColor(Qt::red));
        // Site 10 was added first, so its first-pass symbols are at 0 to 2 and the repeats at 6 to
        // 8 must lie exactly on them.
        QCOMPARE(drawn[i].points, drawn[i - 6].points);
    }
}

void TestXPiperSitesPlot::readOutLines_data()
{
    QTest::addColumn<double>("caco3");
    QTest::addColumn<double>("co3");
    QTest::addColumn<double>("hco3");
    QTest::addColumn<QString>("alkalinity");
    QTest::newRow("reported alkalinity") << 100.09 << 0.0 << 0.0 << "Alkalinity = 100 (2)";
    QTest::newRow("carbonate species") << -1.0 << 30.005 << 61.01 << "Alkalinity = 30 + 61 (1 + 1)";
    QTest::newRow("no carbonate") << -1.0 << -1.0 << 61.01 << "Alkalinity = 0 + 61 (0 + 1)";
}

void TestXPiperSitesPlot::readOutLines()
{
    QFETCH(double, caco3);
    QFETCH(double, co3);
    QFETCH(double, hco3);
    QFETCH(QString, alkalinity);
    FixtureSites sites;
    const SampleResultForPiperDiagram s = Sample(501, caco3, co3, hco3);
    sites.Add("7", Qt::red, 2, 0, {s});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(s));
    // The shift by 1100 and 1000 turns diagram units into the recorder's pixels. The cut to whole
    // pixels moves the pointer by less than one pixel, which is harmless with a single sample
    // because the nearest one is taken.
    plot.SetPointer(QPoint(int(points.cation.x() + 1100), int(points.cation.y() + 1000)), true);
    const QVector<Drawn> texts = Texts(pipertest::Record([&](QPainter* p) { plot.DrawReadOut(p); }));
    QStringList lines;
    for (const Drawn& d : texts)
        lines << d.text;
    // Amounts are rounded to three significant digits: 35.45 shows as 35.5, 40.08 as 40.1 and
    // 22.99 as 23.
    QCOMPARE(lines, QStringList({"Well ID = 7", "Sample ID = 501", "Date = 10/03/2022", alkalinity, "S04 = 48 (1)",
                                 "Cl = 35.5 (1)", "Ca = 40.1 (2)", "Mg = 24.3 (2)", "Na = 23 (1)", "K = 39.1 (1)"}));
    // The pick is read after DrawReadOut, which looks for the sample nearest to the pointer.
    QCOMPARE(plot.PickedSiteId(), QStringLiteral("7"));
    // One line height apart, bold.
    const double lh = texts[1].anchor.y() - texts[0].anchor.y();
    QVERIFY(lh > 0);
    QCOMPARE(texts[9].anchor.y() - texts[0].anchor.y(), 9 * lh);
    QVERIFY(texts[0].font.bold());
}

void TestXPiperSitesPlot::readOutBox_data()
{
    QTest::addColumn<int>("region");
    QTest::newRow("cation: up and left") << 0;
    QTest::newRow("anion: up and right") << 1;
    QTest::newRow("diamond: down and right") << 2;
}

void TestXPiperSitesPlot::readOutBox()
{
    QFETCH(int, region);
    FixtureSites sites;
    const SampleResultForPiperDiagram s = Sample(3, 100.09, 0, 0);
    sites.Add("7", Qt::red, 2, 0, {s});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(s));
    const QPointF at = points.At(PiperDiagramPoints::Which(region));
    // Rounded to the nearest pixel, not cut, so that the pointer stays within half a pixel of the
    // wanted point on each axis. The region number is cast to Which, so the data rows must follow
    // that enum's order.
    plot.SetPointer(QPoint(int(std::lround(at.x() + 1100)), int(std::lround(at.y() + 1000))), true);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawReadOut(p); });
    // The box is the one path with many elements; its corners bound it.
    const Drawn* box = nullptr;
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Polygon && d.points.size() > 8)
            box = &d;
    QVERIFY(box);
    // The bounds start inside out, so the first corner replaces all four of them.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const QPointF& p : box->points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QCOMPARE(box->brush.color(), QColor(Qt::white));
    // Taken from default options, which match the fixture's because this test changes none of
    // them.
    const double size = PiperSymbolSize(PiperOptions().symbolSize);
    const double tolerance = 0.5;
    // The corner of the box nearest to the sample lies one symbol size away from it on both axes.
    // As y grows downwards, a bottom edge at y - size puts the box above the point, and a top edge
    // at y + size puts it below.
    switch (region) {
    case 0:
        QVERIFY(std::fabs(right - (at.x() - size)) < tolerance);
        QVERIFY(std::fabs(bottom - (at.y() - size)) < tolerance);
        break;
    case 1:
        QVERIFY(std::fabs(left - (at.x() + size)) < tolerance);
        QVERIFY(std::fabs(bottom - (at.y() - size)) < tolerance);
        break;
    default:
        QVERIFY(std::fabs(left - (at.x() + size)) < tolerance);
        QVERIFY(std::fabs(top - (at.y() + size)) < tolerance);
        break;
    }
    // Ten lines and five in between: height 10 x lh + 10.
    const QVector<Drawn> texts = Texts(drawn);
    QCOMPARE(texts.size(), 10);
    const double lh = texts[1].anchor.y() - texts[0].anchor.y();
    QVERIFY(std::fabs((bottom - top) - (10 * lh + 10)) < tolerance);
    // The blue marks on the three points, diameter S.
    const QVector<Drawn> marks = pipertest::OfKind(drawn, Drawn::Ellipse);
    QCOMPARE(marks.size(), 3);
    QCOMPARE(marks[0].pen.color(), QColor(Qt::blue));
    QCOMPARE(marks[0].points[1], QPointF(size, size));
}

void TestXPiperSitesPlot::tiesGoToTheFirstMet()
{
    FixtureSites sites;
    // "10" comes before "9" in key order; both have the same sample.
    sites.Add("10", Qt::red, 2, 0, {Sample(1, 100.09, 0, 0)});
    // This site is highlighted and added second, so the expected pick of site 10 also shows that a
    // highlight gives no precedence in a tie.
    sites.Add("9", Qt::blue, 2, 1, {Sample(2, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    // Far from every point: there is no distance limit.
    plot.SetPointer(QPoint(5, 5), true);
    const QVector<Drawn> texts = Texts(pipertest::Record([&](QPainter* p) { plot.DrawReadOut(p); }));
    QVERIFY(!texts.isEmpty());
    QCOMPARE(plot.PickedSiteId(), QStringLiteral("10"));
    QCOMPARE(texts[0].text, QStringLiteral("Well ID = 10"));
    QCOMPARE(texts[1].text, QStringLiteral("Sample ID = 1"));
}

void TestXPiperSitesPlot::imageSize()
{
    FixtureSites sites;
    sites.Add("10", Qt::red, 2, 0, {Sample(1, 100.09, 0, 0)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    plot.resize(600, 400);
    plot.SetPointer(QPoint(300, 200), true);
    const QImage wide = plot.GetImage();
    // The shorter side is scaled to 2000 and the longer one follows: 600 x 400 grows by 5 to 3000
    // x 2000. For 300 x 500 the factor is 2000 / 300, and 500 becomes 3333.3, cut to 3333.
    QCOMPARE(wide.size(), QSize(3000, 2000));
    plot.resize(300, 500);
    QCOMPARE(plot.GetImage().size(), QSize(2000, 3333));
    QVERIFY(wide.save(qmxtest::TestOutputDir() + QStringLiteral("/xpipersitesplot_image.png")));
}

void TestXPiperSitesPlot::releaseEmitsOnce()
{
    FixtureSites sites;
    const SampleResultForPiperDiagram s = Sample(1, 100.09, 0, 0);
    sites.Add("10", Qt::red, 2, 0, {s});
    // Its cations equal those of site 10, so both share the cation point clicked below, and the
    // tie must go to site 10 as the first met.
    sites.Add("22", Qt::blue, 4, 0, {Sample(2, -1, 30.005, 61.01)});
    XPiperSitesPlot plot(nullptr, QStringLiteral("Well"));
    plot.SetSource(&sites);
    // The 2200 diagram units over 440 pixels give the 5 units a pixel used for the click position.
    plot.resize(440, 440);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    // Connected before the press, so that a signal sent too early, on the press, would be counted
    // as well.
    QSignalSpy released(&plot, &XPiperSitesPlot::MouseReleased);
    // Site 10's cation point, in widget pixels (5 units a pixel).
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(s));
    const QPoint at(int((points.cation.x() + 1100) / 5), int((points.cation.y() + 1000) / 5));
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, at);
    // The button counts as held from the press to the release, and nothing may be emitted in
    // between.
    QVERIFY(plot.ButtonHeld());
    QCOMPARE(released.count(), 0);
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(0).toString(), QStringLiteral("10"));
    QVERIFY(!plot.ButtonHeld());
}

QMX_TEST_MAIN(TestXPiperSitesPlot)
#include "tst_xpipersitesplot.moc"
