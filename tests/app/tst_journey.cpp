// A user's journey through the program as main() builds it, against the
// local data service with its demo: sign in, choose the project, import the
// wells of two counties through the wells folder's menu and the import dialog,
// see them on the map, pick one and read its name in the Properties pane,
// select by a band, count the attribute table's rows, save, quit, start again
// on the saved file and find the same wells drawn and ticked, switch project
// and get that project's lists; then the viewer, who may see fewer wells.
#include "journey.h"
#include "charts/xmeessagedialog.h"
#include "layers/captions/xcaptionfolder.h"
#include "layers/captions/xcaptionitem.h"
#include "layers/captions/zcaptiondata.h"
#include "layers/places/placesdialog.h"
#include "layers/places/placesmodel.h"
#include "layers/places/vpoi.h"
#include "layers/places/xpoifolder.h"
#include "layers/places/xpoiitem.h"
#include "layers/places/xpoipropertytable.h"
#include "layers/places/zpoi.h"
#include "layers/reports/gwreportdialog.h"
#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "layers/shapefiles/datamappingdialog.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmfolder.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/xdmpropertytable.h"
#include "layers/shapefiles/xdmsettingtable.h"
#include "layers/shapefiles/zdm.h"
#include "layers/views/xviewfolder.h"
#include "layers/views/xviewitem.h"
#include "map/vlogo.h"
#include "map/zviewdata.h"
#include "qmxbook.h"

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
#include "layers/basemaps/vmaptile.h"
#include "layers/basemaps/vtiledmap.h"
#include "layers/basemaps/xmapfolder.h"
#include "layers/basemaps/xtiledmapitem.h"
#include "layers/basemaps/zmaptile.h"
#include "layers/basemaps/ztiledmapdata.h"
#include "layers/common/xmapselectiondialog.h"
#include "layers/shapefiles/xshapefolder.h"
#include "layers/shapefiles/xshapeitem.h"
#include "tree/xpropertytablewidget.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xslider.h"
#include "tree/xslidercontrol.h"
#include "tree/xtreestate.h"
#include "ui_LoginDialog.h"
#include "ui_ProjectMember.h"
#include "ui_SwitchProject.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThread>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkPolyData.h>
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
    void signInAndChooseProject();
    void defaultAerialPhotoFillsIn();
    void aerialPhotosChosenInTheDialog();
    void importWellsThroughTheDialog();
    void mapShowsTheWells();
    void zoomsShowTheWellsAtOnce();
    void logoLeavesTheWellsInItsCornerInSight();
    void clickedWellFillsProperties();
    void keysWithAltOrCtrlLeaveThePickedWell();
    void bandSelectsWells();
    void attributeTableRows();
    void wellCollectionRenameReachesReportSettings();
    void groundwaterReportOrderedAndSaved();
    void captionAndViewFromTheirFolders();
    void placeIsAddedOnTheMapAndPicked();
    void placesDialogEditsACollectionAndCancelRestoresIt();
    void dataMapAddedSteppedAndExported();
    void dataMapClassesRecolouredAndDatesChanged();
    void saveAndQuit();
    void reopenShowsTheSameWells();
    void reopenDrawsTheChosenAerialPhoto();
    void switchProjectListsItsPeriods();
    void viewerSeesFewerWells();
    void viewerWindowsHoldNoRestrictedWell();
    void viewerStationsAreAccessible();
    void viewerReopenDropsTheRestrictedWells();

private:
    Program p{QStringLiteral("journey")};
    int m_demoWells = 0;
    QString m_document;
    // Every well of the counties, and those of them the viewer may see.
    QStringList m_countyWells;
    QStringList m_viewerWells;
    // The wells of the demo user's collection, as saved.
    QStringList m_demoWellIds;
    // The caption's and the view's record before the save.
    QString CaptionsAndViews() const;
    QString m_captionsAndViews;
    // The data map's name and site count before the save.
    QString m_dataMap;
    int m_dataMapSites = 0;
    QList<double> m_viewBefore;
    XDMItem* DataMap() const;
    // The county wells the viewer may not see.
    QStringList RestrictedWells() const;
    void StartProgram(const QString& user, const QString& password, const QString& documentPath);
    XMapFolder* AerialFolder() const;
    QStringList AerialNames() const;
    // Once the tiles of the view's level are all in: whether most of those
    // on the screen show the middle of their own picture at their middle
    // (a stream or a well may lie over some).
    bool AerialTilesShown(XTiledMapItem* item, QString* why) const;
    // The photographs on the map before the save.
    QStringList m_aerials;
    void EndProgram();
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journey.quill"));
    m_countyWells = p.Rows(QStringLiteral("select w.WellID from Well as w, WellSite as ws, County as c where "
                                          "w.WellSiteID = ws.WellSiteID and ws.CountyID = c.CountyID and c.Name in "
                                          "('%1') order by w.WellID")
                               .arg(kCounties.join(QStringLiteral("', '"))));
    QVERIFY(m_countyWells.size() > 100);
}

void TestJourney::StartProgram(const QString& user, const QString& password, const QString& documentPath)
{
    QString why;
    QVERIFY2(p.Start(user, password, documentPath, &why), qPrintable(why));
}

void TestJourney::EndProgram()
{
    p.End();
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

void TestJourney::signInAndChooseProject()
{
    StartProgram(kDemoUser, kDemoPassword, QString());
    QVERIFY(p.projectDialogShown);
    const UserData& user = *p.state->userData;
    QCOMPARE(user.userName, kDemoUser);
    QCOMPARE(user.databaseID, 1);
    QCOMPARE(user.projectID, 1);
    QCOMPARE(p.state->databaseName, QByteArray("Quillmere"));
    // The default view: the project's periods, its default one current.
    Mainform* window = p.program->Window();
    QCOMPARE(window->timePeriodCombo->count(), 128);
    QCOMPARE(window->timePeriodCombo->currentText(), QStringLiteral("Fall 2022"));
    QCOMPARE(p.state->currentTimePeriodID, 6);
    // The levels of that period are loaded for the wells to show.
    QCOMPARE(p.state->m_DBGWLByTimePeriodData.timePeriodId, 6);
    QCOMPARE(p.state->m_DBGWLByTimePeriodData.status, 5);
    QVERIFY(window->fileMenu()->fileSwitchProjectAction->isEnabled());
    QVERIFY(window->fileMenu()->fileProjectMemberAction->isEnabled());
    p.Shot(QStringLiteral("signed-in"));
}

XMapFolder* TestJourney::AerialFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XMapFolder*>(tree->Folder(XObjectList::MapFolderRow)) : nullptr;
}

QStringList TestJourney::AerialNames() const
{
    QStringList names;
    if (XMapFolder* folder = AerialFolder())
        for (XTiledMapItem* item : folder->Photos())
            names << item->text(0);
    return names;
}

bool TestJourney::AerialTilesShown(XTiledMapItem* item, QString* why) const
{
    ZTiledMapData* data = item->TiledMap();
    const int level = data->LevelForView();
    if (level < 0) {
        *why = QStringLiteral("the view does not draw %1").arg(item->text(0));
        return false;
    }
    vtkRenderer* renderer = p.Canvas()->GetRenderer();
    const QImage map = p.Canvas()->GrabImage();
    int checked = 0, matching = 0;
    for (int t : item->Tiles()->TileVisualNumbers()) {
        VMapTile* visual = item->Tiles()->TileVisual(t);
        if (visual->Tile()->level != level)
            continue;
        double bounds[6];
        visual->Surface()->GetBounds(bounds);
        renderer->SetWorldPoint((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, bounds[4], 1.0);
        renderer->WorldToDisplay();
        double display[3];
        renderer->GetDisplayPoint(display);
        const QPoint at(int(display[0]), map.height() - 1 - int(display[1]));
        if (!map.rect().adjusted(10, 10, -10, -10).contains(at))
            continue;
        const QImage& picture = visual->Tile()->image;
        const QColor want(picture.pixel(picture.width() / 2, picture.height() / 2));
        const QColor got(map.pixel(at));
        ++checked;
        if (qAbs(want.red() - got.red()) + qAbs(want.green() - got.green()) + qAbs(want.blue() - got.blue()) <= 90)
            ++matching;
    }
    if (checked == 0 || matching * 10 < checked * 8) {
        *why = QStringLiteral("%1 of %2 tiles of level %3 on the screen show their picture")
                   .arg(matching)
                   .arg(checked)
                   .arg(level);
        return false;
    }
    return true;
}

void TestJourney::defaultAerialPhotoFillsIn()
{
    QVERIFY(p.program);
    XMapFolder* folder = AerialFolder();
    QVERIFY(folder);
    // The project's photographs marked DefaultOn, and only those.
    const QStringList expected = p.Rows(QStringLiteral(
        "select a.Name from AerialPhoto as a, ProjectAerialPhoto as pa where a.AerialPhotoID = pa.AerialPhotoID "
        "and pa.ProjectID = 1 and a.DefaultOn = 1 order by a.Layer, a.AerialPhotoID"));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(AerialNames(), expected);
    QVERIFY(folder->IsChecked());
    QVERIFY(folder->isExpanded());
    XTiledMapItem* item = folder->Photos().first();
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The tiles of the view's level come from the service, one by one, until
    // none is outstanding.
    QTRY_VERIFY_WITH_TIMEOUT(item->Tiles()->TileVisualCount() > 0 && item->TiledMap()->Pending() == 0, 60000);
    QString why;
    QVERIFY2(AerialTilesShown(item, &why), qPrintable(why));
    p.Shot(QStringLiteral("aerial-photo"));

    // The project's monitoring points lie above the photograph: switched
    // off, they leave the map inside it changed.
    auto* shapes = qobject_cast<XShapeFolder*>(XTreeState::Current().tree->Folder(XObjectList::ShapeFolderRow));
    QVERIFY(shapes);
    XShapeItem* points = nullptr;
    for (XShapeItem* layer : shapes->Layers())
        if (layer->text(0).endsWith(QStringLiteral("monitoring points")))
            points = layer;
    QVERIFY(points && points->IsChecked());
    vtkRenderer* renderer = p.Canvas()->GetRenderer();
    QRect photo;
    for (int t : item->Tiles()->TileVisualNumbers()) {
        double bounds[6];
        item->Tiles()->TileVisual(t)->Surface()->GetBounds(bounds);
        for (int corner = 0; corner < 4; ++corner) {
            renderer->SetWorldPoint(bounds[corner & 1], bounds[2 + (corner >> 1)], bounds[4], 1.0);
            renderer->WorldToDisplay();
            double display[3];
            renderer->GetDisplayPoint(display);
            photo |= QRect(int(display[0]), int(display[1]), 1, 1);
        }
    }
    photo = photo.adjusted(4, 4, -4, -4);
    const QImage on = p.Canvas()->GrabImage();
    points->SetChecked(false, true);
    const QImage off = p.Canvas()->GrabImage();
    points->SetChecked(true, true);
    int changed = 0;
    for (int y = photo.top(); y <= photo.bottom(); ++y)
        for (int x = photo.left(); x <= photo.right(); ++x) {
            const QPoint at(x, on.height() - 1 - y);
            if (on.rect().contains(at) && off.rect().contains(at) && on.pixel(at) != off.pixel(at))
                ++changed;
        }
    QVERIFY2(changed > 20, qPrintable(QStringLiteral("%1 pixels inside the photograph changed").arg(changed)));
}

void TestJourney::aerialPhotosChosenInTheDialog()
{
    QVERIFY(p.program);
    XMapFolder* folder = AerialFolder();
    QVERIFY(folder);
    const QString shown = AerialNames().value(0);
    // A photograph the project does not show by default, in map coordinates.
    const QString chosen = p.Rows(QStringLiteral(
        "select a.Name from AerialPhoto as a, ProjectAerialPhoto as pa where a.AerialPhotoID = pa.AerialPhotoID "
        "and pa.ProjectID = 1 and a.DefaultOn = 0 and a.CoordinateSystemID = 6 order by a.AerialPhotoID")).value(0);
    QVERIFY(!shown.isEmpty() && !chosen.isEmpty());
    QString title;
    QStringList ticked;
    qmxtest::WhenShown<XMapSelectionDialog>([&](XMapSelectionDialog* dialog) {
        title = dialog->windowTitle();
        XPropertyTableWidget* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* name = table->item(row, 2);
            QTableWidgetItem* box = table->item(row, 1);
            if (!name || !box)
                continue;
            if (box->checkState() == Qt::Checked)
                ticked << name->text();
            if (name->text() == chosen)
                box->setCheckState(Qt::Checked);
            if (name->text() == shown)
                box->setCheckState(Qt::Unchecked);
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                button->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add/Remove...")}), qPrintable(p.why));
    QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 20000);
    QCOMPARE(title, QStringLiteral("Aerial Photos"));
    // The photograph on the map is offered ticked.
    QCOMPARE(ticked, QStringList{shown});
    QTRY_COMPARE_WITH_TIMEOUT(AerialNames(), QStringList{chosen}, 20000);
    QVERIFY(folder->IsChecked());
    XTiledMapItem* item = folder->Photos().first();
    QCOMPARE(item->checkState(0), Qt::Checked);
    // Its tiles in the view come without a move of the map.
    QTRY_VERIFY_WITH_TIMEOUT(item->Tiles()->TileVisualCount() > 0 && item->TiledMap()->Pending() == 0, 60000);
    QString why;
    QVERIFY2(AerialTilesShown(item, &why), qPrintable(why));
    // The map shows the whole photograph: "Zoom to Aerial Photo ".
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to Aerial Photo ")}), qPrintable(p.why));
    QTRY_VERIFY_WITH_TIMEOUT(item->Tiles()->TileVisualCount() > 0 && item->TiledMap()->Pending() == 0, 60000);
    QVERIFY2(AerialTilesShown(item, &why), qPrintable(why));
    m_aerials = AerialNames();
    p.Shot(QStringLiteral("aerial-photo-chosen"));
    // Back to the project for the wells.
    QVERIFY2(p.MainMenu({QStringLiteral("View"), QStringLiteral("Zoom to Project")}), qPrintable(p.why));
}

void TestJourney::importWellsThroughTheDialog()
{
    QVERIFY(p.program);
    XStationFolder* folder = p.WellsFolder();
    QVERIFY(folder);
    const int listed = p.ImportCountyWells(kCounties);
    QVERIFY2(listed > 100 && listed <= m_countyWells.size(), qPrintable(QString::number(listed)));
    m_demoWells = listed;
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QCOMPARE(item->StationData()->wellDataMap.size(), m_demoWells);
    m_demoWellIds = item->StationData()->wellDataMap.keys();
    QCOMPARE(folder->checkState(0), Qt::Checked);
    QCOMPARE(item->checkState(0), Qt::Checked);
    p.Shot(QStringLiteral("imported"));

    // The new collection's settings: each slider's read-out shows its value
    // in dark green digits the user can read on their black.
    QWidget* pane = XTreeState::Current().settingDock->ShownWidget();
    QVERIFY(pane);
    const QList<XSliderControl*> sliders = pane->findChildren<XSliderControl*>();
    QVERIFY(!sliders.isEmpty());
    for (XSliderControl* slider : sliders) {
        QLCDNumber* readOut = slider->ReadOut();
        QCOMPARE(readOut->intValue(), slider->Slider()->value());
        const QImage digits = readOut->grab().toImage();
        int lit = 0;
        for (int y = 2; y < digits.height() - 2; ++y)
            for (int x = 2; x < digits.width() - 2; ++x)
                lit += digits.pixelColor(x, y) == QColor(Qt::darkGreen) ? 1 : 0;
        QVERIFY2(lit > 0 || slider->Slider()->value() == 0, qPrintable(QString::number(slider->Slider()->value())));
    }
}

void TestJourney::mapShowsTheWells()
{
    QVERIFY(p.Collection());
    // No wheel step, no pan: what the program drew by itself.
    int inView = 0;
    const int drawn = p.WellsDrawn(p.Canvas()->GrabImage(), &inView);
    QVERIFY2(inView > m_demoWells / 2, qPrintable(QStringLiteral("%1 wells in view").arg(inView)));
    QVERIFY2(drawn >= inView * 9 / 10, qPrintable(QStringLiteral("%1 of %2 wells drawn").arg(drawn).arg(inView)));
    p.Shot(QStringLiteral("wells-on-the-map"));
}

// View -> "Zoom to Project" and the collection's "Zoom to All Wells": the
// map shows the wells as soon as the command is done, without a wheel step.
void TestJourney::zoomsShowTheWellsAtOnce()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const auto check = [this](const QString& step) {
        int inView = 0;
        const int drawn = p.WellsDrawn(p.Canvas()->GrabImage(), &inView);
        p.Shot(step);
        if (inView == 0)
            return QStringLiteral("%1: no well in view").arg(step);
        if (drawn < inView * 9 / 10)
            return QStringLiteral("%1: %2 of %3 wells drawn").arg(step).arg(drawn).arg(inView);
        return QString();
    };
    QVERIFY(p.MainMenu({QStringLiteral("View"), QStringLiteral("Zoom to Project")}));
    QString failed = check(QStringLiteral("zoomed-to-project"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Wells")}), qPrintable(p.why));
    failed = check(QStringLiteral("zoomed-to-all-wells"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// The logo lies over the map's lower right corner (17 % of the width, 10 %
// of the height) without hiding the wells there: a well the user drags to
// places across that corner shows between the logo's strokes, and most of
// the corner shows what lies beneath.
void TestJourney::logoLeavesTheWellsInItsCornerInSight()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    VLogo* logo = p.Canvas()->GetLogo();
    QVERIFY(logo && logo->LogoWidget() && logo->LogoWidget()->GetEnabled());
    QString id;
    QPoint start;
    QVERIFY2(p.WellStandingAlone(false, &id, &start), "a well standing alone on the map");
    const WellData& well = item->StationData()->wellDataMap.find(id).value();
    const int* size = p.Canvas()->GetRenderWindow()->GetSize();
    // Display pixels, counted from the bottom as the map's are.
    const QRect corner(int(0.83 * size[0]), 0, size[0] - int(0.83 * size[0]), int(0.1 * size[1]));
    const auto same = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) <= 24;
    };
    for (const double across : {0.2, 0.5, 0.8}) {
        QPoint at;
        QVERIFY(p.WellPixel(well, &at));
        p.DragOnMap(at, QPoint(corner.left() + int(across * corner.width()), corner.height() / 2), 10);
        QVERIFY(p.WellPixel(well, &at));
        QVERIFY2(corner.adjusted(6, 6, -6, -6).contains(at), qPrintable(QStringLiteral("well at %1, %2").arg(at.x()).arg(at.y())));
        p.Canvas()->GetRenderWindow()->Render();
        const QImage shown = p.Canvas()->GrabImage();
        p.Shot(QStringLiteral("well-under-the-logo-%1").arg(int(across * 100)));
        // The same map without the logo tells what lies beneath it.
        logo->LogoWidget()->Off();
        p.Canvas()->GetRenderWindow()->Render();
        const QImage beneath = p.Canvas()->GrabImage();
        logo->LogoWidget()->On();
        p.Canvas()->GetRenderWindow()->Render();
        QVERIFY(!shown.isNull() && shown.size() == beneath.size());
        const auto row = [&](int fromBottom) { return shown.height() - 1 - fromBottom; };
        // The well's symbol and the map just around it.
        int around = 0, inSight = 0;
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx, ++around) {
                const QPoint pixel(at.x() + dx, row(at.y() + dy));
                inSight += same(shown.pixel(pixel), beneath.pixel(pixel)) ? 1 : 0;
            }
        // Under the badge the logo once had, hardly any.
        QVERIFY2(inSight * 5 >= around, qPrintable(QStringLiteral("%1 of %2 pixels at the well in sight, %3 % across")
                                                       .arg(inSight)
                                                       .arg(around)
                                                       .arg(int(across * 100))));
        int changed = 0, all = 0;
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x, ++all)
                changed += same(shown.pixel(x, row(y)), beneath.pixel(x, row(y))) ? 0 : 1;
        QVERIFY2(changed * 2 < all, qPrintable(QStringLiteral("the logo changes %1 of %2 pixels").arg(changed).arg(all)));
    }
    // Back to the view of the steps that follow.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Wells")}), qPrintable(p.why));
}

void TestJourney::clickedWellFillsProperties()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    // A well whose own symbol a click on its place finds.
    QString chosenId;
    QPoint pixel;
    QVERIFY2(p.WellStandingAlone(false, &chosenId, &pixel), "a well standing alone on the map");
    const WellData* chosen = &item->StationData()->wellDataMap.find(chosenId).value();
    // The user's own mouse on the map widget (its pixels run down).
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    XStatusBarLabels* labels = p.state->statusBarLabels;
    QVERIFY(labels);
    // What the pointer last showed over the map.
    labels->SetLngLatText(QStringLiteral("Lng/Lat (WGS84): (-121.5, 39.1)"));
    labels->SetUTMText(QStringLiteral("UTM 10 N (WGS84): (632200, 4348583)"));
    labels->SetElevationText(QStringLiteral("Elevation: 20 ft"));
    // Leaving the map leaves no position behind in the status bar.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.Canvas(), &leave);
    QVERIFY(labels->LngLatLabel()->text().isEmpty());
    QVERIFY(labels->UTMLabel()->text().isEmpty());
    QVERIFY(labels->ElevationLabel()->text().isEmpty());
    qmxtest::MovePointer(widget, at);
    p.Shot(QStringLiteral("well-aimed-at"));
    QVERIFY2(p.PickSiteAt(chosenId, pixel), qPrintable(p.why));
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    const auto named = [pane, chosen] {
        for (int r = 0; r < pane->rowCount(); ++r)
            for (int c = 0; c < pane->columnCount(); ++c)
                if (pane->item(r, c) && pane->item(r, c)->text() == chosen->Name)
                    return true;
        return false;
    };
    QTRY_VERIFY2(named(), qPrintable(chosen->Name));
    p.Shot(QStringLiteral("well-picked"));
}

void TestJourney::keysWithAltOrCtrlLeaveThePickedWell()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    // The well the click before picked, unselected.
    const QString picked = XMapState::Get()->pickedFeatureID;
    QVERIFY(!picked.isEmpty());
    const auto well = [item, &picked] { return item->StationData()->wellDataMap.value(picked); };
    QVERIFY(!well().IsSelected);
    QWidget* map = p.Canvas()->GetVtkWidget();
    map->setFocus();
    double focal[3];
    p.Canvas()->GetCamera()->GetFocalPoint(focal);
    const int boxes = p.boxes.size();
    // The user's hand on the focused map: Alt or Ctrl with the map's letters.
    for (const auto& key : {std::make_pair(Qt::Key_R, Qt::AltModifier), std::make_pair(Qt::Key_S, Qt::AltModifier),
                            std::make_pair(Qt::Key_V, Qt::AltModifier), std::make_pair(Qt::Key_R, Qt::ControlModifier),
                            std::make_pair(Qt::Key_D, Qt::AltModifier), std::make_pair(Qt::Key_Left, Qt::AltModifier)}) {
        QTest::keyClick(map, key.first, key.second);
        QCoreApplication::processEvents();
        // A menu a mnemonic opened is closed again, as the user would.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::processEvents();
    }
    QVERIFY2(p.boxes.size() == boxes, qPrintable(p.boxes.mid(boxes).join(QLatin1Char('\n'))));
    QVERIFY(item->StationData()->wellDataMap.contains(picked));
    QVERIFY(!well().IsSelected);
    double after[3];
    p.Canvas()->GetCamera()->GetFocalPoint(after);
    QCOMPARE(after[0], focal[0]);
    QCOMPARE(after[1], focal[1]);
    // The plain letters are the map's: select and deselect the picked well.
    QTest::keyClick(map, Qt::Key_S);
    QTRY_VERIFY(well().IsSelected);
    QTest::keyClick(map, Qt::Key_V);
    QTRY_VERIFY(!well().IsSelected);
    p.Shot(QStringLiteral("keys-on-the-map"));
}

void TestJourney::bandSelectsWells()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QVERIFY(p.program->Window()->ViewMenuObject()->selectAction->isEnabled());
    // Small enough to stay under the selection limit.
    const QRect band = p.SelectBand(item);
    // The wells inside the band, give or take those on its edge.
    int inside = 0, nearInside = 0;
    for (const WellData& well : item->StationData()->wellDataMap) {
        QPoint at;
        p.WellPixel(well, &at);
        inside += band.adjusted(2, 2, -2, -2).contains(at) ? 1 : 0;
        nearInside += band.adjusted(-2, -2, 2, 2).contains(at) ? 1 : 0;
    }
    const int selected = item->StationData()->GetSelectedCount();
    QVERIFY(inside > 0);
    QVERIFY2(selected >= inside && selected <= nearInside,
             qPrintable(QStringLiteral("%1 selected, %2 to %3 inside").arg(selected).arg(inside).arg(nearInside)));
    p.Shot(QStringLiteral("band-selected"));
}

void TestJourney::attributeTableRows()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Open Attribute Table")}), qPrintable(p.why));
    auto* table = qobject_cast<AttributeTableDialog*>(item->AttributeTable());
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->Table()->model()->rowCount(), m_demoWells, 60000);
    table->grab().save(p.OutputFolder() + QStringLiteral("/attribute-table.png"));
    table->close();
    p.Shot(QStringLiteral("attribute-table"));
}

// Wells: the report settings name the collection they were made for; a
// rename in the settings pane carries them along.
void TestJourney::wellCollectionRenameReachesReportSettings()
{
    QVERIFY(p.program);
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QString oldName = item->StationData()->name;
    ReportSetting setting;
    setting.wellCollection = oldName;
    p.state->reportSettings.insert(QStringLiteral("Journey rename"), setting);
    XTreeState::Current().tree->setCurrentItem(item);
    auto* pane = qobject_cast<XStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QVERIFY(pane->item(XStationSettingTable::NameRow, 1));
    const QString newName = oldName + QStringLiteral(" (renamed)");
    pane->item(XStationSettingTable::NameRow, 1)->setText(newName);
    QCOMPARE(item->text(0), newName);
    QCOMPARE(p.state->reportSettings.value(QStringLiteral("Journey rename")).wellCollection, newName);
    pane->item(XStationSettingTable::NameRow, 1)->setText(oldName);
    QCOMPARE(item->text(0), oldName);
    QCOMPARE(p.state->reportSettings.value(QStringLiteral("Journey rename")).wellCollection, oldName);
    p.state->reportSettings.remove(QStringLiteral("Journey rename"));
}

// The Report menu: a groundwater report of the demo project over the
// collection, ordered through the dialog, built while the user works on and
// saved when it arrives.
void TestJourney::groundwaterReportOrderedAndSaved()
{
    QVERIFY(p.program);
    XStationItem* item = p.Collection();
    QVERIFY(item);
    const QString collection = item->text(0);
    QAction* command = p.program->Window()->groundwaterReportAction();
    QVERIFY(command && command->isEnabled());
    const QString report = QStringLiteral("Groundwater level hydrographs");
    const QString saved = p.HomeFile(QStringLiteral("Hydrographs REPORT"));
    QString offered;
    QString collections;
    QString hint;
    qmxtest::WhenShown<GWReportDialog>([&](GWReportDialog* dialog) {
        for (int i = 0; i < dialog->ReportListWidget->count(); ++i)
            offered += dialog->ReportListWidget->item(i)->text() + QLatin1Char('|');
        for (int i = 0; i < dialog->cbCollection->count(); ++i)
            collections += dialog->cbCollection->itemText(i) + QLatin1Char('|');
        const QList<QListWidgetItem*> found = dialog->ReportListWidget->findItems(report, Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->ReportListWidget->setCurrentItem(found.first());
        dialog->cbCollection->setCurrentIndex(dialog->cbCollection->findText(collection));
        dialog->cbOutputFormat->setCurrentIndex(dialog->cbOutputFormat->findText(QStringLiteral("PDF")));
        dialog->cbDeliveryMethod->setCurrentIndex(0);
        p.Shot(QStringLiteral("report-dialog"));
        qmxtest::WhenShown<XMeessageDialog>([&](XMeessageDialog* message) {
            hint = message->message->text();
            message->buttonOk->click();
        });
        dialog->buttonOk->click();
    });
    const QString question =
        QStringLiteral("The report \"%1\" has been created.\nDo you like to open or save the report file?").arg(report);
    p.buttonFor.insert(question, QStringLiteral("&Save"));
    qmxtest::AnswerFileDialog(saved);
    QVERIFY2(p.MainMenu({QStringLiteral("Report"), QStringLiteral("Groundwater...")}), qPrintable(p.why));
    QVERIFY2(offered.contains(report + QLatin1Char('|')), qPrintable(offered));
    QVERIFY(!offered.contains(QStringLiteral("Stream flow summary")));
    QVERIFY2(collections.contains(collection + QLatin1Char('|')), qPrintable(collections));
    QVERIFY(hint.startsWith(QStringLiteral("The report will be generated in the background.")));
    // The user works on while the report is built; it arrives, is asked
    // about and saved under the typed name with the format's suffix.
    const QString file = saved + QStringLiteral(".pdf");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(file), 90000);
    p.buttonFor.remove(question);
    // The one question, answered; later steps count their own.
    QCOMPARE(p.boxes.count(question), 1);
    p.boxes.removeAll(question);
    p.Shot(QStringLiteral("report-saved"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(report), qPrintable(content.left(300)));
    QVERIFY2(content.contains(QStringLiteral("Wells: %1").arg(item->StationData()->wellDataMap.size())),
             qPrintable(content.left(300)));
    QVERIFY2(content.contains(QStringLiteral("Elevation [ft]")), qPrintable(content.left(300)));
    // The download is gone from the program's folder and its list.
    QTRY_VERIFY(p.state->temporaryFiles.isEmpty());
    // The order went to the service's run-time log.
    QTRY_VERIFY(!p.Rows(QStringLiteral("select Message from RunTimeLog where Message like "
                                       "'%ReportMenu::reportGW: Groundwater level hydrographs PDF%'"))
                     .isEmpty());
}

QString TestJourney::CaptionsAndViews() const
{
    XObjectList* tree = XTreeState::Current().tree;
    QStringList lines;
    auto* captions = qobject_cast<XCaptionFolder*>(tree->Folder(XObjectList::CaptionFolderRow));
    for (XItem* child : captions ? captions->Children() : QList<XItem*>()) {
        if (auto* caption = qobject_cast<XCaptionItem*>(child))
            lines << QStringLiteral("caption %1 '%2' at %3,%4 %5")
                         .arg(caption->text(0), caption->CaptionData()->CaptionText())
                         .arg(caption->CaptionData()->position.x)
                         .arg(caption->CaptionData()->position.y)
                         .arg(caption->IsChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    auto* views = qobject_cast<XViewFolder*>(tree->Folder(XObjectList::ViewFolderRow));
    for (XItem* child : views ? views->Children() : QList<XItem*>()) {
        if (auto* view = qobject_cast<XViewItem*>(child)) {
            const QRectF r = view->ViewData()->viewRect;
            lines << QStringLiteral("view %1 %2 vertices, %3 %4 %5 %6")
                         .arg(view->text(0))
                         .arg(view->ViewData()->polygon.vertices.size())
                         .arg(qRound(r.x()))
                         .arg(qRound(r.y()))
                         .arg(qRound(r.width()))
                         .arg(qRound(r.height()));
        }
    }
    return lines.join('\n');
}

// A caption and a view, each from its folder's menu, join the document.
void TestJourney::captionAndViewFromTheirFolders()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* captions = qobject_cast<XCaptionFolder*>(tree->Folder(XObjectList::CaptionFolderRow));
    auto* views = qobject_cast<XViewFolder*>(tree->Folder(XObjectList::ViewFolderRow));
    QVERIFY(captions && views);
    QVERIFY2(p.TreeMenu(captions, {QStringLiteral("Add Caption...")}), qPrintable(p.why));
    QCOMPARE(captions->Children().size(), 1);
    // The caption is on the map.
    QVERIFY(p.DrawnShare(captions->Children().first()) > 0);
    QVERIFY2(p.TreeMenu(views, {QStringLiteral("Add Current View...")}), qPrintable(p.why));
    QCOMPARE(views->Children().size(), 1);
    m_captionsAndViews = CaptionsAndViews();
    QVERIFY(m_captionsAndViews.contains(QStringLiteral("caption ")));
    QVERIFY(m_captionsAndViews.contains(QStringLiteral("view ")));
    p.Shot(QStringLiteral("caption-and-view"));
}

// A place collection from the Places folder's menu; a right click on an
// empty spot of the map offers "Add Place Here", and the new place is drawn
// there, picked and shown in the Properties dock.
void TestJourney::placeIsAddedOnTheMapAndPicked()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* places = qobject_cast<XPOIFolder*>(tree->Folder(XObjectList::POIFolderRow));
    QVERIFY(places);
    QVERIFY2(p.TreeMenu(places, {QStringLiteral("Add new Item...")}), qPrintable(p.why));
    QCOMPARE(places->Collections().size(), 1);
    XPOIItem* collection = places->Collections().first();
    QCOMPARE(collection->text(0), QStringLiteral("Place Collection #1"));
    // Markers show once a pixel covers less than 200 m; the view is put back
    // afterwards, so the document keeps the one the later steps expect.
    vtkCamera* camera = p.Canvas()->GetCamera();
    const double focus[2] = {camera->GetFocalPoint()[0], camera->GetFocalPoint()[1]};
    const double scale = camera->GetParallelScale();
    const double depth = collection->Markers()->Depth();
    QVERIFY(p.ZoomInUntil([&] { return p.Canvas()->WorldUnitsPerPixel(depth) < 150; }, 20));
    // A spot of the map where no site is drawn, away from the edges.
    const QSize size = p.Canvas()->size();
    QPoint spot;
    for (int y = size.height() / 3; y < 2 * size.height() / 3 && spot.isNull(); y += 17)
        for (int x = size.width() / 3; x < 2 * size.width() / 3 && spot.isNull(); x += 17)
            if (p.SiteDrawnAt(QPoint(x, y)).isEmpty() && p.SiteDrawnAt(QPoint(x + 9, y + 9)).isEmpty()
                && p.SiteDrawnAt(QPoint(x - 9, y - 9)).isEmpty())
                spot = QPoint(x, y);
    QVERIFY(!spot.isNull());
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.MapMenu(spot, {QStringLiteral("Add Place Here")}), qPrintable(p.why));
    ZPOI* data = collection->Places();
    QCOMPARE(data->places.size(), 1);
    const POIRecord& place = data->places.first();
    QCOMPARE(place.name, QStringLiteral("My Place"));
    // The demo user may not geocode: no address, no question.
    QVERIFY(place.address.isEmpty());
    QVERIFY(p.boxes.isEmpty());
    QPoint pixel;
    QVERIFY(p.MapPixel(place.x, place.y, collection->Markers()->Depth(), &pixel));
    QVERIFY2((pixel - spot).manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2 vs %3,%4")
                                                                    .arg(pixel.x()).arg(pixel.y())
                                                                    .arg(spot.x()).arg(spot.y())));
    // Picked: highlighted on the map and in the Properties dock.
    QCOMPARE(XMapState::Get()->pickedOwner, static_cast<VObject*>(collection->Visual()));
    QCOMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("0"));
    auto* pane = qobject_cast<XPOIPropertyTable*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QCOMPARE(pane->item(XPOIPropertyTable::NameRow, 1)->text(), QStringLiteral("My Place"));
    QCOMPARE(p.SiteDrawnAt(spot), QStringLiteral("0"));
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage(),
                                  QRect(QPoint(spot.x() - 12, size.height() - spot.y() - 12), QSize(24, 24)))
            > 0);
    p.Shot(QStringLiteral("place-added"));
    p.Canvas()->SetView(focus[0], focus[1], scale);
    p.Canvas()->RefreshAllLayers();
}

// "Manage Places..." lists the collection's places; a name typed into the
// table reaches the collection at once, "Delete All..." empties it, and
// Cancel brings it back as it was.
void TestJourney::placesDialogEditsACollectionAndCancelRestoresIt()
{
    QVERIFY(p.program);
    auto* places = qobject_cast<XPOIFolder*>(XTreeState::Current().tree->Folder(XObjectList::POIFolderRow));
    QVERIFY(places && places->Collections().size() == 1);
    XPOIItem* collection = places->Collections().first();
    QVERIFY2(p.TreeMenu(collection, {QStringLiteral("Manage Places...")}), qPrintable(p.why));
    PlacesDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = p.program->Window()->findChild<PlacesDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Place Collection #1"));
    QCOMPARE(dialog->tableView->model()->rowCount(), 1);
    QCOMPARE(dialog->tableView->model()->index(0, 1).data().toString(), QStringLiteral("My Place"));
    // The demo user may not geocode: no "Add".
    QVERIFY(!dialog->pbAdd->isVisible());

    // A new name typed into the Name cell.
    const QModelIndex name = dialog->tableView->model()->index(0, PlacesModel::NameColumn);
    dialog->tableView->setCurrentIndex(name);
    dialog->tableView->edit(name);
    auto* editor = dialog->tableView->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Town Hall"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(collection->Places()->places.first().name, QStringLiteral("Town Hall"));
    p.Shot(QStringLiteral("places-dialog"));

    // "Delete All..." from "More Actions", then Cancel.
    QAction* deleteAll = nullptr;
    for (QAction* action : dialog->pbMoreActions->menu()->actions())
        if (action->text() == QLatin1String("Delete All..."))
            deleteAll = action;
    QVERIFY(deleteAll);
    deleteAll->trigger();
    QVERIFY(collection->Places()->places.isEmpty());
    QCOMPARE(dialog->tableView->model()->rowCount(), 0);
    QTest::mouseClick(dialog->pbCancel, Qt::LeftButton);
    QTRY_VERIFY(!p.program->Window()->findChild<PlacesDialog*>());
    QCOMPARE(collection->Places()->places.size(), 1);
    QCOMPARE(collection->Places()->places.first().name, QStringLiteral("My Place"));
}

XDMItem* TestJourney::DataMap() const
{
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XDMFolder*>(tree->Folder(XObjectList::DMFolderRow)) : nullptr;
    const QList<XDMItem*> maps = folder ? folder->ChildrenOf<XDMItem>() : QList<XDMItem*>();
    return maps.isEmpty() ? nullptr : maps.first();
}

// A data map of the wells' level elevations in the current view, from the
// Scatter Maps folder's "Add..." and the set-up dialog: its classed sites on
// the map, shown per time step through the Settings pane and stepped with
// the View menu's step button, exported to a shapefile from its menu.
void TestJourney::dataMapAddedSteppedAndExported()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XDMFolder*>(tree->Folder(XObjectList::DMFolderRow));
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Scatter Maps"));
    QDate offered;
    qmxtest::WhenShown<DataMappingDialog>([&offered](DataMappingDialog* dialog) {
        offered = dialog->deStartDate->date();
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findText(QStringLiteral("Groundwater Level Elevation")));
        dialog->cbArea->setCurrentIndex(dialog->cbArea->findText(QStringLiteral("Current View")));
        dialog->pbOK->click();
        if (dialog->isVisible())
            dialog->pbCancel->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    XDMItem* item = DataMap();
    QVERIFY2(item, qPrintable(p.messages->Texts().join(QLatin1Char('\n'))));
    QCOMPARE(offered, QDate(2022, 9, 1));
    QCOMPARE(item->text(0), QStringLiteral("Groundwater Level Elevation #1"));
    ZDM* map = item->MapData();
    QVERIFY(map->records.size() > 5);
    QCOMPARE(item->childCount(), map->entireSpanClasses.Classes.size() - 1);
    // Symbols show once a pixel covers less than 150 m; the view is put
    // back after the next step, so the document keeps the one the later
    // steps expect.
    vtkCamera* camera = p.Canvas()->GetCamera();
    m_viewBefore = {camera->GetFocalPoint()[0], camera->GetFocalPoint()[1], camera->GetParallelScale()};
    const double depth = item->MapVisual()->Depth();
    // Its setting pane is in the dock once it is added.
    QVERIFY(qobject_cast<XDMSettingTable*>(XTreeState::Current().settingDock->widget()));
    QVERIFY(p.ZoomInUntil([&] { return p.Canvas()->WorldUnitsPerPixel(depth) < 150; }, 20));
    // The map redraws its layers a moment after the last wheel step.
    QTRY_VERIFY(!item->MapVisual()->DrawnRecords().isEmpty());
    QVERIFY(p.DrawnShare(item) > 0);
    // A site whose own symbol a click on its place finds, picked with the
    // wells (drawn over their levels) switched off in the tree: the
    // Properties dock shows its values.
    XStationItem* wells = p.Collection();
    QVERIFY(wells);
    wells->setCheckState(0, Qt::Unchecked);
    QTRY_VERIFY(!wells->IsChecked());
    QPoint pixel;
    int picked = -1;
    for (int i : item->MapVisual()->DrawnRecords()) {
        const DataMappingRecord& r = map->records.at(i);
        if (p.SiteAt(r.mapX, r.mapY, QString::number(i), &pixel)) {
            picked = i;
            break;
        }
    }
    QVERIFY2(picked >= 0, "a data-map site standing alone on the map");
    QVERIFY2(p.PickSiteAt(QString::number(picked), pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XDMPropertyTable*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(properties);
    const auto shows = [properties](const QString& text) {
        for (int r = 0; r < properties->rowCount(); ++r)
            if (properties->item(r, 1) && properties->item(r, 1)->text() == text)
                return true;
        return false;
    };
    QTRY_VERIFY(shows(map->records.at(picked).siteName));
    QVERIFY(shows(map->records.at(picked).siteIDText));
    QCOMPARE(item->LastPicked(), QString::number(picked));
    wells->setCheckState(0, Qt::Checked);
    QTRY_VERIFY(wells->IsChecked());
    QVERIFY(qobject_cast<XDMSettingTable*>(XTreeState::Current().settingDock->widget()));
    p.Shot(QStringLiteral("data-map-added"));

    // Shown per month: the pane's display type, then the View menu's steps.
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    auto* types = qobject_cast<QComboBox*>(pane->cellWidget(XDMSettingTable::DisplayTypeRow, 1));
    QVERIFY(types);
    types->setCurrentIndex(types->findText(QStringLiteral("Average (current time step)")));
    QCOMPARE(map->valueOption, 3);
    ViewMenu* menu = p.program->Window()->ViewMenuObject();
    menu->timeStepList->setCurrentIndex(menu->timeStepList->findText(QStringLiteral("Month")));
    const int reloads = item->Reloads();
    menu->stepForwardAction->trigger();
    QTRY_VERIFY(item->Reloads() > reloads);
    QDate from, to;
    QVERIFY(XDataMapsState::Current().DisplayedPeriod(&from, &to));
    QCOMPARE(map->EffectiveStartDate(), from);
    QCOMPARE(map->EffectiveEndDate(), to);
    QVERIFY(from.month() == to.month() && from >= QDate(2022, 9, 1) && to <= QDate(2022, 11, 30));
    p.Shot(QStringLiteral("data-map-stepped"));

    // Exported from its menu: the step's dates in every record.
    const QString stem = QDir::homePath() + QStringLiteral("/journey/levels.step");
    qmxtest::AnswerFileDialog(stem + QStringLiteral(".shp"));
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export to Shapefile")}), qPrintable(p.why));
    QVERIFY(QFileInfo::exists(stem + QStringLiteral(".shp")));
    QVERIFY(QFileInfo::exists(stem + QStringLiteral(".dbf")));
    QFile dbf(stem + QStringLiteral(".dbf"));
    QVERIFY(dbf.open(QIODevice::ReadOnly));
    QVERIFY(dbf.readAll().contains(from.toString(QStringLiteral("MM/dd/yyyy")).toLatin1()));
    // Back to the whole span for the document.
    types->setCurrentIndex(types->findText(QStringLiteral("Average (entire time span)")));
    QCOMPARE(map->valueOption, 0);
    m_dataMap = item->text(0);
    m_dataMapSites = map->records.size();
}

// The data map's class colours from the Settings pane's "Colors" button and
// the classes dialog, and its span narrowed in the pane's start date.
void TestJourney::dataMapClassesRecolouredAndDatesChanged()
{
    QVERIFY(p.program);
    XDMItem* item = DataMap();
    QVERIFY(item);
    auto* pane = qobject_cast<XDMSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    ZDM* map = item->MapData();
    const QImage before = p.Canvas()->GrabImage();
    qmxtest::WhenShown<DataMappingClassesDialog>([](DataMappingClassesDialog* dialog) {
        // Another colour ramp, then OK.
        dialog->ColorRampComboBox->setCurrentIndex((dialog->ColorRampComboBox->currentIndex() + 7)
                                                   % dialog->ColorRampComboBox->count());
        dialog->pbOK->click();
    });
    const QList<QColor> colours = map->entireSpanClasses.Classes.values();
    QPushButton* dots = pane->ColorScale()->findChild<QPushButton*>();
    QVERIFY(dots);
    QTest::mouseClick(dots, Qt::LeftButton);
    QVERIFY(map->entireSpanClasses.Classes.values() != colours);
    QCOMPARE(item->child(0)->data(0, Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(7, 7),
             map->entireSpanClasses.Classes.cbegin().value());
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    p.Shot(QStringLiteral("data-map-recoloured"));

    // The span from October on, typed into the start date and Enter.
    const int reloads = item->Reloads();
    pane->StartEditor()->setFocus();
    pane->StartEditor()->setDate(QDate(2022, 10, 1));
    QTest::keyClick(pane->StartEditor(), Qt::Key_Return);
    QTRY_VERIFY(item->Reloads() > reloads);
    QCOMPARE(map->periodStart, QDateTime(QDate(2022, 10, 1), QTime(0, 0)));
    QCOMPARE(pane->EndEditor()->minimumDate(), QDate(2022, 10, 1));
    QVERIFY(!map->records.isEmpty());
    m_dataMapSites = map->records.size();
    p.Shot(QStringLiteral("data-map-dates"));
    p.Canvas()->SetView(m_viewBefore.value(0), m_viewBefore.value(1), m_viewBefore.value(2));
    p.Canvas()->RefreshAllLayers();
}

void TestJourney::saveAndQuit()
{
    QVERIFY(p.program);
    qmxtest::AnswerFileDialog(m_document);
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Save As...")}), qPrintable(p.why));
    QVERIFY(QFileInfo::exists(m_document));
    QCOMPARE(p.state->documentPath, m_document);
    QVERIFY(!p.state->documentModified);
    p.Shot(QStringLiteral("saved"));

    p.boxes.clear();
    // Closing the window ends main()'s event loop.
    QVERIFY(p.program->Window()->close());
    // A saved document needs no question.
    QCOMPARE(p.boxes, QStringList());
    EndProgram();
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(!settings.value(Mainform::SettingsGroup() + QStringLiteral("/geometry")).toByteArray().isEmpty());
    QCOMPARE(settings.value(Mainform::SettingsGroup() + QStringLiteral("/mostRecentQuillFile")).toString(), m_document);
}

void TestJourney::reopenShowsTheSameWells()
{
    StartProgram(kDemoUser, kDemoPassword, m_document);
    // The document chose the project.
    QVERIFY(!p.projectDialogShown);
    QCOMPARE(p.state->documentPath, m_document);
    // The data map tells once of the demo's site whose units the table
    // cannot convert; nothing else is said.
    const QStringList said = p.messages->Texts().filter(
        QRegularExpression(QStringLiteral("^(?!The unit-conversion table has no factor)")));
    QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    XStationItem* item = p.Collection();
    QVERIFY(item);
    QCOMPARE(item->StationData()->wellDataMap.size(), m_demoWells);
    // The folder comes back ticked and open, as it was saved.
    QCOMPARE(p.WellsFolder()->checkState(0), Qt::Checked);
    QVERIFY(p.WellsFolder()->isExpanded());
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(CaptionsAndViews(), m_captionsAndViews);
    auto* places = qobject_cast<XPOIFolder*>(XTreeState::Current().tree->Folder(XObjectList::POIFolderRow));
    QVERIFY(places);
    QCOMPARE(places->Collections().size(), 1);
    QCOMPARE(places->Collections().first()->text(0), QStringLiteral("Place Collection #1"));
    QCOMPARE(places->Collections().first()->Places()->places.size(), 1);
    QCOMPARE(places->Collections().first()->Places()->places.first().name, QStringLiteral("My Place"));
    // The data map, downloaded again for its saved span and classes.
    XDMItem* dataMap = DataMap();
    QVERIFY(dataMap);
    QCOMPARE(dataMap->text(0), m_dataMap);
    QCOMPARE(dataMap->MapData()->records.size(), m_dataMapSites);
    QCOMPARE(dataMap->checkState(0), Qt::Checked);
    QCOMPARE(dataMap->MapData()->periodStart.date(), QDate(2022, 10, 1));
    QCOMPARE(p.program->Window()->timePeriodCombo->count(), 128);
    QCOMPARE(p.program->Window()->timePeriodCombo->currentData().toInt(), p.state->currentTimePeriodID);
    QCOMPARE(p.state->m_DBGWLByTimePeriodData.timePeriodId, p.state->currentTimePeriodID);
    int inView = 0;
    const int drawn = p.WellsDrawn(p.Canvas()->GrabImage(), &inView);
    QVERIFY2(inView > m_demoWells / 2, qPrintable(QStringLiteral("%1 wells in view").arg(inView)));
    QVERIFY2(drawn >= inView * 9 / 10, qPrintable(QStringLiteral("%1 of %2 wells drawn").arg(drawn).arg(inView)));
    p.Shot(QStringLiteral("reopened"));

    // New units in the preferences reach the current collection's panes.
    XTreeState::Current().tree->setCurrentItem(item);
    XSettingDockWindow* settingDock = XTreeState::Current().settingDock;
    settingDock->SetTableWidget(nullptr);
    QWidget* emptyPane = settingDock->widget();
    const int units = p.state->userData->unitSystemID;
    qmxtest::WhenShown<PreferencesDialog>([](PreferencesDialog* dialog) {
        dialog->cbUnitSystem->setCurrentIndex(dialog->cbUnitSystem->currentIndex() == 0 ? 1 : 0);
        dialog->pbOK->click();
    });
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Preferences...")}), qPrintable(p.why));
    QVERIFY(p.state->userData->unitSystemID != units);
    QVERIFY(settingDock->widget() != emptyPane);
    // Display preferences are the user's, not the document's.
    QVERIFY(!p.state->documentModified);
    p.Shot(QStringLiteral("preferences-changed"));
}

void TestJourney::reopenDrawsTheChosenAerialPhoto()
{
    QVERIFY(p.program);
    QVERIFY(!m_aerials.isEmpty());
    QCOMPARE(AerialNames(), m_aerials);
    XTiledMapItem* item = AerialFolder()->Photos().first();
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The wells and the data maps lie over the photograph: switched off in
    // the tree while its tiles are compared, then on again.
    QList<QTreeWidgetItem*> over;
    if (XStationItem* wells = p.Collection())
        over << wells;
    if (XObjectList* tree = XTreeState::Current().tree)
        if (XFolder* maps = tree->Folder(XObjectList::DMFolderRow))
            over << maps;
    for (QTreeWidgetItem* layer : qAsConst(over))
        layer->setCheckState(0, Qt::Unchecked);
    // The view was saved elsewhere: back to the photograph.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to Aerial Photo ")}), qPrintable(p.why));
    QTRY_VERIFY_WITH_TIMEOUT(item->Tiles()->TileVisualCount() > 0 && item->TiledMap()->Pending() == 0, 60000);
    QString why;
    QVERIFY2(AerialTilesShown(item, &why), qPrintable(why));
    p.Shot(QStringLiteral("aerial-photo-reopened"));
    for (QTreeWidgetItem* layer : qAsConst(over))
        layer->setCheckState(0, Qt::Checked);
    // The zoom changed the document: saved, it asks nothing when the
    // project changes.
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Save")}), qPrintable(p.why));
    QVERIFY(!p.state->documentModified);
}

void TestJourney::switchProjectListsItsPeriods()
{
    QVERIFY(p.program);
    XFileMenu* files = p.program->Window()->fileMenu();
    QString title;
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        title = chooser->windowTitle();
        chooser->Form()->cbProject->setCurrentIndex(
            chooser->Form()->cbProject->findText(QStringLiteral("Salinas Valley Basin")));
        chooser->grab().save(p.OutputFolder() + QStringLiteral("/switch-project.png"));
        chooser->Form()->buttonOk->click();
    });
    p.boxes.clear();
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Switch Project...")}), qPrintable(p.why));
    QCOMPARE(title, QStringLiteral("Switch Project"));
    QCOMPARE(p.boxes, QStringList());
    QCOMPARE(p.state->userData->projectID, 2);
    QVERIFY(p.state->documentPath.isEmpty());
    QVERIFY(!p.Collection());
    QStringList periods;
    for (int i = 0; i < p.program->Window()->timePeriodCombo->count(); ++i)
        periods << p.program->Window()->timePeriodCombo->itemText(i);
    QCOMPARE(periods, p.Rows(QStringLiteral("select t.Name from TimePeriod as t, ProjectTimePeriod as p where "
                                          "p.TimePeriodID = t.TimePeriodID and p.ProjectID = 2 order by t.StartDate, t.TimePeriodID")));
    QCOMPARE(p.program->Window()->timePeriodCombo->currentText(), QStringLiteral("Dry season 2022"));
    QCOMPARE(p.state->m_DBGWLByTimePeriodData.timePeriodId, 12);
    // Not ticked: the next sign-in asks again.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("ProjectID")).toString(), QStringLiteral("2"));
    QCOMPARE(settings.value(QStringLiteral("setDefault")).toBool(), false);
    p.Shot(QStringLiteral("switched-project"));

    // The project's members, as the service lists them.
    QString project;
    int members = -1;
    qmxtest::WhenShown<ProjectMember>([&](ProjectMember* dialog) {
        project = dialog->Form()->labelProjectName->text();
        members = dialog->Form()->pTableWidget->rowCount();
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/project-members.png"));
        dialog->accept();
    });
    QVERIFY2(p.MainMenu({QStringLiteral("File"), QStringLiteral("Project Members...")}), qPrintable(p.why));
    QCOMPARE(project, QStringLiteral("Salinas Valley Basin"));
    QCOMPARE(members, p.Rows(QStringLiteral("select UserID from ProjectUser where ProjectID = 2")).size());
    // The demo user, an analyst, may change the password.
    QVERIFY(p.state->userData->roleIDs.contains(19));
    QVERIFY(files->fileSetPasswordAction->isEnabled());
    QVERIFY(p.program->Window()->close());
    EndProgram();
}

void TestJourney::viewerSeesFewerWells()
{
    StartProgram(kViewerUser, kViewerPassword, QString());
    // One database, one project: no question.
    QVERIFY(!p.projectDialogShown);
    XStationFolder* folder = p.WellsFolder();
    QVERIFY(folder);
    const int listed = p.ImportCountyWells(kCounties);
    // The service shows the viewer fewer of those counties' wells.
    QVERIFY2(listed > 0 && listed < m_demoWells, qPrintable(QStringLiteral("%1 of %2").arg(listed).arg(m_demoWells)));
    QVERIFY(p.Collection());
    QCOMPARE(p.Collection()->StationData()->wellDataMap.size(), listed);
    m_viewerWells = p.Collection()->StationData()->wellDataMap.keys();
    for (const QString& id : qAsConst(m_viewerWells))
        QVERIFY2(m_countyWells.contains(id), qPrintable(id));
    p.Shot(QStringLiteral("viewer"));
}

QStringList TestJourney::RestrictedWells() const
{
    QStringList restricted;
    for (const QString& id : m_countyWells)
        if (!m_viewerWells.contains(id))
            restricted << id;
    return restricted;
}

// The viewer's level viewer, level report and Piper layer, each from its
// menu, hold none of the wells the viewer may not see.
void TestJourney::viewerWindowsHoldNoRestrictedWell()
{
    QVERIFY(p.Collection() && !m_viewerWells.isEmpty());
    const QStringList restricted = RestrictedWells();
    QVERIFY(!restricted.isEmpty());
    p.SelectBand(p.Collection());
    QString well;
    QPoint pixel;
    QVERIFY2(p.WellStandingAlone(true, &well, &pixel), "a selected well standing alone on the map");
    // The menu of the well drawn there (crowded symbols are spread a little).
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    well = p.Collection()->ContextWellID();
    QVERIFY2(m_viewerWells.contains(well), qPrintable(well));
    auto* viewer = qobject_cast<XWLViewerDialog*>(p.Collection()->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QVERIFY(viewer->ControlTable()->rowCount() > 0);
    for (int row = 0; row < viewer->ControlTable()->rowCount(); ++row)
        QVERIFY2(!restricted.contains(viewer->ControlTableWellId(row)), qPrintable(viewer->ControlTableWellId(row)));
    viewer->close();
    QTRY_VERIFY(!p.Collection()->ViewerWindow(XStationWindows::WaterLevelViewer));

    const QString file = p.HomeFile(QStringLiteral("viewer-levels.xlsx"));
    qmxtest::WhenShown<XGroundwaterLevelReportDialog>([&](XGroundwaterLevelReportDialog* dialog) {
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1950, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Export"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    QCOMPARE(p.Collection()->ContextWellID(), well);
    qmxtest::DisarmWhenShown();
    const QJsonObject book = qmxbook::ReadBook(file);
    QVERIFY(!qmxbook::SheetNames(book).isEmpty());
    QVERIFY(!SheetHolding(book, QStringLiteral("Well ID:"), well).isEmpty());
    for (const QString& id : restricted)
        QVERIFY2(SheetHolding(book, QStringLiteral("Well ID:"), id).isEmpty(), qPrintable(id));

    // A Piper layer of the wells in view.
    XObjectList* tree = XTreeState::Current().tree;
    auto* pipers = qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow));
    QVERIFY(pipers);
    qmxtest::WhenShown<XChemistryRequestDialog>([](XChemistryRequestDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(0);
        dialog->cbArea->setCurrentIndex(dialog->cbArea->findText(QStringLiteral("Current View")));
        dialog->deStartDate->setDate(QDate(1950, 1, 1));
        dialog->deEndDate->setDate(QDate(2030, 12, 31));
        dialog->pbOK->click();
    });
    const int layers = pipers->childCount();
    QVERIFY2(p.TreeMenu(pipers, {QStringLiteral("Add...")}), qPrintable(p.why));
    QCOMPARE(pipers->childCount(), layers + 1);
    auto* layer = qobject_cast<XPiperItem*>(pipers->Children().value(layers));
    QVERIFY(layer);
    QVERIFY(!layer->PiperData()->sites.isEmpty());
    for (const QString& id : restricted)
        QVERIFY2(!layer->PiperData()->sites.contains(QStringLiteral("W") + id), qPrintable(id));
    // Its diagram of all its sites, from a site's menu on the map (the
    // wells, drawn over their sites, switched off in the tree first): symbols
    // inside the triangles, no restricted well among its rows.
    p.Collection()->SetChecked(false, true);
    // Zoomed in with the wheel until the layer draws its symbols.
    VPiper* symbolsOf = layer->PiperVisual();
    QVERIFY(symbolsOf);
    QVERIFY(p.ZoomInUntil([symbolsOf] { return symbolsOf->WorldUnitsPerPixel(symbolsOf->Depth()) * 7.0 <= 1000.0; }));
    QString site;
    QPoint sitePixel;
    const bool drawn = QTest::qWaitFor([&] {
        for (const PiperSite& s : layer->PiperData()->sites)
            if (p.SiteAt(s.displayX, s.displayY, s.siteId, &sitePixel)) {
                site = s.siteId;
                return true;
            }
        return false;
    }, 30000);
    QVERIFY2(drawn, qPrintable(QStringLiteral("none of %1 sites clear on the map").arg(layer->PiperData()->sites.size())));
    // More sites than one selection takes: a band of them.
    p.SelectBand(layer);
    QVERIFY2(layer->PiperData()->SelectedFeatureCount() > 1,
             qPrintable(QString::number(layer->PiperData()->SelectedFeatureCount())));
    QVERIFY2(p.MapMenu(sitePixel, {QStringLiteral("Piper Diagram"), QStringLiteral("Multiple Selected Sites")}),
             qPrintable(p.why));
    auto* diagram = qobject_cast<XPiperDiagramDialog*>(layer->SiteWindow(XPiperWindows::MultiSite));
    QVERIFY(diagram);
    QVERIFY2(diagram->RowIds().size() > 1, qPrintable(QStringLiteral("%1 rows, %2 of %3 sites selected")
                                                         .arg(diagram->RowIds().size())
                                                         .arg(layer->PiperData()->SelectedFeatureCount())
                                                         .arg(layer->PiperData()->sites.size())));
    for (const QString& id : diagram->RowIds())
        QVERIFY2(!restricted.contains(id.mid(1)), qPrintable(id));
    const QImage symbols = diagram->Plot()->GetImage();
    QVERIFY(symbols.save(p.OutputFolder() + QStringLiteral("/viewer-piper-layer-diagram.png")));
    {
        QString why;
        QVERIFY2(SymbolsInPiperTriangles(symbols, &why), qPrintable(why));
    }
    diagram->buttonOk->click();
    QTRY_VERIFY(!layer->SiteWindow(XPiperWindows::MultiSite));
    p.Collection()->SetChecked(true, true);
    p.Shot(QStringLiteral("viewer-windows"));
}

// The viewer's station collection and its stream-flow viewer hold only
// the stations the viewer may see.
void TestJourney::viewerStationsAreAccessible()
{
    QVERIFY(p.program && p.state->accessibleStationIDs);
    QStringList accessible;
    for (int id : *p.state->accessibleStationIDs)
        accessible << QString::number(id);
    QStringList restricted;
    for (const QString& id : p.Rows(QStringLiteral("SELECT SWStationID FROM SWStation")))
        if (!accessible.contains(id))
            restricted << id;
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
    QVERIFY(folder);
    int listed = -1;
    qmxtest::WhenShown<SWStations>([&](SWStations* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbCounty->setChecked(true);
        for (QListWidgetItem* county : dialog->lbCounty->findItems(QStringLiteral("Yolo"), Qt::MatchStartsWith))
            county->setSelected(true);
        dialog->applyFiltersClicked();
        listed = dialog->table_filteredStations->rowCount();
        dialog->addAllClicked();
        dialog->pbOK->click();
        if (dialog->isVisible())
            dialog->pbCancel->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QVERIFY2(!folder->Collections().isEmpty(), qPrintable(QStringLiteral("%1 listed; %2 accessible, %3 restricted")
                                                            .arg(listed)
                                                            .arg(accessible.size())
                                                            .arg(restricted.size())));
    XSWStationItem* item = folder->Collections().last();
    QVERIFY(!item->StationData()->stations.isEmpty());
    for (const QString& id : item->StationData()->stations.keys())
        QVERIFY2(accessible.contains(id), qPrintable(id));
    // The stations brought into view from their entry's menu; one drawn
    // clear of the others picked, selected and its flows opened from its
    // menu on the map.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    // Zoomed in with the wheel until the layer draws its symbols.
    VSWStation* visual = item->StationVisual();
    QVERIFY(visual);
    QVERIFY(p.ZoomInUntil(
        [&] { return visual->WorldUnitsPerPixel(visual->Depth()) * item->StationData()->symbolSize <= 1000; }));
    // The map draws the stations of the new view once the zoom has settled.
    QString station;
    QPoint pixel;
    const bool found = QTest::qWaitFor([&] {
        for (auto it = item->StationData()->stations.cbegin(); it != item->StationData()->stations.cend(); ++it)
            if (p.SiteAt(it->MapX, it->MapY, it.key(), &pixel)) {
                station = it.key();
                return true;
            }
        return false;
    }, 30000);
    QVERIFY2(found, qPrintable(QStringLiteral("none of %1 stations drawn clear of the others")
                                                .arg(item->StationData()->stations.size())));
    QVERIFY2(p.PickSiteAt(station, pixel), qPrintable(p.why));
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Select"), QStringLiteral("Select Station")}), qPrintable(p.why));
    QVERIFY(item->StationData()->stations.value(station).IsSelected);
    QVERIFY2(p.MapMenu(pixel, {QStringLiteral("Time Series"), QStringLiteral("Stream Flow")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QVERIFY(viewer);
    for (const QString& id : restricted)
        QVERIFY2(!viewer->FindCurve(id), qPrintable(id));
    viewer->buttonOk->click();
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    p.Shot(QStringLiteral("viewer-stations"));
    // Unsaved: the question on closing is answered "No".
    p.program->Window()->close();
    EndProgram();
}

// The demo user's document opened by the viewer: the wells the viewer may
// not see are dropped, and the message names them.
void TestJourney::viewerReopenDropsTheRestrictedWells()
{
    QVERIFY(QFileInfo::exists(m_document));
    if (p.Running()) {
        p.program->Window()->close();
        EndProgram();
    }
    StartProgram(kViewerUser, kViewerPassword, m_document);
    QCOMPARE(p.state->documentPath, m_document);
    XStationItem* item = p.Collection();
    QVERIFY2(item, qPrintable(p.messages->Texts().join('\n')));
    QStringList kept = item->StationData()->wellDataMap.keys();
    std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList visible, dropped;
    for (const QString& id : qAsConst(m_demoWellIds))
        (m_viewerWells.contains(id) ? visible : dropped) << id;
    std::sort(visible.begin(), visible.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(kept, visible);
    std::sort(dropped.begin(), dropped.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    const QStringList texts = p.messages->Texts();
    QVERIFY2(texts.size() == 1, qPrintable(texts.join('\n')));
    QVERIFY2(texts.first().contains(QStringLiteral("%1 wells").arg(dropped.size())), qPrintable(texts.first()));
    for (const QString& id : dropped.mid(0, 3))
        QVERIFY2(texts.first().contains(id), qPrintable(texts.first()));
    p.Shot(QStringLiteral("viewer-reopened"));
    QVERIFY(p.program->Window()->close());
    EndProgram();
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journey.moc"
