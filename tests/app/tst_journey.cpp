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
#include "charts/xstatusbarlabels.h"
#include "charts/xtableview.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "charts/xchart.h"
#include "charts/xtablewidget.h"
#include "layers/groundwater/xgroundwaterlevelreportdialog.h"
#include "layers/multicharts/quillmeregroundwatercharts.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/wellimportfromdbdialog.h"
#include "layers/wells/xstationfolder.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxserviceuser.h"
#include "qmxsqlite.h"
#include "qmxtest.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include "ui_LoginDialog.h"
#include "ui_ProjectMember.h"
#include "ui_SwitchProject.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QThread>
#include <QTableWidget>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCommand.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <memory>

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
    // Groundwater reports: the level report from the well's Export menu.
    void levelReportFromTheExportMenu();
    // Multi-chart windows: the collection's groundwater multivariate chart.
    void multivariateChartOfTheCollection();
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
    QCOMPARE(window->timePeriodCombo->count(), 6);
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

// Groundwater reports: the level report from the well's Export menu.
void TestJourney::levelReportFromTheExportMenu()
{
    XStationItem* item = Collection();
    QVERIFY(item);
    const QStringList selected = item->StationData()->SelectedWellIds();
    QVERIFY(!selected.isEmpty());
    std::unique_ptr<QMenu> menu(item->BuildFeatureMenu(selected.first()));
    QVERIFY(menu);
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == QLatin1String("Export")) {
            for (QAction* inner : action->menu()->actions())
                entry = inner->text() == QLatin1String("Groundwater Level") ? inner : entry;
        }
    }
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
    QCOMPARE(m_program->Window()->timePeriodCombo->count(), 6);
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
                                          "p.TimePeriodID = t.TimePeriodID and p.ProjectID = 2 order by t.TimePeriodID")));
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
    // The demo user holds no right to change the password.
    QCOMPARE(files->fileSetPasswordAction->isEnabled(), m_state->userData->roleIDs.contains(19));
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
