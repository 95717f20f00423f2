// The Portal's sample-result viewer under Xvfb: its form, the lists and
// curves of cached sites at once and without progress, a characteristic of
// the picked site alone, the unit list after a change keeping the
// remembered unit, one load per burst of row changes, picks of caller 0,
// sorting twice, the "On" box, the axis rules, Escape while a reply hangs,
// a failing site asked once per run, and the workbook read back by openpyxl
// and xlrd after results were read from the Portal's stand-in in this
// process.
#include "charts/chartoptions.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/wqp/nwqmc_proxymodel.h"
#include "layers/wqp/nwqmc_timeseriesretriever.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xnwqmc_plot.h"
#include "layers/wqp/xnwqmcsitefolder.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xnwqmcviewerdialog.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "portalstandin.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "qmxtreetest.h"
#include "qmxwebfixture.h"
#include "tree/xobjectlist.h"

#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <vtkRenderWindow.h>

#include <memory>

namespace {

using qmxtest::CanvasApplication;
using qmxtest::RecordingTreeState;

// Upper limit in milliseconds. The waits return as soon as their signal or condition comes, so a
// passing test does not pay for the large value.
const int kWait = 30000;

// The layer's state: code lists of two types, the files opened.
class PortalState : public XWQPState
{
public:
    // The inherited lookup pointer is aimed at this object's own m_lookup, so whatever reads it
    // needs this state to be alive; cleanup() therefore drops the list before the state.
    PortalState() : m_lookup(nullptr, false)
    {
        // AddCollection() gives its sites the types "Stream" and "Well" from this list and looks
        // them up again with SiteTypeIndex(), so the spelling has to agree.
        m_lookup.siteTypeCodes = QStringList{QStringLiteral("Stream"), QStringLiteral("Well"),
                                             QStringLiteral("All others")};
        m_lookup.BuildSiteTypeColors();
        lookup = &m_lookup;
        // Install() hands back the state that was active before; the destructor puts it back, so
        // states have to be destroyed in the reverse order of their creation.
        m_previous = XWQPState::Install(this);
    }
    ~PortalState() override { XWQPState::Install(m_previous); }
    // Records the address and starts no program. Returning true reports success to the caller, and
    // workbook() then compares the recorded address with the file it expects.
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
    NWQMCLookup m_lookup;

private:
    XWQPState* m_previous = nullptr;
};

// Without a time the result is midnight. The value is on the scale of the chart's time axis, which
// the tests compare directly with Seconds(kFrom) and Seconds(kTo).
double Seconds(const QDate& date, const QTime& time = QTime(0, 0))
{
    return XUtility::DateAndTimeToSeconds(date, time);
}

// Builds one record whose seconds agree with its date and time; Cache() sorts by that field. The
// laboratory name "Lab" is what workbook() looks for in column 5 of a site's sheet.
NWQMCTimeSeriesRecord Result(const QDate& date, const QTime& time, double value, const QString& name,
                             const QString& unit)
{
    NWQMCTimeSeriesRecord r;
    r.sampleDate = date;
    r.sampleTime = time;
    r.seconds = Seconds(date, time);
    r.value = value;
    r.characteristicName = name;
    r.unitCode = unit;
    r.laboratoryName = QStringLiteral("Lab");
    return r;
}

// The period every test sees: 2000 to 2010 unless a test moves its end.
const QDate kFrom(2000, 1, 1);
const QDate kTo(2010, 1, 1);
// Read by the context provider at the time of each call, so a test can move the period's end while
// a viewer is open. A test that changes it has to set it back, since init() does not.
QDate g_periodEnd = kTo;

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function and each
// of its data rows, so no collection or viewer carries over. A slot ending in _data supplies the
// rows of the slot with the same stem. The canvas and the chart context are shared by the whole
// run.
class TestXNWQMCViewerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void builtWithCachedSites();
    void pickedSiteCharacteristic();
    void unitListFollowsTheCharacteristic();
    void oneLoadPerBurst();
    void callerZeroIgnored();
    void sortedTwice();
    void onOffAndSymbols();
    void clicksOnTheChart();
    void flyWithoutASite_data();
    void flyWithoutASite();
    void periodChanged();
    void rescaleAxes_data();
    void rescaleAxes();
    void settingsKept();
    void escapeDuringDownload();
    void failingSiteAskedOncePerRun();
    void stalledSiteKeepsItsRow();
    void workbook_data();
    void workbook();
    void nothingToExport();

private:
    // A collection of the stand-in's first n sites (the first `selected`
    // of them selected), named "Collection #0".
    XNWQMCSiteItem* AddCollection(int n, int selected);
    QString Id(int i) const { return m_portal->Sites().at(i).siteId; }
    // Results of the site: per (name, unit) the values, a year apart from
    // 2001-06-01 12:00.
    void Cache(const QString& id, const QList<std::tuple<QString, QString, QList<double>>>& results);
    // Null when no viewer came up or its window was not exposed in time; callers check it before
    // use.
    XNWQMCViewerDialog* Open(XNWQMCSiteItem* item);
    QStringList ResultRequests() const;

    std::unique_ptr<XCanvas3D> m_canvas;
    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<PortalStandIn> m_portal;
    std::unique_ptr<PortalState> m_state;
    std::unique_ptr<RecordingTreeState> m_tree;
    std::unique_ptr<XObjectList> m_list;
    // Belongs to m_list and is looked up again by each init(); cleanup() clears it once the list
    // is gone.
    XNWQMCSiteFolder* m_folder = nullptr;
    // The collection last made by AddCollection(). Cache() writes into it, so AddCollection() has
    // to come first.
    XNWQMCSiteItem* m_item = nullptr;
    XChartContext::Provider m_previousContext;
};

void TestXNWQMCViewerDialog::initTestCase()
{
    // Both registrations come before init() builds the first object list and asks it for the site
    // folder.
    XNWQMCSiteFolder::Register();
    XNWQMCViewerDialog::Register();
    m_canvas = std::make_unique<XCanvas3D>();
    m_canvas->resize(640, 480);
    m_canvas->show();
    // The first render needs a window that is really on screen, and the view scale is updated
    // after that render.
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas.get(), 30000));
    m_canvas->GetRenderWindow()->Render();
    XMapState::Get()->UpdateViewScale();
    // The context takes the period in milliseconds while Seconds() gives seconds, hence the factor
    // 1000. The former provider is kept for cleanupTestCase().
    m_previousContext = XChartContext::SetProvider([] {
        XChartContext context;
        context.currentTimePeriod = [](double* start, double* end) {
            *start = Seconds(kFrom) * 1000.0;
            *end = Seconds(g_periodEnd) * 1000.0;
            return true;
        };
        return context;
    });
}

void TestXNWQMCViewerDialog::init()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    // A server that does not listen fails the test here, before a download could run into a
    // time-out.
    QVERIFY(m_web->Listening());
    m_portal = std::make_unique<PortalStandIn>(m_web->Server(), 20);
    qmxtest::SetPortalAddress(m_web->Address());
    XSettings::SetValue(QStringLiteral("WQP/Timeout"), 20000);
    m_state = std::make_unique<PortalState>();
    m_tree = std::make_unique<RecordingTreeState>();
    m_list = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XNWQMCSiteFolder*>(m_list->Folder(XObjectList::NWQMCSiteFolderRow));
    QVERIFY(m_folder);
    m_folder->CheckWithAncestors(true);
    // The settings file starts empty, so the geometry keys settingsKept() searches for can come
    // from its own viewer alone.
    QSettings(XSettings::FilePath(), QSettings::IniFormat).clear();
}

// Takes down in the reverse order of init(): the list with its items goes first, while the tree
// state, the lookup and the server they may still use exist.
void TestXNWQMCViewerDialog::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_item = nullptr;
    m_list.reset();
    m_folder = nullptr;
    m_tree.reset();
    m_state.reset();
    m_portal.reset();
    m_web.reset();
    // The map state outlives the test, so a pick left in it would point at an item that is gone
    // and would show up as the picked site of the next test.
    XMapState::Get()->pickedOwner = nullptr;
    XMapState::Get()->pickedFeatureID.clear();
}

void TestXNWQMCViewerDialog::cleanupTestCase()
{
    XChartContext::SetProvider(m_previousContext);
    m_canvas.reset();
}

XNWQMCSiteItem* TestXNWQMCViewerDialog::AddCollection(int n, int selected)
{
    auto* data = new ZNWQMCData;
    for (int i = 0; i < n; ++i) {
        const PortalStandIn::Site& s = m_portal->Sites().at(i);
        NWQMCSite site;
        site.siteId = s.siteId;
        site.siteName = QStringLiteral("Site %1").arg(i);
        // Even indices are wells and odd ones streams, so two or more sites bring both types.
        site.siteType = i % 2 ? QStringLiteral("Stream") : QStringLiteral("Well");
        site.organizationId = s.organizationId;
        site.organizationName = s.organizationName;
        site.latitude = s.latitude;
        site.longitude = s.longitude;
        // Fills mapX and mapY, which the home position copies just below, so this has to come
        // first.
        XUtility::GeodeticToMap(site.latitude, site.longitude, QStringLiteral("WGE"), site.mapX, site.mapY,
                                QStringLiteral("WGE"));
        site.homeX = site.mapX;
        site.homeY = site.mapY;
        site.selected = i < selected;
        // The symbol number 2 is drawn as the rectangle that builtWithCachedSites() checks;
        // onOffAndSymbols() changes it to 1, an ellipse.
        site.symbol = 2;
        data->sites.insert(site.siteId, site);
        const int type = m_state->m_lookup.SiteTypeIndex(site.siteType);
        // Each type is entered once however many sites share it: four sites give two entries.
        if (!data->presentSiteTypes.contains(type))
            data->presentSiteTypes << type;
    }
    m_item = new XNWQMCSiteItem(m_folder, data, QStringLiteral("Collection"));
    return m_item;
}

// The year runs on through all pairs and does not restart: three pH values and two nitrate values
// give pH in 2001 to 2003 and nitrate in 2004 and 2005. A pair without values adds no record, yet
// the site still gets an entry in the cache. A second call for the same site replaces its series.
void TestXNWQMCViewerDialog::Cache(const QString& id, const QList<std::tuple<QString, QString, QList<double>>>& results)
{
    auto series = QSharedPointer<NWQMCTimeSeries>::create();
    series->siteId = id;
    int year = 0;
    for (const auto& r : results)
        for (double v : std::get<2>(r))
            series->records << Result(QDate(2001 + year++, 6, 1), QTime(12, 0), v, std::get<0>(r), std::get<1>(r));
    // Puts the records in order of time, whatever order the pairs were given in.
    std::sort(series->records.begin(), series->records.end(),
              [](const NWQMCTimeSeriesRecord& a, const NWQMCTimeSeriesRecord& b) { return a.seconds < b.seconds; });
    m_item->SiteData()->resultCache.insert(id, series);
}

XNWQMCViewerDialog* TestXNWQMCViewerDialog::Open(XNWQMCSiteItem* item)
{
    item->DisplayData();
    auto* viewer = qobject_cast<XNWQMCViewerDialog*>(item->Viewer());
    if (viewer && !QTest::qWaitForWindowExposed(viewer))
        return nullptr;
    return viewer;
}

// Keeps the requests for results and leaves out others the server has seen. The record grows
// through the test until ClearRequests(), so a test that counts a second run clears it or expects
// the sum.
QStringList TestXNWQMCViewerDialog::ResultRequests() const
{
    QStringList out;
    for (const QString& r : m_web->Requests())
        if (r.startsWith(QLatin1String("/data/Result/search")))
            out << r;
    return out;
}

// All selected sites cached: the lists and curves at once, no progress, no
// request; the form as built.
void TestXNWQMCViewerDialog::builtWithCachedSites()
{
    // Sites 0 and 1 are selected and cached; site 2 is neither, and must not add a row or cause a
    // request.
    XNWQMCSiteItem* item = AddCollection(3, 2);
    Cache(Id(0), {{"pH", "std units", {7, 7.5, 8}}, {"nitrate", "mg/l", {1, 2}}, {"Nitrate", "mg/L", {3}}});
    Cache(Id(1), {{"pH", "std units", {6.5, 7}}, {"Zinc", "ug/l", {4}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(!item->SiteData()->resultRetriever->progressDialog->isVisible());
    QVERIFY(ResultRequests().isEmpty());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Water Parameter Time Series [Collection #0]"));
    QCOMPARE(viewer->size(), QSize(652, 590));
    QCOMPARE(viewer->labelAnalyte->text(), QStringLiteral("Characteristic Name:"));
    QCOMPARE(viewer->label->text(), QStringLiteral("Unit:"));
    QCOMPARE(viewer->cbProperty->maxVisibleItems(), 40);
    QCOMPARE(viewer->cbProperty->maximumSize(), QSize(600, 30));
    QStringList names;
    for (int i = 0; i < viewer->cbProperty->count(); ++i)
        names << viewer->cbProperty->itemText(i);
    // Sorted ignoring case, told apart by case.
    QCOMPARE(names.size(), 4);
    // The two spellings of nitrate are equal when case is ignored, so their order is left open:
    // they take the first two places, and the check of the order starts at the third.
    QCOMPARE(names.mid(2), (QStringList{"pH", "Zinc"}));
    QVERIFY(names.contains("nitrate") && names.contains("Nitrate"));
    QCOMPARE(viewer->cbProperty->currentText(), names.first());
    // Both sites' rows, the one curve of the site with results of the pair.
    QCOMPARE(viewer->pControlTable->rowCount(), 2);
    QCOMPARE(viewer->pControlTable->columnCount(), 10);
    QCOMPARE(viewer->pControlTable->horizontalHeaderItem(8)->text(), QStringLiteral("Org. ID"));
    QCOMPARE(viewer->pControlTable->columnWidth(4), 150);
    QCOMPARE(viewer->pControlTable->item(0, 4)->text(), Id(0));
    QCOMPARE(viewer->pControlTable->item(0, 9)->text(), item->SiteData()->sites.value(Id(0)).organizationName);
    QVERIFY(viewer->pDataTable->isColumnHidden(3));
    // Both sites have pH in "std units", so the change from nitrate, which site 0 alone has,
    // brings the second curve.
    viewer->cbProperty->setCurrentIndex(names.indexOf("pH"));
    QTRY_COMPARE(viewer->curves.size(), 2);
    QCOMPARE(viewer->cbUnit->currentText(), QStringLiteral("std units"));
    // The three pH values of site 0; its nitrate results must not be among the samples.
    QCOMPARE(int(viewer->curves.at(0)->dataSize()), 3);
    QCOMPARE(viewer->plot->title().text(), QStringLiteral("pH"));
    QCOMPARE(viewer->plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Measurement value [std units]"));
    QCOMPARE(item->SiteData()->viewerChartOptions.propertyCode, QStringLiteral("pH"));
    // The symbol of the site's choice at 2^2 + 4 pixels.
    QCOMPARE(viewer->curves.at(0)->symbol()->style(), QwtSymbol::Rect);
    QCOMPARE(viewer->curves.at(0)->symbol()->size(), QSize(8, 8));
    QVERIFY(viewer->curves.at(0)->testCurveAttribute(QwtPlotCurve::Fitted));
    // The picture is for looking at afterwards; nothing in the test depends on it.
    viewer->grab().save(qmxtest::TestOutputDir() + QStringLiteral("/wqp-viewer-cached.png"));
}

// A characteristic measured only at the picked site outside the list is
// offered while that site is picked; its curve is black and cannot be
// picked.
void TestXNWQMCViewerDialog::pickedSiteCharacteristic()
{
    // Site 0 is listed. Site 2 is in the collection but not selected, so it can get into the chart
    // by being picked.
    XNWQMCSiteItem* item = AddCollection(3, 1);
    Cache(Id(0), {{"pH", "std units", {7, 8}}});
    Cache(Id(2), {{"Arsenic", "ug/l", {3, 4}}, {"pH", "std units", {6}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Arsenic is cached but belongs to a site that is neither listed nor picked, so pH stands
    // alone.
    QCOMPARE(viewer->cbProperty->count(), 1);
    // The picked site has a pH result too, so it gets a curve for the characteristic that is shown
    // already.
    item->FeaturePicked(Id(2), -1);
    QCOMPARE(viewer->currentSiteId, Id(2));
    QVERIFY(viewer->pickedCurve);
    QCOMPARE(viewer->pickedCurve->pen().color(), QColor(Qt::black));
    QVERIFY(!viewer->pickedCurve->pickable);
    // A new run rebuilds the lists: the picked site's characteristic joins.
    viewer->LoadSelectedSites();
    QTRY_COMPARE(viewer->cbProperty->count(), 2);
    QCOMPARE(viewer->cbProperty->itemText(0), QStringLiteral("Arsenic"));
    // The pick is written straight into the map state, and the new run has to take it from there.
    // Site 0 knows pH alone, so Arsenic leaves the list and the count falls from 2 to 1.
    XMapState::Get()->pickedFeatureID = Id(0);
    viewer->LoadSelectedSites();
    QTRY_COMPARE(viewer->cbProperty->count(), 1);
}

// After a change of characteristic the unit list holds the units met with
// it in any cached series; the remembered unit stays chosen while offered.
void TestXNWQMCViewerDialog::unitListFollowsTheCharacteristic()
{
    // Site 1 is not selected, yet its unit "mg N/l" has to be offered: the units come from all
    // cached series, not from the listed sites.
    XNWQMCSiteItem* item = AddCollection(2, 1);
    Cache(Id(0), {{"Nitrate", "mg/l", {1}}, {"Nitrate", "mg/L", {2}}, {"Zinc", "ug/l", {4}}, {"Zinc", "mg/L", {5}}});
    Cache(Id(1), {{"Nitrate", "mg N/l", {3}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QStringList units;
    for (int i = 0; i < viewer->cbUnit->count(); ++i)
        units << viewer->cbUnit->itemText(i);
    // The order is by character code: the space in "mg N/l" comes before the slash, and the
    // capital L before the small one. The two spellings of mg/l stay separate units.
    QCOMPARE(units, (QStringList{"mg N/l", "mg/L", "mg/l"}));
    viewer->cbUnit->setCurrentIndex(1);
    QCOMPARE(item->SiteData()->viewerChartOptions.unit, QStringLiteral("mg/L"));
    // Index 1 is Zinc, after Nitrate. Its units are "mg/L" and "ug/l", so the unit chosen above is
    // still offered and has to stay current.
    viewer->cbProperty->setCurrentIndex(1);
    QTRY_COMPARE(viewer->cbUnit->count(), 2);
    QCOMPARE(viewer->cbUnit->currentText(), QStringLiteral("mg/L"));
    QCOMPARE(viewer->cbUnit->itemText(1), QStringLiteral("ug/l"));
    QCOMPARE(viewer->curves.size(), 1);
    // Of the two zinc results, 4 in "ug/l" and 5 in "mg/L", the curve holds the one in the
    // remembered unit.
    QCOMPARE(viewer->curves.first()->sample(0).y(), 5.0);
}

// Quick row changes load the Data tab once, 300 ms after the last; a click
// on the current row loads nothing.
void TestXNWQMCViewerDialog::oneLoadPerBurst()
{
    XNWQMCSiteItem* item = AddCollection(4, 4);
    // With every site cached a load needs no request, so the timer alone decides when the pick
    // signal comes.
    for (int i = 0; i < 4; ++i)
        Cache(Id(i), {{"pH", "std units", {7.0 + i}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QSignalSpy picks(item, &XNWQMCSiteItem::FeaturePickedSignal);
    QCOMPARE(viewer->updateTimer->interval(), 300);
    // Three changes without a return to the event loop, so the timer cannot run out between them
    // and only the last row counts.
    for (int row : {1, 2, 3})
        viewer->pControlTable->setCurrentCell(row, 5);
    QVERIFY(picks.wait(kWait));
    // Longer than the timer's 300 ms, so a second load would have been counted by now.
    QTest::qWait(400);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().first().toString(), Id(3));
    QCOMPARE(viewer->currentSiteId, Id(3));
    QCOMPARE(viewer->DataLabel->text(), QStringLiteral("Site ID = [") + Id(3) + "]  Site Name = [Site 3]");
    QCOMPARE(viewer->proxyModel->rowCount(), 1);
    // Row 3 is the current row already, so the count must still be 1 after another 400 ms.
    viewer->ControlTableClicked(3, 5);
    QTest::qWait(400);
    QCOMPARE(picks.count(), 1);
}

void TestXNWQMCViewerDialog::callerZeroIgnored()
{
    XNWQMCSiteItem* item = AddCollection(2, 2);
    Cache(Id(0), {{"pH", "std units", {7}}});
    Cache(Id(1), {{"pH", "std units", {8}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    const QString before = viewer->currentSiteId;
    // The viewer's slot is called directly. Caller 0 must leave the current site alone, while
    // another number, here 5, moves to the site.
    viewer->FeaturePicked(Id(1), 0);
    QCOMPARE(viewer->currentSiteId, before);
    viewer->FeaturePicked(Id(1), 5);
    QCOMPARE(viewer->currentSiteId, Id(1));
}

// A column sorted twice runs back; the current site stays selected.
void TestXNWQMCViewerDialog::sortedTwice()
{
    XNWQMCSiteItem* item = AddCollection(3, 3);
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Nothing cached: stop the downloads, the rows stay.
    item->SiteData()->resultRetriever->Abort();
    // The picked site is not cached either, so the pick may start a download of its own; it is
    // stopped as well to keep the table still during the sorting.
    viewer->FeaturePicked(Id(1), -1);
    item->SiteData()->resultRetriever->Abort();
    QCOMPARE(viewer->SiteTable()->CurrentSiteId(), Id(1));
    // Reads the site ids from top to bottom; comparing whole lists shows the order of the rows.
    auto column = [viewer] {
        QStringList ids;
        for (int row = 0; row < viewer->pControlTable->rowCount(); ++row)
            ids << viewer->GetSiteID(row);
        return ids;
    };
    // The rows as built stand in the ascending order of column 5, so the first click on that
    // header gives the exact reverse (order 1) and the second the start again (order 0). The
    // selection has to follow the site and not the row number.
    const QStringList ascending = column();
    viewer->ControlTableHeaderClicked(5);
    QCOMPARE(viewer->sortOrders[5], 1);
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(column(), reversed);
    QCOMPARE(viewer->SiteTable()->CurrentSiteId(), Id(1));
    viewer->ControlTableHeaderClicked(5);
    QCOMPARE(viewer->sortOrders[5], 0);
    QCOMPARE(column(), ascending);
    QCOMPARE(viewer->SiteTable()->CurrentSiteId(), Id(1));
    // A row beyond the table gives an empty id.
    QCOMPARE(viewer->GetSiteID(99), QString());
}

// "On" cleared removes the curve and is kept in the site; ticked again the
// curve comes back in the row's style; the options' size rule differs.
void TestXNWQMCViewerDialog::onOffAndSymbols()
{
    XNWQMCSiteItem* item = AddCollection(2, 2);
    Cache(Id(0), {{"pH", "std units", {7, 8}}});
    Cache(Id(1), {{"pH", "std units", {6, 9}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->curves.size(), 2);
    // The change of the check box is handled at once, so the site's flag and the curve are checked
    // without waiting.
    viewer->pControlTable->item(0, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(item->SiteData()->sites.value(Id(0)).chartOn, 0);
    QVERIFY(!viewer->FindSiteCurve(Id(0)));
    QCOMPARE(viewer->curves.size(), 1);
    // The colour goes into the site's data and the symbol number into column 2 while the curve is
    // off, so the curve made by the next tick has to pick up the new choice.
    item->SiteData()->sites[Id(0)].color = QColor(Qt::red);
    viewer->pControlTable->item(0, 2)->setData(Qt::EditRole, 1);
    viewer->pControlTable->item(0, 0)->setCheckState(Qt::Checked);
    XPlotCurve* curve = viewer->FindSiteCurve(Id(0));
    QVERIFY(curve);
    QCOMPARE(curve->symbol()->style(), QwtSymbol::Ellipse);
    QCOMPARE(item->SiteData()->sites.value(Id(0)).chartOn, 1);
}

// A left click on a listed site's line picks it; on the picked site's
// black curve nothing; a right click returns to the automatic scales.
void TestXNWQMCViewerDialog::clicksOnTheChart()
{
    // Each site has a level of its own, 2, 8 and 5, so the height of a click decides which line is
    // hit.
    XNWQMCSiteItem* item = AddCollection(3, 2);
    Cache(Id(0), {{"pH", "std units", {2, 2, 2}}});
    Cache(Id(1), {{"pH", "std units", {8, 8, 8}}});
    Cache(Id(2), {{"pH", "std units", {5, 5, 5}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    item->FeaturePicked(Id(2), -1);
    QVERIFY(viewer->pickedCurve);
    XTimeSeriesPlot* plot = viewer->plot;
    // Brings the axes up to date; the positions computed below are read from their scales.
    plot->replot();
    QWidget* canvas = plot->canvas();
    // Turns a time and a value into a pixel of the canvas, where the mouse events go. It reads the
    // scales when it is called, so it stays right after zooming.
    const auto at = [plot](double x, double y) {
        return QPoint(int(plot->transform(QwtPlot::xBottom, x)), int(plot->transform(QwtPlot::yLeft, y)));
    };
    // The time of the second of three results, so the click falls on a sample as well as on the
    // line.
    const double middle = Seconds(QDate(2002, 6, 1), QTime(12, 0));
    // The pick is made while the release is handled.
    QSignalSpy picks(item, &XNWQMCSiteItem::FeaturePickedSignal);
    // Level 5 is the picked site's black curve, which is not pickable, so no pick may be
    // signalled.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(middle, 5));
    QCOMPARE(picks.count(), 0);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(middle, 8));
    QCOMPARE(picks.count(), 1);
    QCOMPARE(item->PickedSiteId(), Id(1));
    QCOMPARE(viewer->currentSiteId, Id(1));
    // Zoomed in, a right click rescales to the zoom base.
    const QRectF base = plot->zoomer->zoomBase();
    // A quarter of the width and height puts a new rectangle on the zoom stack and raises its
    // index above 0, the base the right click has to return to.
    plot->zoomer->zoom(QRectF(base.left(), base.top(), base.width() / 4, base.height() / 4));
    QVERIFY(plot->zoomer->zoomRectIndex() > 0);
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, at(middle, 5));
    QTRY_COMPARE(int(plot->zoomer->zoomRectIndex()), 0);
    QCOMPARE(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), item->SiteData()->viewerChartOptions.y1);
}

void TestXNWQMCViewerDialog::flyWithoutASite_data()
{
    // The two buttons warn in different words, one of a site and one of a well, so each row
    // carries its own text.
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<QString>("warning");
    QTest::newRow("zoom to") << true << "Pick a site first!";
    QTest::newRow("pan to") << false << "Pick a well first!";
}

void TestXNWQMCViewerDialog::flyWithoutASite()
{
    QFETCH(bool, zoom);
    QFETCH(QString, warning);
    XNWQMCSiteItem* item = AddCollection(1, 1);
    Cache(Id(0), {{"pH", "std units", {7}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // The id is emptied by hand, so that the buttons find no current site although the table has a
    // row.
    viewer->currentSiteId.clear();
    qmxtest::MessageCapture messages;
    (zoom ? viewer->pbGoto : viewer->pbPanto)->click();
    QCOMPARE(messages.Texts(), QStringList{warning});
}

// A new current period reaches the viewer through the tree: the chart of
// the period follows it, the results of the new years drawn.
void TestXNWQMCViewerDialog::periodChanged()
{
    XNWQMCSiteItem* item = AddCollection(1, 1);
    item->SiteData()->viewerChartOptions.xRangeMode = 0;
    // Twelve results from 2001 to 2012. The 30 falls on 2012-06-01, past the period's end in 2010
    // but before the new end in 2015, so the top of the value axis tells whether it counts.
    Cache(Id(0), {{"pH", "std units", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 30}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), Seconds(kTo));
    QVERIFY(viewer->plot->axisScaleDiv(QwtPlot::yLeft).upperBound() < 30);
    g_periodEnd = QDate(2015, 1, 1);
    m_list->TimePeriodChanged(1);
    // Set back before the checks: a failing check leaves the function at once, and the moved end
    // would then reach the tests that follow.
    g_periodEnd = kTo;
    QCOMPARE(viewer->plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), Seconds(QDate(2015, 1, 1)));
    QVERIFY(viewer->plot->axisScaleDiv(QwtPlot::yLeft).upperBound() >= 30);
    QCOMPARE(viewer->pControlTable->horizontalHeaderItem(0)->text(), QStringLiteral("On"));
}

void TestXNWQMCViewerDialog::rescaleAxes_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    const double from = Seconds(kFrom), to = Seconds(kTo);
    const double one = Seconds(QDate(2001, 6, 1), QTime(12, 0));
    QTest::newRow("0.001 to 0.004") << QList<double>{0.001, 0.004, 0.002} << 0 << -1.0 << 3.0 << 1.0 << from << to;
    // The limits checked in rescaleAxes(), -2.19 and 459.9, are widened to the tens -10 and 460.
    // With a step of 30 the upper bound need not be a whole number of steps from the lower.
    QTest::newRow("0 to 437") << QList<double>{0, 437} << 0 << -10.0 << 460.0 << 30.0 << from << to;
    // One value, all data shown: a year either side, its even bounds with
    // the margins.
    QTest::newRow("one result") << QList<double>{4} << 1 << 3.0 << 5.0 << 1.0 << one - 31536000.0
                                << one + 31536000.0;
    // Without results the value axis falls back to -1 to 1, while the time axis still shows the
    // period.
    QTest::newRow("no data") << QList<double>{} << 0 << -1.0 << 1.0 << 1.0 << from << to;
}

void TestXNWQMCViewerDialog::rescaleAxes()
{
    QFETCH(QList<double>, values);
    QFETCH(int, mode);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, step);
    QFETCH(double, x0);
    QFETCH(double, x1);
    XNWQMCSiteItem* item = AddCollection(1, 1);
    // Set before the viewer opens, so that it is built with the range mode of the row: 0 for the
    // period, 1 for all data.
    item->SiteData()->viewerChartOptions.xRangeMode = mode;
    if (!values.isEmpty())
        Cache(Id(0), {{"pH", "std units", values}});
    else
        Cache(Id(0), {{"pH", "std units", {}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    viewer->RescaleAxes();
    const chartOptions& o = item->SiteData()->viewerChartOptions;
    // Refers to the plot's own scale and is no copy, so it is taken after RescaleAxes().
    const QwtScaleDiv& left = viewer->plot->axisScaleDiv(QwtPlot::yLeft);
    QCOMPARE(left.lowerBound(), lo);
    QCOMPARE(left.upperBound(), hi);
    QCOMPARE(o.yStep, step);
    QCOMPARE(viewer->plot->axisStepSize(QwtPlot::yLeft), step);
    QCOMPARE(viewer->plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), x0);
    QCOMPARE(viewer->plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), x1);
    // The limits before rounding are checked for this row alone.
    if (QTest::currentDataTag() == QLatin1String("0 to 437")) {
        QCOMPARE(o.periodY0, -2.19);
        QCOMPARE(o.periodY1, 459.9);
    }
}

// The geometry and splitter are written, the header-state version too, the
// header states never.
void TestXNWQMCViewerDialog::settingsKept()
{
    XNWQMCSiteItem* item = AddCollection(1, 1);
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QCOMPARE(viewer->splitter->sizes().size(), 2);
    viewer->move(40, 50);
    // Becomes null when the dialog is deleted, which can happen later in the event loop; the
    // settings are read after that.
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QString group;
    // The part of the path before the dialog's name is not assumed. The last section is cut off:
    // "a/XNWQMCViewerDialogGeometry/width" gives "a/XNWQMCViewerDialogGeometry".
    for (const QString& key : settings.allKeys())
        if (key.contains(QLatin1String("XNWQMCViewerDialogGeometry/")))
            group = key.section(QLatin1Char('/'), 0, -2);
    // On failure the message lists the keys that were found.
    QVERIFY2(!group.isEmpty(), qPrintable(settings.allKeys().join(',')));
    settings.beginGroup(group);
    QCOMPARE(settings.value("HeaderStateVersion").toInt(), 4);
    QVERIFY(settings.contains("width") && settings.contains("spv0") && settings.contains("spv1"));
    QVERIFY(!settings.contains("ControlTableHorizontalHeaderState"));
    QVERIFY(!settings.contains("DataTableHorizontalHeaderState"));
}

// Escape while a reply hangs stops the download and leaves the viewer open.
void TestXNWQMCViewerDialog::escapeDuringDownload()
{
    // Has to be set before the viewer opens, because opening starts the download.
    m_portal->SetBehaviour(PortalStandIn::Behaviour::Hang);
    XNWQMCSiteItem* item = AddCollection(3, 3);
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // The retriever is held by the site data and not by the dialog, so the pointer can still be
    // asked after the dialog has closed.
    NWQMC_TimeSeriesRetriever* retriever = item->SiteData()->resultRetriever.get();
    // Three sites lack results, but one request is out: the next site is not asked while this
    // reply hangs.
    QTRY_VERIFY_WITH_TIMEOUT(ResultRequests().size() == 1, kWait);
    QVERIFY(retriever->Running());
    // Sent to the viewer itself, so the test does not depend on which window has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(viewer, &escape);
    QVERIFY(!retriever->Running());
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->pControlTable->rowCount(), 3);
    QVERIFY(viewer->curves.isEmpty());
    // "&Close" stops a download too.
    m_web->ClearRequests();
    // Starts a second run in the same viewer; with the record cleared above, the count of 1
    // belongs to this run.
    viewer->LoadSelectedSites();
    QTRY_VERIFY_WITH_TIMEOUT(ResultRequests().size() == 1, kWait);
    QVERIFY(retriever->Running());
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    // The download must have stopped by the time the click returns, while the dialog itself may be
    // deleted later.
    QVERIFY(!retriever->Running());
    QTRY_VERIFY(!open);
}

// The picked site's download fails: the rebuild at the end of the run does
// not ask again; a new pick does.
void TestXNWQMCViewerDialog::failingSiteAskedOncePerRun()
{
    XNWQMCSiteItem* item = AddCollection(2, 1);
    Cache(Id(0), {{"pH", "std units", {7}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    // Set after opening: site 0 is cached, so the first request to fail is the one for the picked
    // site.
    m_portal->SetBehaviour(PortalStandIn::Behaviour::Error500);
    qmxtest::MessageCapture messages;
    QSignalSpy completed(item->SiteData()->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
    item->FeaturePicked(Id(1), -1);
    QVERIFY(completed.wait(kWait));
    // Leaves time for a repeated request or a second message to turn up before they are counted.
    QTest::qWait(500);
    QCOMPARE(ResultRequests().size(), 1);
    QCOMPARE(completed.count(), 1);
    QCOMPARE(messages.Messages().size(), 1);
    QVERIFY(messages.Messages().first().text.contains(Id(1)));
    // The list and the listed site's curve stand.
    QCOMPARE(viewer->curves.size(), 1);
    QCOMPARE(viewer->cbProperty->currentText(), QStringLiteral("pH"));
    // The same site again: a failure is not remembered beyond its run, so the count of requests
    // goes from 1 to 2.
    item->FeaturePicked(Id(1), -1);
    QVERIFY(completed.wait(kWait));
    QCOMPARE(ResultRequests().size(), 2);
}

// A reply that stalls past the web client's time-out: the row stays
// without a curve, the site named once.
void TestXNWQMCViewerDialog::stalledSiteKeepsItsRow()
{
    m_portal->SetBehaviour(PortalStandIn::Behaviour::Hang);
    // Takes the place of the long time-out from init(), so the hanging reply is given up after 400
    // ms.
    XSettings::SetValue(QStringLiteral("WQP/Timeout"), 400);
    XNWQMCSiteItem* item = AddCollection(2, 2);
    Cache(Id(0), {{"pH", "std units", {7}}});
    // The capture and the spy are made before opening, because the download starts with the
    // viewer.
    qmxtest::MessageCapture messages;
    QSignalSpy completed(item->SiteData()->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QVERIFY(completed.wait(kWait));
    // Twice the time-out, enough for a repeated request to be seen and to fail as well.
    QTest::qWait(800);
    QCOMPARE(ResultRequests().size(), 1);
    QCOMPARE(messages.Messages().size(), 1);
    QCOMPARE(viewer->pControlTable->rowCount(), 2);
    QCOMPARE(viewer->curves.size(), 1);
    // The one curve is that of the cached site; the stalled site keeps its row and has none.
    QCOMPARE(viewer->curves.first()->titleText, Id(0));
}

void TestXNWQMCViewerDialog::workbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // A name without an ending gets ".xlsx"; the other row gives ".xls" and keeps it.
    QTest::newRow("xlsx added") << "results" << "results.xlsx";
    QTest::newRow("xls") << "results.xls" << "results.xls";
}

// The sites' sheet and a sheet per site, read back; the results of one site
// read from the stand-in in this process first.
void TestXNWQMCViewerDialog::workbook()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    XNWQMCSiteItem* item = AddCollection(4, 2);
    ZNWQMCData* data = item->SiteData();
    data->viewerChartOptions.xRangeMode = 0; // the period
    // Letters outside ASCII, set before the export, have to come back unchanged from both file
    // formats.
    data->sites[Id(1)].siteName = QStringLiteral("Ézeröl Quelle Ω");
    Cache(Id(0), {{"pH", "std units", {0.1234567, 7}}, {"pH", "mg/l", {9}}});
    // Id(1) comes from the stand-in; Id(2) is the picked site with an
    // empty series; Id(3) is neither listed nor picked.
    auto empty = QSharedPointer<NWQMCTimeSeries>::create();
    // With an entry in the cache, though an empty one, the picked site counts as read and ends up
    // as a sheet that says "no data".
    data->resultCache.insert(Id(2), empty);
    QSignalSpy completed(data->resultRetriever.get(), &NWQMC_TimeSeriesRetriever::DataRequestCompleted);
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(data->resultCache.contains(Id(1)), kWait);
    item->FeaturePicked(Id(2), -1);
    viewer->cbProperty->setCurrentIndex(viewer->cbProperty->findText("pH"));
    viewer->cbUnit->setCurrentIndex(viewer->cbUnit->findText("std units"));
    QVERIFY(viewer->FindSiteCurve(Id(0)));
    // The first result at noon, 2001-06-01.
    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(name);
    // The answer is prepared first, because the export does not return until its file dialog has
    // been closed.
    qmxtest::AnswerFileDialog(path);
    viewer->Export_Clicked();
    const QString file = QDir(files.path()).filePath(written);
    QCOMPARE(m_state->opened, QList<QUrl>{QUrl::fromLocalFile(file)});
    const QJsonObject book = qmxbook::ReadBook(file);
    // The table's sites come first and the picked one last; site 3 has no sheet.
    QCOMPARE(qmxbook::SheetNames(book), (QStringList{"Sites", Id(0), Id(1), Id(2)}));
    const QJsonObject sites = qmxbook::Sheet(book, "Sites");
    QCOMPARE(qmxbook::Text(sites, 0, 5), QStringLiteral("Organization Name"));
    QCOMPARE(qmxbook::Text(sites, 2, 1), QStringLiteral("Ézeröl Quelle Ω"));
    // Rows and columns count from 0 and row 0 holds the headings, so site 0 is in row 1 and site 1
    // in row 2.
    QCOMPARE(qmxbook::Number(sites, 1, 2), data->sites.value(Id(0)).longitude);
    const QJsonObject first = qmxbook::Sheet(book, Id(0));
    QCOMPARE(qmxbook::Text(first, 0, 0), QStringLiteral("pH"));
    // The title in the first row spans columns 0 to 3.
    QVERIFY(qmxbook::HasMerge(first, {0, 0, 0, 3}));
    QCOMPARE(qmxbook::Text(first, 1, 1), QStringLiteral("01/01/2000 to 01/01/2010"));
    QCOMPARE(qmxbook::Text(first, 3, 1), QStringLiteral("Site 0"));
    // Row 7 holds the headings of the results, which start in row 8.
    QCOMPARE(qmxbook::Text(first, 7, 7), QStringLiteral("Result Analytical Method"));
    // The serial date counts days, so noon adds 0.5. The arguments are day, month and year.
    QCOMPARE(qmxbook::Number(first, 8, 0),
             XUtility::ToExcelSerialDate(1, 6, 2001) + 0.5);
    // The value 0.1234567 is written rounded to 0.123457.
    QCOMPARE(qmxbook::Number(first, 8, 1), 0.123457);
    QCOMPARE(qmxbook::Text(first, 8, 2), QStringLiteral("std units"));
    QCOMPARE(qmxbook::Text(first, 8, 5), QStringLiteral("Lab"));
    // Only the chosen unit: the "mg/l" result is not written.
    QCOMPARE(qmxbook::Number(first, 9, 1), 7.0);
    // The third result of site 0 is in "mg/l", so the row after the two pH values in "std units"
    // stays empty.
    QVERIFY(qmxbook::Cell(first, 10, 0).isEmpty());
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, Id(1)), 3, 1), QStringLiteral("Ézeröl Quelle Ω"));
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, Id(2)), 8, 0), QStringLiteral("no data"));
}

void TestXNWQMCViewerDialog::nothingToExport()
{
    XNWQMCSiteItem* item = AddCollection(1, 1);
    // The site is cached with no records. No answer for a file dialog is prepared here: the export
    // has to stop with its message before asking for a name.
    Cache(Id(0), {{"pH", "std units", {}}});
    XNWQMCViewerDialog* viewer = Open(item);
    QVERIFY(viewer);
    qmxtest::MessageCapture messages;
    viewer->Export_Clicked();
    QCOMPARE(messages.Texts(), QStringList{"No data to be exported!"});
    QVERIFY(m_state->opened.isEmpty());
}

// Q_OBJECT is used in a source file, so the moc output is included at the end, after the class it
// describes.
QMX_TEST_MAIN_IMPL(TestXNWQMCViewerDialog, CanvasApplication, true)
#include "tst_xnwqmcviewerdialog.moc"
