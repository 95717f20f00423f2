// The gridded maps' journey: maps of every grid kind added through the
// Raster Map and Landsat dialogs, drawn over the project, picked, shown in
// their panes and exported.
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
#include "layers/piper/xpiperfolder.h"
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
    void griddedMapIsAddedAndDrawn();
    void climateModelMapPanesAndExport();
    void rectilinearGridFromTheService();
    void nexradPrecipitationFromTheService();
    void landsatIndexLayerFromTheService();
    void everyGridKindReopens();

private:
    Program p{QStringLiteral("journeygrids")};
    int m_demoWells = 0;
    QString m_document;
};

void TestJourney::initTestCase()
{
    QString why;
    m_demoWells = p.StartWithCountyWells(&why);
    QVERIFY2(m_demoWells > 0, qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeygrids.quill"));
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

// Gridded maps: one added through the Raster Map dialog is drawn.
void TestJourney::griddedMapIsAddedAndDrawn()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QImage before = p.Canvas()->GrabImage();
    // The unsaved document is saved first, under a file of its own.
    const QString path = QFileInfo(m_document).absolutePath() + QStringLiteral("/gridded.quill");
    qmxtest::AnswerFileDialog(path);
    QString chosenType;
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(603));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(601));
        chosenType = dialog->cbGridType->currentText();
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/raster-map-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY(p.state->documentPath.isEmpty());
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QCOMPARE(p.state->documentPath, path);
    XRMItem* item = folder->LastAdded();
    QVERIFY(item);
    QCOMPARE(item->text(0), chosenType + QStringLiteral(" #1"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QVERIFY(item->GridVisual()->CellPolygons());
    // The map's cells cover much of the view around the counties' wells.
    const QImage after = p.Canvas()->GrabImage();
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); y += 4) {
        for (int x = 0; x < after.width(); x += 4) {
            if (after.pixel(x, y) != before.pixel(x, y))
                ++changed;
        }
    }
    const int sampled = (after.width() / 4) * (after.height() / 4);
    QVERIFY2(changed > sampled / 10, qPrintable(QStringLiteral("%1 of %2 pixels changed").arg(changed).arg(sampled)));
    // A new month from the View menu reaches the map.
    p.program->Window()->ViewMenuObject()->SetDateRange(QDate(2020, 7, 1), QDate(2020, 7, 31), true);
    QCOMPARE(item->GridData()->periodStepCount, 1);
    p.Shot(QStringLiteral("gridded-map"));
}

// Gridded-map panes and export: a climate-model map with its panes, class legend and text export.
void TestJourney::climateModelMapPanesAndExport()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    // A document without a file is saved first.
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/climate-model.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(605));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(611));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(16));
        dialog->deStartDate->setDate(QDate(2000, 1, 1));
        dialog->deEndDate->setDate(QDate(2000, 2, 29));
        dialog->pbOK->click();
    });
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    XRMItem* item = folder->LastAdded();
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    QVERIFY(qobject_cast<XCMIPItem*>(item));
    QCOMPARE(item->GridData()->classTag, QStringLiteral("ZCMIP"));
    QCOMPARE(item->GridData()->CountTimeSteps(), 60);
    // One legend entry per class, and the panes in the docks.
    QCOMPARE(item->childCount(), item->GridData()->CurrentClasses().Classes.size() - 1);
    tree->setCurrentItem(item);
    QCOMPARE(XTreeState::Current().settingDock->ShownWidget(), item->SettingPane());
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), item->PropertyPane());
    item->FeaturePicked(QStringLiteral("5"), -1);
    auto* properties = qobject_cast<XRMPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(properties->ValueText(XRMPropertyTable::IntervalEntry), QStringLiteral("Daily"));
    QCOMPARE(properties->ValueText(XRMPropertyTable::SpanCountEntry), QStringLiteral("60"));
    // The item's Export Data writes the text export to the file the user names.
    const QString exported = folderPath + QStringLiteral("/climate-model.txt");
    qmxtest::AnswerFileDialog(exported);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export Data")}), qPrintable(p.why));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\r\nCMIP6 ACCESS-CM2 daily precipitation\r\n"));
    QVERIFY(text.contains("Observation Interval = Daily\r\n"));
    QVERIFY(text.contains("Number of Observations = 60\r\n"));
    QVERIFY(text.contains("\r\n2000 2\r\n"));
    p.Shot(QStringLiteral("climate-model-map"));
}

// Rectilinear grids: a turned model grid from the Raster Map dialog, drawn and picked.
void TestJourney::rectilinearGridFromTheService()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(QFileInfo(m_document).absolutePath() + QStringLiteral("/rectilinear.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(607));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(622));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(32));
        dialog->deStartDate->setDate(QDate(2002, 1, 1));
        dialog->deEndDate->setDate(QDate(2002, 12, 31));
        dialog->pbOK->click();
    });
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    auto* item = qobject_cast<XRGItem*>(folder->LastAdded());
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    auto* grid = dynamic_cast<ZRG*>(item->GridData());
    QVERIFY(grid);
    QCOMPARE(grid->grid.azimuth, 120.0);
    QVERIFY(!grid->selectedCells.isEmpty());
    QCOMPARE(grid->CountTimeSteps(), 12);
    QVERIFY(item->GridVisual()->CellPolygons());
    QVERIFY(qobject_cast<XRGPropertyTable*>(item->PropertyPane()));
    // A pick of a selected cell fills the rectilinear property pane.
    const int cell = grid->selectedCells.first();
    item->FeaturePicked(QString::number(cell), -1);
    auto* properties = qobject_cast<XRGPropertyTable*>(item->PropertyPane());
    QVERIFY(properties->ValueText(XRMPropertyTable::SpanAverageEntry).endsWith(QStringLiteral("[mg/L]")));
    p.Shot(QStringLiteral("rectilinear-grid"));
}

// NEXRAD Stage IV precipitation: an hourly layer from the Raster Map dialog, drawn, picked and exported.
void TestJourney::nexradPrecipitationFromTheService()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/nexrad.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(604));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(641));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(4));
        dialog->deStartDate->setDate(QDate(2017, 1, 10));
        dialog->deEndDate->setDate(QDate(2017, 1, 12));
        dialog->pbOK->click();
    });
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    auto* item = qobject_cast<XNEXRADStageIVItem*>(folder->LastAdded());
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    auto* precip = dynamic_cast<ZNEXRADStageIV*>(item->GridData());
    QVERIFY(precip);
    QVERIFY(!precip->selectedCells.isEmpty());
    QCOMPARE(precip->CountTimeSteps(), 72);
    QVERIFY(item->GridVisual()->CellPolygons());
    // A pick of a selected cell fills the property pane with that cell.
    item->FeaturePicked(QString::number(precip->selectedCells.first()), -1);
    auto* properties = qobject_cast<XRMPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(properties->ValueText(XRMPropertyTable::IntervalEntry), QStringLiteral("Hourly"));
    const QString exported = folderPath + QStringLiteral("/nexrad.txt");
    qmxtest::AnswerFileDialog(exported);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export Data")}), qPrintable(p.why));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\r\nNEXRAD Stage IV precipitation (hourly)\r\n"));
    QVERIFY(text.contains("Number of Observations = 72\r\n"));
    QVERIFY(text.contains("Format: Year Month Day Hour SumOfCellValues NumberOfCellValues AverageCellValue\r\n"));
    p.Shot(QStringLiteral("nexrad-precipitation"));
}

// Landsat index layers: a layer from the Landsat image dialog, drawn, picked and shown in its panes.
void TestJourney::landsatIndexLayerFromTheService()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XLSFolder*>(tree->Folder(XObjectList::LSFolderRow)) : nullptr;
    QVERIFY(folder);
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(QFileInfo(m_document).absolutePath() + QStringLiteral("/landsat.quill"));
    // The view over the demo scene's middle is the region of the layer; the
    // view goes back afterwards, as the later steps expect it.
    vtkCamera* camera = XMapState::Get()->renderer->GetActiveCamera();
    double focal[3];
    camera->GetFocalPoint(focal);
    const double scale = camera->GetParallelScale();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QVERIFY(XUtility::GeodeticToMap(38.52, -121.62, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")) == 0);
    QVERIFY(XUtility::GeodeticToMap(38.56, -121.57, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")) == 0);
    p.Canvas()->FlyTo((x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) * 0.6, 1, 1.0);
    bool refused = false;
    qmxtest::WhenShown<LandsatDialog>([&](LandsatDialog* dialog) {
        dialog->sbPath->setValue(44);
        dialog->sbRow->setValue(33);
        QTRY_VERIFY(dialog->table_Available->rowCount() > 0);
        dialog->pbAddAll->click();
        dialog->pbOK->click();
        // A choice the dialog refused must not leave the journey waiting.
        if (dialog->isVisible()) {
            refused = true;
            dialog->pbCancel->click();
        }
    });
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QVERIFY(!refused);
    XNDVIItem* item = folder->LastAdded();
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    QCOMPARE(item->text(0), QStringLiteral("Image #1"));
    QVERIFY(!item->LayerData()->grid.cells.isEmpty());
    QCOMPARE(XTreeState::Current().settingDock->ShownWidget(), item->SettingPane());
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), item->PropertyPane());
    const NDVIGridData& g = item->LayerData()->grid;
    const int cell = g.cells.first();
    item->FeaturePicked(QString::number(cell), -1);
    auto* properties = qobject_cast<XNDVIPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(properties->ValueText(XNDVIPropertyTable::ColumnRowRow),
             QStringLiteral("%1/%2").arg(cell % g.nCols).arg(cell / g.nCols));
    // A new month from the View menu reaches the layer.
    p.program->Window()->ViewMenuObject()->SetDateRange(QDate(2020, 7, 1), QDate(2020, 7, 31), true);
    QVERIFY(properties->ValueText(XNDVIPropertyTable::StepRangeRow).startsWith(QStringLiteral("07/01/2020")));
    p.Shot(QStringLiteral("landsat-index-layer"));
    p.Canvas()->FlyTo(focal[0], focal[1], scale, 1, 1.0);
}

// Saved, closed and started again on the file: every gridded map and the
// Landsat layer come back with their kind, name and time steps, and draw.
void TestJourney::everyGridKindReopens()
{
    QVERIFY(p.program);
    const auto describe = [] {
        XObjectList* tree = XTreeState::Current().tree;
        QStringList kinds;
        auto* grids = qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow));
        for (XItem* child : grids ? grids->Children() : QList<XItem*>()) {
            if (auto* grid = qobject_cast<XRMItem*>(child))
                kinds << QStringLiteral("%1 %2 %3 steps").arg(grid->text(0), grid->GridData()->classTag)
                             .arg(grid->GridData()->CountTimeSteps());
        }
        auto* landsat = qobject_cast<XLSFolder*>(tree->Folder(XObjectList::LSFolderRow));
        for (XItem* child : landsat ? landsat->Children() : QList<XItem*>()) {
            if (auto* image = qobject_cast<XNDVIItem*>(child))
                kinds << QStringLiteral("%1 %2 cells").arg(image->text(0)).arg(image->LayerData()->grid.cells.size());
        }
        return kinds;
    };
    const QStringList saved = describe();
    QVERIFY2(saved.size() >= 5, qPrintable(saved.join('|')));
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    QCOMPARE(describe(), saved);
    XObjectList* tree = XTreeState::Current().tree;
    auto* grids = qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow));
    for (XItem* child : grids->Children()) {
        auto* grid = qobject_cast<XRMItem*>(child);
        QVERIFY(grid && grid->IsChecked());
        QVERIFY2(grid->GridVisual()->CellPolygons(), qPrintable(grid->text(0)));
    }
    // Together they draw on the map, once their steps are in.
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(grids) > 0, 60000);
    p.Shot(QStringLiteral("grids-reopened"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeygrids.moc"
