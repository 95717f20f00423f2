// The Water Quality Portal user's journey: the Portal's code lists come from
// this test's own Portal stand-in, a collection of two site types is added
// through the Monitoring Sites folder's "Add..." and the site search dialog,
// its sites are drawn on the map in their types' colours with one legend
// entry per type, and the collection comes back from its document, drawn
// again, without a request to the Portal. A site's map menu opens the
// sample-result viewer, which charts, tables and exports the selected sites'
// results read from the stand-in; the viewer's choices come back with the
// document.
#include "journey.h"

#include "charts/xplotcurve.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "layers/wqp/nwqmc_proxymodel.h"
#include "layers/wqp/xnwqmcviewerdialog.h"
#include "qmxbook.h"

#include "layers/wqp/nwqmcdialog.h"
#include "layers/wqp/vwqp_dm.h"
#include "layers/wqp/wqp_dmdialog.h"
#include "layers/wqp/xwqp_dmfolder.h"
#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/zwqp_dm.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/vnwqmc.h"
#include "layers/wqp/xnwqmcsitefolder.h"
#include "layers/wqp/xnwqmcpropertytable.h"
#include "layers/wqp/xnwqmcsettingtable.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xnwqmcsymbolchecklistitem.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xcanvas3d.h"
#include "portalstandin.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>

#include <cmath>
#include <memory>

using namespace journey;

namespace {
const QStringList kTypes = {QStringLiteral("Spring"), QStringLiteral("Well")};

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void portalCollectionOnTheMap();
    void portalSitesSelectedAndRead();
    void portalResultViewer();
    void scatterMapMadeAndRead();
    void portalCollectionReopens();

private:
    XNWQMCSiteFolder* Folder() const;
    XWQP_DMFolder* ScatterFolder() const;
    // The scatter maps: names, records, unit, legend entries.
    QStringList DescribeMaps() const;
    // How the collections stand: names, sites, shown types, symbol.
    QStringList Describe() const;
    // The sites of a type whose pixel shows the type's colour, of those in
    // view; in *inView the sites of the type in view.
    int SitesInTheirColour(XNWQMCSiteItem* item, const QString& type, int* inView) const;
    // The sites of a type among the layer's drawn squares (a base map's
    // pixels can match a type's colour, so a type's absence is read here).
    static int DrawnOfType(XNWQMCSiteItem* item, const QString& type);

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<PortalStandIn> m_portal;
    std::unique_ptr<Program> m_program;
    QString m_document;
    QStringList m_listed;
    QStringList m_maps;
};

void TestJourney::initTestCase()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    QVERIFY(m_web->Listening());
    m_portal = std::make_unique<PortalStandIn>(m_web->Server());
    qmxtest::SetPortalAddress(m_web->Address());
    m_program = std::make_unique<Program>(QStringLiteral("journeywqp"));
    QString failure;
    QVERIFY2(m_program->StartService(&failure), qPrintable(failure));
    QVERIFY2(m_program->Start(kDemoUser, kDemoPassword, QString(), &failure), qPrintable(failure));
    m_document = m_program->HomeFile(QStringLiteral("journeywqp.quill"));
}

void TestJourney::cleanupTestCase()
{
    m_program.reset();
    m_portal.reset();
    m_web.reset();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

XNWQMCSiteFolder* TestJourney::Folder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XNWQMCSiteFolder*>(tree->Folder(XObjectList::NWQMCSiteFolderRow)) : nullptr;
}

XWQP_DMFolder* TestJourney::ScatterFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XWQP_DMFolder*>(tree->Folder(XObjectList::WQPDMFolderRow)) : nullptr;
}

QStringList TestJourney::DescribeMaps() const
{
    QStringList lines;
    for (XWQP_DMItem* item : ScatterFolder() ? ScatterFolder()->Maps() : QList<XWQP_DMItem*>()) {
        const ZWQP_DM* data = item->MapData();
        QStringList legend;
        for (int i = 0; i < item->childCount(); ++i)
            legend << item->child(i)->text(0) + (item->child(i)->checkState(0) == Qt::Checked ? "+" : "-");
        QStringList averages;
        for (const DataMappingRecord& r : data->records)
            averages << r.siteIDText + "=" + QString::number(r.average);
        lines << QStringLiteral("%1: %2 records in %3 of [%4], legend %5; %6")
                     .arg(item->text(0))
                     .arg(data->records.size())
                     .arg(data->unit, data->units.join(','), legend.join(','), averages.join(','));
    }
    return lines;
}

QStringList TestJourney::Describe() const
{
    QStringList lines;
    for (XNWQMCSiteItem* item : Folder() ? Folder()->Collections() : QList<XNWQMCSiteItem*>()) {
        const ZNWQMCData* data = item->SiteData();
        QStringList legend;
        for (int i = 0; i < item->childCount(); ++i)
            legend << item->child(i)->text(0) + (item->child(i)->checkState(0) == Qt::Checked ? "+" : "-");
        QStringList colours;
        for (const NWQMCSite& site : data->sites)
            colours << site.color.name() + (site.chartOn ? "" : " off");
        lines << QStringLiteral("%1: %2 sites [%3] symbol %4 legend %5 colours %6 chart %7 in %8")
                     .arg(item->text(0))
                     .arg(data->sites.size())
                     .arg(QStringList(data->sites.keys()).join(','))
                     .arg(data->symbolType)
                     .arg(legend.join(','), colours.join(','), data->viewerChartOptions.propertyCode,
                          data->viewerChartOptions.unit);
    }
    return lines;
}

int TestJourney::SitesInTheirColour(XNWQMCSiteItem* item, const QString& type, int* inView) const
{
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    const QColor colour = lookup->siteTypeColors.value(lookup->SiteTypeIndex(type));
    const QImage map = m_program->Canvas()->GrabImage();
    int coloured = 0;
    *inView = 0;
    for (const NWQMCSite& site : item->SiteData()->sites) {
        QPoint pixel;
        if (site.siteType != type || !m_program->MapPixel(site.mapX, site.mapY, item->SiteVisual()->Depth(), &pixel, 6))
            continue;
        ++*inView;
        // The symbol's middle, in the image's rows (origin top left).
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = Near(map.pixelColor(pixel.x() + dx, map.height() - 1 - pixel.y() + dy), colour, 40);
        coloured += found ? 1 : 0;
    }
    return coloured;
}

int TestJourney::DrawnOfType(XNWQMCSiteItem* item, const QString& type)
{
    auto* actor = vtkActor::SafeDownCast(item->SiteVisual()->SymbolActor());
    if (!actor || !actor->GetMapper() || !actor->GetMapper()->GetInput())
        return -1;
    QSet<QString> ids;
    const vtkIdType cells = actor->GetMapper()->GetInput()->GetNumberOfCells();
    for (vtkIdType cell = 0; cell < cells; ++cell)
        ids.insert(item->SiteVisual()->GetFeatureID(actor, int(cell)));
    int n = 0;
    for (const QString& id : qAsConst(ids))
        n += item->SiteData()->sites.value(id).siteType == type ? 1 : 0;
    return n;
}

// "Add..." of "Monitoring Sites", the site search over the project area for
// two site types, all found sites displayed: a collection whose sites are
// drawn in their types' colours, one legend entry per type.
void TestJourney::portalCollectionOnTheMap()
{
    Program& p = *m_program;
    XNWQMCSiteFolder* folder = Folder();
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Monitoring Sites"));
    QCOMPARE(static_cast<QTreeWidgetItem*>(folder)->parent()->text(0), QStringLiteral("NWQMC - WQP"));
    // The code lists came from the stand-in: "Add..." is offered.
    QTRY_VERIFY_WITH_TIMEOUT(XWQPState::Current().Lookup() && XWQPState::Current().Lookup()->IsReady(), 60000);
    QVERIFY2(p.TreeMenuOffers(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    m_web->ClearRequests();

    int found = -1;
    QString title;
    qmxtest::WhenShown<NWQMCDialog>([&](NWQMCDialog* dialog) {
        title = dialog->windowTitle();
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->comboArea->setCurrentIndex(1); // Project Area
        dialog->cbArea->setChecked(true);
        dialog->cbSiteType->setChecked(true);
        for (const QString& type : kTypes)
            for (QListWidgetItem* entry : dialog->lbSiteType->findItems(type, Qt::MatchExactly))
                entry->setSelected(true);
        dialog->pbApplyFilters->click();
        if (QTest::qWaitFor([&] { return !dialog->Search()->Running(); }, 120000))
            found = dialog->table_filteredSites->rowCount();
        dialog->pbAddAll->click();
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/portal-site-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(title, QStringLiteral("NWQMC - Monitoring Sites"));
    // Every site of the two types in the strips the search asked for was
    // found (the stand-in's own sites), none of another type.
    QList<QRectF> strips;
    for (const QString& request : m_web->Requests()) {
        const int at = request.indexOf(QStringLiteral("bBox="));
        if (!request.startsWith(QStringLiteral("/data/Station/search")) || at < 0)
            continue;
        const QStringList box = request.mid(at + 5).section(QLatin1Char('&'), 0, 0).split(QLatin1Char(','));
        QCOMPARE(box.size(), 4);
        strips << QRectF(QPointF(box[0].toDouble(), box[1].toDouble()), QPointF(box[2].toDouble(), box[3].toDouble()));
    }
    QVERIFY(!strips.isEmpty());
    int expected = 0;
    for (const PortalStandIn::Site& site : m_portal->Sites()) {
        bool inside = false;
        for (const QRectF& strip : qAsConst(strips))
            inside = inside
                     || (site.longitude >= strip.left() && site.longitude <= strip.right()
                         && site.latitude >= strip.top() && site.latitude <= strip.bottom());
        expected += kTypes.contains(site.siteType) && inside ? 1 : 0;
    }
    QVERIFY(expected > 10);
    QCOMPARE(found, expected);

    QCOMPARE(folder->Collections().size(), 1);
    XNWQMCSiteItem* item = folder->Collections().first();
    QCOMPARE(item->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(item->SiteData()->sites.size(), expected);
    for (const NWQMCSite& site : item->SiteData()->sites)
        QVERIFY2(kTypes.contains(site.siteType), qPrintable(site.siteType));
    // One legend entry per type present, in the list's order, ticked.
    const NWQMCLookup* lookup = XWQPState::Current().Lookup();
    QCOMPARE(item->childCount(), kTypes.size());
    for (int i = 0; i < kTypes.size(); ++i) {
        QCOMPARE(item->child(i)->text(0), kTypes[i]);
        QCOMPARE(item->child(i)->checkState(0), Qt::Checked);
        // The symbol in the type's colour, 14 pixels high.
        const QImage icon = item->child(i)->data(0, Qt::DecorationRole).value<QPixmap>().toImage();
        QCOMPARE(icon.height(), 14);
        const QColor colour = lookup->siteTypeColors.value(lookup->SiteTypeIndex(kTypes[i]));
        QVERIFY2(Near(icon.pixelColor(icon.width() / 2, icon.height() / 2), colour, 30),
                 qPrintable(icon.pixelColor(icon.width() / 2, icon.height() / 2).name() + " " + colour.name()));
    }

    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Sites")}), qPrintable(p.why));
    // The layer's one actor holds a square per site drawn.
    QTRY_VERIFY_WITH_TIMEOUT(item->SiteVisual()->SymbolActor() != nullptr, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(item) > 0, 60000);
    p.Shot(QStringLiteral("portal-sites"));
    // Each type's sites in their own colour.
    for (const QString& type : kTypes) {
        int inView = 0, coloured = 0;
        QTRY_VERIFY_WITH_TIMEOUT((coloured = SitesInTheirColour(item, type, &inView)) * 2 > inView && inView > 0,
                                 60000);
    }
    // A type switched off in the legend: its sites leave the map.
    auto* spring = dynamic_cast<XNWQMCSymbolCheckListItem*>(item->child(0));
    QVERIFY(spring);
    QVERIFY(DrawnOfType(item, kTypes[0]) > 0);
    spring->setCheckState(0, Qt::Unchecked);
    QTRY_COMPARE(item->SiteData()->IsTypeShown(spring->SiteTypeIndex()), false);
    QVERIFY(DrawnOfType(item, kTypes[1]) > 0);
    QTRY_COMPARE(DrawnOfType(item, kTypes[0]), 0);
    int inView = 0;
    spring->setCheckState(0, Qt::Checked);
    QTRY_VERIFY_WITH_TIMEOUT(SitesInTheirColour(item, kTypes[0], &inView) * 2 > inView, 60000);
    m_listed = item->SiteData()->sites.keys();
}

// Sites selected by a band dragged with the map's select tool, counted in
// the Settings pane, and a site picked on the map read in the Properties
// pane.
void TestJourney::portalSitesSelectedAndRead()
{
    Program& p = *m_program;
    XNWQMCSiteItem* item = Folder()->Collections().value(0);
    QVERIFY(item);
    const QRect band = p.SelectBand(item);
    QTRY_VERIFY(item->SiteData()->SelectedFeatureCount() > 0);
    // Each selected site lies in the band (the squares reach a few pixels
    // over it).
    for (const NWQMCSite& site : item->SiteData()->sites) {
        if (!site.selected)
            continue;
        QPoint pixel;
        QVERIFY(p.MapPixel(site.mapX, site.mapY, item->SiteVisual()->Depth(), &pixel, 0));
        QVERIFY2(band.adjusted(-12, -12, 12, 12).contains(pixel), qPrintable(site.siteId));
    }
    auto* settings = qobject_cast<XNWQMCSettingTable*>(item->SettingPane());
    QVERIFY(settings);
    QCOMPARE(settings->item(XNWQMCSettingTable::NameRow, 1)->text(), QStringLiteral("Collection #0"));
    QTRY_COMPARE(settings->item(XNWQMCSettingTable::SelectedCountRow, 1)->text(),
                 QString::number(item->SiteData()->SelectedFeatureCount()));
    QCOMPARE(settings->item(XNWQMCSettingTable::DisplayedCountRow, 1)->text(),
             QString::number(item->SiteData()->sites.size()));
    p.Shot(QStringLiteral("portal-sites-selected"));

    // A site whose symbol a click picks, read in the Properties pane.
    QString picked;
    QPoint pixel;
    for (const NWQMCSite& site : item->SiteData()->sites)
        if (p.SiteAt(site.mapX, site.mapY, site.siteId, &pixel)) {
            picked = site.siteId;
            break;
        }
    QVERIFY(!picked.isEmpty());
    QVERIFY2(p.PickSiteAt(picked, pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XNWQMCPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    const NWQMCSite site = item->SiteData()->sites.value(picked);
    QTRY_COMPARE(properties->rowCount(), XNWQMCPropertyTable::kRowCount);
    QCOMPARE(properties->item(0, 0)->text(), QStringLiteral("Site Data"));
    QCOMPARE(properties->item(2, 1)->text(), picked);
    QCOMPARE(properties->item(1, 1)->text(), site.siteName);
    QCOMPARE(properties->item(4, 1)->text(), QString::number(site.latitude, 'f', 6));
    QCOMPARE(properties->item(8, 1)->text(), site.hucCode);
    QVERIFY(properties->isVisible());
    p.Shot(QStringLiteral("portal-site-picked"));
}

// A selected site's map menu opens "Water Parameter Time Series": the
// selected sites listed, their results read from the stand-in, the
// characteristics and units offered, a curve per site with results of the
// chosen pair, the current site's results tabled, a site switched off, and
// the chosen pair exported as a workbook read back by openpyxl.
void TestJourney::portalResultViewer()
{
    Program& p = *m_program;
    XNWQMCSiteItem* item = Folder()->Collections().value(0);
    QVERIFY(item);
    ZNWQMCData* data = item->SiteData();
    QString id;
    QPoint pixel;
    for (const NWQMCSite& site : data->sites)
        if (site.selected && p.SiteAt(site.mapX, site.mapY, site.siteId, &pixel)) {
            id = site.siteId;
            break;
        }
    QVERIFY2(!id.isEmpty(), "no selected site has a symbol of its own in view");
    const auto menuSite = [item] { return item->ContextSiteId(); };
    QVERIFY2(p.SiteMenu(QStringLiteral("site"), id, pixel, menuSite, {QStringLiteral("Water Parameter Time Series")}),
             qPrintable(p.why));
    auto* viewer = qobject_cast<XNWQMCViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Water Parameter Time Series [Collection #0]"));
    const int selected = data->SelectedFeatureCount();
    QCOMPARE(viewer->pControlTable->rowCount(), selected);
    QStringList rows;
    for (int row = 0; row < selected; ++row)
        rows << viewer->pControlTable->item(row, 4)->text();
    QVERIFY2(rows.contains(id), qPrintable(rows.join(',')));
    // Every selected site read, the lists filled: several characteristics,
    // the chosen one's units.
    QTRY_VERIFY_WITH_TIMEOUT(data->resultCache.size() >= selected && viewer->cbProperty->count() > 1, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->curves.isEmpty(), 60000);
    QVERIFY(viewer->cbUnit->count() >= 1);
    const QString characteristic = viewer->cbProperty->currentText();
    const QString unit = viewer->cbUnit->currentText();
    QCOMPARE(data->viewerChartOptions.propertyCode, characteristic);
    QCOMPARE(data->viewerChartOptions.unit, unit);
    // A curve of the chosen pair: as many points as the site has results of
    // it, inside the chart's time range.
    XPlotCurve* curve = viewer->curves.first();
    const NWQMCTimeSeries* series = data->resultCache.value(curve->titleText).data();
    QVERIFY(series);
    int expected = 0;
    for (const NWQMCTimeSeriesRecord& r : series->records)
        expected += r.characteristicName == characteristic && r.unitCode == unit ? 1 : 0;
    QCOMPARE(int(curve->dataSize()), expected);
    QVERIFY(expected > 0);
    // The site chosen in the table: its results in the "Data" tab.
    const int row = rows.indexOf(curve->titleText);
    viewer->pControlTable->setCurrentCell(row, 5);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->currentSiteId, curve->titleText, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->proxyModel->rowCount() > 0, 10000);
    QVERIFY(viewer->DataLabel->text().startsWith(QStringLiteral("Site ID = [") + curve->titleText + "]"));
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/portal-result-viewer.png"));
    const QString tabled = viewer->proxyModel->index(0, 5).data().toString();
    QVERIFY2(!tabled.isEmpty(), "the result table shows no value");

    // "Export Data" from "More Actions".
    const QString workbook = p.HomeFile(QStringLiteral("portal-results"));
    qmxtest::AnswerFileDialog(workbook);
    p.opened.clear();
    QAction* exportAction = viewer->pbAction->menu()->actions().value(0);
    QVERIFY(exportAction);
    QCOMPARE(exportAction->text(), QStringLiteral("Export Data"));
    exportAction->trigger();
    QCOMPARE(p.opened, QList<QUrl>{QUrl::fromLocalFile(workbook + ".xlsx")});
    const QJsonObject book = qmxbook::ReadBook(workbook + ".xlsx");
    QCOMPARE(qmxbook::SheetNames(book).value(0), QStringLiteral("Sites"));
    QCOMPARE(qmxbook::SheetNames(book).size(), 1 + selected);
    const QJsonObject sheet = qmxbook::Sheet(book, curve->titleText);
    QCOMPARE(qmxbook::Text(sheet, 0, 0), characteristic);
    QCOMPARE(qmxbook::Text(sheet, 2, 1), curve->titleText);
    QCOMPARE(qmxbook::Text(sheet, 7, 1), characteristic);
    QVERIFY(qmxbook::Cell(sheet, 8, 0).value("date").toBool());
    QCOMPARE(qmxbook::Text(sheet, 8, 2), unit);

    // Its "On" cleared: the curve goes.
    const QString off = curve->titleText;
    viewer->pControlTable->item(row, 0)->setCheckState(Qt::Unchecked);
    QTRY_VERIFY(!viewer->FindSiteCurve(off));
    QCOMPARE(data->sites.value(off).chartOn, 0);
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QVERIFY(!item->Viewer());
}

// "Add..." of "Scatter Maps" and the query dialog: Nitrate over the
// project area in the dialog's first dates (the current time period); the
// sites' statistics drawn as classed symbols
// (a site's pixel in its class's colour), and a site picked on the map read
// in the Properties pane.
void TestJourney::scatterMapMadeAndRead()
{
    Program& p = *m_program;
    XWQP_DMFolder* folder = ScatterFolder();
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Scatter Maps"));
    QCOMPARE(static_cast<QTreeWidgetItem*>(folder)->parent()->text(0), QStringLiteral("NWQMC - WQP"));
    // The analytes are the Portal's code list.
    QTRY_VERIFY_WITH_TIMEOUT(XWQPState::Current().Lookup() && XWQPState::Current().Lookup()->IsReady(), 60000);
    m_web->ClearRequests();
    QString title;
    qmxtest::WhenShown<WQP_DMDialog>([&](WQP_DMDialog* dialog) {
        title = dialog->windowTitle();
        dialog->cbDataField->setCurrentText(QStringLiteral("Nitrate"));
        dialog->cbArea->setCurrentIndex(1); // Project Area
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/wqp-scatter-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(title, QStringLiteral("NWQMC Scatter Map"));
    QCOMPARE(folder->Maps().size(), 1);
    XWQP_DMItem* item = folder->Maps().first();
    QCOMPARE(item->text(0), QStringLiteral("Nitrate #1"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    const ZWQP_DM* data = item->MapData();
    QVERIFY(data->records.size() > 20);
    // One result request a site the search found.
    int results = 0;
    for (const QString& request : m_web->Requests())
        results += request.startsWith(QStringLiteral("/data/Result/search")) ? 1 : 0;
    QCOMPARE(results, data->sites.size());
    // The most common unit first, "All" still offered.
    QCOMPARE(data->units.first(), QStringLiteral("All"));
    QVERIFY(data->unit != QStringLiteral("All"));
    // A legend entry per class.
    QCOMPARE(item->childCount(), data->classification.Classes.size() - 1);
    QVERIFY(item->childCount() >= 1);

    const QStringList told = p.messages->Texts();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('|')));
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to")}),
             qPrintable(p.why + " selected: " + QString::number(XTreeState::Current().tree->selectedItems().size())
                        + " " + (XTreeState::Current().tree->selectedItems().isEmpty() ? QString() : XTreeState::Current().tree->selectedItems().first()->text(0))));
    // Symbols are drawn below 150 map units a pixel: the user zooms in.
    const double depth = item->MapVisual()->Depth();
    QVERIFY2(p.ZoomInUntil([&] { return p.Canvas()->WorldUnitsPerPixel(depth) < 100; }, 30),
             qPrintable(QString::number(p.Canvas()->WorldUnitsPerPixel(depth))));
    QTRY_VERIFY_WITH_TIMEOUT(!item->MapVisual()->DrawnRecords().isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(item) > 0, 60000);
    p.Shot(QStringLiteral("wqp-scatter-map"));
    // Sites drawn alone at their pixel show their class's colour.
    const QImage map = p.Canvas()->GrabImage();
    int checked = 0, coloured = 0;
    QString pickable;
    QPoint pickPixel;
    for (int record : item->MapVisual()->DrawnRecords()) {
        const DataMappingRecord& r = data->records.at(record);
        QPoint pixel;
        if (!p.SiteAt(r.mapX, r.mapY, QString::number(record), &pixel))
            continue;
        const int c = data->GetClassIndex(data->RecordValue(record));
        const QColor want = (data->classification.Classes.begin() + c).value();
        const QColor got = map.pixelColor(pixel.x(), map.height() - 1 - pixel.y());
        ++checked;
        coloured += Near(got, want, 50) ? 1 : 0;
        if (pickable.isEmpty()) {
            pickable = QString::number(record);
            pickPixel = pixel;
        }
    }
    QVERIFY2(checked > 0, "no symbol stands alone on the map");
    QVERIFY2(coloured * 2 > checked, qPrintable(QStringLiteral("%1 of %2").arg(coloured).arg(checked)));

    // A site picked: its statistics in the Properties pane.
    QVERIFY2(p.PickSiteAt(pickable, pickPixel), qPrintable(p.why));
    auto* properties = qobject_cast<XWQP_DMPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    const DataMappingRecord& r = data->records.at(pickable.toInt());
    QTRY_COMPARE(properties->rowCount(), 10);
    QVERIFY(data->startDate.isValid());
    QVERIFY(properties->isVisible());
    QCOMPARE(properties->item(0, 0)->text(), QStringLiteral("Data"));
    QCOMPARE(properties->item(1, 1)->text(), r.siteIDText);
    QCOMPARE(properties->item(3, 1)->text(), QStringLiteral("Nitrate"));
    QCOMPARE(properties->item(4, 1)->text(), QString::asprintf("%G", std::floor(r.average * 1e6 + 0.5) / 1e6));
    QCOMPARE(properties->item(7, 1)->text(), QString::number(r.valueCount));
    // The count is the stand-in's own: its Nitrate results of the site in
    // the period and the unit.
    int expected = 0;
    for (const NWQMCTimeSeriesRecord& result : data->siteResults.value(r.siteIDText)->records)
        expected += result.unitCode == data->unit && result.sampleDate >= data->startDate.date()
                            && result.sampleDate <= data->endDate.date()
                        ? 1
                        : 0;
    QCOMPARE(r.valueCount, expected);
    p.Shot(QStringLiteral("wqp-scatter-picked"));
    m_maps = DescribeMaps();
}

// The collection saved and reopened: the same sites, colours, symbol and
// legend, drawn again, and nothing asked of the Portal for them.
void TestJourney::portalCollectionReopens()
{
    Program& p = *m_program;
    QVERIFY(!m_listed.isEmpty());
    XNWQMCSiteItem* item = Folder()->Collections().value(0);
    QVERIFY(item);
    // The second type hidden before the save stays hidden.
    auto* well = dynamic_cast<XNWQMCSymbolCheckListItem*>(item->child(1));
    QVERIFY(well);
    well->setCheckState(0, Qt::Unchecked);
    QTRY_COMPARE(item->SiteData()->IsTypeShown(well->SiteTypeIndex()), false);
    const QStringList saved = Describe();
    m_web->ClearRequests();
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QCOMPARE(Describe(), saved);
    for (const QString& request : m_web->Requests())
        QVERIFY2(!request.startsWith(QStringLiteral("/data/Station"))
                     && !request.startsWith(QStringLiteral("/data/Result")),
                 qPrintable(request));
    // The scatter map came back with its statistics, legend and unit.
    QVERIFY(!m_maps.isEmpty());
    QCOMPARE(DescribeMaps(), m_maps);
    XWQP_DMItem* scatter = ScatterFolder()->Maps().value(0);
    QVERIFY(scatter);
    QVERIFY2(p.TreeMenu(scatter, {QStringLiteral("Zoom to")}), qPrintable(p.why));
    const double depth = scatter->MapVisual()->Depth();
    QVERIFY(p.ZoomInUntil([&] { return p.Canvas()->WorldUnitsPerPixel(depth) < 100; }, 30));
    QTRY_VERIFY_WITH_TIMEOUT(!scatter->MapVisual()->DrawnRecords().isEmpty(), 60000);
    p.Shot(QStringLiteral("wqp-scatter-reopened"));
    item = Folder()->Collections().value(0);
    QVERIFY(item);
    QCOMPARE(item->SiteData()->sites.keys(), m_listed);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Sites")}), qPrintable(p.why));
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(item) > 0, 60000);
    int inView = 0;
    QTRY_VERIFY_WITH_TIMEOUT(SitesInTheirColour(item, kTypes[0], &inView) * 2 > inView && inView > 0, 60000);
    QCOMPARE(SitesInTheirColour(item, kTypes[1], &inView), 0);
    p.Shot(QStringLiteral("portal-sites-reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeywqp.moc"
