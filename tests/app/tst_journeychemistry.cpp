// The chemistry layers' journey: Piper and Stiff layers of the demo's
// stations added through their folders' menus and dialogs, drawn, picked,
// pruned and exported, and the Piper layer's diagrams.
#include "journey.h"

#include "app/gappdata.h"
#include "app/logindialog.h"
#include "app/mainform.h"
#include "app/mapandtree.h"
#include "app/preferencesdialog.h"
#include "app/programshell.h"
#include "app/projectmember.h"
#include "app/startup.h"
#include "app/switchproject.h"
#include "app/userdata.h"
#include "app/viewmenu.h"
#include "app/xfilemenu.h"
#include "charts/attributetabledialog.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xstatusbarlabels.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/climate/zweatherstation.h"
#include "layers/crosssection/wellattributedialog.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/crosssection/xsetionplot.h"
#include "layers/grids/rastermapdialog.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zrm.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/groundwater/xgroundwaterqualityreportdialog.h"
#include "layers/groundwater/xwellconstructionreportdialog.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/piper/xmwpiperdiagramdialog.h"
#include "layers/piper/xpipersamplesplot.h"
#include "layers/piper/xpipersitesplot.h"
#include "layers/piper/xswpiperdiagramdialog.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "service/reportsetting.h"
#include "layers/wells/xstationsettingtable.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "service/xutility_service.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"
#include "ui_LoginDialog.h"
#include "ui_ProjectMember.h"
#include "ui_SwitchProject.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkCommand.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <algorithm>
#include <memory>
#include "layers/crosssection/vbaseline.h"
#include "layers/crosssection/xsectionviewerdialog.h"
#include "charts/xcolorpicker.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "layers/groundwater/gwlevelmodel.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/groundwater/xwlviewerdialog.h"
#include "layers/surfacewater/xflowreportdialog.h"
#include "layers/surfacewater/xswqreportdialog.h"
#include "layers/surfacewater/xswstationreports.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/pipersite.h"
#include "layers/piper/xpiperfolder.h"
#include "layers/piper/xchemistryrequestdialog.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "layers/stiff/xstifffolder.h"
#include "layers/stiff/xstiffitem.h"
#include "layers/stiff/xstiffpropertytable.h"
#include "layers/stiff/xstiffsettingtable.h"
#include "layers/stiff/zstiff.h"
#include "layers/surfacewater/swstations.h"
#include "layers/surfacewater/vswstation.h"
#include "layers/surfacewater/xswstationfolder.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/climate/vweatherstation.h"
#include "layers/climate/weatherstationdialog.h"
#include "layers/climate/xweatherstationfolder.h"
#include "layers/climate/xweatherstationitem.h"
#include <vtkCamera.h>
#include "layers/grids/xcmipitem.h"
#include "layers/grids/xrgitem.h"
#include "layers/grids/xrgpropertytable.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/zrg.h"
#include "layers/piper/xmspiperdiagramdialog.h"
#include "layers/piper/xsspiperdiagramdialog.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/piper/xpiperpropertytable.h"
#include "layers/piper/xpipersettingtable.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/xndvipropertytable.h"
#include "layers/grids/zndvi.h"
#include "layers/multicharts/quillmeresurfacewatercharts.h"
#include "layers/piper/xindividualsitepiperdiagramdialog.h"
#include "layers/piper/xpiperdiagramdialog.h"
#include "layers/piper/xpiperwindows.h"
#include "service/dbpiperdiagramdata.h"
#include "layers/climate/cdtimeseriesmodel.h"
#include "layers/climate/xcdtimeseriesviewerdialog.h"
#include "layers/climate/xweatherstationsymbolchecklistitem.h"
#include "layers/groundwater/gwproductionmodel.h"
#include "layers/groundwater/xgwproductionplot.h"
#include "layers/groundwater/xgwproductionreportdialog.h"
#include "layers/groundwater/xgwproductionviewerdialog.h"
#include "service/dbgwproductiondata.h"
#include "layers/grids/xnexradstageivitem.h"
#include "layers/grids/znexradstageiv.h"
#include "layers/surfacewater/xflowviewerdialog.h"
#include "layers/surfacewater/xswqviewerdialog.h"
#include "layers/surfacewater/qmflowmodel.h"
#include "layers/surfacewater/xflowplot.h"
#include "layers/surfacewater/xswqplot.h"
#include "layers/surfacewater/qmswqmodel.h"
#include "layers/groundwater/wellefficiencymodel.h"
#include "layers/groundwater/xweplot.h"
#include "layers/groundwater/xweviewerdialog.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "service/dbwellefficiencydata.h"

using namespace journey;

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void piperLayerOfTheDemoStations();
    void stiffPatternMapOfTheDemoStations();
    void piperLayerDiagramsFromTheSiteMenu();
    void chemistryLayersReopen();

private:
    Program p{QStringLiteral("journeychemistry")};
    // The view over the demo's chemistry stations, the area of the layers.
    void ViewTheChemistryStations();
    // The folder's "Add..." answered for the demo's chemistry stations in
    // view (the request starting as the current period); the layer added,
    // null when none was; the map before it in *before.
    XItem* AddStationLayer(XItem* folder, QImage* before);
    // The layer's entry of its tree menu writes the shapefile name (under
    // the journey folder); removed from the tree, its symbols leave the map.
    void ExportThenRemove(XItem* layer, const QString& entry, const QString& name);
    // The pixel of the layer's site whose symbol a click there picks, once
    // the map draws it; false when it never does.
    bool SitePixel(XPiperItem* item, const QString& siteId, QPoint* pixel);
    // Answers the next layer request dialog as the user does: the data type,
    // "Current View", OK; the start date it offered in *offered.
    void AnswerRequest(int dataType, QDate* offered);

    int m_demoWells = 0;
    QString m_document;
};

void TestJourney::initTestCase()
{
    QString why;
    m_demoWells = p.StartWithCountyWells(&why);
    QVERIFY2(m_demoWells > 0, qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeychemistry.quill"));
}

void TestJourney::ViewTheChemistryStations()
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QVERIFY(XUtility::GeodeticToMap(38.3, -121.3, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")) == 0);
    QVERIFY(XUtility::GeodeticToMap(38.6, -120.9, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")) == 0);
    p.Canvas()->FlyTo((x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) * 0.5, 1, 1.0);
    XMapState::Get()->UpdateViewScale();
}

XItem* TestJourney::AddStationLayer(XItem* folder, QImage* before)
{
    ViewTheChemistryStations();
    *before = p.Canvas()->GrabImage();
    QDate periodStart;
    AnswerRequest(1, &periodStart);
    const int layers = folder->childCount();
    if (!p.TreeMenu(folder, {QStringLiteral("Add...")})) {
        qWarning().noquote() << p.why;
        return nullptr;
    }
    // The request's span starts as the program's current period.
    if (periodStart != QDate(2022, 9, 1) || folder->childCount() != layers + 1) {
        qWarning().noquote() << periodStart << p.messages->Texts().join(QLatin1Char('\n'));
        return nullptr;
    }
    return dynamic_cast<XItem*>(folder->child(layers));
}

void TestJourney::ExportThenRemove(XItem* layer, const QString& entry, const QString& name)
{
    const QString stem = QDir::homePath() + QStringLiteral("/journey/") + name;
    qmxtest::AnswerFileDialog(stem + QStringLiteral(".shp"));
    QVERIFY2(p.TreeMenu(layer, {entry}), qPrintable(p.why));
    QVERIFY(QFileInfo::exists(stem + QStringLiteral(".shp")));
    QVERIFY(QFileInfo::exists(stem + QStringLiteral(".dbf")));
    const QImage drawn = p.Canvas()->GrabImage();
    QVERIFY2(p.RemoveFromTree(layer), qPrintable(p.why));
    QVERIFY(Program::ChangedShare(drawn, p.Canvas()->GrabImage()) > 0);
}

bool TestJourney::SitePixel(XPiperItem* item, const QString& siteId, QPoint* pixel)
{
    return QTest::qWaitFor([&] {
        const PiperSite site = item->PiperData()->sites.value(siteId);
        return p.SiteAt(site.displayX, site.displayY, siteId, pixel);
    });
}

void TestJourney::AnswerRequest(int dataType, QDate* offered)
{
    qmxtest::WhenShown<XChemistryRequestDialog>([dataType, offered](XChemistryRequestDialog* dialog) {
        *offered = dialog->deStartDate->date();
        dialog->cbDataType->setCurrentIndex(dataType);
        dialog->cbArea->setCurrentIndex(dialog->cbArea->findText(QStringLiteral("Current View")));
        dialog->pbOK->click();
        // A choice the dialog refused must not leave the journey waiting.
        if (dialog->isVisible())
            dialog->pbCancel->click();
    });
}

void TestJourney::cleanupTestCase()
{
    p.End();
    p.StopService();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

// Piper layers: a layer of the demo's stations with complete major-ion samples, selected and pruned.
void TestJourney::piperLayerOfTheDemoStations()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow)) : nullptr;
    QVERIFY(folder);
    QImage mapBefore;
    auto* item = qobject_cast<XPiperItem*>(AddStationLayer(folder, &mapBefore));
    QVERIFY(item);
    QCOMPARE(item->text(0), QStringLiteral("Collection #1"));
    QVERIFY(item->PiperData()->sites.contains(QStringLiteral("S3001")));
    // Only sites in the view, and their symbols on the map.
    for (const PiperSite& site : item->PiperData()->sites) {
        QPoint at;
        QVERIFY2(p.MapPixel(site.x, site.y, 0, &at, 0), qPrintable(site.siteId));
    }
    QVERIFY(item->PiperVisual());
    QVERIFY(Program::ChangedShare(mapBefore, p.Canvas()->GrabImage()) > 0);
    // Stations only: one legend entry; the panes are the layer's.
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(item->child(0)->text(0), QStringLiteral("Station"));
    QVERIFY(qobject_cast<XPiperSettingTable*>(item->SettingPane()));
    auto* properties = qobject_cast<XPiperPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    // A click on the station's symbol fills the property pane.
    QPoint station;
    QVERIFY2(SitePixel(item, QStringLiteral("S3001"), &station), "station 3001 clear on the map");
    QVERIFY2(p.PickSiteAt(QStringLiteral("S3001"), station), qPrintable(p.why));
    QTRY_COMPARE(properties->item(XPiperPropertyTable::IdRow, 1)->text(), QStringLiteral("3001"));
    // Its menu on the map selects all sites, then offers to deselect it.
    QVERIFY2(p.MapMenu(station, {QStringLiteral("Select All Sites")}), qPrintable(p.why));
    QCOMPARE(item->PiperData()->SelectedFeatureCount(), item->PiperData()->sites.size());
    QCOMPARE(p.MapMenuTexts(station).mid(0, 3),
             QStringList({QStringLiteral("Select Site (off)"), QStringLiteral("Deselect Site"),
                          QStringLiteral("Remove Site from Display")}));
    QVERIFY2(p.MapMenu(station, {QStringLiteral("Deselect All Sites")}), qPrintable(p.why));
    QCOMPARE(item->PiperData()->SelectedFeatureCount(), 0);
    QVERIFY2(p.MapMenuAnsweringYes(station, {QStringLiteral("Remove Site from Display")},
                                   QStringLiteral("Do you want to remove the site from Display?")),
             qPrintable(p.why));
    QVERIFY(!item->PiperData()->sites.contains(QStringLiteral("S3001")));
    // The remaining sites as a shapefile, from the item's menu.
    ExportThenRemove(item, QStringLiteral("Export Sites to Shapefile"), QStringLiteral("piper sites"));
}

// Stiff pattern maps: a map of the demo's stations, picked, a station removed, exported from the item menu.
void TestJourney::stiffPatternMapOfTheDemoStations()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XStiffFolder*>(tree->Folder(XObjectList::StiffFolderRow)) : nullptr;
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Stiff Pattern Maps"));
    QImage mapBefore;
    auto* item = qobject_cast<XStiffItem*>(AddStationLayer(folder, &mapBefore));
    QVERIFY(item);
    QCOMPARE(item->text(0), QStringLiteral("Stiff Pattern Map #1"));
    ZStiff* stiff = item->StiffData();
    QVERIFY(!stiff->samples.isEmpty());
    // The patterns on the map.
    QVERIFY(Program::ChangedShare(mapBefore, p.Canvas()->GrabImage()) > 0);
    QVERIFY(qobject_cast<XStiffSettingTable*>(item->SettingPane()));
    auto* properties = qobject_cast<XStiffPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    // A click on a pattern fills the property pane with its sample's station.
    QString record;
    QPoint pattern;
    const bool clear = QTest::qWaitFor([&] {
        for (int i : stiff->ShownSamples())
            if (p.SiteAt(stiff->samples.at(i).x, stiff->samples.at(i).y, QString::number(i), &pattern)) {
                record = QString::number(i);
                return true;
            }
        return false;
    });
    QVERIFY2(clear, "a pattern clear on the map");
    QVERIFY2(p.PickSiteAt(record, pattern), qPrintable(p.why));
    QTRY_COMPARE(properties->rowCount(), 19);
    QCOMPARE(properties->item(XStiffPropertyTable::StationIdRow, 1)->text(),
             QString::number(stiff->samples.at(record.toInt()).stationId));
    // Per station the first sample passing the checks: station 3002's first
    // fails its ion balance, so its second is the one the map holds.
    QStringList shown;
    for (int i : stiff->ShownSamples())
        shown << QString::number(stiff->samples.at(i).stationId);
    QCOMPARE(shown.count(QStringLiteral("3002")), 1);
    // Its menu there takes its station off the map.
    const int removed = stiff->samples.at(record.toInt()).stationId;
    QVERIFY2(p.MapMenu(pattern, {QStringLiteral("Remove from Display")}), qPrintable(p.why));
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        QVERIFY(s.stationId != removed);
    // The patterns as a shapefile, from the item's menu.
    ExportThenRemove(item, QStringLiteral("Export to Shapefile"), QStringLiteral("stiff patterns"));
}

// Piper layer diagrams: both diagrams from the site menu, following picks and the selection.
void TestJourney::piperLayerDiagramsFromTheSiteMenu()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow)) : nullptr;
    QVERIFY(folder);
    ViewTheChemistryStations();
    QDate periodStart;
    AnswerRequest(1, &periodStart);
    const int before = folder->childCount();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    auto* item = qobject_cast<XPiperItem*>(folder->Children().value(before));
    QVERIFY(item);
    const QStringList ids = item->PiperData()->sites.keys();
    QVERIFY(ids.size() >= 2);
    // Two sites clear on the map, once it draws them.
    QStringList clear;
    QMap<QString, QPoint> pixels;
    const bool drawn = QTest::qWaitFor([&] {
        clear.clear();
        for (const PiperSite& site : item->PiperData()->sites) {
            QPoint at;
            if (p.SiteAt(site.displayX, site.displayY, site.siteId, &at)) {
                clear << site.siteId;
                pixels[site.siteId] = at;
            }
        }
        return clear.size() >= 2;
    });
    QVERIFY2(drawn, qPrintable(clear.join(',')));
    const QString first = clear.at(0), second = clear.at(1);
    // All selected and the first picked, from its menu and with a click.
    QVERIFY2(p.MapMenu(pixels[first], {QStringLiteral("Select All Sites")}), qPrintable(p.why));
    QVERIFY2(p.PickSiteAt(first, pixels[first]), qPrintable(p.why));
    QVERIFY2(p.MapMenu(pixels[first], {QStringLiteral("Piper Diagram"), QStringLiteral("Multiple Selected Sites")}),
             qPrintable(p.why));
    auto* sites = qobject_cast<XPiperDiagramDialog*>(item->SiteWindow(XPiperWindows::MultiSite));
    QVERIFY(sites);
    QVERIFY(sites->windowTitle().startsWith(QStringLiteral("Multisite Piper Diagram [")));
    QCOMPARE(sites->RowIds(), ids);
    QCOMPARE(sites->CurrentSiteID(), first);
    QVERIFY2(p.MapMenu(pixels[first], {QStringLiteral("Piper Diagram"), QStringLiteral("Individual Sites")}),
             qPrintable(p.why));
    auto* samples = qobject_cast<XIndividualSitePiperDiagramDialog*>(item->SiteWindow(XPiperWindows::SingleSite));
    QVERIFY(samples);
    QVERIFY(samples->IsBuilt());
    QCOMPARE(samples->SiteId(), first);
    QVERIFY(samples->SiteLabel()->text().startsWith(QStringLiteral("Station ID = [") + first.mid(1) + "]"));
    // The rows are the site's fetched samples of the current period.
    const DBPiperDiagramData* fetched = samples->GetSiteSamples(first);
    QVERIFY(fetched);
    // The demo's chemistry stations carry complete major-ion samples.
    QVERIFY(!fetched->Samples.empty());
    int inPeriod = 0;
    for (const SampleResultForPiperDiagram& s : fetched->Samples)
        inPeriod += GWPiperModel::InCurrentTimePeriod(s) ? 1 : 0;
    QCOMPARE(samples->ControlTable()->rowCount(), inPeriod);
    const QImage diagram = sites->Plot()->GetImage();
    QVERIFY(diagram.save(p.OutputFolder() + QStringLiteral("/piper-layer-diagram.png")));
    // A click on another site moves both; deselecting a site from its menu
    // takes its row.
    QVERIFY2(p.PickSiteAt(second, pixels[second]), qPrintable(p.why));
    QTRY_COMPARE(samples->SiteId(), second);
    QCOMPARE(sites->CurrentSiteID(), second);
    QVERIFY2(p.MapMenu(pixels[first], {QStringLiteral("Deselect Site")}), qPrintable(p.why));
    QVERIFY(!sites->HasSite(first));
    QVERIFY(sites->grab().save(p.OutputFolder() + QStringLiteral("/piper-layer-multisite.png")));
    QVERIFY(samples->grab().save(p.OutputFolder() + QStringLiteral("/piper-layer-singlesite.png")));
    sites->buttonOk->click();
    samples->buttonOk->click();
    QTRY_VERIFY(!item->SiteWindow(XPiperWindows::MultiSite) && !item->SiteWindow(XPiperWindows::SingleSite));
    QVERIFY2(p.RemoveFromTree(item), qPrintable(p.why));
    // What the user sees: the sites' symbols inside the triangles.
    QVERIFY(inPeriod > 0);
    QString why;
    QVERIFY2(SymbolsInPiperTriangles(diagram, &why), qPrintable(why));
}

// A Piper and a Stiff layer saved, closed and started again on the file:
// both come back with their name, sites and samples, and draw.
void TestJourney::chemistryLayersReopen()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* pipers = qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow));
    auto* stiffs = qobject_cast<XStiffFolder*>(tree->Folder(XObjectList::StiffFolderRow));
    QVERIFY(pipers && stiffs);
    ViewTheChemistryStations();
    QDate offered;
    AnswerRequest(1, &offered);
    QVERIFY2(p.TreeMenu(pipers, {QStringLiteral("Add...")}), qPrintable(p.why));
    AnswerRequest(1, &offered);
    QVERIFY2(p.TreeMenu(stiffs, {QStringLiteral("Add...")}), qPrintable(p.why));
    const auto describe = [&] {
        QStringList kinds;
        for (XItem* child : pipers->Children()) {
            if (auto* piper = qobject_cast<XPiperItem*>(child))
                kinds << QStringLiteral("%1: %2").arg(piper->text(0), QStringList(piper->PiperData()->sites.keys()).join(','));
        }
        for (XItem* child : stiffs->Children()) {
            if (auto* stiff = qobject_cast<XStiffItem*>(child))
                kinds << QStringLiteral("%1: %2 samples").arg(stiff->text(0)).arg(stiff->StiffData()->samples.size());
        }
        return kinds;
    };
    const QStringList saved = describe();
    QCOMPARE(saved.size(), 2);
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    tree = XTreeState::Current().tree;
    pipers = qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow));
    stiffs = qobject_cast<XStiffFolder*>(tree->Folder(XObjectList::StiffFolderRow));
    QCOMPARE(describe(), saved);
    QVERIFY(p.DrawnShare(pipers->Children().value(0)) > 0);
    QVERIFY(p.DrawnShare(stiffs->Children().value(0)) > 0);
    p.Shot(QStringLiteral("chemistry-reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeychemistry.moc"
