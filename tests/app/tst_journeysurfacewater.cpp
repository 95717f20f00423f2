// The surface-water user's journey: a county's stations added through the
// station folder's menu, drawn and picked on the map, then their reports,
// Piper diagrams, charts and viewers from the station's menu.
#include "journey.h"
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
    void projectKnowsTheAccessibleStations();
    void surfaceWaterStationsOnTheMap();
    void surfaceWaterReportsOfTheStations();
    void stationPiperDiagramsFollowPicks();
    void surfaceWaterChartsOfTheStations();
    void surfaceWaterViewersFollowAPick();
    void stationCollectionsReopen();

private:
    Program p{QStringLiteral("journeysurfacewater")};
    int m_demoWells = 0;
    QString m_document;
    // A station with stream flows drawn with room around it, and its pixel.
    QString m_station;
    QPoint m_stationPixel;
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeysurfacewater.quill"));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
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

// Surface-water stations: the project knows which stations its user may see.
void TestJourney::projectKnowsTheAccessibleStations()
{
    QVERIFY(p.program);
    QVERIFY(p.state->accessibleStationIDs);
    QList<int> accessible = *p.state->accessibleStationIDs;
    std::sort(accessible.begin(), accessible.end());
    QList<int> stored;
    for (const QString& id : p.Rows(QStringLiteral("SELECT SWStationID FROM SWStation ORDER BY SWStationID")))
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

// Surface-water stations
void TestJourney::surfaceWaterStationsOnTheMap()
{
    QVERIFY(p.program);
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
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/swstations-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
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
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    VSWStation* visual = item->StationVisual();
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    for (int step = 0; step < 8 && visual->WorldUnitsPerPixel(visual->Depth()) * data->symbolSize > 1000; ++step)
        p.Event(vtkCommand::MouseWheelForwardEvent, centre);
    QVERIFY(visual->WorldUnitsPerPixel(visual->Depth()) * data->symbolSize <= 1000);
    QTRY_VERIFY_WITH_TIMEOUT(visual->GetCollection(0)->GetNumberOfItems() > 0, 60000);
    p.Shot(QStringLiteral("swstations-on-the-map"));

    // A station with room around it, clicked with the mouse.
    vtkRenderer* renderer = p.Canvas()->GetRenderer();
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
    const QImage map = p.Canvas()->GrabImage();
    // One with stream flows, for the reports after.
    const QStringList flowing =
        p.Rows(QStringLiteral("SELECT DISTINCT SWStationID FROM Flow WHERE FlowTypeID = 1 AND IsDubious = 0"));
    for (const SWStationData& s : qAsConst(data->stations)) {
        QPoint at;
        if (!s.IsShown || !flowing.contains(QString::number(s.SWStationID)) || !pixelOf(s, &at) || !p.DrawnAt(map, at))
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
    QVERIFY2(chosen, "a station with stream flows standing alone on the map");
    const QString name = chosen->Name;
    m_station = QString::number(chosen->SWStationID);
    m_stationPixel = pixel;
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE_WITH_TIMEOUT(XMapState::Get()->pickedOwner, static_cast<VObject*>(visual), 60000);
    QCOMPARE(data->stations.value(XMapState::Get()->pickedFeatureID).Name, name);
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 8);
    QCOMPARE(pane->item(2, 1)->text(), name);
    p.Shot(QStringLiteral("swstation-picked"));
}

// Surface-water reports: the station's Export menu on the map opens the
// flow and water-quality reports with the program's lookup lists, file
// dialog and options; the flow workbook read back holds the station's stream
// flows as the service keeps them.
void TestJourney::surfaceWaterReportsOfTheStations()
{
    QVERIFY(!m_station.isEmpty());
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
    XSWStationItem* item = folder->Collections().first();
    ZSWStationData* data = item->StationData();
    // The user selects the station through its menu.
    QVERIFY2(p.MapMenu(m_stationPixel, {QStringLiteral("Select"), QStringLiteral("Select Station")}), qPrintable(p.why));
    QVERIFY(data->IsFeatureSelected(m_station));
    const QString flowFile = p.HomeFile(QStringLiteral("journey-flows.xlsx"));
    QString title;
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        title = dialog->windowTitle();
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1900, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        qmxtest::AnswerFileDialog(flowFile);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.MapMenu(m_stationPixel, {QStringLiteral("Export"), QStringLiteral("Stream Flow")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(title, QStringLiteral("Export Stream Flow Data"));
    QVERIFY(QFileInfo(flowFile).size() > 0);
    QCOMPARE(data->reportSettings[0].secondOption, 1);
    // The station's sheet: its flows in the order of their dates, in the
    // user's unit.
    const QJsonObject sheet = SheetHolding(qmxbook::ReadBook(flowFile), QStringLiteral("Station ID:"), m_station);
    QVERIFY(!sheet.isEmpty());
    const QStringList stored = p.Rows(QStringLiteral("SELECT FlowValue FROM Flow WHERE SWStationID = %1 AND "
                                                      "FlowTypeID = 1 AND IsDubious = 0 ORDER BY MeasurementDateTime")
                                          .arg(m_station));
    QString why;
    QVERIFY2(SameUpToOneFactor(NumbersBelow(sheet, QStringLiteral("Date/Time"), 1), stored, &why), qPrintable(why));

    // The effluent report comes from the same menu.
    QString effluentTitle;
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        effluentTitle = dialog->windowTitle();
        dialog->reject();
    });
    QVERIFY2(p.MapMenu(m_stationPixel, {QStringLiteral("Export"), QStringLiteral("Effluent/Water Supply")}),
             qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(effluentTitle, QStringLiteral("Export Effluent/Water Supply Data"));

    const QString qualityFile = p.HomeFile(QStringLiteral("journey-sw-quality.xlsx"));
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
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1900, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/sw-quality-report-dialog.png"));
        qmxtest::AnswerFileDialog(qualityFile);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(p.MapMenu(m_stationPixel, {QStringLiteral("Export"), QStringLiteral("Water Parameter")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(checked, QStringLiteral("Nitrate as N"));
    QVERIFY(methods.contains(p.db->Text(QStringLiteral("SELECT Name FROM MeasurementMethod WHERE MeasurementMethodID = 1"))));
    QVERIFY(QFileInfo(qualityFile).size() > 0);
    QVERIFY(qmxbook::SheetNames(qmxbook::ReadBook(qualityFile)).size() > 0);
    QCOMPARE(data->reportSettings[2].names, QStringList{checked});
    item->DeselectFeature(m_station);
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
    // The station drawn alone first, two more selected with it.
    QStringList ids = data->stations.keys();
    QVERIFY(ids.size() > 2 && ids.contains(m_station));
    ids.removeAll(m_station);
    ids.prepend(m_station);
    ids = ids.mid(0, 3);
    for (const QString& id : qAsConst(ids))
        item->SelectFeature(id);
    // The station clicked, then its menu.
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint at(m_stationPixel.x(), widget->height() - 1 - m_stationPixel.y());
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, m_station);
    const auto entry = [&](const QString& text) {
        if (!p.MapMenu(m_stationPixel, {QStringLiteral("Piper Diagram"), text}))
            qWarning().noquote() << p.why;
        return p.why.isEmpty();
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
    QVERIFY(single->Plot()->GetImage().save(p.OutputFolder() + QStringLiteral("/single-station-piper.png")));
    QVERIFY(multiple->Plot()->GetImage().save(p.OutputFolder() + QStringLiteral("/multiple-station-piper.png")));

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

// Surface-water charts: a collection's "Multivariate Chart" command opens the
// chart window the program registers, over the stations selected through
// the station menu, titled after the collection; only a user with the
// chart right is offered the command.
void TestJourney::surfaceWaterChartsOfTheStations()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
    QVERIFY(folder);
    const QStringList ids{QStringLiteral("2511"), QStringLiteral("2512")};
    // The two stations found by their ids in the station dialog.
    qmxtest::WhenShown<SWStations>([&](SWStations* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbMatchStationID->setChecked(true);
        dialog->leStationIDPattern->setText(QStringLiteral("251*"));
        dialog->applyFiltersClicked();
        // One row after the other, each added with "Add".
        QTableWidget* found = dialog->table_filteredStations;
        for (const QString& id : ids) {
            for (int row = 0; row < found->rowCount(); ++row) {
                if (found->item(row, 0)->text() == id)
                    found->selectRow(row);
            }
            dialog->pbAdd->click();
        }
        dialog->pbOK->click();
    });
    const int before = folder->Collections().size();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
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
    QVERIFY(window->RenderChartsImage().save(p.OutputFolder() + QStringLiteral("/sw-multivariate-chart.png")));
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
    QVERIFY(table->grab().save(p.OutputFolder() + QStringLiteral("/sw-multivariate-chart-table.png")));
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
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(flow->Chart(), &why), qPrintable(why));
    }
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(quality->Chart(), &why), qPrintable(why));
    }
    QVERIFY(flow->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/sw-stream-flow-viewer.png")));
    QVERIFY(quality->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/sw-water-parameter-viewer.png")));

    flow->OK_Clicked();
    quality->OK_Clicked();
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    item->DeselectFeature(station);
}

// Saved, closed and started again on the file: both station collections come
// back with their stations, their selection and their chart windows' lists,
// and draw.
void TestJourney::stationCollectionsReopen()
{
    QVERIFY(p.program);
    const auto describe = [] {
        XObjectList* tree = XTreeState::Current().tree;
        auto* folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
        QStringList kinds;
        for (XSWStationItem* item : folder ? folder->Collections() : QList<XSWStationItem*>()) {
            QStringList ids = item->StationData()->stations.keys();
            kinds << QStringLiteral("%1: %2 stations (%3), %4 selected, %5 charts, %6")
                         .arg(item->text(0))
                         .arg(ids.size())
                         .arg(ids.mid(0, 5).join(','))
                         .arg(item->StationData()->GetSelectedCount())
                         .arg(item->StationData()->chartList.size())
                         .arg(item->IsChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return kinds;
    };
    // Both on the map for the save.
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
    for (XSWStationItem* item : folder->Collections())
        item->SetChecked(true, true);
    const QStringList saved = describe();
    QCOMPARE(saved.size(), 2);
    p.Shot(QStringLiteral("stations-saved"));
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(folder->Collections().value(0)) > 0, 60000);
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    QCOMPARE(describe(), saved);
    tree = XTreeState::Current().tree;
    folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
    p.Shot(QStringLiteral("stations-reopened"));
    // They draw once the view's symbols are built.
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(folder->Collections().value(0)) > 0, 60000);
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeysurfacewater.moc"
