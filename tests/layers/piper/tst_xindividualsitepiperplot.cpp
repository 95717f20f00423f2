// The Piper layer's single-site plot on a fixture layer, recorded through a
// paint device: the title by the site's type (a site the layer lacks counts
// as a well and is not added to it), and the legend from the layer's symbol
// map in the map layer's columns, its "SampleID", "Date", "Comments"
// headers bold at pixel size 30, a missing entry made with the defaults.
#include "charts/piperoptions.h"
#include "charts/xcolorpicker.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/xindividualsitepiperplot.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "piperrecorder.h"
#include "piperstifffixture.h"
#include "qmxtest.h"
#include "service/dbpiperdiagramdata.h"
#include "tree/qint32item.h"

#include <QTableWidget>

#include <memory>

using pipertest::Drawn;

namespace {

// The samples differ in their id alone, so in a recording only the legend's id text tells them
// apart. The time is stored in milliseconds, hence the factor 1000, and 5 April 2021 appears in
// the legend as "04/05/2021".
SampleResultForPiperDiagram Sample(int id)
{
    SampleResultForPiperDiagram s;
    s.SampleID = id;
    s.SampleDateTime = XUtility::DateTimeToSeconds(QDateTime(QDate(2021, 4, 5), QTime(8, 0))) * 1000.0;
    s.CACO3 = 100.09;
    s.SO4 = 48;
    s.Cl = 35.45;
    s.Ca = 40.08;
    s.Mg = 24.31;
    s.Na = 22.99;
    s.K = 39.1;
    return s;
}

// Compares the whole text and returns the first match, or null if there is none, so callers check
// it before use. The pointer refers into the given vector and must not outlive it.
const Drawn* FindText(const QVector<Drawn>& drawn, const QString& text)
{
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Text && d.text == text)
            return &d;
    return nullptr;
}

} // namespace

// Needs no data service: the plot is fed by a layer item and, for the legend, by samples and a
// control table made in the test. What it paints is recorded and compared as text, position and
// font.
class TestXIndividualSitePiperPlot : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleByType_data();
    void titleByType();
    void legendFromTheLayerSymbols();

private:
    std::unique_ptr<qmxtest::ChemistryState> m_state;
    std::unique_ptr<XPiperItem> m_item;
};

void TestXIndividualSitePiperPlot::init()
{
    m_state = std::make_unique<qmxtest::ChemistryState>();
    auto* piper = new ZPiper;
    for (int type : {0, 1, 2}) {
        PiperSite site;
        // Yields "W40", "S41" and "S42" for the types 0, 1 and 2. The last has a station's letter
        // but another type, which shows whether the title goes by the type or by the letter.
        site.siteId = QStringLiteral("%1%2").arg(type == 0 ? "W" : "S").arg(40 + type);
        site.siteType = type;
        piper->sites.insert(site.siteId, site);
    }
    m_item = std::make_unique<XPiperItem>(nullptr, piper);
}

void TestXIndividualSitePiperPlot::cleanup()
{
    // The item goes first, while the chemistry state it was made under still exists.
    m_item.reset();
    m_state.reset();
}

void TestXIndividualSitePiperPlot::titleByType_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("title"); // empty: none
    QTest::newRow("well") << "W40" << "Well ID = 40";
    QTest::newRow("station") << "S41" << "Station ID = 41";
    QTest::newRow("another type") << "S42" << "";
    // Here the letter says station, but a site without a record counts as type 0, so the title
    // names a well.
    QTest::newRow("not in the layer") << "S77" << "Well ID = 77";
}

void TestXIndividualSitePiperPlot::titleByType()
{
    QFETCH(QString, site);
    QFETCH(QString, title);
    XIndividualSitePiperPlot plot(nullptr, m_item.get(), nullptr);
    plot.SetSiteId(site);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawFrame(p); });
    // Each recorded text that begins like a title must be the expected one. Where no title is
    // expected, the empty string makes any such text fail.
    for (const QString& word : {QStringLiteral("Well ID = "), QStringLiteral("Station ID = ")})
        for (const Drawn& d : drawn)
            if (d.kind == Drawn::Text && d.text.startsWith(word))
                QCOMPARE(d.text, title);
    // The loop above also passes when nothing was drawn, so an expected title has to be looked up
    // by itself.
    if (!title.isEmpty()) {
        const Drawn* t = FindText(drawn, title);
        QVERIFY(t);
        // The recording has the diagram's origin moved by 1100 and 1000, so the title at (-1050,
        // -920) is found at (50, 80).
        QCOMPARE(t->anchor, QPointF(-1050 + 1100, -920 + 1000));
        QVERIFY(t->font.bold());
        QCOMPARE(t->font.pixelSize(), 45);
    }
    // Looking up "S77" must not add it to the map, as an index access on a Qt map would.
    QCOMPARE(m_item->PiperData()->sites.size(), 3);
}

// Draws the legend for two samples of which only the first has a symbol entry. It checks the texts
// and columns, and that drawing made the entry of the second.
void TestXIndividualSitePiperPlot::legendFromTheLayerSymbols()
{
    ZPiper* piper = m_item->PiperData();
    piper->singleSiteOptions.showID = true;
    piper->singleSiteOptions.showSampleDate = true;
    piper->singleSiteOptions.showComments = true;
    PiperSymbol known;
    known.comments = QStringLiteral("first");
    piper->symbols.insert(QStringLiteral("101"), known);
    DBPiperDiagramData data(40, 0);
    // The data, the model and the table are declared before the plot, which gets pointers to the
    // latter two, so the plot is destroyed first.
    data.Samples = {Sample(101), Sample(102)};
    GWPiperModel model;
    model.Populate(&data);
    // One row per sample, in the same order. Only columns 0 to 3 are filled, so the id, date and
    // comments found in the legend cannot come from this table.
    QTableWidget table(2, 7);
    for (int r = 0; r < 2; ++r) {
        table.setItem(r, 0, new QInt32Item(1, QString()));
        table.setItem(r, 1, new QInt32Item(0, QString()));
        table.setCellWidget(r, 2, new XColorPicker(&table, r, 2));
        table.setItem(r, 3, new QTableWidgetItem(QStringLiteral("2")));
    }
    XIndividualSitePiperPlot plot(nullptr, m_item.get(), nullptr);
    plot.SetSiteId(QStringLiteral("W40"));
    plot.SetModel(&model);
    plot.SetControlTable(&table);
    const QVector<Drawn> drawn = pipertest::Record([&](QPainter* p) { plot.DrawLegend(p); });
    // The x values are diagram coordinates, and 1100 is added below, so the column at 830 is
    // expected at 1930. The date occurs for both samples, and FindText() takes the first.
    const struct
    {
        const char* text;
        int x;
        bool header;
    } expected[] = {{"101", 830, false},  {"04/05/2021", 1000, false}, {"first", 1200, false},
                    {"SampleID", 830, true}, {"Date", 1000, true},        {"Comments", 1200, true}};
    for (const auto& e : expected) {
        const Drawn* d = FindText(drawn, QString::fromLatin1(e.text));
        QVERIFY2(d, e.text);
        QCOMPARE(d->anchor.x(), double(e.x + 1100));
        QCOMPARE(d->font.bold(), e.header);
        if (e.header) {
            QCOMPARE(d->anchor.y(), double(-960 + 1000));
            QCOMPARE(d->font.pixelSize(), 30);
        }
    }
    // Sample 102 had no entry: it got one with the defaults and is listed.
    QVERIFY(piper->symbols.contains(QStringLiteral("102")));
    QCOMPARE(piper->symbols.value(QStringLiteral("102")).on, 1);
    QVERIFY(FindText(drawn, QStringLiteral("102")));
}

QMX_TEST_MAIN(TestXIndividualSitePiperPlot)
#include "tst_xindividualsitepiperplot.moc"
