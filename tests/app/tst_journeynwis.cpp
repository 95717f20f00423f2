// The NWIS user's journey: a well and a station collection added through the
// "USGS - NWIS" folders' "Add..." and the site search for the map's view,
// answered by the NWIS stand-in this test serves; each is zoomed to through
// its menu and found drawn at its sites' pixels. Saved and reopened, both
// come back with the same names, sites, styles and legend flags, drawn
// again, without a request to NWIS. Between them the wells are selected by a
// band dragged with the select tool and counted in the Settings pane, a well
// is picked and read in the Properties pane, removed from the display
// through its map menu, the selection zoomed to and deselected, and the
// collection exported to a shapefile through its tree menu and read back.
// A site of each collection is selected through its map menu and the
// collection's time-series viewer opened from the same menu: its curve, its
// control row, its data table and the exported workbook.
#include "journey.h"

#include "app/mainform.h"

#include "layers/nwis/nwisdialog.h"
#include "layers/nwis/nwissitesearch.h"
#include "layers/nwis/nwistimeseriesretriever.h"
#include "layers/nwis/vnwis.h"
#include "charts/xplotcurve.h"
#include "charts/xtablewidget.h"
#include "charts/xtimeseriesplot.h"
#include "layers/nwis/nwisseriesmodel.h"
#include "layers/nwis/xnwisgwlviewerdialog.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/xnwispropertytable.h"
#include "layers/nwis/xnwissettingtable.h"
#include "layers/nwis/xnwisstationfolder.h"
#include "layers/nwis/xnwiswellfolder.h"
#include "layers/nwis/znwisdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "nwisstandin.h"
#include "qmxbook.h"
#include "qmxtest.h"
#include "qmxwebfixture.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QCheckBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <memory>

using namespace journey;

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void collectionsOnTheMap_data();
    void collectionsOnTheMap();
    void wellsSelectedRemovedAndExported();
    void viewerFromTheSiteMenu_data();
    void viewerFromTheSiteMenu();
    void collectionsReopen();

private:
    XNWISCollectionFolder* Folder(bool wells) const;
    XNWISItem* Collection(bool wells) const;
    // The collection's shown sites in view whose pixel the collection
    // changes (it is switched off and on in the tree), and how many are in
    // view.
    int SitesDrawn(XNWISItem* item, int* inView);
    void CheckDrawn(bool wells, const QString& shot);

    std::unique_ptr<qmxtest::WebFixture> m_web;
    std::unique_ptr<NWISStandIn> m_nwis;
    std::unique_ptr<Program> m_program;
    QString m_document;
    QStringList m_sites[2];
};

void TestJourney::initTestCase()
{
    m_web = std::make_unique<qmxtest::WebFixture>();
    QVERIFY(m_web->Listening());
    m_nwis = std::make_unique<NWISStandIn>(m_web->Server());
    // The program's NWIS address points at this test's stand-in.
    qputenv("QMX_SETTING_NWIS_WaterServicesAddress", m_web->Address().toLatin1());
    m_program = std::make_unique<Program>(QStringLiteral("journeynwis"));
    QString failure;
    QVERIFY2(m_program->StartService(&failure), qPrintable(failure));
    QVERIFY2(m_program->Start(kDemoUser, kDemoPassword, QString(), &failure), qPrintable(failure));
    m_document = m_program->HomeFile(QStringLiteral("journeynwis.quill"));
}

void TestJourney::cleanupTestCase()
{
    m_program.reset();
    m_nwis.reset();
    m_web.reset();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

XNWISCollectionFolder* TestJourney::Folder(bool wells) const
{
    XObjectList* tree = XTreeState::Current().tree;
    if (!tree)
        return nullptr;
    XFolder* folder = tree->Folder(wells ? XObjectList::NWISWellFolderRow : XObjectList::NWISStationFolderRow);
    return wells ? static_cast<XNWISCollectionFolder*>(qobject_cast<XNWISWellFolder*>(folder))
                 : qobject_cast<XNWISStationFolder*>(folder);
}

XNWISItem* TestJourney::Collection(bool wells) const
{
    XNWISCollectionFolder* folder = Folder(wells);
    const QList<XNWISItem*> items = folder ? folder->Collections() : QList<XNWISItem*>();
    return items.isEmpty() ? nullptr : items.first();
}

int TestJourney::SitesDrawn(XNWISItem* item, int* inView)
{
    Program& p = *m_program;
    QList<QPointF> shown;
    for (const NWISSite& site : qAsConst(item->Collection()->Sites))
        if (site.Visible)
            shown << QPointF(site.X, site.Y);
    return p.SitesDrawn(item, shown, item->SiteVisual()->Depth(), inView);
}

void TestJourney::CheckDrawn(bool wells, const QString& shot)
{
    XNWISItem* item = Collection(wells);
    QVERIFY(item);
    QVERIFY(item->SiteVisual());
    int inView = 0, drawn = 0;
    QTRY_VERIFY_WITH_TIMEOUT((drawn = SitesDrawn(item, &inView)) > 0, 60000);
    // Icons overlap where sites crowd; most of them still change their
    // site's pixel.
    QVERIFY2(inView > 0 && drawn * 2 >= inView, qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(inView)));
    m_program->Shot(shot);
}

void TestJourney::collectionsOnTheMap_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("legend");
    QTest::newRow("wells") << true << "Wells" << "NWIS - Wells" << "Collection #1" << "Wells";
    // The station collections' base name ends in a blank.
    QTest::newRow("stations") << false << "Stations" << "NWIS - Stations" << "Collection  #1" << "Stations";
}

// A collection for the map's view through the folder's "Add..." and the
// site search, zoomed to through its menu and drawn.
void TestJourney::collectionsOnTheMap()
{
    QFETCH(bool, wells);
    QFETCH(QString, folderText);
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, legend);
    Program& p = *m_program;
    QVERIFY(p.program);
    XNWISCollectionFolder* folder = Folder(wells);
    QVERIFY(folder);
    QCOMPARE(folder->text(0), folderText);
    QTreeWidgetItem* group = static_cast<QTreeWidgetItem*>(folder)->parent();
    QCOMPARE(group ? group->text(0) : QString(), QStringLiteral("USGS - NWIS"));
    const int requestsBefore = m_web->Requests().size();
    QString shownTitle;
    int found = -1, listed = -1;
    qmxtest::WhenShown<NWISDialog>([&](NWISDialog* dialog) {
        shownTitle = dialog->windowTitle();
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbArea->setChecked(true);
        dialog->comboArea->setCurrentIndex(dialog->comboArea->findText(QStringLiteral("Current View")));
        dialog->pbApplyFilters->click();
        if (QTest::qWaitFor([dialog] { return !dialog->search->Running(); }, 60000))
            found = dialog->table_filteredWells->rowCount();
        dialog->pbAddAll->click();
        listed = dialog->table_displayedWells->rowCount();
        dialog->grab().save(p.OutputFolder()
                            + (wells ? QStringLiteral("/nwis-wells-dialog.png") : QStringLiteral("/nwis-stations-dialog.png")));
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QCOMPARE(shownTitle, title);
    QVERIFY2(found > 0, "the search found no site in the view");
    QCOMPARE(listed, found);
    // One request per strip, to the site service of the stand-in.
    QVERIFY(m_web->Requests().size() > requestsBefore);
    QVERIFY(m_web->Requests().last().startsWith(QLatin1String("/nwis/site/")));
    XNWISItem* item = Collection(wells);
    QVERIFY2(item, "no collection was added");
    QCOMPARE(item->text(0), name);
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(folder->checkState(0), Qt::Checked);
    QVERIFY(folder->isExpanded());
    QCOMPARE(XTreeState::Current().tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    QCOMPARE(item->Collection()->Sites.size(), listed);
    // The series downloads' progress dialog belongs to the main window.
    QCOMPARE(item->Collection()->Retriever->Progress->parentWidget(),
             static_cast<QWidget*>(p.program->Window()));
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(item->child(0)->text(0), legend);
    QCOMPARE(item->child(0)->checkState(0), Qt::Checked);
    QVERIFY2(p.TreeMenu(item, {wells ? QStringLiteral("Zoom to All Wells") : QStringLiteral("Zoom to All Stations")}),
             qPrintable(p.why));
    VNWIS* visual = item->SiteVisual();
    QVERIFY(visual);
    QVERIFY2(p.ZoomInUntil([visual] { return visual->UnitsPerPixel() < VNWIS::kDrawingLimit * 0.8; }),
             qPrintable(p.why));
    m_sites[wells] = item->Collection()->Sites.keys();
    CheckDrawn(wells, wells ? QStringLiteral("nwis-wells") : QStringLiteral("nwis-stations"));
    // The legend entry switched off hides the sites: nothing is shown.
    item->child(0)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(item->Collection()->ShownCount(), 0);
    QCOMPARE(item->Collection()->LegendVisibility.value(0), false);
    item->child(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(item->Collection()->ShownCount(), listed);
}

// The well collection's sites selected by a band and counted in the Settings
// pane; a well picked and read in the Properties pane, then removed through
// its map menu; the selection zoomed to from the tree menu and deselected
// from the map menu; the collection exported as a shapefile and read back.
void TestJourney::wellsSelectedRemovedAndExported()
{
    Program& p = *m_program;
    XNWISItem* item = Collection(true);
    QVERIFY(item);
    ZNWISData* data = item->Collection();
    // The wells in view, and one of them dragged with the pan tool to where
    // the band will be drawn.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Wells")}), qPrintable(p.why));
    QPoint pixel;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 for (const NWISSite& s : qAsConst(data->Sites))
                                     if (p.SiteAt(s.X, s.Y, s.SiteID, &pixel))
                                         return true;
                                 return false;
                             }()),
                             30000);
    const int* size = p.Canvas()->GetRenderWindow()->GetSize();
    p.DragOnMap(pixel, QPoint(size[0] / 2 + size[0] / 16, size[1] / 2 + size[1] / 16), 8);
    const QRect band = p.SelectBand(item);
    QTRY_VERIFY(data->SelectedCount() > 0);
    for (const NWISSite& site : qAsConst(data->Sites)) {
        if (!site.Selected)
            continue;
        QPoint pixel;
        QVERIFY(p.MapPixel(site.X, site.Y, item->SiteVisual()->Depth(), &pixel, 0));
        QVERIFY2(band.adjusted(-12, -12, 12, 12).contains(pixel), qPrintable(site.SiteID));
    }
    auto* settings = qobject_cast<XNWISSettingTable*>(item->SettingPane());
    QVERIFY(settings);
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->item(XNWISSettingTable::NameRow, 1)->text(), QStringLiteral("Collection #1"));
    QTRY_COMPARE(settings->item(XNWISSettingTable::SelectedCountRow, 1)->text(),
                 QString::number(data->SelectedCount()));
    QCOMPARE(settings->item(XNWISSettingTable::DisplayedCountRow, 1)->text(), QString::number(data->ShownCount()));
    p.Shot(QStringLiteral("nwis-wells-selected"));

    // A well whose icon a click picks, read in the Properties pane.
    QString picked;
    for (const NWISSite& site : qAsConst(data->Sites))
        if (p.SiteAt(site.X, site.Y, site.SiteID, &pixel)) {
            picked = site.SiteID;
            break;
        }
    QVERIFY2(!picked.isEmpty(), "no well stands alone on the map");
    QVERIFY2(p.PickSiteAt(picked, pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XNWISPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    const NWISSite site = data->Sites.value(picked);
    QTRY_COMPARE(properties->rowCount(), int(XNWISPropertyTable::RowCount));
    QCOMPARE(properties->item(XNWISPropertyTable::NameRow, 1)->text(), site.SiteName);
    QCOMPARE(properties->item(XNWISPropertyTable::SiteIdRow, 1)->text(), picked);
    QCOMPARE(properties->item(XNWISPropertyTable::LatitudeRow, 1)->text(), QString::number(site.Latitude, 'f', 6));
    QVERIFY(properties->isVisible());
    p.Shot(QStringLiteral("nwis-well-picked"));

    // Removed through its menu on the map: gone from the collection, the
    // pick with it, the counts rewritten.
    const int before = data->Sites.size();
    QVERIFY2(p.MapMenuAnsweringYes(pixel, {QStringLiteral("Remove Well from Display")},
                                   QStringLiteral("Do you want to remove the site from Display?")),
             qPrintable(p.why));
    QVERIFY(!data->HasSite(picked));
    QCOMPARE(data->Sites.size(), before - 1);
    QVERIFY(item->PickedSiteId().isEmpty());
    QCOMPARE(settings->item(XNWISSettingTable::DisplayedCountRow, 1)->text(), QString::number(before - 1));
    m_sites[true] = data->Sites.keys();

    // The selection zoomed to: the camera goes to the selected wells.
    QVERIFY(data->SelectedCount() > 0);
    vtkCamera* camera = XMapState::Get()->renderer->GetActiveCamera();
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to Selected Wells")}), qPrintable(p.why));
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const NWISSite& s : qAsConst(data->Sites))
        if (s.Selected && s.Visible) {
            x0 = std::min(x0, s.X), x1 = std::max(x1, s.X), y0 = std::min(y0, s.Y), y1 = std::max(y1, s.Y);
        }
    QVERIFY(qAbs(camera->GetFocalPoint()[0] - (x0 + x1) / 2) < 1e-6 * std::max(1.0, qAbs(x0)));
    QVERIFY(qAbs(camera->GetFocalPoint()[1] - (y0 + y1) / 2) < 1e-6 * std::max(1.0, qAbs(y0)));

    // Deselected from a well's map menu.
    QString other;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 for (const NWISSite& s : qAsConst(data->Sites))
                                     if (p.SiteAt(s.X, s.Y, s.SiteID, &pixel)) {
                                         other = s.SiteID;
                                         return true;
                                     }
                                 return false;
                             }()),
                             30000);
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Deselect All Wells")}), qPrintable(p.why));
    QCOMPARE(data->SelectedCount(), 0);
    QTRY_COMPARE(settings->item(XNWISSettingTable::SelectedCountRow, 1)->text(), QStringLiteral("0"));

    // The collection as a shapefile from its tree menu, read back by GDAL.
    const QString path = p.HomeFile(QStringLiteral("nwis wells.shp"));
    qmxtest::AnswerFileDialog(path);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export Wells to Shapefile")}), qPrintable(p.why));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(p.HomeFile(QStringLiteral("nwis wells.dbf"))));
    GDALAllRegister();
    auto* ds = static_cast<GDALDataset*>(
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer* layer = ds->GetLayer(0);
    QCOMPARE(int(layer->GetFeatureCount()), data->Sites.size());
    QStringList written;
    layer->ResetReading();
    for (OGRFeature* feature = layer->GetNextFeature(); feature; feature = layer->GetNextFeature()) {
        written << QString::fromUtf8(feature->GetFieldAsString("SiteID"));
        OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
    QCOMPARE(written, data->Sites.keys());
}

void TestJourney::viewerFromTheSiteMenu_data()
{
    QTest::addColumn<bool>("wells");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::newRow("levels") << true << "Select Well" << "Groundwater Level Time Series"
                            << "Groundwater Level Time Series [Collection #1]";
    QTest::newRow("flows") << false << "Select Station" << "Stream Flow Time Series"
                           << "Stream Flow Time Series [Collection  #1]";
}

// A site the stand-in holds decades of values for, selected through its map
// menu; the same menu opens the viewer, which draws the site's curve, lists
// it and shows its values, and exports them as a workbook.
void TestJourney::viewerFromTheSiteMenu()
{
    QFETCH(bool, wells);
    QFETCH(QString, select);
    QFETCH(QString, entry);
    QFETCH(QString, title);
    Program& p = *m_program;
    QVERIFY(p.program);
    XNWISItem* item = Collection(wells);
    QVERIFY(item);
    QVERIFY2(p.TreeMenu(item, {wells ? QStringLiteral("Zoom to All Wells") : QStringLiteral("Zoom to All Stations")}),
             qPrintable(p.why));
    VNWIS* visual = item->SiteVisual();
    QVERIFY2(p.ZoomInUntil([visual] { return visual->UnitsPerPixel() < VNWIS::kDrawingLimit * 0.8; }),
             qPrintable(p.why));
    QString id;
    QPoint pixel;
    for (const NWISSite& site : qAsConst(item->Collection()->Sites)) {
        const NWISStandIn::Site* known = NWISStandIn::FindSite(site.SiteID);
        if (known && known->behaviour == NWISStandIn::Normal && p.SiteAt(site.X, site.Y, site.SiteID, &pixel)) {
            id = site.SiteID;
            break;
        }
    }
    QVERIFY2(!id.isEmpty(), "no site of the collection with values has a symbol of its own in view");
    const auto menuSite = [item] { return item->TargetSiteId(); };
    QVERIFY2(p.SiteMenu(QStringLiteral("site"), id, pixel, menuSite, {select}), qPrintable(p.why));
    QVERIFY(item->Collection()->Sites.value(id).Selected);
    QVERIFY2(p.SiteMenu(QStringLiteral("site"), id, pixel, menuSite, {entry}), qPrintable(p.why));
    auto* viewer = qobject_cast<XNWISGWLViewerDialog*>(item->ViewerWindow());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->windowTitle(), title);
    QCOMPARE(viewer->pControlTable->rowCount(), 1);
    QCOMPARE(viewer->pControlTable->item(0, 4)->text(), id);
    // The site's daily values drawn: decades of them.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->curves.isEmpty(), 60000);
    size_t points = 0;
    for (XPlotCurve* curve : qAsConst(viewer->curves)) {
        QCOMPARE(curve->titleText, id);
        QVERIFY(curve->plot() == static_cast<QwtPlot*>(viewer->plot));
        points += curve->dataSize();
    }
    QVERIFY2(points > 3650, qPrintable(QString::number(points)));
    // Its row is the current one and its values fill the data table.
    QTRY_VERIFY_WITH_TIMEOUT(viewer->ProxyModel()->rowCount() > 0, 60000);
    QCOMPARE(viewer->ProxyModel()->index(0, NWISSeriesModel::SiteIdColumn).data().toString(), id);
    QVERIFY(viewer->DataLabel->text().startsWith(QStringLiteral("Site ID = [") + id + QStringLiteral("]")));
    viewer->grab().save(p.OutputFolder() + (wells ? QStringLiteral("/nwis-level-viewer.png")
                                                  : QStringLiteral("/nwis-flow-viewer.png")));
    // "&Pan To" brings the map to the site and keeps its zoom; "&Zoom To"
    // also zooms in to the scale of one site.
    QCOMPARE(viewer->currentSiteId, id);
    const NWISSite site = item->Collection()->Sites.value(id);
    vtkCamera* camera = XMapState::Get()->camera;
    QVERIFY(camera);
    double before[3];
    camera->GetFocalPoint(before);
    const double scaleBefore = camera->GetParallelScale();
    p.Canvas()->SetView(site.X + 3 * camera->GetParallelScale(), site.Y - 2 * camera->GetParallelScale(),
                        camera->GetParallelScale() * 1.5);
    const double scale = camera->GetParallelScale();
    const auto centredOnSite = [&] {
        double focal[3];
        camera->GetFocalPoint(focal);
        return std::abs(focal[0] - site.X) < scale * 1e-3 && std::abs(focal[1] - site.Y) < scale * 1e-3;
    };
    QVERIFY(!centredOnSite());
    viewer->pbPanto->click();
    QVERIFY(centredOnSite());
    QVERIFY(std::abs(camera->GetParallelScale() - scale) < scale * 1e-6);
    viewer->pbGoto->click();
    QVERIFY(centredOnSite());
    const double siteScale = XMapState::Get()->PointZoomScale();
    QVERIFY2(std::abs(camera->GetParallelScale() - siteScale) < siteScale * 1e-6,
             qPrintable(QStringLiteral("%1 against %2").arg(camera->GetParallelScale()).arg(siteScale)));
    QVERIFY2(p.SiteAt(site.X, site.Y, id, &pixel), qPrintable(p.why));
    p.Shot(wells ? QStringLiteral("nwis-zoomed-to-well") : QStringLiteral("nwis-zoomed-to-station"));
    // The view as it was, for the steps after this one.
    p.Canvas()->SetView(before[0], before[1], scaleBefore);
    // "Export Data" from "More Actions".
    const QString workbook = p.HomeFile(wells ? QStringLiteral("nwis-levels.xlsx") : QStringLiteral("nwis-flows.xlsx"));
    qmxtest::AnswerFileDialog(workbook);
    p.opened.clear();
    QAction* exportAction = viewer->pbAction->menu()->actions().value(0);
    QVERIFY(exportAction);
    QCOMPARE(exportAction->text(), QStringLiteral("Export Data"));
    exportAction->trigger();
    QCOMPARE(p.opened, QList<QUrl>{QUrl::fromLocalFile(workbook)});
    const QJsonObject book = qmxbook::ReadBook(workbook);
    QCOMPARE(qmxbook::SheetNames(book).value(0), QStringLiteral("Sites"));
    QVERIFY(qmxbook::SheetNames(book).contains(id));
    QCOMPARE(qmxbook::Text(qmxbook::Sheet(book, "Sites"), 1, 0), id);
    const QJsonObject sheet = qmxbook::Sheet(book, id);
    QCOMPARE(qmxbook::Text(sheet, 0, 0), viewer->cbProperty->currentText() + " " + viewer->Units().unit);
    QVERIFY(qmxbook::Cell(sheet, 8, 0).value("date").toBool());
    // A value row: its time a serial day of the 1900 system, its value a
    // number.
    QVERIFY(qmxbook::Number(sheet, 8, 0) > 1);
    QCOMPARE(qmxbook::Cell(sheet, 8, 1).value("t").toString(), QStringLiteral("n"));
    // Closed with "&Close": the collection lets it go.
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QVERIFY(!item->ViewerWindow());
}

// Both collections saved and reopened: the stored names, sites and settings,
// nothing asked of NWIS, drawn again.
void TestJourney::collectionsReopen()
{
    Program& p = *m_program;
    QVERIFY(p.program);
    XNWISItem* well = Collection(true);
    QVERIFY(well);
    // A label setting and a legend flag that differ from a new collection's.
    well->Collection()->LabelField = 2;
    well->Collection()->LabelMode = 2;
    const QColor colour = well->Collection()->Sites.first().GWLLineColor;
    const int requestsBefore = m_web->Requests().size();
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    for (bool wells : {true, false}) {
        XNWISItem* item = Collection(wells);
        QVERIFY(item);
        QCOMPARE(item->text(0), wells ? QStringLiteral("Collection #1") : QStringLiteral("Collection  #1"));
        QCOMPARE(item->Collection()->Sites.keys(), m_sites[wells]);
        QCOMPARE(item->Collection()->SiteKind, wells ? qint32(ZNWISData::Wells) : qint32(ZNWISData::Stations));
        QCOMPARE(item->childCount(), 1);
        QCOMPARE(item->child(0)->checkState(0), Qt::Checked);
    }
    QCOMPARE(Collection(true)->Collection()->LabelField, qint32(2));
    QCOMPARE(Collection(true)->Collection()->LabelMode, qint32(2));
    QCOMPARE(Collection(true)->Collection()->Sites.first().GWLLineColor, colour);
    CheckDrawn(true, QStringLiteral("nwis-wells-reopened"));
    // The view was left on the wells: the stations are zoomed to first.
    XNWISItem* stations = Collection(false);
    QVERIFY2(p.TreeMenu(stations, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    VNWIS* visual = stations->SiteVisual();
    QVERIFY(visual);
    QVERIFY2(p.ZoomInUntil([visual] { return visual->UnitsPerPixel() < VNWIS::kDrawingLimit * 0.8; }),
             qPrintable(p.why));
    CheckDrawn(false, QStringLiteral("nwis-stations-reopened"));
    // Restoring and drawing sent nothing to NWIS.
    QCOMPARE(m_web->Requests().size(), requestsBefore);
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeynwis.moc"
