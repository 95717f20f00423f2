// The Piper layer's multi-site plot on a fixture layer, recorded through a
// paint device that writes down every primitive: the sites in id-text order
// (S10, S2, W1), the legend's columns at 830, 1000 and 1200 with their
// moves and its bold point-size-25 headers, the read-out's first line by
// the site's type, and the image with the short side 2000.
#include "charts/piperoptions.h"
#include "data/xutility.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/xpiperdialogframe.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/zpiper.h"
#include "piperrecorder.h"
#include "piperstifffixture.h"
#include "qmxtest.h"
#include "service/dbpiperdiagramdata.h"

#include <map>
#include <memory>

using pipertest::Drawn;

namespace {

// Builds one sample that differs between calls only in its id. The result of DateTimeToSeconds is
// multiplied by 1000 before it goes into SampleDateTime.
SampleResultForPiperDiagram Sample(int id)
{
    SampleResultForPiperDiagram s;
    s.SampleID = id;
    s.SampleDateTime = XUtility::DateTimeToSeconds(QDateTime(QDate(2022, 10, 3), QTime(9, 15))) * 1000.0;
    s.CACO3 = 100.09;
    s.SO4 = 48;
    s.Cl = 35.45;
    s.Ca = 40.08;
    s.Mg = 24.31;
    s.Na = 22.99;
    s.K = 39.1;
    return s;
}

// The samples a dialog holding the plot has fetched.
class FixtureDialog : public XPiperDialogFrame
{
public:
    // The dialog has no parent and is never shown. It exists only to give the plot a place to look
    // up samples.
    FixtureDialog() : XPiperDialogFrame(nullptr, Qt::Window, Frame()) {}
    std::map<QString, std::unique_ptr<DBPiperDiagramData>> samples;
    // Gives null for a site without stored samples. The map keeps ownership, so the pointer is
    // good only while the entry stays in samples.
    const DBPiperDiagramData* KeptPiperData(const QString& id) const override
    {
        auto it = samples.find(id);
        return it == samples.end() ? nullptr : it->second.get();
    }

protected:
    // A null image is enough, because no test here asks the dialog for its picture.
    QImage PlotImage() override { return QImage(); }
};

// The name and the comment are built from the id, so each legend cell has a text of its own:
// Site("S10", 1) yields "S10", "Name S10" and "note S10". The site is also marked selected, so a
// test that wants it left out has to clear another flag.
PiperSite Site(const QString& id, int type)
{
    PiperSite site;
    site.siteId = id;
    site.siteName = QStringLiteral("Name ") + id;
    site.piperComments = QStringLiteral("note ") + id;
    site.siteType = type;
    site.selected = true;
    return site;
}

// Returns the first text that matches exactly, or null. The pointer leads into the caller's
// vector, which must outlive it and must not be changed in the meantime.
const Drawn* FindText(const QVector<Drawn>& drawn, const QString& text)
{
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Text && d.text == text)
            return &d;
    return nullptr;
}

} // namespace

// QtTest runs init and cleanup around each data row, so a test may change the options or the sites
// through m_piper without affecting the next one.
class TestXPiperPlot : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void legendColumns_data();
    void legendColumns();
    void sitesInIdTextOrder();
    void readOutFirstLine_data();
    void readOutFirstLine();
    void imageSize();

private:
    std::unique_ptr<qmxtest::ChemistryState> m_state;
    std::unique_ptr<XPiperItem> m_item;
    // Not owned: it is read back from m_item and is valid only from init to cleanup.
    ZPiper* m_piper = nullptr;
};

void TestXPiperPlot::init()
{
    // The chemistry state is set up before the item and is released after it in cleanup.
    m_state = std::make_unique<qmxtest::ChemistryState>();
    auto* piper = new ZPiper;
    // The sites go in as W1, S2, S10, the reverse of the expected legend order, so rows drawn in
    // order of insertion would fail the order test.
    for (const PiperSite& site : {Site("W1", 0), Site("S2", 1), Site("S10", 1)})
        piper->sites.insert(site.siteId, site);
    m_item = std::make_unique<XPiperItem>(nullptr, piper);
    m_piper = m_item->PiperData();
}

void TestXPiperPlot::cleanup()
{
    m_item.reset();
    m_state.reset();
}

// The shown columns fill the places 830, 1000 and 1200 from the left, so a hidden column moves the
// later ones up. With the id off, the name takes 830 and the comments take 1000; with the comments
// alone, they take 830.
void TestXPiperPlot::legendColumns_data()
{
    QTest::addColumn<bool>("showId");
    QTest::addColumn<bool>("showName");
    QTest::addColumn<bool>("showComments");
    QTest::addColumn<int>("nameX");     // -1: not drawn
    QTest::addColumn<int>("commentsX"); // -1: not drawn
    QTest::newRow("all three") << true << true << true << 1000 << 1200;
    QTest::newRow("id and comments") << true << false << true << -1 << 1000;
    QTest::newRow("name and comments") << false << true << true << 830 << 1000;
    QTest::newRow("comments alone") << false << false << true << -1 << 830;
    QTest::newRow("id and name") << true << true << false << 1000 << -1;
}

void TestXPiperPlot::legendColumns()
{
    QFETCH(bool, showId);
    QFETCH(bool, showName);
    QFETCH(bool, showComments);
    QFETCH(int, nameX);
    QFETCH(int, commentsX);
    m_piper->multiSiteOptions.showID = showId;
    // The option that switches the site name column is showSampleDate, so the name's expected
    // place depends on this flag.
    m_piper->multiSiteOptions.showSampleDate = showName;
    m_piper->multiSiteOptions.showComments = showComments;
    XPiperPlot plot(nullptr, m_item.get());
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); });

    // Anchors are device units: diagram units + (1100, 1000); S10 is row 0.
    auto check = [&](const QString& row, const QString& header, int x) {
        // Looks up one column's cell and header by text. A failed check leaves only this lambda,
        // so the other columns are still checked.
        const Drawn* r = FindText(drawn, row);
        const Drawn* h = FindText(drawn, header);
        // A hidden column must lose both its cell and its header; a header left behind on its own
        // would fail here.
        if (x < 0) {
            QVERIFY2(!r && !h, qPrintable(row));
            return;
        }
        QVERIFY2(r && h, qPrintable(row));
        // For the id column this is (1930, 84): 830 + 1100 across and -927 + 11 + 1000 down. The
        // header above it lies at y = 40.
        QCOMPARE(r->anchor, QPointF(x + 1100, -927 + 11 + 1000));
        QCOMPARE(h->anchor, QPointF(x + 1100, -960 + 1000));
        QVERIFY(h->font.bold());
        QCOMPARE(h->font.pointSize(), 25);
        QVERIFY(!r->font.bold());
    };
    check(QStringLiteral("S10"), QStringLiteral("Site ID"), showId ? 830 : -1);
    check(QStringLiteral("Name S10"), QStringLiteral("Site Name"), nameX);
    check(QStringLiteral("note S10"), QStringLiteral("Comments"), commentsX);
}

// Ids compare as text, not as numbers: S10 comes before S2 because '1' sorts before '2'. With only
// the id column on, the legend's texts are the header and one id for each row.
void TestXPiperPlot::sitesInIdTextOrder()
{
    m_piper->multiSiteOptions.showID = true;
    m_piper->multiSiteOptions.showSampleDate = false;
    m_piper->multiSiteOptions.showComments = false;
    // A site switched off, or not shown, is no row.
    PiperSite off = Site("S3", 1);
    // S3 and W0 each fail by a single flag, piperOn or shown, and stay selected, so either flag
    // alone must be enough to drop the row.
    off.piperOn = false;
    PiperSite hidden = Site("W0", 0);
    hidden.shown = false;
    m_piper->sites.insert(off.siteId, off);
    m_piper->sites.insert(hidden.siteId, hidden);
    XPiperPlot plot(nullptr, m_item.get());
    const QVector<Drawn> texts =
        pipertest::OfKind(pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); }), Drawn::Text);
    // The texts are gathered in the order they were painted.
    QStringList rows;
    for (const Drawn& d : texts)
        if (d.text != QLatin1String("Site ID"))
            rows << d.text;
    QCOMPARE(rows, QStringList({"S10", "S2", "W1"}));
    const Drawn* first = FindText(texts, QStringLiteral("S10"));
    const Drawn* last = FindText(texts, QStringLiteral("W1"));
    // Painting order alone does not prove the layout, so the first row must also lie above the
    // last; y grows downwards.
    QVERIFY(first->anchor.y() < last->anchor.y());
}

// The id in the line comes without its letter. The site is S12 in each row, so "Well ID" for type
// 0 shows that the wording follows the site type and not the prefix.
void TestXPiperPlot::readOutFirstLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("well") << 0 << "Well ID = 12";
    QTest::newRow("station") << 1 << "Station ID = 12";
    QTest::newRow("another type") << 2 << "";
}

void TestXPiperPlot::readOutFirstLine()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    m_piper->sites.clear();
    m_piper->sites.insert(QStringLiteral("S12"), Site("S12", type));
    FixtureDialog dialog;
    auto data = std::make_unique<DBPiperDiagramData>(12, 1);
    data->Samples = {Sample(501)};
    // The points are worked out before the data is moved into the dialog, since data is null after
    // the move.
    const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(data->Samples[0]));
    dialog.samples[QStringLiteral("S12")] = std::move(data);
    auto* plot = new XPiperPlot(&dialog, m_item.get());
    // At 2200 by 2200 pixels one pixel equals one diagram unit, so adding (1100, 1000) is all it
    // takes to turn a diagram point into a widget position.
    plot->resize(2200, 2200);
    // The pointer on the sample's cation point.
    plot->SetPointer(QPoint(int(points.cation.x() + 1100), int(points.cation.y() + 1000)), true);
    const QVector<Drawn> texts =
        pipertest::OfKind(pipertest::Record([&](QPainter* p) { plot->DrawPickReadout(p); }), Drawn::Text);
    // The picked id is read after the read-out has been drawn with the pointer in place.
    QCOMPARE(plot->PickedSiteId(), QStringLiteral("S12"));
    QStringList lines;
    for (const Drawn& d : texts)
        lines << d.text;
    QVERIFY(lines.size() >= 2);
    // The sample line serves as the landmark: the site line is whatever text was drawn directly
    // before it.
    const int sample = lines.indexOf(QStringLiteral("Sample ID = 501"));
    QVERIFY(sample >= 0);
    // An empty first line draws nothing, or an empty text.
    if (line.isEmpty())
        QVERIFY(sample == 0 || lines.at(sample - 1).isEmpty());
    else
        QCOMPARE(lines.at(sample - 1), line);
}

void TestXPiperPlot::imageSize()
{
    XPiperPlot plot(nullptr, m_item.get());
    plot.resize(300, 500);
    // The short side, 300, becomes 2000, and the long side grows by the same factor: 500 * 2000 /
    // 300 = 3333.3, cut to 3333.
    QCOMPARE(plot.GrabImage().size(), QSize(2000, 3333));
    plot.resize(600, 400);
    const QImage wide = plot.GrabImage();
    // Here the height is the short side: 400 becomes 2000, a factor of 5, so 600 becomes 3000.
    QCOMPARE(wide.size(), QSize(3000, 2000));
    QVERIFY(wide.save(qmxtest::TestOutputDir() + QStringLiteral("/xpiperplot_image.png")));
}

QMX_TEST_MAIN(TestXPiperPlot)
#include "tst_xpiperplot.moc"
