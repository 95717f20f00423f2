// A user's journey through the program as main() builds it, against the
// local data service with its demo: sign in, choose the project, import the
// wells of two counties through the import dialog, see them on the map, pick
// one and read its name in the Properties pane, select by a band, count the
// attribute table's rows, save, quit, start again on the saved file and find
// the same wells drawn and ticked, switch project and get that project's
// lists; then the viewer, who may see fewer wells. Every step leaves a
// screenshot under test-output/journey/.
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

namespace {
const QString kDemoUser = QStringLiteral("demo");
const QString kDemoPassword = QStringLiteral("quillmere-demo");
const QString kViewerUser = QStringLiteral("viewer");
const QString kViewerPassword = QStringLiteral("viewer-quillmere");
// The counties whose wells the user imports.
const QStringList kCounties = {QStringLiteral("Sutter"), QStringLiteral("Yuba")};

// The map's background colour, which a well's symbol must change.
const QColor kBackground(230, 230, 210);

QString OutputFolder()
{
    const QString folder = qmxtest::TestOutputDir() + QStringLiteral("/journey");
    QDir().mkpath(folder);
    return folder;
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void signInAndChooseProject();
    void importWellsThroughTheDialog();
    void mapShowsTheWells();
    void clickedWellFillsProperties();
    void bandSelectsWells();
    void attributeTableRows();
    // Surface-water stations: the project knows which stations its user may see.
    void projectKnowsTheAccessibleStations();
    // Groundwater reports: the level report from the well's Export menu.
    void levelReportFromTheExportMenu();
    // Groundwater reports: the quality report of an analyte group from the well's Export menu.
    void qualityReportFromTheExportMenu();
    // Groundwater reports: the construction report of the selected wells from the well's Export menu.
    void constructionReportFromTheExportMenu();
    // Weather stations
    void weatherStationExportInUserUnits();
    // Cross sections: a section through the collection's wells.
    void crossSectionThroughTheWells();
    // Well attributes: edited from the cross-section plot
    void wellAttributesFromTheSection();
    // Gridded maps: one added through the Raster Map dialog is drawn.
    void griddedMapIsAddedAndDrawn();
    // Multi-chart windows: the collection's groundwater multivariate chart.
    void multivariateChartOfTheCollection();
    // Piper diagrams: the well collection's multiple-well diagram.
    void multiWellPiperDiagramFromTheWellMenu();
    // Piper diagrams: the single-well diagram of the picked well.
    void singleWellPiperDiagramFromTheWellMenu();
    // Cross-section viewer: opened from the collection, its baseline drawn on the map and dragged there.
    void crossSectionViewerWithItsBaseline();
    // Groundwater viewers: the water-level viewer of the collection.
    void levelViewerFollowsTheCollection();
    // Surface-water reports
    void surfaceWaterReportsOfTheStations();
    // Piper layers: a layer of the demo's stations with complete major-ion samples, selected and pruned.
    void piperLayerOfTheDemoStations();
    // Surface-water stations: one county's stations added through the
    // station dialog, drawn on the map, and a clicked station's properties.
    void surfaceWaterStationsOnTheMap();
    // Weather stations on the map
    void weatherStationCollectionOnTheMap();
    // Gridded-map panes and export: a climate-model map with its panes, class legend and text export.
    void climateModelMapPanesAndExport();
    // Rectilinear grids: a turned model grid from the Raster Map dialog, drawn and picked.
    void rectilinearGridFromTheService();
    // Piper diagrams: the station collection's two diagrams following picks.
    void stationPiperDiagramsFollowPicks();
    // Landsat index layers: a layer from the Landsat image dialog, drawn, picked and shown in its panes.
    void landsatIndexLayerFromTheService();
    // Surface-water charts
    void surfaceWaterChartsOfTheStations();
    // Stiff pattern maps: a map of the demo's stations, picked, a station removed, exported from the item menu.
    void stiffPatternMapOfTheDemoStations();
    // Piper layer diagrams: both diagrams from the site menu, following picks and the selection.
    void piperLayerDiagramsFromTheSiteMenu();
    // Climate viewer: a weather-station collection's "Time Series", its data types, legend and workbook.
    void climateViewerOfAWeatherStationCollection();
    // Production viewer: stepped rates and levels of the collection's wells, a current-only well, removal.
    void productionViewerShowsSteppedRates();
    // NEXRAD Stage IV precipitation: an hourly layer from the Raster Map dialog, drawn, picked and exported.
    void nexradPrecipitationFromTheService();
    // Surface-water viewers: the collection's stream-flow and water-parameter viewers following a pick.
    void surfaceWaterViewersFollowAPick();
    // Well-efficiency viewer: efficiency curves over every test, dubious wells, profiles, a current-only well.
    void efficiencyViewerShowsEveryTest();
    // Wells: a renamed collection keeps its report settings.
    void wellCollectionRenameReachesReportSettings();
    // Water-quality viewer: "Time Series" -> "GW Quality/Subsurface Parameter", an analyte's curves and data table.
    void qualityViewerShowsTheAnalyte();
    void saveAndQuit();
    void reopenShowsTheSameWells();
    void switchProjectListsItsPeriods();
    void viewerSeesFewerWells();

private:
    // Signs in through the program's sign-in (the project dialog answered
    // with the first project of "Quillmere" when it shows) and builds the
    // program on the document path.
    void StartProgram(const QString& user, const QString& password, const QString& documentPath);
    void EndProgram();
    void Shot(const QString& name);
    XCanvas3D* Canvas() const { return m_program->MapTree()->Canvas(); }
    XStationFolder* WellsFolder() const;
    XStationItem* Collection() const;
    // The well's place on the canvas in the interactor's pixels (origin
    // bottom left); false when it lies outside the view.
    bool WellPixel(const WellData& well, QPoint* pixel) const;
    // Whether the map shows something other than its background at the
    // pixel or right beside it.
    bool DrawnAt(const QImage& map, const QPoint& pixel) const;
    int WellsDrawn(const QImage& map, int* inView) const;
    void Event(unsigned long event, const QPoint& pixel);
    // Answers every message box that the program shows directly (the
    // question before a document is replaced) with "No" and notes it.
    void WatchMessageBoxes();
    QStringList Rows(const QString& sql) const;

    qmxtest::DataService m_server;
    std::unique_ptr<qmxtest::SqliteFile> m_db;
    std::unique_ptr<GAppData> m_state;
    std::unique_ptr<ProgramShell> m_program;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    QTimer m_boxWatch;
    QStringList m_boxes;
    // Every well of the counties, and those the demo user may see.
    QStringList m_countyWells;
    int m_demoWells = 0;
    QString m_document;
    int m_shot = 0;
    bool m_projectDialogShown = false;
};

void TestJourney::initTestCase()
{
    QMX_START_DATASERVICE(m_server);
    m_db = std::make_unique<qmxtest::SqliteFile>(m_server.DatabasePath());
    // The program's one client talks to this service, as a user's
    // configured endpoint would make it.
    XSettings::SetValue(QStringLiteral("Service/Endpoint"), QString::fromLatin1(m_server.Endpoint()));
    QApplication::setApplicationVersion(ApplicationVersionText(VersionMajor, VersionMinor));
    m_countyWells = Rows(QStringLiteral("select w.WellID from Well as w, WellSite as ws, County as c where "
                                        "w.WellSiteID = ws.WellSiteID and ws.CountyID = c.CountyID and c.Name in "
                                        "('%1') order by w.WellID")
                             .arg(kCounties.join(QStringLiteral("', '"))));
    QVERIFY(m_countyWells.size() > 100);
    QDir(OutputFolder()).removeRecursively();
    m_document = QDir::homePath() + QStringLiteral("/journey/two counties.quill");
    QDir().mkpath(QFileInfo(m_document).absolutePath());
    connect(&m_boxWatch, &QTimer::timeout, this, [this] {
        // Only once the box's own exec() waits (see qmxtest::WhenShown).
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            m_boxes << box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::NoRole) {
                    button->click();
                    return;
                }
            }
            box->reject();
        }
    });
    m_boxWatch.start(50);
}

void TestJourney::cleanupTestCase()
{
    m_boxWatch.stop();
    EndProgram();
    m_db.reset();
    m_server.Stop();
}

void TestJourney::cleanup()
{
    qmxtest::DisarmWhenShown();
}

QStringList TestJourney::Rows(const QString& sql) const
{
    QStringList rows;
    for (const QStringList& row : m_db->TextRows(sql))
        rows << row.join(QLatin1Char('\t'));
    return rows;
}

void TestJourney::StartProgram(const QString& user, const QString& password, const QString& documentPath)
{
    m_state = CreateApplicationState();
    m_projectDialogShown = false;
    qmxtest::WhenShown<LoginDialog>([user, password](LoginDialog* dialog) {
        dialog->Form()->leLogin->setText(user);
        dialog->Form()->lePassword->setText(password);
        dialog->Form()->buttonOk->click();
    });
    qmxtest::WhenShown<SwitchProject>([this](SwitchProject* chooser) {
        m_projectDialogShown = true;
        chooser->Form()->cbDatabase->setCurrentIndex(chooser->Form()->cbDatabase->findText(QStringLiteral("Quillmere")));
        chooser->Form()->cbProject->setCurrentIndex(
            chooser->Form()->cbProject->findText(QStringLiteral("Sacramento Valley Groundwater")));
        chooser->Form()->buttonOk->click();
    });
    QString path = documentPath;
    qmxtest::MessageCapture signInMessages;
    QVERIFY2(RunSignIn(path), qPrintable((signInMessages.Texts() + m_boxes).join(QLatin1Char('\n'))));
    qmxtest::DisarmWhenShown();
    XUtility::WriteRunTimeLog(QStringLiteral("logged in"));
    m_program = std::make_unique<ProgramShell>(m_state.get());
    // Messages meant for the user are read here instead of waiting in boxes.
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    QVERIFY(QTest::qWaitForWindowExposed(m_program->Window()));
    // The window opens maximised; without a window manager to do it, it
    // takes the screen as a maximised window would, near enough to the
    // project for well symbols.
    m_program->Window()->resize(1900, 1000);
    QTRY_COMPARE(m_program->Window()->width(), 1900);
    m_program->OpenStartDocument(path);
}

void TestJourney::EndProgram()
{
    m_messages.reset();
    m_program.reset();
    m_state.reset();
}

void TestJourney::Shot(const QString& name)
{
    QCoreApplication::processEvents();
    const QString stem = QStringLiteral("%1/%2-%3").arg(OutputFolder()).arg(++m_shot, 2, 10, QLatin1Char('0')).arg(name);
    if (m_program) {
        m_program->Window()->grab().save(stem + QStringLiteral(".png"));
        Canvas()->GrabImage().save(stem + QStringLiteral("-map.png"));
    }
}

XStationFolder* TestJourney::WellsFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XStationFolder*>(tree->Folder(XObjectList::StationFolderRow)) : nullptr;
}

XStationItem* TestJourney::Collection() const
{
    XStationFolder* folder = WellsFolder();
    return folder && !folder->Collections().isEmpty() ? folder->Collections().first() : nullptr;
}

bool TestJourney::WellPixel(const WellData& well, QPoint* pixel) const
{
    vtkRenderer* renderer = Canvas()->GetRenderer();
    renderer->SetWorldPoint(well.MapX, well.MapY, 0.0, 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    const int* size = Canvas()->GetRenderWindow()->GetSize();
    *pixel = QPoint(qRound(display[0]), qRound(display[1]));
    return pixel->x() >= 3 && pixel->y() >= 3 && pixel->x() < size[0] - 3 && pixel->y() < size[1] - 3;
}

bool TestJourney::DrawnAt(const QImage& map, const QPoint& pixel) const
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor colour(map.pixel(pixel.x() + dx, map.height() - 1 - (pixel.y() + dy)));
            if (qAbs(colour.red() - kBackground.red()) + qAbs(colour.green() - kBackground.green())
                    + qAbs(colour.blue() - kBackground.blue())
                > 30)
                return true;
        }
    }
    return false;
}

int TestJourney::WellsDrawn(const QImage& map, int* inView) const
{
    *inView = 0;
    int drawn = 0;
    const ZStationData* data = Collection() ? Collection()->StationData() : nullptr;
    if (!data || map.isNull())
        return 0;
    for (const WellData& well : data->wellDataMap) {
        QPoint pixel;
        if (!WellPixel(well, &pixel))
            continue;
        ++*inView;
        if (DrawnAt(map, pixel))
            ++drawn;
    }
    return drawn;
}

void TestJourney::Event(unsigned long event, const QPoint& pixel)
{
    vtkRenderWindowInteractor* interactor = Canvas()->GetInteractor();
    interactor->SetEventInformation(pixel.x(), pixel.y(), 0, 0);
    interactor->InvokeEvent(event, nullptr);
}

void TestJourney::signInAndChooseProject()
{
    StartProgram(kDemoUser, kDemoPassword, QString());
    QVERIFY(m_projectDialogShown);
    const UserData& user = *m_state->userData;
    QCOMPARE(user.userName, kDemoUser);
    QCOMPARE(user.databaseID, 1);
    QCOMPARE(user.projectID, 1);
    QCOMPARE(m_state->databaseName, QByteArray("Quillmere"));
    // The default view: the project's periods, its default one current.
    Mainform* window = m_program->Window();
    QCOMPARE(window->timePeriodCombo->count(), 128);
    QCOMPARE(window->timePeriodCombo->currentText(), QStringLiteral("Fall 2022"));
    QCOMPARE(m_state->currentTimePeriodID, 6);
    // The levels of that period are loaded for the wells to show.
    QCOMPARE(m_state->m_DBGWLByTimePeriodData.timePeriodId, 6);
    QCOMPARE(m_state->m_DBGWLByTimePeriodData.status, 5);
    QVERIFY(window->fileMenu()->fileSwitchProjectAction->isEnabled());
    QVERIFY(window->fileMenu()->fileProjectMemberAction->isEnabled());
    Shot(QStringLiteral("signed-in"));
}

void TestJourney::importWellsThroughTheDialog()
{
    QVERIFY(m_program);
    XStationFolder* folder = WellsFolder();
    QVERIFY(folder);
    int listed = -1;
    qmxtest::WhenShown<WellImportFromDBDialog>([&](WellImportFromDBDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbCounty->setChecked(true);
        for (const QString& county : kCounties) {
            for (QListWidgetItem* item : dialog->lvCounty->findItems(county, Qt::MatchStartsWith))
                item->setSelected(true);
        }
        dialog->applyFiltersClicked();
        listed = dialog->table_filteredWells->rowCount();
        dialog->addAllClicked();
        dialog->grab().save(OutputFolder() + QStringLiteral("/import-dialog.png"));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    QVERIFY2(listed > 100 && listed <= m_countyWells.size(), qPrintable(QString::number(listed)));
    m_demoWells = listed;
    XStationItem* item = Collection();
    QVERIFY(item);
    QCOMPARE(item->StationData()->wellDataMap.size(), m_demoWells);
    QCOMPARE(folder->checkState(0), Qt::Checked);
    QCOMPARE(item->checkState(0), Qt::Checked);
    Shot(QStringLiteral("imported"));
}

void TestJourney::mapShowsTheWells()
{
    QVERIFY(Collection());
    // No wheel step, no pan: what the program drew by itself.
    int inView = 0;
    const int drawn = WellsDrawn(Canvas()->GrabImage(), &inView);
    QVERIFY2(inView > m_demoWells / 2, qPrintable(QStringLiteral("%1 wells in view").arg(inView)));
    QVERIFY2(drawn >= inView * 9 / 10, qPrintable(QStringLiteral("%1 of %2 wells drawn").arg(drawn).arg(inView)));
    Shot(QStringLiteral("wells-on-the-map"));
}

void TestJourney::clickedWellFillsProperties()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    // A well with room around it, so the click finds it alone.
    const WellData* chosen = nullptr;
    QPoint pixel;
    const QImage map = Canvas()->GrabImage();
    for (const WellData& well : item->StationData()->wellDataMap) {
        QPoint at;
        if (!WellPixel(well, &at) || !DrawnAt(map, at))
            continue;
        bool alone = true;
        for (const WellData& other : item->StationData()->wellDataMap) {
            QPoint there;
            if (&other != &well && WellPixel(other, &there) && (there - at).manhattanLength() < 12) {
                alone = false;
                break;
            }
        }
        if (alone) {
            chosen = &well;
            pixel = at;
            break;
        }
    }
    QVERIFY2(chosen, "a well standing alone on the map");
    // The user's own mouse on the map widget (its pixels run down).
    QWidget* widget = Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    XStatusBarLabels* labels = m_state->statusBarLabels;
    QVERIFY(labels);
    // What the pointer last showed over the map.
    labels->SetLngLatText(QStringLiteral("Lng/Lat (WGS84): (-121.5, 39.1)"));
    labels->SetUTMText(QStringLiteral("UTM 10 N (WGS84): (632200, 4348583)"));
    labels->SetElevationText(QStringLiteral("Elevation: 20 ft"));
    // Leaving the map leaves no position behind in the status bar.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Canvas(), &leave);
    QVERIFY(labels->LngLatLabel()->text().isEmpty());
    QVERIFY(labels->UTMLabel()->text().isEmpty());
    QVERIFY(labels->ElevationLabel()->text().isEmpty());
    QTest::mouseMove(widget, at);
    Shot(QStringLiteral("well-aimed-at"));
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY_WITH_TIMEOUT(!XMapState::Get()->pickedFeatureID.isEmpty(), 60000);
    // Crowded symbols are spread a little, so the pick is the well drawn
    // under the pointer: one of the collection's, near the one aimed at.
    const auto found = item->StationData()->wellDataMap.constFind(XMapState::Get()->pickedFeatureID);
    QVERIFY(found != item->StationData()->wellDataMap.constEnd());
    const WellData* picked = &found.value();
    QPoint there;
    WellPixel(*picked, &there);
    QVERIFY2((there - pixel).manhattanLength() <= 40, qPrintable(picked->Name));
    chosen = picked;
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    bool named = false;
    for (int r = 0; r < pane->rowCount() && !named; ++r)
        for (int c = 0; c < pane->columnCount() && !named; ++c)
            named = pane->item(r, c) && pane->item(r, c)->text() == chosen->Name;
    QVERIFY2(named, qPrintable(chosen->Name));
    Shot(QStringLiteral("well-picked"));
}

void TestJourney::bandSelectsWells()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    XTreeState::Current().tree->setCurrentItem(item);
    XTreeState::Current().tree->ClickedItem(item, 0);
    ViewMenu* view = m_program->Window()->ViewMenuObject();
    QVERIFY(view->selectAction->isEnabled());
    view->selectAction->trigger();
    const int* size = Canvas()->GetRenderWindow()->GetSize();
    // Small enough to stay under the selection limit.
    const QRect band(size[0] / 2, size[1] / 2, size[0] / 8, size[1] / 8);
    Event(vtkCommand::MouseMoveEvent, band.topLeft());
    Event(vtkCommand::LeftButtonPressEvent, band.topLeft());
    for (int step = 1; step <= 4; ++step)
        Event(vtkCommand::MouseMoveEvent, band.topLeft() + (band.bottomRight() - band.topLeft()) * step / 4);
    Event(vtkCommand::LeftButtonReleaseEvent, band.bottomRight());
    QCoreApplication::processEvents();
    // The wells inside the band, give or take those on its edge.
    int inside = 0, nearInside = 0;
    for (const WellData& well : item->StationData()->wellDataMap) {
        QPoint at;
        WellPixel(well, &at);
        inside += band.adjusted(2, 2, -2, -2).contains(at) ? 1 : 0;
        nearInside += band.adjusted(-2, -2, 2, 2).contains(at) ? 1 : 0;
    }
    const int selected = item->StationData()->GetSelectedCount();
    QVERIFY(inside > 0);
    QVERIFY2(selected >= inside && selected <= nearInside,
             qPrintable(QStringLiteral("%1 selected, %2 to %3 inside").arg(selected).arg(inside).arg(nearInside)));
    view->panAction->trigger();
    Shot(QStringLiteral("band-selected"));
}

void TestJourney::attributeTableRows()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    item->OpenAttributeTableSlot();
    auto* table = qobject_cast<AttributeTableDialog*>(item->AttributeTable());
    QVERIFY(table);
    QTRY_COMPARE_WITH_TIMEOUT(table->Table()->model()->rowCount(), m_demoWells, 60000);
    table->grab().save(OutputFolder() + QStringLiteral("/attribute-table.png"));
    table->close();
    Shot(QStringLiteral("attribute-table"));
}

// Surface-water stations: the project knows which stations its user may see.
void TestJourney::projectKnowsTheAccessibleStations()
{
    QVERIFY(m_program);
    QVERIFY(m_state->accessibleStationIDs);
    QList<int> accessible = *m_state->accessibleStationIDs;
    std::sort(accessible.begin(), accessible.end());
    QList<int> stored;
    for (const QString& id : Rows(QStringLiteral("SELECT SWStationID FROM SWStation ORDER BY SWStationID")))
        stored << id.toInt();
    QVERIFY(!stored.isEmpty());
    QCOMPARE(accessible, stored); // the demo user sees every station
    // The collections' view of the state carries them with the station lists.
    XWellsState& state = XWellsState::Current();
    state.Refresh();
    QVERIFY(state.stationAccessKnown);
    QCOMPARE(state.accessibleStationIds.size(), stored.size());
    QVERIFY(!state.stationTypes.codes.isEmpty());
}

namespace {
// The menu of the collection's first selected well, and the entry of its
// Export submenu with the text; null without one.
QAction* ExportEntry(XStationItem* item, const QString& text, std::unique_ptr<QMenu>* menu)
{
    const QStringList selected = item ? item->StationData()->SelectedWellIds() : QStringList();
    if (selected.isEmpty())
        return nullptr;
    menu->reset(item->BuildFeatureMenu(selected.first()));
    QAction* entry = nullptr;
    for (QAction* action : *menu ? (*menu)->actions() : QList<QAction*>()) {
        if (action->menu() && action->text() == QLatin1String("Export")) {
            for (QAction* inner : action->menu()->actions())
                entry = inner->text() == text ? inner : entry;
        }
    }
    return entry;
}
} // namespace

// Groundwater reports: the level report from the well's Export menu.
void TestJourney::levelReportFromTheExportMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    std::unique_ptr<QMenu> menu;
    QAction* entry = ExportEntry(item, QStringLiteral("Groundwater Level"), &menu);
    QVERIFY(entry);
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-levels.xlsx"));
    bool shown = false;
    qmxtest::WhenShown<XGroundwaterLevelReportDialog>([&](XGroundwaterLevelReportDialog* dialog) {
        shown = true;
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(2000, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2024, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(OutputFolder() + QStringLiteral("/level-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    entry->trigger();
    QVERIFY(shown);
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->levelReportData;
    QCOMPARE(options.secondOption, 1);
    QCOMPARE(options.periodEnd, XUtility::DateTimeToSeconds(QDateTime(QDate(2024, 12, 31), QTime(0, 0))));
    Shot(QStringLiteral("level-report"));
}

// Weather stations
void TestJourney::weatherStationExportInUserUnits()
{
    QVERIFY(m_program);
    ZWeatherStation collection;
    QVERIFY(collection.networkList.ids.size() >= 12);
    QVERIFY(collection.LoadStations({"2", "1", "3"}));
    const QString path = OutputFolder() + QStringLiteral("/weather-stations.tsv");
    QFile::remove(path);
    qmxtest::AnswerFileDialog(path);
    collection.ExportData();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 5); // the header, three stations, the end of the last line
    QVERIFY(lines[0].startsWith("Network\tStationName\t"));
    // The signed-in user's units, through the program's conversion table.
    const bool metric = m_state->userData && m_state->userData->unitSystemID == 2;
    const double factor = metric ? 1.0 : m_state->m_DBUnitConversionTable.GetConversionFactor(86, 85);
    QVERIFY(factor > 0);
    const double elevation =
        XUtility::GetContent(QStringLiteral("Use Climate; select Elevation from WeatherStation where StationID = 1"),
                             1, true)
            .value(0)
            .toDouble();
    const QList<QByteArray> first = lines[1].trimmed().split('\t');
    QCOMPARE(first.value(3), QByteArray("1"));
    QCOMPARE(QString::fromUtf8(first.value(11)),
             QStringLiteral("%1 [%2]").arg(QString::number(XUtility::Round(elevation * factor, 3), 'G', 9),
                                           metric ? QStringLiteral("m") : QStringLiteral("ft")));
}

// Cross sections: a line through the collection's first shown wells, its
// wells' data loaded through the program's service and painted with the
// program's pattern table; the line is taken out again afterwards.
void TestJourney::crossSectionThroughTheWells()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const XCrossSectionState& table = XCrossSectionState::Current();
    QVERIFY(table.LithologyCodes().contains(QStringLiteral("GW")));
    // A dashed code has a pattern of its own: not the white of an unknown one.
    const QImage dashed = table.LithologyPattern(QStringLiteral("SP-SM"));
    QVERIFY(dashed != table.XCrossSectionState::LithologyPattern(QStringLiteral("SP-SM")));
    CrossSectionBaseline line;
    line.owner = data;
    line.name = QStringLiteral("Journey section");
    for (const WellData& well : qAsConst(data->wellDataMap)) {
        if (well.IsShown)
            line.vertices << ZVertex2D(well.WellID, well.MapX, well.MapY);
        if (line.vertices.size() == 9)
            break;
    }
    QCOMPARE(line.vertices.size(), 9);
    line.UpdateGeometry();
    QCOMPARE(line.wellIds.size(), 9);
    for (double chainage : qAsConst(line.vertexChainage))
        line.profile << ZPoint2D(chainage, -999);
    data->baselines.append(line);
    XSetionPlot plot(nullptr, item);
    plot.SetCurrentBaseline(line.id);
    const CrossSectionBaseline* drawn = plot.CurrentBaseline();
    QVERIFY(drawn);
    QVERIFY2(drawn->wellDataFailure.isEmpty(), qPrintable(drawn->wellDataFailure));
    QVERIFY(!drawn->lithology.isEmpty());
    QVERIFY(drawn->yMin < drawn->yMax);
    QImage image(1200, 700, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        plot.Paint(painter, image.width(), image.height());
    }
    image.save(OutputFolder() + QStringLiteral("/cross-section.png"));
    // The blocks show the coloured patterns: pixels neither white nor grey.
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 60 ? 1 : 0;
        }
    QVERIFY2(coloured > 100, qPrintable(QString::number(coloured)));
    QVERIFY(!plot.m_legendCodes.isEmpty());
    data->baselines.removeLast();
}

// Gridded maps: one added through the Raster Map dialog is drawn.
void TestJourney::griddedMapIsAddedAndDrawn()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QImage before = Canvas()->GrabImage();
    // The unsaved document is saved first, under a file of its own.
    const QString path = QFileInfo(m_document).absolutePath() + QStringLiteral("/gridded.quill");
    qmxtest::AnswerFileDialog(path);
    QString chosenType;
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(603));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(601));
        chosenType = dialog->cbGridType->currentText();
        dialog->grab().save(OutputFolder() + QStringLiteral("/raster-map-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY(m_state->documentPath.isEmpty());
    folder->AddXItem();
    QCOMPARE(m_state->documentPath, path);
    XRMItem* item = folder->LastAdded();
    QVERIFY(item);
    QCOMPARE(item->text(0), chosenType + QStringLiteral(" #1"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QVERIFY(item->GridVisual()->CellPolygons());
    // The map's cells cover much of the view around the counties' wells.
    const QImage after = Canvas()->GrabImage();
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
    m_program->Window()->ViewMenuObject()->SetDateRange(QDate(2020, 7, 1), QDate(2020, 7, 31), true);
    QCOMPARE(item->GridData()->periodStepCount, 1);
    Shot(QStringLiteral("gridded-map"));
}

// Groundwater reports: the quality report of an analyte group from the well's Export menu.
void TestJourney::qualityReportFromTheExportMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    std::unique_ptr<QMenu> menu;
    QAction* entry = ExportEntry(item, QStringLiteral("GW Quality/Subsurface Parameter"), &menu);
    QVERIFY(entry);
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-quality.xlsx"));
    QString group;
    QStringList checked;
    qmxtest::WhenShown<XGroundwaterQualityReportDialog>([&](XGroundwaterQualityReportDialog* dialog) {
        // The first group after "Custom" (its GUID holds a quote), chosen
        // as the user does, checks the group's members as the service
        // lists them.
        auto* groups = dialog->findChild<QComboBox*>(QStringLiteral("cbAnalyteGroup"));
        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Down);
        group = groups->currentText();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("pTableWidget"));
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->data(Qt::EditRole).toInt() >= 1)
                checked << table->item(row, 0)->text();
        }
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1980, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2024, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(OutputFolder() + QStringLiteral("/quality-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    entry->trigger();
    QCOMPARE(group, QStringLiteral("Field parameters"));
    QStringList members = checked;
    members.sort();
    QCOMPARE(members, (QStringList{QStringLiteral("Specific conductance"), QStringLiteral("pH")}));
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->qualityReportData;
    QCOMPARE(options.names, checked);
    QCOMPARE(options.code, m_db->Text(QStringLiteral("SELECT GUID FROM AnalyteGroup WHERE Name = 'Field parameters'")));
    Shot(QStringLiteral("quality-report"));
}

// Groundwater reports: the construction report of the selected wells from the well's Export menu.
void TestJourney::constructionReportFromTheExportMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    std::unique_ptr<QMenu> menu;
    QAction* entry = ExportEntry(item, QStringLiteral("Well Data"), &menu);
    QVERIFY(entry);
    const QString file = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-wells.xlsx"));
    int reported = -1;
    qmxtest::WhenShown<XWellConstructionReportDialog>([&](XWellConstructionReportDialog* dialog) {
        QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("cbExportSelectedWellsOnly"))->isChecked());
        reported = dialog->ReportedWells().size();
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(OutputFolder() + QStringLiteral("/construction-report-dialog.png"));
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    entry->trigger();
    QCOMPARE(reported, item->StationData()->GetSelectedCount());
    QVERIFY(QFileInfo(file).size() > 0);
    const WellReportData& options = item->StationData()->constructionReportData;
    QCOMPARE(options.secondOption, 1);
    QCOMPARE(options.thirdOption, 1);
    Shot(QStringLiteral("construction-report"));
}

// Well attributes: a right-button release on a well's lithology in the
// cross-section plot opens its attribute dialog (the demo user holds right
// 11); OK writes the site through the service, and the property pane and the
// record show the new values.
void TestJourney::wellAttributesFromTheSection()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    QVERIFY(XWellsState::Current().HasRight(XSetionPlot::WellAttributeRight));
    ZStationData* data = item->StationData();
    CrossSectionBaseline line;
    line.owner = data;
    line.name = QStringLiteral("Attribute section");
    for (const WellData& well : qAsConst(data->wellDataMap)) {
        if (well.IsShown)
            line.vertices << ZVertex2D(well.WellID, well.MapX, well.MapY);
        if (line.vertices.size() == 5)
            break;
    }
    line.UpdateGeometry();
    for (double chainage : qAsConst(line.vertexChainage))
        line.profile << ZPoint2D(chainage, -999);
    data->baselines.append(line);
    XSetionPlot plot(nullptr, item);
    plot.resize(1200, 700);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    plot.SetCurrentBaseline(line.id);
    QVERIFY(plot.CurrentBaseline() && !plot.CurrentBaseline()->lithology.isEmpty());
    // A pixel of a lithology block.
    QPoint at;
    QString wellId;
    for (int x = 20; x < plot.width() && wellId.isEmpty(); x += 3)
        for (int y = 40; y < plot.height() && wellId.isEmpty(); y += 5) {
            const XSetionPlot::Readout r = plot.ReadoutAt(x, y, plot.width(), plot.height());
            if (r.kind == XSetionPlot::Readout::Lithology) {
                at = QPoint(x, y);
                wellId = r.wellId;
            }
        }
    QVERIFY(!wellId.isEmpty());
    const WellData& well = data->wellDataMap[wellId];
    const int bedrock = well.BedrockEncountered == 2 ? 0 : 2;
    QString title;
    qmxtest::WhenShown<WellAttributeDialog>([&](WellAttributeDialog* d) {
        title = d->WellText->text();
        d->grab().save(OutputFolder() + QStringLiteral("/well-attributes.png"));
        d->cbBedrock->setCurrentIndex(bedrock);
        d->leAttribute1->setText(QStringLiteral("-321.5"));
        QTest::mouseClick(d->pbOK, Qt::LeftButton);
    });
    QSignalSpy changed(&plot, &XSetionPlot::WellAttributesChanged);
    QTest::mousePress(&plot, Qt::RightButton, Qt::NoModifier, at);
    plot.grab().save(OutputFolder() + QStringLiteral("/cross-section-readout.png"));
    QTest::mouseRelease(&plot, Qt::RightButton, Qt::NoModifier, at);
    qmxtest::DisarmWhenShown();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(title, QStringLiteral("Well ID = %1; Well Name = %2").arg(wellId, well.Name));
    QCOMPARE(well.BedrockEncountered, bedrock);
    QCOMPARE(well.BaseOfAquiferElevation, -321.5);
    QCOMPARE(XUtility::GetContent(QStringLiteral("Select BedrockEncountered, BOAElevation from Wellsite where "
                                                 "wellsiteid = %1")
                                      .arg(well.WellSiteID),
                                  2, true),
             QStringList{QStringLiteral("%1\t-321.5").arg(bedrock)});
    // The property pane shows the well with its new bedrock value.
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QStringList texts;
    for (int r = 0; r < pane->rowCount(); ++r)
        for (int c = 0; c < pane->columnCount(); ++c)
            if (pane->item(r, c))
                texts << pane->item(r, c)->text();
    QVERIFY2(texts.contains(well.Name), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(bedrock == 2 ? QStringLiteral("yes") : QStringLiteral("no")), qPrintable(texts.join('|')));
    data->baselines.removeLast();
}

// Multi-chart windows: the collection's groundwater multivariate chart.
void TestJourney::multivariateChartOfTheCollection()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    // The demo user lacks the right that lists the command; its slot opens
    // the window as the command does.
    item->DisplayCharts();
    auto* window =
        qobject_cast<QuillmereGroundwaterCharts*>(item->ViewerWindow(XStationWindows::ChartWindow));
    QVERIFY(window);
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Groundwater Multivariate Chart [")));
    QCOMPARE(window->Charts().size(), 1);
    XChart* levels = window->Charts().first();
    QCOMPARE(levels->objectName(), QStringLiteral("GWLChart"));
    QVERIFY(!levels->Graphs().isEmpty());
    QVERIFY(window->m_ControlTable->rowCount() > 0);
    QVERIFY(window->RenderChartsImage().save(OutputFolder() + QStringLiteral("/multivariate-chart.png")));
    window->accept();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::ChartWindow));
}

namespace {
// Piper diagrams: the entry of the well's "Piper Diagram" submenu with the
// text; null without one.
QAction* PiperMenuEntry(XStationItem* item, const QString& well, const QString& text, std::unique_ptr<QMenu>* menu)
{
    menu->reset(item->BuildFeatureMenu(well));
    QAction* entry = nullptr;
    for (QAction* action : *menu ? (*menu)->actions() : QList<QAction*>()) {
        if (action->menu() && action->text() == QLatin1String("Piper Diagram")) {
            for (QAction* inner : action->menu()->actions())
                entry = inner->text() == text ? inner : entry;
        }
    }
    return entry;
}
} // namespace

// Piper diagrams: "Piper Diagram" -> "Multiple Selected Wells" of a picked
// well lists the collection's selected and shown wells and draws them.
void TestJourney::multiWellPiperDiagramFromTheWellMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    item->FeaturePicked(selected.first());
    std::unique_ptr<QMenu> menu;
    QAction* entry = PiperMenuEntry(item, selected.first(), QStringLiteral("Multiple Selected Wells"), &menu);
    QVERIFY(entry);
    entry->trigger();
    auto* dialog = qobject_cast<XMwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::MultipleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Multiple-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    int listed = 0;
    for (const WellData& well : item->StationData()->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    QCOMPARE(dialog->ControlTable()->rowCount(), listed);
    QCOMPARE(dialog->CurrentWellID(), selected.first());
    // A row's comment lands in the well record, which the document keeps.
    dialog->ControlTable()->item(0, 7)->setText(QStringLiteral("journey note"));
    QCOMPARE(item->StationData()->wellDataMap.value(dialog->RowIds().first()).DiagramLabel,
             QStringLiteral("journey note"));
    QVERIFY(dialog->Plot()->GetImage().save(OutputFolder() + QStringLiteral("/multi-well-piper.png")));
    dialog->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::MultipleWellPiper));
}

// Piper diagrams: "Piper Diagram" -> "Individual Wells" shows the picked
// well's samples of the current period, one row each.
void TestJourney::singleWellPiperDiagramFromTheWellMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    item->FeaturePicked(selected.first());
    std::unique_ptr<QMenu> menu;
    QAction* entry = PiperMenuEntry(item, selected.first(), QStringLiteral("Individual Wells"), &menu);
    QVERIFY(entry);
    entry->trigger();
    auto* dialog = qobject_cast<XSwPiperDiagramDialog*>(item->ViewerWindow(XStationWindows::SingleWellPiper));
    QVERIFY(dialog);
    QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Single-Well Piper Diagram [")));
    QVERIFY(dialog->IsBuilt());
    QCOMPARE(dialog->CurrentWellID(), selected.first());
    // One control row per sample of the data table, in the same order.
    QCOMPARE(dialog->ControlTable()->rowCount(), dialog->DataModel()->rowCount());
    QVERIFY(dialog->SiteLabel()->text().startsWith(QStringLiteral("Well ID = [") + selected.first() + "]"));
    QVERIFY(dialog->Plot()->GetImage().save(OutputFolder() + QStringLiteral("/single-well-piper.png")));
    dialog->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::SingleWellPiper));
}

// Cross-section viewer: opened from the collection, its baseline drawn on the map and dragged there.
void TestJourney::crossSectionViewerWithItsBaseline()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const QList<CrossSectionBaseline> before = data->baselines;
    // No web elevations from a test run.
    const bool online = data->crossSectionOptions.onlineGroundSurface;
    data->crossSectionOptions.onlineGroundSurface = false;
    item->DisplayCrossSection();
    auto* viewer = qobject_cast<XSectionViewerDialog*>(item->ViewerWindow(XStationWindows::CrossSectionViewer));
    QVERIFY(viewer);
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("Cross Sections [")));
    QCOMPARE(viewer->ControlTable()->rowCount(), data->baselines.size());
    QVERIFY(!data->baselines.isEmpty());
    CrossSectionBaseline* line = item->CurrentBaseline();
    QVERIFY(line);
    QCOMPARE(viewer->Plot()->CurrentBaseline(), line);
    QVERIFY(viewer->grab().save(OutputFolder() + QStringLiteral("/cross-section-viewer.png")));
    // The baseline visual is the program's, on the map.
    auto* visual = dynamic_cast<VBaseline*>(item->BaselineVisual());
    QVERIFY(visual);
    QVERIFY(visual->GetCollection(0)->GetNumberOfItems() > 0);
    // A handle of the line dragged on the map and let go: the map's pick
    // road reaches the collection and the viewer.
    int cell = 0;
    for (const CrossSectionBaseline& b : qAsConst(data->baselines)) {
        if (&b == line)
            break;
        if (b.shown)
            cell += b.vertices.size();
    }
    const ZVertex2D end = line->vertices.last();
    const double point[3] = {end.x + 50, end.y + 50, 0};
    const int last = cell + line->vertices.size() - 1;
    QVERIFY(visual->MoveVertex(last, point));
    QCOMPARE(line->vertices.last().x, end.x + 50);
    QVERIFY(!visual->VertexClicked(last, point));
    viewer->SetCurrentRowOnControlTable(QString());
    XMapState::Get()->BaselinePicked(visual, last);
    QCOMPARE(viewer->RowId(viewer->ControlTable()->currentRow()), line->id);
    QPointer<XSectionViewerDialog> closed(viewer);
    viewer->reject();
    QTRY_VERIFY(!closed);
    item->SetCurrentBaseline(nullptr);
    data->baselines = before;
    data->crossSectionOptions.onlineGroundSurface = online;
    item->Rebuild(true);
}

// Groundwater viewers: the water-level viewer of the collection.
void TestJourney::levelViewerFollowsTheCollection()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const QStringList selected = data->SelectedWellIds();
    QVERIFY(selected.size() >= 3);
    // Nothing picked: the viewer opens without a current well.
    XMapState::Get()->pickedFeatureID.clear();
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(selected.first()));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QLatin1String("Time Series"))
            for (QAction* inner : action->menu()->actions())
                entry = inner->text() == QLatin1String("Groundwater Level") ? inner : entry;
    QVERIFY(entry);
    entry->trigger();
    auto* viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Level Time Series [%1]").arg(data->name));
    QVERIFY(viewer->CurrentWellID().isEmpty());
    QCOMPARE(viewer->DataModel()->rowCount(), 0);
    int listed = 0;
    for (const WellData& well : data->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->rowCount(), listed);
    QVERIFY(!viewer->curves.isEmpty());
    // A second request shows the same viewer.
    item->DisplayWaterLevel();
    QCOMPARE(item->ViewerWindow(XStationWindows::WaterLevelViewer), viewer);

    // A pick on the map reaches the viewer: its records, its row, its header.
    const QString first = selected.at(1);
    item->FeaturePicked(first, -1);
    QCOMPARE(viewer->CurrentWellID(), first);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(table->currentRow()), first);
    QVERIFY2(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(first)),
             qPrintable(viewer->DataHeaderLabel()->text()));
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(selected.at(2).toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), first);

    // A burst of row changes passes one pick to the collection.
    // It ends on a well with a curve of its own.
    int target = -1;
    for (int row = 0; row < table->rowCount() && target < 0; ++row)
        for (XPlotCurve* c : viewer->curves)
            if (c->titleText == viewer->ControlTableWellId(row) && viewer->ControlTableWellId(row) != first)
                target = row;
    QVERIFY(target >= 0);
    QSignalSpy picks(item, &XStationItem::WellPickedSignal);
    for (int row : {(target + 1) % table->rowCount(), (target + 2) % table->rowCount(), target})
        table->setCurrentCell(row, 4);
    const QString last = viewer->ControlTableWellId(target);
    QTRY_COMPARE(picks.count(), 1);
    QTest::qWait(400);
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.first().at(0).toInt(), last.toInt());
    QCOMPARE(viewer->CurrentWellID(), last);

    // The "Well ID" header sorts descending, then ascending; the current
    // well's row stays current and every picker works on its own row.
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        viewer->ControlTableHeaderClicked(4);
        for (int row = 1; row < table->rowCount(); ++row) {
            const int above = viewer->ControlTableWellId(row - 1).toInt();
            const int here = viewer->ControlTableWellId(row).toInt();
            QVERIFY(order == Qt::DescendingOrder ? above > here : above < here);
        }
        QCOMPARE(viewer->ControlTableWellId(table->currentRow()), last);
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(qobject_cast<XColorPicker*>(table->cellWidget(row, 1))->row, row);
    }
    const int lastRow = table->currentRow();
    auto* picker = qobject_cast<XColorPicker*>(table->cellWidget(lastRow, 1));
    picker->setCurrentColor(QColor(Qt::darkGreen));
    emit picker->valueChanged(picker->row, 1);
    QCOMPARE(data->wellDataMap.value(last).WaterLevelStyle.lineColor, QColor(Qt::darkGreen));

    // The chart shows the current well's curve at its levels.
    XWLPlot* chart = viewer->Chart();
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    chart->replot();
    XPlotCurve* curve = nullptr;
    for (XPlotCurve* c : viewer->curves)
        curve = c->titleText == last ? c : curve;
    QVERIFY(curve);
    QCOMPARE(chart->zoomer->selectedCurve, curve);
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(OutputFolder() + QStringLiteral("/level-viewer.png")));
    const QPointF sample = curve->sample(int(curve->dataSize() / 2));
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, sample.x())),
                                                           int(chart->transform(QwtPlot::yLeft, sample.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkGreen);
    QVERIFY2(drawn, qPrintable(QStringLiteral("nothing drawn at %1,%2").arg(at.x()).arg(at.y())));

    // The current well leaves the collection's cache while its records fill
    // the data table: a later Dubious flag still writes that record.
    GWLevelModel* model = viewer->DataModel();
    viewer->RemoveWell(last, true);
    QVERIFY(!viewer->IsWellListed(last));
    QVERIFY(!data->levelCache.contains(last));
    int row = 0;
    while (row < model->rowCount() && model->index(row, 7).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model->rowCount());
    const QString recordId = model->index(row, 10).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(row, 7), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(Rows(QStringLiteral("select WellID, IsDubious from GroundwaterElevation where GroundwaterElevationID = %1")
                      .arg(recordId)),
             QStringList{last + QStringLiteral("\t1")});
    QVERIFY(model->setData(model->index(row, 7), Qt::Unchecked, Qt::CheckStateRole));

    // Export opens the level report; closing saves the geometry.
    bool reported = false;
    qmxtest::WhenShown<XGroundwaterLevelReportDialog>([&](XGroundwaterLevelReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->Export_Clicked();
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWLViewerDialogGeometry/");
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("width")));

    // With a picked well the viewer opens on it.
    item->FeaturePicked(first, -1);
    item->DisplayWaterLevel();
    viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->CurrentWellID(), first);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(viewer->ControlTable()->currentRow()), first);
    Shot(QStringLiteral("level-viewer"));
    viewer->close();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
}

// Surface-water reports: the registered flow and water-quality reports of a
// station collection, with the program's lookup lists, file dialog and
// options.
void TestJourney::surfaceWaterReportsOfTheStations()
{
    QVERIFY(m_program);
    ZSWStationData data;
    QVERIFY(data.LoadStationRecords({QStringLiteral("60"), QStringLiteral("62")}));
    for (SWStationData& station : data.stations)
        station.IsShown = station.IsSelected = true;
    const QString flowFile = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-flows.xlsx"));
    QString title;
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        title = dialog->windowTitle();
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(2021, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2021, 1, 10));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        qmxtest::AnswerFileDialog(flowFile);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY(XSWStationReports::Run(XSWStationReports::StreamFlowReport, &data, m_program->Window()));
    QCOMPARE(title, QStringLiteral("Export Stream Flow Data"));
    QVERIFY(QFileInfo(flowFile).size() > 0);
    QCOMPARE(data.reportSettings[0].secondOption, 1);

    const QString qualityFile = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-sw-quality.xlsx"));
    QStringList methods;
    QString checked;
    qmxtest::WhenShown<XSWQReportDialog>([&](XSWQReportDialog* dialog) {
        auto* method = dialog->findChild<QComboBox*>(QStringLiteral("cbMeasurementMethod"));
        for (int i = 0; i < method->count(); ++i)
            methods << method->itemText(i);
        // The project's groups are offered; "Custom" keeps the user's own list.
        auto* groups = dialog->findChild<QComboBox*>(QStringLiteral("cbAnalyteGroup"));
        QVERIFY(groups->count() > 1);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("pTableWidget"));
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->text() == QLatin1String("Nitrate as N")) {
                table->item(row, 0)->setData(Qt::EditRole, 1);
                checked = table->item(row, 0)->text();
            }
        }
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(2021, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2021, 1, 10));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(OutputFolder() + QStringLiteral("/sw-quality-report-dialog.png"));
        qmxtest::AnswerFileDialog(qualityFile);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY(XSWStationReports::Run(XSWStationReports::WaterParameterReport, &data, m_program->Window()));
    QCOMPARE(checked, QStringLiteral("Nitrate as N"));
    QVERIFY(methods.contains(m_db->Text(QStringLiteral("SELECT Name FROM MeasurementMethod WHERE MeasurementMethodID = 1"))));
    QVERIFY(QFileInfo(qualityFile).size() > 0);
    QCOMPARE(data.reportSettings[2].names, QStringList{checked});
}

// Piper layers: a layer of the demo's stations with complete major-ion samples, selected and pruned.
void TestJourney::piperLayerOfTheDemoStations()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow)) : nullptr;
    QVERIFY(folder);
    QDateTime periodStart;
    XPiperFolder::RequestHook() = [&](ZPiper* piper) {
        // The request's span starts as the program's current period.
        periodStart = piper->startTime;
        piper->dataType = 1;
        piper->minLongitude = -121.3;
        piper->maxLongitude = -120.9;
        piper->minLatitude = 38.3;
        piper->maxLatitude = 38.6;
        return true;
    };
    const int before = folder->childCount();
    folder->AddXItem();
    XPiperFolder::RequestHook() = nullptr;
    QCOMPARE(periodStart, QDateTime(QDate(2022, 9, 1), QTime(0, 0)));
    QCOMPARE(folder->childCount(), before + 1);
    auto* item = qobject_cast<XPiperItem*>(folder->Children().value(before));
    QVERIFY(item);
    QCOMPARE(item->text(0), QStringLiteral("Collection #0"));
    QVERIFY(item->PiperData()->sites.contains(QStringLiteral("S3001")));
    QVERIFY(!item->PiperData()->sites.contains(QStringLiteral("S3003")));
    QVERIFY(item->PiperVisual());
    // Stations only: one legend entry; the panes are the layer's.
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(item->child(0)->text(0), QStringLiteral("Station"));
    QVERIFY(qobject_cast<XPiperSettingTable*>(item->SettingPane()));
    auto* properties = qobject_cast<XPiperPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    item->FeaturePicked(QStringLiteral("S3001"), -1);
    QCOMPARE(properties->item(XPiperPropertyTable::IdRow, 1)->text(), QStringLiteral("3001"));
    item->SelectAll();
    QCOMPARE(item->PiperData()->SelectedFeatureCount(), item->PiperData()->sites.size());
    std::unique_ptr<QMenu> menu(item->BuildSiteMenu(QStringLiteral("S3001")));
    QVERIFY(menu);
    QStringList entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text();
    QCOMPARE(entries.mid(0, 3), QStringList({QStringLiteral("Select Site"), QStringLiteral("Deselect Site"),
                                             QStringLiteral("Remove Site from Display")}));
    QVERIFY(!menu->actions().value(0)->isEnabled());
    item->DeselectAll();
    QCOMPARE(item->PiperData()->SelectedFeatureCount(), 0);
    item->RemoveSiteById(QStringLiteral("S3001"));
    QVERIFY(!item->PiperData()->sites.contains(QStringLiteral("S3001")));
    // The remaining sites as a shapefile, from the item's menu.
    const QString shapefile = QDir::homePath() + QStringLiteral("/journey/piper sites.shp");
    std::unique_ptr<QMenu> itemMenu(item->BuildItemMenu());
    QAction* exportEntry = nullptr;
    for (QAction* action : itemMenu->actions())
        if (action->text() == QStringLiteral("Export Sites to Shapefile"))
            exportEntry = action;
    QVERIFY(exportEntry);
    qmxtest::AnswerFileDialog(shapefile);
    exportEntry->trigger();
    QVERIFY(QFileInfo::exists(shapefile));
    QVERIFY(QFileInfo::exists(QDir::homePath() + QStringLiteral("/journey/piper sites.dbf")));
    delete item;
}

// Surface-water stations
void TestJourney::surfaceWaterStationsOnTheMap()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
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
        dialog->grab().save(OutputFolder() + QStringLiteral("/swstations-dialog.png"));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    QVERIFY2(listed > 10, qPrintable(QString::number(listed)));
    QCOMPARE(folder->Collections().size(), 1);
    XSWStationItem* item = folder->Collections().first();
    ZSWStationData* data = item->StationData();
    QCOMPARE(data->stations.size(), listed);
    QCOMPARE(item->text(0), QStringLiteral("Station Collection #1"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QVERIFY(item->childCount() > 0);

    // The other layers are switched off meanwhile, so that a click finds the
    // station alone.
    QList<XItem*> switchedOff;
    QTreeWidgetItem* folderParent = static_cast<QTreeWidgetItem*>(folder)->parent();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        QList<QTreeWidgetItem*> entries{top};
        for (int j = 0; j < top->childCount(); ++j)
            entries << top->child(j);
        for (QTreeWidgetItem* entry : entries) {
            auto* layer = dynamic_cast<XItem*>(entry);
            if (!layer || layer == folder || entry == folderParent || !layer->IsChecked())
                continue;
            layer->SetChecked(false, true);
            switchedOff << layer;
        }
    }

    // The user zooms to the stations, then in with the wheel until the
    // layer draws its symbols.
    item->ZoomToAllSWStations();
    VSWStation* visual = item->StationVisual();
    QWidget* widget = Canvas()->GetVtkWidget();
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    for (int step = 0; step < 8 && visual->WorldUnitsPerPixel(visual->Depth()) * data->symbolSize > 1000; ++step)
        Event(vtkCommand::MouseWheelForwardEvent, centre);
    QVERIFY(visual->WorldUnitsPerPixel(visual->Depth()) * data->symbolSize <= 1000);
    QTRY_VERIFY_WITH_TIMEOUT(visual->GetCollection(0)->GetNumberOfItems() > 0, 60000);
    Shot(QStringLiteral("swstations-on-the-map"));

    // A station with room around it, clicked with the mouse.
    vtkRenderer* renderer = Canvas()->GetRenderer();
    const auto pixelOf = [&](const SWStationData& s, QPoint* at) {
        renderer->SetWorldPoint(s.MapX, s.MapY, visual->Depth(), 1.0);
        renderer->WorldToDisplay();
        double d[3];
        renderer->GetDisplayPoint(d);
        *at = QPoint(qRound(d[0]), qRound(d[1]));
        return at->x() > 20 && at->y() > 20 && at->x() < widget->width() - 20 && at->y() < widget->height() - 20;
    };
    const SWStationData* chosen = nullptr;
    QPoint pixel;
    const QImage map = Canvas()->GrabImage();
    for (const SWStationData& s : qAsConst(data->stations)) {
        QPoint at;
        if (!s.IsShown || !pixelOf(s, &at) || !DrawnAt(map, at))
            continue;
        bool alone = true;
        for (const SWStationData& other : qAsConst(data->stations)) {
            QPoint there;
            if (&other != &s && pixelOf(other, &there) && (there - at).manhattanLength() < 30)
                alone = false;
        }
        if (alone && !s.Name.isEmpty()) {
            chosen = &s;
            pixel = at;
            break;
        }
    }
    QVERIFY2(chosen, "a station standing alone on the map");
    const QString name = chosen->Name;
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(XMapState::Get()->pickedOwner, static_cast<VObject*>(visual), 60000);
    QCOMPARE(data->stations.value(XMapState::Get()->pickedFeatureID).Name, name);
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 8);
    QCOMPARE(pane->item(2, 1)->text(), name);
    Shot(QStringLiteral("swstation-picked"));
    // The stations leave the map again and the other layers come back: the
    // later steps count wells only.
    item->SetChecked(false, true);
    for (XItem* layer : qAsConst(switchedOff))
        layer->SetChecked(true, true);
}

// Weather stations on the map: a collection made through the station
// dialog is drawn, picked and taken out again.
void TestJourney::weatherStationCollectionOnTheMap()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder =
        tree ? qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow)) : nullptr;
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Weather Stations"));
    int listed = 0;
    qmxtest::WhenShown<WeatherStationDialog>([&](WeatherStationDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbMatchStationID->setChecked(true);
        dialog->leStationIDPattern->setText(QStringLiteral("12*"));
        dialog->pbApplyFilters->click();
        dialog->pushButton->click(); // all filtered stations to be displayed
        listed = dialog->table_displayedStations->rowCount();
        dialog->grab().save(OutputFolder() + QStringLiteral("/weather-station-dialog.png"));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    QVERIFY(listed > 10);
    QCOMPARE(folder->Collections().size(), 1);
    XWeatherStationItem* item = folder->Collections().first();
    QCOMPARE(item->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(item->StationData()->stations.size(), listed);
    // The view the later steps expect comes back afterwards.
    double focal[3];
    Canvas()->GetCamera()->GetFocalPoint(focal);
    const double scale = Canvas()->GetCamera()->GetParallelScale();
    const QImage before = Canvas()->GrabImage();
    QMetaObject::invokeMethod(item, "ZoomToAllLocations");
    item->Rebuild(true);
    const QImage after = Canvas()->GrabImage();
    Shot(QStringLiteral("weather-stations"));
    // The stations' symbols are on the map: a network actor with cells.
    VWeatherStation* visual = item->StationVisual();
    int cells = 0;
    for (int j = 0; j < item->StationData()->networkList.ids.size(); ++j)
        cells += visual->NetworkActor(j) ? visual->CellSites(visual->NetworkActor(j)).size() : 0;
    QCOMPARE(cells, listed);
    QVERIFY(after != before);
    // A pick names the station and makes the collection current.
    const QString station = item->StationData()->stations.firstKey();
    item->FeaturePicked(station, -1);
    QCOMPARE(XMapState::Get()->pickedFeatureID, station);
    QCOMPARE(tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    XTreeState::Current().ClearPickedFeature();
    delete item;
    QVERIFY(folder->Collections().isEmpty());
    Canvas()->SetView(focal[0], focal[1], scale);
    XMapState::Get()->UpdateViewScale();
    if (XStationItem* wells = Collection())
        wells->Rebuild(true);
}

// Gridded-map panes and export: a climate-model map with its panes, class legend and text export.
void TestJourney::climateModelMapPanesAndExport()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    // A document without a file is saved first.
    if (m_state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/climate-model.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(605));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(611));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(16));
        dialog->deStartDate->setDate(QDate(2000, 1, 1));
        dialog->deEndDate->setDate(QDate(2000, 2, 29));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    XRMItem* item = folder->LastAdded();
    QVERIFY(item);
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
    item->ExportData();
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\r\nCMIP6 ACCESS-CM2 daily precipitation\r\n"));
    QVERIFY(text.contains("Observation Interval = Daily\r\n"));
    QVERIFY(text.contains("Number of Observations = 60\r\n"));
    QVERIFY(text.contains("\r\n2000 2\r\n"));
    Shot(QStringLiteral("climate-model-map"));
}

// Rectilinear grids: a turned model grid from the Raster Map dialog, drawn and picked.
void TestJourney::rectilinearGridFromTheService()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    if (m_state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(QFileInfo(m_document).absolutePath() + QStringLiteral("/rectilinear.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(607));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(622));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(32));
        dialog->deStartDate->setDate(QDate(2002, 1, 1));
        dialog->deEndDate->setDate(QDate(2002, 12, 31));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    auto* item = qobject_cast<XRGItem*>(folder->LastAdded());
    QVERIFY(item);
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
    Shot(QStringLiteral("rectilinear-grid"));
}

// Piper diagrams: "Piper Diagram" -> "Multiple Selected Stations" and
// "Individual Stations" of a picked station; both follow the next pick on the
// map, and a row chosen in the multiple-station diagram picks its station.
void TestJourney::stationPiperDiagramsFollowPicks()
{
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
    QVERIFY(folder);
    QVERIFY(!folder->Collections().isEmpty());
    XSWStationItem* item = folder->Collections().first();
    ZSWStationData* data = item->StationData();
    QStringList ids = data->stations.keys();
    QVERIFY(ids.size() > 2);
    ids = ids.mid(0, 3);
    for (const QString& id : qAsConst(ids))
        item->SelectFeature(id);
    item->FeaturePicked(ids.at(0));
    const auto entry = [&](const QString& text) {
        std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(ids.at(0)));
        QAction* found = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->menu() && action->text() == QLatin1String("Piper Diagram"))
                for (QAction* inner : action->menu()->actions())
                    found = inner->text() == text ? inner : found;
        }
        if (found)
            found->trigger();
        return found != nullptr;
    };
    QVERIFY(entry(QStringLiteral("Multiple Selected Stations")));
    auto* multiple =
        qobject_cast<XMsPiperDiagramDialog*>(item->SiteWindow(XSWStationWindows::MultipleStationPiper));
    QVERIFY(multiple);
    QVERIFY(multiple->windowTitle().startsWith(QStringLiteral("Multiple-Station Piper Diagram [")));
    int listed = 0;
    for (const SWStationData& station : qAsConst(data->stations))
        listed += station.IsSelected && station.IsShown ? 1 : 0;
    QCOMPARE(multiple->ControlTable()->rowCount(), listed);
    QCOMPARE(multiple->CurrentStationID(), ids.at(0));

    QVERIFY(entry(QStringLiteral("Individual Stations")));
    auto* single = qobject_cast<XSsPiperDiagramDialog*>(item->SiteWindow(XSWStationWindows::SingleStationPiper));
    QVERIFY(single);
    QVERIFY(single->windowTitle().startsWith(QStringLiteral("Single-Station Piper Diagram [")));
    QCOMPARE(single->CurrentStationID(), ids.at(0));

    // A pick on the map moves both diagrams to the station.
    item->FeaturePicked(ids.at(1));
    QTRY_COMPARE(multiple->CurrentStationID(), ids.at(1));
    QTRY_COMPARE(single->CurrentStationID(), ids.at(1));
    QVERIFY(single->Plot()->GetImage().save(OutputFolder() + QStringLiteral("/single-station-piper.png")));
    QVERIFY(multiple->Plot()->GetImage().save(OutputFolder() + QStringLiteral("/multiple-station-piper.png")));

    // A row chosen in the multiple-station diagram is the collection's pick.
    const int row = multiple->RowIds().indexOf(ids.at(2));
    QVERIFY(row >= 0);
    multiple->ControlTable()->setCurrentCell(row, 1);
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, ids.at(2));
    QTRY_COMPARE(single->CurrentStationID(), ids.at(2));

    // A new time period refreshes both and keeps their stations.
    folder->TimePeriodChanged(0);
    QCOMPARE(single->CurrentStationID(), ids.at(2));
    QCOMPARE(multiple->CurrentStationID(), ids.at(2));

    multiple->OK_Clicked();
    single->OK_Clicked();
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::MultipleStationPiper));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::SingleStationPiper));
    for (const QString& id : qAsConst(ids))
        item->DeselectFeature(id);
}

// Landsat index layers: a layer from the Landsat image dialog, drawn, picked and shown in its panes.
void TestJourney::landsatIndexLayerFromTheService()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XLSFolder*>(tree->Folder(XObjectList::LSFolderRow)) : nullptr;
    QVERIFY(folder);
    if (m_state->documentPath.isEmpty())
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
    Canvas()->FlyTo((x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) * 0.6, 1, 1.0);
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
    folder->AddXItem();
    QVERIFY(!refused);
    XNDVIItem* item = folder->LastAdded();
    QVERIFY(item);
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
    m_program->Window()->ViewMenuObject()->SetDateRange(QDate(2020, 7, 1), QDate(2020, 7, 31), true);
    QVERIFY(properties->ValueText(XNDVIPropertyTable::StepRangeRow).startsWith(QStringLiteral("07/01/2020")));
    Shot(QStringLiteral("landsat-index-layer"));
    Canvas()->FlyTo(focal[0], focal[1], scale, 1, 1.0);
}

namespace {
// The entry with the text anywhere in a menu or its submenus; null without one.
QAction* MenuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->text() == text)
            return action;
        if (QAction* inner = MenuEntry(action->menu(), text))
            return inner;
    }
    return nullptr;
}
} // namespace

// Surface-water charts: a collection's "Multivariate Chart" command opens the
// chart window the program registers, over the stations selected through
// the station menu, titled after the collection; only a user with the
// chart right is offered the command.
void TestJourney::surfaceWaterChartsOfTheStations()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
    QVERIFY(folder);
    const QStringList ids{QStringLiteral("2511"), QStringLiteral("2512")};
    XSWStationFolder::StationDialogHook() = [ids](ZSWStationData*, QStringList* chosen) {
        *chosen = ids;
        return true;
    };
    const int before = folder->Collections().size();
    folder->AddXItem();
    XSWStationFolder::StationDialogHook() = nullptr;
    QCOMPARE(folder->Collections().size(), before + 1);
    XSWStationItem* item = folder->Collections().last();
    ZSWStationData* data = item->StationData();
    for (const QString& id : ids) {
        std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(id));
        QAction* select = MenuEntry(menu.get(), QStringLiteral("Select Station"));
        QVERIFY(select);
        select->trigger();
        QVERIFY(data->stations.value(id).IsSelected);
    }

    // The demo user, an analyst, holds the chart right: the command is
    // listed and opens the window. Without the right, no command.
    XWellsState& wells = XWellsState::Current();
    QVERIFY(wells.HasRight(XSWStationItem::kMultivariateChartRight));
    wells.rights.removeAll(XSWStationItem::kMultivariateChartRight);
    {
        std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(ids.first()));
        QVERIFY(!MenuEntry(menu.get(), QStringLiteral("Multivariate Chart")));
    }
    wells.rights << XSWStationItem::kMultivariateChartRight;
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(ids.first()));
    QAction* chart = MenuEntry(menu.get(), QStringLiteral("Multivariate Chart"));
    QVERIFY(chart);
    chart->trigger();
    auto* window = qobject_cast<QuillmereSurfaceWaterCharts*>(item->SiteWindow(XSWStationWindows::ChartWindow));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Surface Water Multivariate Chart [") + item->text(0) + "]");
    QCOMPARE(window->Charts().size(), 1);
    XChart* discharge = window->Charts().first();
    QCOMPARE(discharge->objectName(), QStringLiteral("DischargeChart"));
    QVERIFY(discharge->FindGraph(QStringLiteral("2511")));
    QVERIFY(discharge->FindGraph(QStringLiteral("2512")));
    XChart* nitrate = window->AddWaterParameterChart(1, QStringLiteral("25"));
    QVERIFY(nitrate->FindGraph(QStringLiteral("2511")));
    QCOMPARE(nitrate->customPlot->yAxis->label(), QStringLiteral("Nitrate as N [mg/L]"));
    QVERIFY(window->RenderChartsImage().save(OutputFolder() + QStringLiteral("/sw-multivariate-chart.png")));
    // The discharge chart's data table of the picked station: its flow records, without their ids.
    window->StationPickedSlot(2511);
    window->DisplayData(discharge);
    TableViewDialog* table = discharge->DataTableDialog();
    QVERIFY(table->isVisible());
    QCOMPARE(table->windowTitle(), QStringLiteral("Streamflow/Discharge Data"));
    QVERIFY(table->label->text().startsWith(QStringLiteral("Station ID = [2511]; Station Name =[")));
    QAbstractItemModel* flows = discharge->SourceModel();
    QVERIFY(flows);
    // The station's 20 stream flows lie in the default period; the dubious
    // one is listed only for a user who sees dubious records.
    QCOMPARE(flows->rowCount(), wells.HasRight(14) ? 20 : 19);
    QCOMPARE(flows->headerData(7, Qt::Horizontal).toString(), QStringLiteral("FlowID"));
    QVERIFY(table->tableView->isColumnHidden(7));
    QVERIFY(!table->tableView->isColumnHidden(0));
    QVERIFY(table->grab().save(OutputFolder() + QStringLiteral("/sw-multivariate-chart-table.png")));
    table->hide();
    // The same command again shows the window the collection keeps.
    chart->trigger();
    QCOMPARE(item->SiteWindow(XSWStationWindows::ChartWindow), static_cast<QWidget*>(window));
    window->accept();
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::ChartWindow));
    QCOMPARE(data->chartList.size(), 2);
    // The later steps count wells only.
    item->SetChecked(false, true);
}

// Stiff pattern maps: a map of the demo's stations, picked, a station removed, exported from the item menu.
void TestJourney::stiffPatternMapOfTheDemoStations()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XStiffFolder*>(tree->Folder(XObjectList::StiffFolderRow)) : nullptr;
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Stiff Pattern Maps"));
    QDateTime periodStart;
    XStiffFolder::RequestHook() = [&](ZStiff* stiff) {
        // The request's span starts as the program's current period.
        periodStart = stiff->startTime;
        stiff->dataType = 1;
        stiff->minLongitude = -121.3;
        stiff->maxLongitude = -120.9;
        stiff->minLatitude = 38.3;
        stiff->maxLatitude = 38.6;
        return true;
    };
    const int before = folder->childCount();
    folder->AddXItem();
    XStiffFolder::RequestHook() = nullptr;
    QCOMPARE(periodStart, QDateTime(QDate(2022, 9, 1), QTime(0, 0)));
    QCOMPARE(folder->childCount(), before + 1);
    auto* item = qobject_cast<XStiffItem*>(folder->Children().value(before));
    QVERIFY(item);
    QCOMPARE(item->text(0), QStringLiteral("Stiff Pattern Map #1"));
    ZStiff* stiff = item->StiffData();
    QVERIFY(!stiff->samples.isEmpty());
    QVERIFY(qobject_cast<XStiffSettingTable*>(item->SettingPane()));
    auto* properties = qobject_cast<XStiffPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    // A pick fills the property pane with the sample's station.
    item->FeaturePicked(QStringLiteral("0"), -1);
    QCOMPARE(properties->rowCount(), 19);
    QCOMPARE(properties->item(XStiffPropertyTable::StationIdRow, 1)->text(),
             QString::number(stiff->samples.at(0).stationId));
    // Per station the first sample passing the checks: station 3002's first
    // fails its ion balance, so its second is the one the map holds.
    QStringList shown;
    for (int i : stiff->ShownSamples())
        shown << QString::number(stiff->samples.at(i).stationId);
    QCOMPARE(shown.count(QStringLiteral("3002")), 1);
    const int removed = stiff->samples.at(0).stationId;
    item->RemoveFeature(QStringLiteral("0"));
    for (const SampleResultForStiffDiagram& s : qAsConst(stiff->samples))
        QVERIFY(s.stationId != removed);
    // The patterns as a shapefile, from the item's menu.
    const QString shapefile = QDir::homePath() + QStringLiteral("/journey/stiff patterns.shp");
    std::unique_ptr<QMenu> itemMenu(item->BuildItemMenu());
    QAction* exportEntry = nullptr;
    for (QAction* action : itemMenu->actions())
        if (action->text() == QStringLiteral("Export to Shapefile"))
            exportEntry = action;
    QVERIFY(exportEntry);
    qmxtest::AnswerFileDialog(shapefile);
    exportEntry->trigger();
    QVERIFY(QFileInfo::exists(shapefile));
    QVERIFY(QFileInfo::exists(QDir::homePath() + QStringLiteral("/journey/stiff patterns.dbf")));
    delete item;
}

// Piper layer diagrams: both diagrams from the site menu, following picks and the selection.
void TestJourney::piperLayerDiagramsFromTheSiteMenu()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XPiperFolder*>(tree->Folder(XObjectList::PiperFolderRow)) : nullptr;
    QVERIFY(folder);
    XPiperFolder::RequestHook() = [](ZPiper* piper) {
        piper->dataType = 1;
        piper->minLongitude = -121.3;
        piper->maxLongitude = -120.9;
        piper->minLatitude = 38.3;
        piper->maxLatitude = 38.6;
        return true;
    };
    const int before = folder->childCount();
    folder->AddXItem();
    XPiperFolder::RequestHook() = nullptr;
    auto* item = qobject_cast<XPiperItem*>(folder->Children().value(before));
    QVERIFY(item);
    const QStringList ids = item->PiperData()->sites.keys();
    QVERIFY(ids.size() >= 2);
    item->SelectAll();
    item->FeaturePicked(ids.first(), -1);
    auto entry = [&](const QString& text, std::unique_ptr<QMenu>* menu) -> QAction* {
        menu->reset(item->BuildSiteMenu(ids.first()));
        for (QAction* action : (*menu)->actions())
            if (action->menu() && action->text() == QLatin1String("Piper Diagram"))
                for (QAction* sub : action->menu()->actions())
                    if (sub->text() == text)
                        return sub;
        return nullptr;
    };
    std::unique_ptr<QMenu> menu;
    QAction* multi = entry(QStringLiteral("Multiple Selected Sites"), &menu);
    QVERIFY(multi);
    multi->trigger();
    auto* sites = qobject_cast<XPiperDiagramDialog*>(item->SiteWindow(XPiperWindows::MultiSite));
    QVERIFY(sites);
    QVERIFY(sites->windowTitle().startsWith(QStringLiteral("Multisite Piper Diagram [")));
    QCOMPARE(sites->RowIds(), ids);
    QCOMPARE(sites->CurrentSiteID(), ids.first());
    QAction* single = entry(QStringLiteral("Individual Sites"), &menu);
    QVERIFY(single);
    single->trigger();
    auto* samples = qobject_cast<XIndividualSitePiperDiagramDialog*>(item->SiteWindow(XPiperWindows::SingleSite));
    QVERIFY(samples);
    QVERIFY(samples->IsBuilt());
    QCOMPARE(samples->SiteId(), ids.first());
    QVERIFY(samples->SiteLabel()->text().startsWith(QStringLiteral("Station ID = [") + ids.first().mid(1) + "]"));
    // The rows are the site's fetched samples of the current period.
    const DBPiperDiagramData* fetched = samples->GetSiteSamples(ids.first());
    QVERIFY(fetched);
    // The demo's chemistry stations carry complete major-ion samples.
    QVERIFY(!fetched->Samples.empty());
    int inPeriod = 0;
    for (const SampleResultForPiperDiagram& s : fetched->Samples)
        inPeriod += GWPiperModel::InCurrentTimePeriod(s) ? 1 : 0;
    QCOMPARE(samples->ControlTable()->rowCount(), inPeriod);
    // A pick on the map moves both; deselecting a site takes its row.
    item->FeaturePicked(ids.at(1), -1);
    QCOMPARE(samples->SiteId(), ids.at(1));
    QCOMPARE(sites->CurrentSiteID(), ids.at(1));
    item->DeselectFeature(ids.first());
    QVERIFY(!sites->HasSite(ids.first()));
    QVERIFY(sites->grab().save(OutputFolder() + QStringLiteral("/piper-layer-multisite.png")));
    QVERIFY(samples->grab().save(OutputFolder() + QStringLiteral("/piper-layer-singlesite.png")));
    sites->buttonOk->click();
    samples->buttonOk->click();
    QTRY_VERIFY(!item->SiteWindow(XPiperWindows::MultiSite) && !item->SiteWindow(XPiperWindows::SingleSite));
    delete item;
}

// Climate viewer: a weather-station collection's "Time Series" opens the viewer
// on the picked station, a data-type switch plots the new type, a legend child
// switched off takes its stations out of the viewer, and "Export Data" writes
// the climate workbook.
void TestJourney::climateViewerOfAWeatherStationCollection()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder =
        tree ? qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow)) : nullptr;
    QVERIFY(folder);
    qmxtest::WhenShown<WeatherStationDialog>([&](WeatherStationDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbMatchStationID->setChecked(true);
        dialog->leStationIDPattern->setText(QStringLiteral("1*"));
        dialog->pbApplyFilters->click();
        dialog->pushButton->click();
        dialog->pbOK->click();
    });
    folder->AddXItem();
    QVERIFY(!folder->Collections().isEmpty());
    XWeatherStationItem* item = folder->Collections().last();
    ZWeatherStation* data = item->StationData();
    double focal[3];
    Canvas()->GetCamera()->GetFocalPoint(focal);
    const double scale = Canvas()->GetCamera()->GetParallelScale();
    QMetaObject::invokeMethod(item, "ZoomToAllLocations");
    item->Rebuild(true);
    // Precipitation at 16, snow depth at 17, other types at 10 and 11.
    for (const QString& id : QStringList{"10", "11", "16", "17"}) {
        QVERIFY2(data->stations.contains(id), qPrintable(id));
        item->SelectFeature(id);
    }
    item->FeaturePicked(QStringLiteral("16"), -1);
    // The station's menu on the map.
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(QStringLiteral("16")));
    QAction* timeSeries = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Time Series"))
            timeSeries = action;
    QVERIFY(timeSeries);
    timeSeries->trigger();
    auto* viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->CurrentStationId(), QStringLiteral("16"));
    QCOMPARE(viewer->ControlTable()->rowCount(), 4);
    QVERIFY(viewer->FindStationCurve(QStringLiteral("16")));
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    viewer->cbAnalyte->setCurrentIndex(1);
    viewer->Analyte_Clicked(1);
    QCOMPARE(data->chartOption.propertyCode, QStringLiteral("Snow depth"));
    QVERIFY(viewer->FindStationCurve(QStringLiteral("17")));
    QVERIFY(!viewer->FindStationCurve(QStringLiteral("16")));
    viewer->grab().save(OutputFolder() + QStringLiteral("/climate-viewer.png"));
    // The legend child of station 17's network off and on again.
    XWeatherStationSymbolCheckListItem* legend = nullptr;
    for (int c = 0; c < item->childCount(); ++c) {
        auto* child = dynamic_cast<XWeatherStationSymbolCheckListItem*>(item->child(c));
        if (child && data->networkList.ids.value(child->NetworkPosition()).toInt() == data->stations["17"].NetworkID)
            legend = child;
    }
    QVERIFY(legend);
    legend->setCheckState(0, Qt::Unchecked);
    legend->SetVisible(false);
    QVERIFY(!viewer->isStationIDInControlTable(QStringLiteral("17")));
    QVERIFY(!viewer->FindStationCurve(QStringLiteral("17")));
    QVERIFY(data->stations["17"].Selected);
    legend->setCheckState(0, Qt::Checked);
    legend->SetVisible(true);
    QVERIFY(viewer->isStationIDInControlTable(QStringLiteral("17")));
    QVERIFY(viewer->FindStationCurve(QStringLiteral("17")));
    // The workbook of the selected stations.
    const QString workbook = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-climate.xlsx"));
    qmxtest::AnswerFileDialog(workbook);
    viewer->exportAction->trigger();
    QVERIFY(QFileInfo(workbook).size() > 0);
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QVERIFY(!item->Viewer());
    XTreeState::Current().ClearPickedFeature();
    delete item;
    Canvas()->SetView(focal[0], focal[1], scale);
    XMapState::Get()->UpdateViewScale();
    if (XStationItem* wells = Collection())
        wells->Rebuild(true);
}

// Production viewer: opened through the collection's slot with levels on the
// right axis; stepped rates at a known period; a current-only well in black;
// a flag edit; removal with drop; the settings without header states.
void TestJourney::productionViewerShowsSteppedRates()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two shown wells with production: one listed, one outside the selection.
    QStringList producing;
    for (const WellData& well : data->wellDataMap) {
        const QString id = QString::number(well.WellID);
        if (well.WellID % 10 != 4)
            continue;
        const QSharedPointer<DBGWProductionData> periods = data->GetGWProductionData(id, false);
        if (well.IsShown && periods && periods->records.size() >= 3 &&
            periods->records.first().EndDateTime > periods->records.first().StartDateTime)
            producing << id;
    }
    QVERIFY2(producing.size() >= 2, qPrintable(producing.join(',')));
    const QString listed = producing.at(0), outside = producing.at(1);
    const bool listedWasSelected = data->wellDataMap.value(listed).IsSelected;
    const bool outsideWasSelected = data->wellDataMap.value(outside).IsSelected;
    data->SetFeatureSelected(listed, true);
    data->SetFeatureSelected(outside, false);
    WellData& well = data->wellDataMap[listed];
    well.DisplayValue4 = 1;
    well.FourthStyle.lineColor = QColor(Qt::darkMagenta);
    data->productionChartOptions.auxCurve = 1;
    XMapState::Get()->pickedFeatureID.clear();
    item->DisplayWaterProduction();
    auto* viewer = qobject_cast<XGWProductionViewerDialog*>(item->ViewerWindow(XStationWindows::ProductionViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Production Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsReady() && viewer->TableEvents());
    QVERIFY(!viewer->cbShowEDDMarks->isVisible() && !viewer->cbShowDynamicWL->isVisible());
    // The well's production and its levels on the right axis.
    XPlotCurve* production = viewer->FindCurve(listed, true);
    XPlotCurve* levels = viewer->FindGWLCurve(listed);
    QVERIFY(production && levels && production != levels);
    QCOMPARE(levels->yAxis(), int(QwtPlot::yRight));
    QCOMPARE(levels->pen().style(), Qt::DotLine);
    // Two points per period at volume / days (acre-ft stored and shown).
    const GWProductionRecord& first = data->GetGWProductionData(listed, false)->records.first();
    const double days = (first.EndDateTime - first.StartDateTime) / 86400000.0;
    QVERIFY(days > 0);
    QCOMPARE(production->sample(0), QPointF(first.StartDateTime / 1000.0, first.Volume / days));
    QCOMPARE(production->sample(1), QPointF(first.EndDateTime / 1000.0, first.Volume / days));

    // The chart draws the step in the well's colour.
    XGWProductionPlot* chart = viewer->Chart();
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(OutputFolder() + QStringLiteral("/production-viewer.png")));
    int step = int(production->dataSize() / 4) * 2;
    const QPointF mid((production->sample(step).x() + production->sample(step + 1).x()) / 2,
                      production->sample(step).y());
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, mid.x())),
                                                           int(chart->transform(QwtPlot::yLeft, mid.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkMagenta);
    QVERIFY2(drawn, qPrintable(QStringLiteral("no step drawn at %1,%2").arg(at.x()).arg(at.y())));

    // Switching the well off takes both curves; on again brings both back.
    XTableWidget* table = viewer->ControlTable();
    const int row = [&] {
        for (int r = 0; r < table->rowCount(); ++r)
            if (viewer->ControlTableWellId(r) == listed)
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    table->item(row, 0)->setData(Qt::EditRole, 0);
    QVERIFY(!viewer->FindCurve(listed, false));
    QCOMPARE(well.DisplayValue4, 0);
    table->item(row, 0)->setData(Qt::EditRole, 1);
    QVERIFY(viewer->FindCurve(listed, true) && viewer->FindGWLCurve(listed));

    // A pick of the listed well fills the data table; a Dubious flag there
    // rebuilds its curve without that period.
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    GWProductionModel* model = viewer->DataModel();
    QVERIFY(model->rowCount() > 0);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(listed)));
    const size_t before = viewer->FindCurve(listed, true)->dataSize();
    // A period of positive length that is not dubious yet.
    auto plainPeriod = [model](int r) {
        return model->index(r, 5).data(Qt::EditRole).toInt() == 0 &&
               model->index(r, 1).data(Qt::EditRole).toDouble() > model->index(r, 0).data(Qt::EditRole).toDouble();
    };
    int record = 0;
    while (record < model->rowCount() && !plainPeriod(record))
        ++record;
    QVERIFY(record < model->rowCount());
    const QString recordId = model->index(record, 9).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(record, 5), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(Rows(QStringLiteral("select IsDubious from WellProduction where WellProductionID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before - 2);
    QVERIFY(model->setData(model->index(record, 5), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before);
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(outside.toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), listed);

    // A well outside the selection shows as black current-well curves only.
    item->FeaturePicked(outside, -1);
    QCOMPARE(viewer->CurrentWellID(), outside);
    QVERIFY(viewer->focusCurve && viewer->secondaryFocusCurve);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    QVERIFY(!viewer->focusCurve->pickable);
    QCOMPARE(viewer->secondaryFocusCurve->yAxis(), int(QwtPlot::yRight));
    QVERIFY(!viewer->FindCurve(outside, false));
    QVERIFY(!viewer->IsWellListed(outside));
    // A flag edit of the current-only well rebuilds its black curve.
    const size_t outsideBefore = viewer->focusCurve->dataSize();
    int outsideRecord = 0;
    while (outsideRecord < model->rowCount() && !plainPeriod(outsideRecord))
        ++outsideRecord;
    QVERIFY(outsideRecord < model->rowCount());
    QVERIFY(model->setData(model->index(outsideRecord, 5), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(viewer->focusCurve);
    QCOMPARE(viewer->focusCurve->dataSize(), outsideBefore - 2);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QVERIFY(model->setData(model->index(outsideRecord, 5), Qt::Unchecked, Qt::CheckStateRole));

    // Removal with drop takes the row, both curves and the cached periods.
    viewer->RemoveWell(listed, true);
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed, false));
    QVERIFY(!data->productionCache.contains(listed));

    // Export opens the production report; OK keeps geometry and splitter only.
    bool reported = false;
    qmxtest::WhenShown<XGWProductionReportDialog>([&](XGWProductionReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->Export_Clicked();
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::ProductionViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group =
        QCoreApplication::applicationVersion() + QStringLiteral("/XGWProductionViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QVERIFY(settings.contains(group + QStringLiteral("spv0")));
    QVERIFY(!settings.contains(group + QStringLiteral("HeaderStateVersion")));
    data->productionChartOptions.auxCurve = 0;
    data->SetFeatureSelected(listed, listedWasSelected);
    data->SetFeatureSelected(outside, outsideWasSelected);
}

// NEXRAD Stage IV precipitation: an hourly layer from the Raster Map dialog, drawn, picked and exported.
void TestJourney::nexradPrecipitationFromTheService()
{
    QVERIFY(m_program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    if (m_state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/nexrad.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(604));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(641));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(4));
        dialog->deStartDate->setDate(QDate(2017, 1, 10));
        dialog->deEndDate->setDate(QDate(2017, 1, 12));
        dialog->pbOK->click();
    });
    folder->AddXItem();
    auto* item = qobject_cast<XNEXRADStageIVItem*>(folder->LastAdded());
    QVERIFY(item);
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
    item->ExportData();
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\r\nNEXRAD Stage IV precipitation (hourly)\r\n"));
    QVERIFY(text.contains("Number of Observations = 72\r\n"));
    QVERIFY(text.contains("Format: Year Month Day Hour SumOfCellValues NumberOfCellValues AverageCellValue\r\n"));
    Shot(QStringLiteral("nexrad-precipitation"));
}

// Surface-water viewers: a station's "Time Series" -> "Stream Flow" and
// "Water Parameter" with the viewers' demo station selected; a
// pick on the map fills both data tables, nitrate is charted, and closing
// forgets both windows.
void TestJourney::surfaceWaterViewersFollowAPick()
{
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
    QVERIFY(folder);
    QVERIFY(!folder->Collections().isEmpty());
    XSWStationItem* item = folder->Collections().first();
    ZSWStationData* data = item->StationData();
    const QString station = QStringLiteral("2514");
    if (!data->stations.contains(station)) {
        QVERIFY(data->LoadStationRecords({station}));
        if (!data->stationIDs.contains(station))
            data->stationIDs << station;
    }
    data->stations[station].IsShown = true;
    item->SelectFeature(station);
    QVERIFY(data->IsFeatureSelected(station));
    const auto series = [&](const QString& text) {
        std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(station));
        QAction* found = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->menu() && action->text() == QLatin1String("Time Series"))
                for (QAction* inner : action->menu()->actions())
                    found = inner->text() == text ? inner : found;
        if (found)
            found->trigger();
        return found != nullptr;
    };
    QVERIFY(series(QStringLiteral("Stream Flow")));
    auto* flow = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QVERIFY(flow);
    QVERIFY(flow->windowTitle().startsWith(QStringLiteral("Stream Flow Time Series [")));
    QVERIFY(flow->FindCurve(station));
    QVERIFY(series(QStringLiteral("Water Parameter")));
    auto* quality = qobject_cast<XSWQViewerDialog*>(item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    QVERIFY(quality);
    QVERIFY(quality->windowTitle().startsWith(QStringLiteral("Water Parameter Time Series [")));
    const int nitrate = quality->cbAnalyte->findText(QStringLiteral("Nitrate as N"));
    QVERIFY(nitrate >= 0);
    quality->cbAnalyte->setCurrentIndex(nitrate);
    quality->Analyte_Clicked(nitrate);
    QVERIFY(quality->FindCurve(station, true));

    item->FeaturePicked(station);
    QTRY_COMPARE(flow->CurrentStationID(), station);
    QTRY_COMPARE(quality->CurrentStationID(), station);
    QVERIFY(flow->DataModel()->rowCount() > 0);
    QVERIFY(quality->DataModel()->rowCount() > 0);
    QVERIFY(flow->Chart()->grab().save(OutputFolder() + QStringLiteral("/sw-stream-flow-viewer.png")));
    QVERIFY(quality->Chart()->grab().save(OutputFolder() + QStringLiteral("/sw-water-parameter-viewer.png")));

    flow->OK_Clicked();
    quality->OK_Clicked();
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    item->DeselectFeature(station);
}

// Well-efficiency viewer: opened through the collection's slot; a curve over
// every test whatever the time window, the left axis 0 to 100; a well whose
// tests are all dubious drawn only with the dubious box; the current well's
// profile on the right axis; a current-only well in black replaced by its
// own style after a flag edit; removal with drop; settings with headers.
void TestJourney::efficiencyViewerShowsEveryTest()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    QStringList tested;
    QString allDubious;
    for (const WellData& well : data->wellDataMap) {
        if (well.WellID <= 2000 || well.WellID % 10 != 9 || !well.IsShown)
            continue;
        const QString id = QString::number(well.WellID);
        const QSharedPointer<DBWellEfficiencyData> tests = data->GetWellEfficiencyData(id);
        if (!tests || tests->records.size() < 3)
            continue;
        const bool dubious = std::all_of(tests->records.begin(), tests->records.end(),
                                         [](const WellEfficiencyRecord& r) { return r.IsDubious; });
        if (dubious)
            allDubious = id;
        else if (well.GroundSurfaceElevation != -999999 && well.WellDepth > 0)
            tested << id;
    }
    QVERIFY2(tested.size() >= 2 && !allDubious.isEmpty(), qPrintable(tested.join(',') + '/' + allDubious));
    const QString listed = tested.at(0), outside = tested.at(1);
    QMap<QString, bool> wasSelected;
    for (const QString& id : {listed, outside, allDubious})
        wasSelected[id] = data->wellDataMap.value(id).IsSelected;
    data->SetFeatureSelected(listed, true);
    data->SetFeatureSelected(allDubious, true);
    data->SetFeatureSelected(outside, false);
    for (const QString& id : {listed, allDubious})
        data->wellDataMap[id].DisplayValue5 = 1;
    WellData& well = data->wellDataMap[listed];
    well.WellEfficiencyStyle.lineColor = QColor(Qt::darkMagenta);
    chartOptions& options = data->wellEfficiencyChartOptions;
    options.showDubious = false;
    options.displayWellProfile = true;
    options.yRangeMode = 0;
    XMapState::Get()->pickedFeatureID.clear();
    item->DisplayWellEfficiency();
    auto* viewer = qobject_cast<XWEViewerDialog*>(item->ViewerWindow(XStationWindows::EfficiencyViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Well Efficiency Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsReady() && viewer->IsListening());
    QVERIFY(!viewer->cbShowEDDMarks->isVisible() && !viewer->cbShowDynamicWL->isVisible());
    QVERIFY(viewer->IsWellListed(listed) && viewer->IsWellListed(allDubious));

    // Every non-dubious test at (date, overall efficiency).
    XPlotCurve* curve = viewer->FindCurve(listed);
    QVERIFY(curve);
    const QSharedPointer<DBWellEfficiencyData> tests = data->GetWellEfficiencyData(listed);
    QVector<QPointF> expected;
    for (const WellEfficiencyRecord& r : tests->records)
        if (!r.IsDubious)
            expected << QPointF(r.TestDate / 1000.0, double(r.OverallEfficiency));
    QCOMPARE(int(curve->dataSize()), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(curve->sample(i), expected.at(i));
    QCOMPARE(curve->pen().color(), QColor(Qt::darkMagenta));
    // The all-dubious well keeps its row but has no curve.
    QVERIFY(!viewer->FindCurve(allDubious));
    XWEPlot* chart = viewer->Chart();
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yLeft).lowerBound(), 0.0);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yLeft).upperBound(), 100.0);

    // The chart draws the well's tests in its colour.
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(OutputFolder() + QStringLiteral("/efficiency-viewer.png")));
    const QPointF mid = (curve->sample(0) + curve->sample(1)) / 2;
    const QPoint at = chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, mid.x())),
                                                           int(chart->transform(QwtPlot::yLeft, mid.y()))));
    bool drawn = false;
    for (int dx = -3; dx <= 3 && !drawn; ++dx)
        for (int dy = -3; dy <= 3 && !drawn; ++dy)
            drawn = QColor(shot.pixel(at + QPoint(dx, dy))) == QColor(Qt::darkMagenta);
    QVERIFY2(drawn, qPrintable(QStringLiteral("no line drawn at %1,%2").arg(at.x()).arg(at.y())));

    // With the dubious box the all-dubious well is drawn; unchecked it goes.
    viewer->cbShowDubiousData->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(viewer, "ShowDubiousDataClicked"));
    QVERIFY(options.showDubious);
    QVERIFY(viewer->FindCurve(allDubious));
    QCOMPARE(int(viewer->FindCurve(listed)->dataSize()), int(tests->records.size()));
    viewer->cbShowDubiousData->setChecked(false);
    QVERIFY(QMetaObject::invokeMethod(viewer, "ShowDubiousDataClicked"));
    QVERIFY(!viewer->FindCurve(allDubious));

    // A pick shows the well's tests, its profile bars on a scaled right axis.
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(listed)));
    QVERIFY(viewer->ProfileAxisScaled());
    QVERIFY(!viewer->extraItems.isEmpty());
    const double top = well.GroundSurfaceElevation * ZStationData::LengthUnitFactor(well);
    const QwtScaleDiv& right = chart->axisScaleDiv(QwtPlot::yRight);
    QVERIFY2(right.lowerBound() <= top && top <= right.upperBound(),
             qPrintable(QStringLiteral("%1 outside %2..%3").arg(top).arg(right.lowerBound()).arg(right.upperBound())));
    QVERIFY(chart->axisTitle(QwtPlot::yRight).text().endsWith(QStringLiteral("Well ID: ") + listed));
    // Zoomed in, a right click resets the view and draws the profile again
    // at the new right edge, the right axis as the profiles scaled it.
    const QRectF full = chart->zoomer->zoomBase();
    chart->zoomer->zoom(QRectF(full.left(), full.top(), full.width() / 4, full.height()));
    QVERIFY(chart->zoomer->zoomRectIndex() > 0);
    const double rightLower = right.lowerBound(), rightUpper = right.upperBound();
    QTest::mouseClick(chart->canvas(), Qt::RightButton, Qt::NoModifier, chart->canvas()->rect().center());
    QCOMPARE(int(chart->zoomer->zoomRectIndex()), 0);
    QVERIFY(!viewer->extraItems.isEmpty());
    auto* bar = dynamic_cast<QwtPlotCurve*>(viewer->extraItems.first());
    QVERIFY(bar && bar->dataSize() == 2);
    QCOMPARE(bar->sample(0).x(), chart->zoomer->zoomRect().right());
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yRight).lowerBound(), rightLower);
    QCOMPARE(chart->axisScaleDiv(QwtPlot::yRight).upperBound(), rightUpper);
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(outside.toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), listed);

    // A well outside the selection: a black, unpickable curve of width 2.
    item->FeaturePicked(outside, -1);
    QCOMPARE(viewer->CurrentWellID(), outside);
    QVERIFY(viewer->focusCurve);
    QCOMPARE(viewer->focusCurve->pen().color(), QColor(Qt::black));
    QCOMPARE(viewer->focusCurve->pen().width(), 2);
    QVERIFY(!viewer->focusCurve->pickable);
    QVERIFY(!viewer->IsWellListed(outside));
    // A flag edit of one of its tests replaces it by a curve in its style.
    WellEfficiencyModel* model = viewer->DataModel();
    int record = 0;
    while (record < model->rowCount() && model->index(record, 14).data(Qt::EditRole).toInt() != 0)
        ++record;
    QVERIFY(record < model->rowCount());
    const QString recordId = model->index(record, 16).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(record, 14), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(Rows(QStringLiteral("select IsDubious from WellEfficiency where WellEfficiencyID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QVERIFY(!viewer->focusCurve);
    XPlotCurve* replaced = viewer->FindCurve(outside);
    QVERIFY(replaced);
    QCOMPARE(replaced->pen().color(), data->wellDataMap.value(outside).WellEfficiencyStyle.lineColor);
    QVERIFY(replaced->pickable);
    QVERIFY(model->setData(model->index(record, 14), Qt::Unchecked, Qt::CheckStateRole));

    // Removal with drop takes the row, the curve and the cached tests.
    item->FeaturePicked(listed, -1);
    viewer->RemoveWell(listed, true);
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed));
    QVERIFY(!data->efficiencyCache.contains(listed));

    // Export opens the efficiency report; OK keeps the header states too.
    bool reported = false;
    qmxtest::WhenShown<XWellEfficiencyReportDialog>([&](XWellEfficiencyReportDialog* dialog) {
        reported = true;
        dialog->reject();
    });
    QVERIFY(QMetaObject::invokeMethod(viewer, "Export_Clicked"));
    QVERIFY(reported);
    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::EfficiencyViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWEViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("DataTableHorizontalHeaderState")));
    XTreeState::Current().ClearPickedFeature();
    for (auto it = wasSelected.cbegin(); it != wasSelected.cend(); ++it)
        data->SetFeatureSelected(it.key(), it.value());
}

// Wells: the report settings name the collection they were made for; a
// rename in the settings pane carries them along.
void TestJourney::wellCollectionRenameReachesReportSettings()
{
    QVERIFY(m_program);
    XStationItem* item = Collection();
    QVERIFY(item);
    const QString oldName = item->StationData()->name;
    ReportSetting setting;
    setting.wellCollection = oldName;
    m_state->reportSettings.insert(QStringLiteral("Journey rename"), setting);
    XTreeState::Current().tree->setCurrentItem(item);
    auto* pane = qobject_cast<XStationSettingTable*>(item->SettingPane());
    QVERIFY(pane);
    QVERIFY(pane->item(XStationSettingTable::NameRow, 1));
    const QString newName = oldName + QStringLiteral(" (renamed)");
    pane->item(XStationSettingTable::NameRow, 1)->setText(newName);
    QCOMPARE(item->text(0), newName);
    QCOMPARE(m_state->reportSettings.value(QStringLiteral("Journey rename")).wellCollection, newName);
    pane->item(XStationSettingTable::NameRow, 1)->setText(oldName);
    QCOMPARE(item->text(0), oldName);
    QCOMPARE(m_state->reportSettings.value(QStringLiteral("Journey rename")).wellCollection, oldName);
    m_state->reportSettings.remove(QStringLiteral("Journey rename"));
}

// Water-quality viewer: opened through the collection's slot; the method
// list "All" first; nitrate at a listed well drawn from exactly its
// results; a pick fills the data table, caller id 1 is ignored; the demo
// user (without right 17) sees no marks and a Ctrl click stores none; the
// settings with the header states.
void TestJourney::qualityViewerShowsTheAnalyte()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two shown wells of the collection with nitrate results (one each in
    // the demo counties).
    QStringList shown;
    for (const WellData& w : data->wellDataMap)
        if (w.IsShown)
            shown << QString::number(w.WellID);
    QVERIFY(!shown.isEmpty());
    const QStringList sampled = Rows(
        QStringLiteral("SELECT s.WellID FROM Sample AS s JOIN SampleResult AS r ON r.SampleID = s.SampleID WHERE "
                       "r.AnalyteID = 25 AND r.IsDubious = 0 AND s.WellID IN (%1) GROUP BY s.WellID "
                       "ORDER BY s.WellID LIMIT 2")
            .arg(shown.join(QLatin1Char(','))));
    QVERIFY2(sampled.size() == 2, qPrintable(QStringLiteral("%1 shown wells").arg(shown.size())));
    const QString listed = sampled.at(0), other = sampled.at(1);
    const bool wasSelected = data->wellDataMap.value(listed).IsSelected;
    data->SetFeatureSelected(listed, true);
    WellData& well = data->wellDataMap[listed];
    well.DisplayValue3 = 1;
    well.WaterQualityStyle.lineColor = QColor(Qt::darkMagenta);
    data->waterQualityChartOptions.propertyCode = QStringLiteral("Nitrate as N");
    XMapState::Get()->pickedFeatureID.clear();
    item->DisplayWaterQuality();
    auto* viewer = qobject_cast<XWQViewerDialog*>(item->ViewerWindow(XStationWindows::QualityViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("GW Quality/Subsurface Parameter Time Series [%1]").arg(data->name));
    QVERIFY(viewer->IsArmed() && viewer->IsReady());
    QVERIFY(viewer->cbMeasurementMethod->count() >= 2);
    QCOMPARE(viewer->cbMeasurementMethod->itemData(0).toString(), QStringLiteral("0"));
    QCOMPARE(viewer->cbMeasurementMethod->itemText(0), QStringLiteral("All"));
    QCOMPARE(viewer->cbAnalyte->currentText(), QStringLiteral("Nitrate as N"));
    QCOMPARE(viewer->Chart()->title().text(), QStringLiteral("Nitrate as N"));

    // The listed well's curve holds its results the demo user may see.
    XPlotCurve* curve = viewer->FindCurve(listed, true);
    QVERIFY(curve);
    QStringList drawn;
    for (int id : curve->sampleIds)
        drawn << QString::number(id);
    QCOMPARE(drawn, Rows(QStringLiteral("SELECT r.SampleResultID FROM Sample AS s JOIN SampleResult AS r ON "
                                        "r.SampleID = s.SampleID WHERE s.WellID = %1 AND r.AnalyteID = 25 AND "
                                        "r.IsDubious = 0 ORDER BY r.SampleResultID")
                            .arg(listed)));
    // Marks are for right 17 only; a Ctrl click of the demo user stores none.
    QVERIFY(curve->valueMarkers.isEmpty());
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    item->FeaturePicked(listed, -1);
    QCOMPARE(viewer->CurrentWellID(), listed);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, curve);
    const QString firstId = drawn.first();
    const QStringList before = Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId));
    const QPointF first = curve->sample(0);
    QTest::mouseClick(viewer->Chart()->canvas(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(qRound(viewer->Chart()->transform(QwtPlot::xBottom, first.x())),
                             qRound(viewer->Chart()->transform(QwtPlot::yLeft, first.y()))));
    QVERIFY(curve->valueMarkers.isEmpty());
    QCOMPARE(Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId)), before);
    Shot(QStringLiteral("quality-viewer"));
    // Picks with caller id 1 are not for this viewer.
    emit item->WellPickedSignal(other.toInt(), XWQViewerDialog::IgnoredCallerId);
    QCOMPARE(viewer->CurrentWellID(), listed);

    viewer->OK_Clicked();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::QualityViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = QCoreApplication::applicationVersion() + QStringLiteral("/XWQViewerDialogGeometry/");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    data->SetFeatureSelected(listed, wasSelected);
}

void TestJourney::saveAndQuit()
{
    QVERIFY(m_program);
    XFileMenu* files = m_program->Window()->fileMenu();
    qmxtest::AnswerFileDialog(m_document);
    files->fileSaveAsAction->trigger();
    QVERIFY(QFileInfo::exists(m_document));
    QCOMPARE(m_state->documentPath, m_document);
    QVERIFY(!m_state->documentModified);
    Shot(QStringLiteral("saved"));

    m_boxes.clear();
    // Closing the window ends main()'s event loop.
    QVERIFY(m_program->Window()->close());
    // A saved document needs no question.
    QCOMPARE(m_boxes, QStringList());
    EndProgram();
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QVERIFY(!settings.value(Mainform::SettingsGroup() + QStringLiteral("/geometry")).toByteArray().isEmpty());
    QCOMPARE(settings.value(Mainform::SettingsGroup() + QStringLiteral("/mostRecentQuillFile")).toString(), m_document);
}

void TestJourney::reopenShowsTheSameWells()
{
    StartProgram(kDemoUser, kDemoPassword, m_document);
    // The document chose the project.
    QVERIFY(!m_projectDialogShown);
    QCOMPARE(m_state->documentPath, m_document);
    QVERIFY2(m_messages->Texts().isEmpty(), qPrintable(m_messages->Texts().join(QLatin1Char('\n'))));
    XStationItem* item = Collection();
    QVERIFY(item);
    QCOMPARE(item->StationData()->wellDataMap.size(), m_demoWells);
    // The folder comes back ticked and open, as it was saved.
    QCOMPARE(WellsFolder()->checkState(0), Qt::Checked);
    QVERIFY(WellsFolder()->isExpanded());
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(m_program->Window()->timePeriodCombo->count(), 128);
    QCOMPARE(m_program->Window()->timePeriodCombo->currentData().toInt(), m_state->currentTimePeriodID);
    QCOMPARE(m_state->m_DBGWLByTimePeriodData.timePeriodId, m_state->currentTimePeriodID);
    int inView = 0;
    const int drawn = WellsDrawn(Canvas()->GrabImage(), &inView);
    QVERIFY2(inView > m_demoWells / 2, qPrintable(QStringLiteral("%1 wells in view").arg(inView)));
    QVERIFY2(drawn >= inView * 9 / 10, qPrintable(QStringLiteral("%1 of %2 wells drawn").arg(drawn).arg(inView)));
    Shot(QStringLiteral("reopened"));

    // New units in the preferences reach the current collection's panes.
    XTreeState::Current().tree->setCurrentItem(item);
    XSettingDockWindow* settingDock = XTreeState::Current().settingDock;
    settingDock->SetTableWidget(nullptr);
    QWidget* emptyPane = settingDock->widget();
    const int units = m_state->userData->unitSystemID;
    qmxtest::WhenShown<PreferencesDialog>([](PreferencesDialog* dialog) {
        dialog->cbUnitSystem->setCurrentIndex(dialog->cbUnitSystem->currentIndex() == 0 ? 1 : 0);
        dialog->pbOK->click();
    });
    m_program->Window()->fileMenu()->filePreferencesAction->trigger();
    QVERIFY(m_state->userData->unitSystemID != units);
    QVERIFY(settingDock->widget() != emptyPane);
    // Display preferences are the user's, not the document's.
    QVERIFY(!m_state->documentModified);
    Shot(QStringLiteral("preferences-changed"));
}

void TestJourney::switchProjectListsItsPeriods()
{
    QVERIFY(m_program);
    XFileMenu* files = m_program->Window()->fileMenu();
    QString title;
    qmxtest::WhenShown<SwitchProject>([&](SwitchProject* chooser) {
        title = chooser->windowTitle();
        chooser->Form()->cbProject->setCurrentIndex(
            chooser->Form()->cbProject->findText(QStringLiteral("Salinas Valley Basin")));
        chooser->grab().save(OutputFolder() + QStringLiteral("/switch-project.png"));
        chooser->Form()->buttonOk->click();
    });
    m_boxes.clear();
    files->fileSwitchProjectAction->trigger();
    QCOMPARE(title, QStringLiteral("Switch Project"));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_state->userData->projectID, 2);
    QVERIFY(m_state->documentPath.isEmpty());
    QVERIFY(!Collection());
    QStringList periods;
    for (int i = 0; i < m_program->Window()->timePeriodCombo->count(); ++i)
        periods << m_program->Window()->timePeriodCombo->itemText(i);
    QCOMPARE(periods, Rows(QStringLiteral("select t.Name from TimePeriod as t, ProjectTimePeriod as p where "
                                          "p.TimePeriodID = t.TimePeriodID and p.ProjectID = 2 order by t.StartDate, t.TimePeriodID")));
    QCOMPARE(m_program->Window()->timePeriodCombo->currentText(), QStringLiteral("Dry season 2022"));
    QCOMPARE(m_state->m_DBGWLByTimePeriodData.timePeriodId, 12);
    // Not ticked: the next sign-in asks again.
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("ProjectID")).toString(), QStringLiteral("2"));
    QCOMPARE(settings.value(QStringLiteral("setDefault")).toBool(), false);
    Shot(QStringLiteral("switched-project"));

    // The project's members, as the service lists them.
    QString project;
    int members = -1;
    qmxtest::WhenShown<ProjectMember>([&](ProjectMember* dialog) {
        project = dialog->Form()->labelProjectName->text();
        members = dialog->Form()->pTableWidget->rowCount();
        dialog->grab().save(OutputFolder() + QStringLiteral("/project-members.png"));
        dialog->accept();
    });
    files->fileProjectMemberAction->trigger();
    QCOMPARE(project, QStringLiteral("Salinas Valley Basin"));
    QCOMPARE(members, Rows(QStringLiteral("select UserID from ProjectUser where ProjectID = 2")).size());
    // The demo user, an analyst, may change the password.
    QVERIFY(m_state->userData->roleIDs.contains(19));
    QVERIFY(files->fileSetPasswordAction->isEnabled());
    QVERIFY(m_program->Window()->close());
    EndProgram();
}

void TestJourney::viewerSeesFewerWells()
{
    StartProgram(kViewerUser, kViewerPassword, QString());
    // One database, one project: no question.
    QVERIFY(!m_projectDialogShown);
    XStationFolder* folder = WellsFolder();
    QVERIFY(folder);
    int listed = -1;
    qmxtest::WhenShown<WellImportFromDBDialog>([&](WellImportFromDBDialog* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbCounty->setChecked(true);
        for (const QString& county : kCounties) {
            for (QListWidgetItem* item : dialog->lvCounty->findItems(county, Qt::MatchStartsWith))
                item->setSelected(true);
        }
        dialog->applyFiltersClicked();
        listed = dialog->table_filteredWells->rowCount();
        dialog->addAllClicked();
        dialog->pbOK->click();
    });
    folder->AddXItem();
    // The service shows the viewer fewer of those counties' wells.
    QVERIFY2(listed > 0 && listed < m_demoWells, qPrintable(QStringLiteral("%1 of %2").arg(listed).arg(m_demoWells)));
    QVERIFY(Collection());
    QCOMPARE(Collection()->StationData()->wellDataMap.size(), listed);
    Shot(QStringLiteral("viewer"));
    QVERIFY(m_program->Window()->close());
    EndProgram();
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journey.moc"
