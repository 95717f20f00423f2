// The surface-water user's journey: a county's stations added through the
// station folder's menu, drawn and picked on the map, then their reports,
// Piper diagrams, charts and viewers from the station's menu; the
// collections and a chart window saved and reopened, and the viewer user's
// layer, viewer and report.
#include "layers/reports/selectanalytesdialog.h"
#include "layers/reports/swreportdialog.h"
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
#include "layers/multicharts/addsurfacewaterchart.h"
#include <qcustomplot.h>
#include <functional>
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
    void serverReportOfTheSelectedStation();
    void stationPiperDiagramsFollowPicks();
    void surfaceWaterChartsOfTheStations();
    void surfaceWaterViewersFollowAPick();
    void stationCollectionsReopen();
    void viewerSeesOnlyAccessibleStations();

private:
    bool StationPixel(XSWStationItem* item, const QString& id, QPoint* pixel) const;
    QStringList StationsStandingAlone(XSWStationItem* item, int distance,
                                      const std::function<bool(const SWStationData&)>& pass) const;
    bool PickStation(XSWStationItem* item, const QString& id);
    bool StationMenu(XSWStationItem* item, const QString& id, const QStringList& path);
    // The user's wheel turned forward over the station until the layer draws
    // its symbols, and the symbol drawn.
    bool ZoomInOn(XSWStationItem* item, const QString& id);

    Program p{QStringLiteral("journeysurfacewater")};
    // The server report ordered, and its values as the dialog kept them.
    QString m_reportGuid;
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
// Whether the chart draws a graph with at least one point inside the shown
// ranges of its axes; what it draws instead in *why.
bool GraphsInsideAxes(XChart* chart, QString* why)
{
    QStringList seen;
    QCustomPlot* plot = chart->customPlot;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph* graph = plot->graph(i);
        const QCPRange keys = graph->keyAxis()->range();
        const QCPRange values = graph->valueAxis()->range();
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            if (keys.contains(it->key) && values.contains(it->value))
                return true;
        seen << QStringLiteral("%1: %2 points").arg(graph->name()).arg(graph->dataCount());
    }
    *why = QStringLiteral("%1: no point inside the axes; graphs %2")
               .arg(chart->objectName(), seen.join(QStringLiteral(", ")));
    return false;
}

// A left click on the row's cell that reads the text, as the user chooses a
// row; false when the row has none.
bool ClickRow(QTableWidget* table, int row, const QString& text)
{
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* cell = table->item(row, column);
        if (!cell || cell->text() != text || table->cellWidget(row, column) || table->isColumnHidden(column))
            continue;
        table->scrollToItem(cell);
        const QPoint at = table->visualItemRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    return false;
}

// The entry of the combo box with the text chosen with the arrow keys, as
// the user does; false when it lists no such entry.
bool Choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    for (int step = 0; step < 100 && combo->currentIndex() != index; ++step)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentIndex() == index;
}

// The window's "buttonOk" clicked, as the user closes it.
bool ClickClose(QWidget* window)
{
    auto* button = window ? window->findChild<QPushButton*>(QStringLiteral("buttonOk")) : nullptr;
    if (!button)
        return false;
    button->click();
    return true;
}

// The stored values of a column as the workbook's cells hold them: numbers
// rounded to three decimals, a missing value as a text.
bool SameCells(const QJsonObject& sheet, int headerRow, int column, const QStringList& stored, QString* why)
{
    for (int i = 0; i < stored.size(); ++i) {
        const QJsonObject cell = qmxbook::Cell(sheet, headerRow + 1 + i, column);
        const bool missing = stored.at(i).isEmpty() || stored.at(i).toDouble() == -999999;
        const bool number = cell.value(QStringLiteral("t")).toString() == QLatin1String("n");
        const double written = cell.value(QStringLiteral("v")).toDouble();
        if (missing ? number || cell.isEmpty()
                    : !number || qAbs(written - XUtility::Round(stored.at(i).toDouble(), 3)) > 1e-9) {
            *why = QStringLiteral("row %1: %2 written, %3 stored")
                       .arg(headerRow + 1 + i)
                       .arg(cell.value(QStringLiteral("v")).toVariant().toString(), stored.at(i));
            return false;
        }
    }
    if (!qmxbook::Cell(sheet, headerRow + 1 + stored.size(), 0).isEmpty()) {
        *why = QStringLiteral("more rows written than the %1 stored").arg(stored.size());
        return false;
    }
    return true;
}

// The row and column of the first cell whose text starts with the text;
// false without one.
bool FindCell(const QJsonObject& sheet, const QString& start, int* row, int* column)
{
    for (const QJsonValue& value : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject cell = value.toObject();
        if (cell.value(QStringLiteral("v")).toVariant().toString().startsWith(start)) {
            *row = cell.value(QStringLiteral("r")).toInt();
            *column = cell.value(QStringLiteral("c")).toInt();
            return true;
        }
    }
    return false;
}

XSWStationFolder* StationFolder()
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow)) : nullptr;
}
} // namespace

// The station's place on the canvas in interactor pixels (origin bottom
// left); false when it lies within 20 pixels of the view's edge.
bool TestJourney::StationPixel(XSWStationItem* item, const QString& id, QPoint* pixel) const
{
    const SWStationData station = item->StationData()->stations.value(id);
    return station.SWStationID > 0 && p.MapPixel(station.MapX, station.MapY, item->StationVisual()->Depth(), pixel, 20);
}

// Stations of the collection drawn on the map with no other station of any
// shown collection within the distance, those passing the filter; ids in
// the collection's order.
QStringList TestJourney::StationsStandingAlone(XSWStationItem* item, int distance,
                                               const std::function<bool(const SWStationData&)>& pass) const
{
    QStringList alone;
    const QImage map = p.Canvas()->GrabImage();
    QList<QPoint> others;
    for (XSWStationItem* collection : StationFolder()->Collections()) {
        if (!collection->IsChecked())
            continue;
        for (const SWStationData& s : qAsConst(collection->StationData()->stations)) {
            QPoint at;
            if (s.IsShown && p.MapPixel(s.MapX, s.MapY, collection->StationVisual()->Depth(), &at, 0))
                others << at;
        }
    }
    for (const SWStationData& s : qAsConst(item->StationData()->stations)) {
        const QString id = QString::number(s.SWStationID);
        QPoint at;
        if (!s.IsShown || !pass(s) || !StationPixel(item, id, &at) || !p.DrawnAt(map, at))
            continue;
        int near = 0;
        for (const QPoint& other : qAsConst(others))
            near += (other - at).manhattanLength() < distance ? 1 : 0;
        if (near == 1) // itself
            alone << id;
    }
    return alone;
}

// A left click on the station's symbol; true once the map's pick is that
// station of the collection.
bool TestJourney::PickStation(XSWStationItem* item, const QString& id)
{
    QPoint pixel;
    if (!StationPixel(item, id, &pixel))
        return false;
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    qmxtest::MovePointer(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    return QTest::qWaitFor(
        [&] {
            return XMapState::Get()->pickedOwner == static_cast<VObject*>(item->StationVisual())
                && XMapState::Get()->pickedFeatureID == id;
        },
        60000);
}

bool TestJourney::ZoomInOn(XSWStationItem* item, const QString& id)
{
    const SWStationData station = item->StationData()->stations.value(id);
    VSWStation* visual = item->StationVisual();
    for (int step = 0; step < 60; ++step) {
        QPoint pixel;
        if (!p.MapPixel(station.MapX, station.MapY, visual->Depth(), &pixel, 0))
            return false;
        if (visual->WorldUnitsPerPixel(visual->Depth()) * item->StationData()->symbolSize <= 500)
            return QTest::qWaitFor([&] { return p.DrawnAt(p.Canvas()->GrabImage(), pixel); }, 60000);
        p.Event(vtkCommand::MouseWheelForwardEvent, pixel);
    }
    return false;
}

// The station's menu on the map with the entry of path; false too when the
// menu was another station's.
bool TestJourney::StationMenu(XSWStationItem* item, const QString& id, const QStringList& path)
{
    QPoint pixel;
    if (!StationPixel(item, id, &pixel)) {
        p.why = QStringLiteral("station %1 is not in view").arg(id);
        return false;
    }
    return p.SiteMenu(QStringLiteral("station"), id, pixel, [item] { return item->CurrentStationID(); }, path);
}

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
    XSWStationFolder* folder = StationFolder();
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

    // A station with room around it that holds stream flows, effluents and
    // nitrate results, for the reports after; clicked with the mouse.
    const QStringList flowing =
        p.Rows(QStringLiteral("SELECT DISTINCT SWStationID FROM Flow WHERE FlowTypeID = 1 AND IsDubious = 0"));
    const QStringList effluent =
        p.Rows(QStringLiteral("SELECT DISTINCT SWStationID FROM Flow WHERE FlowTypeID = 2 AND IsDubious = 0"));
    const QStringList sampled = p.Rows(QStringLiteral(
        "SELECT DISTINCT s.SWStationID FROM SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID "
        "WHERE r.AnalyteID = 25 AND r.IsDubious = 0 AND s.IsFieldDuplicate = 0"));
    const auto holdsAll = [&](const SWStationData& s) {
        const QString id = QString::number(s.SWStationID);
        return !s.Name.isEmpty() && flowing.contains(id) && effluent.contains(id) && sampled.contains(id);
    };
    QStringList alone = StationsStandingAlone(item, 30, holdsAll);
    // Where such a station has neighbours close by, the user zooms in on it
    // with the wheel until it stands alone.
    for (int step = 0; step < 12 && alone.isEmpty(); ++step) {
        QPoint at;
        for (const SWStationData& s : qAsConst(data->stations))
            if (holdsAll(s) && StationPixel(item, QString::number(s.SWStationID), &at))
                break;
        QVERIFY2(!at.isNull(), "a station with flows, effluents and nitrate in view");
        p.Event(vtkCommand::MouseWheelForwardEvent, at);
        (void)QTest::qWaitFor([&] { return !(alone = StationsStandingAlone(item, 30, holdsAll)).isEmpty(); }, 2000);
    }
    QVERIFY2(!alone.isEmpty(), "a station with flows, effluents and nitrate standing alone on the map");
    m_station = alone.first();
    const QString name = data->stations.value(m_station).Name;
    QVERIFY(StationPixel(item, m_station, &m_stationPixel));
    QVERIFY2(PickStation(item, m_station), qPrintable(XMapState::Get()->pickedFeatureID));
    QCOMPARE(data->stations.value(XMapState::Get()->pickedFeatureID).Name, name);
    auto* pane = qobject_cast<QTableWidget*>(XTreeState::Current().propertyDock->widget());
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 8);
    QCOMPARE(pane->item(2, 1)->text(), name);
    p.Shot(QStringLiteral("swstation-picked"));
}

// Surface-water reports: the station's Export menu on the map opens the
// flow, effluent and water-quality reports with the program's lookup lists,
// file dialog and options; each workbook read back holds the station's
// values as the service keeps them.
void TestJourney::surfaceWaterReportsOfTheStations()
{
    QVERIFY(!m_station.isEmpty());
    XSWStationItem* item = StationFolder()->Collections().first();
    ZSWStationData* data = item->StationData();
    // The user selects the station through its menu.
    QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Select"), QStringLiteral("Select Station")}),
             qPrintable(p.why));
    QVERIFY(data->IsFeatureSelected(m_station));
    // Both flow reports: the station's flows of the kind in the order the
    // service sends them, in the user's unit.
    const struct
    {
        QString entry;
        QString title;
        int flowType;
    } flowReports[] = {{QStringLiteral("Stream Flow"), QStringLiteral("Export Stream Flow Data"), 1},
                       {QStringLiteral("Effluent/Water Supply"), QStringLiteral("Export Effluent/Water Supply Data"), 2}};
    for (const auto& report : flowReports) {
        const QString file = p.HomeFile(QStringLiteral("journey-flows-%1.xlsx").arg(report.flowType));
        QString title;
        qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
            title = dialog->windowTitle();
            dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1900, 1, 1));
            dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
            dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
            qmxtest::AnswerFileDialog(file);
            dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
        });
        QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Export"), report.entry}), qPrintable(p.why));
        qmxtest::DisarmWhenShown();
        QCOMPARE(title, report.title);
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(report.entry));
        QCOMPARE(data->reportSettings[0].secondOption, 1);
        const QJsonObject sheet = SheetHolding(qmxbook::ReadBook(file), QStringLiteral("Station ID:"), m_station);
        QVERIFY2(!sheet.isEmpty(), qPrintable(report.entry));
        const QStringList stored =
            p.Rows(QStringLiteral("SELECT FlowValue FROM Flow WHERE SWStationID = %1 AND FlowTypeID = %2 AND "
                                  "IsDubious = 0 ORDER BY FlowID")
                       .arg(m_station)
                       .arg(report.flowType));
        QString why;
        const QList<double> written = NumbersBelow(sheet, QStringLiteral("Date/Time"), 1);
        QStringList texts;
        for (double value : written)
            texts << QString::number(value);
        QVERIFY2(SameUpToOneFactor(written, stored, &why),
                 qPrintable(QStringLiteral("%1: %2; written %3, stored %4")
                                .arg(report.entry, why, texts.join(','), stored.join(','))));
    }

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
    QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Export"), QStringLiteral("Water Parameter")}),
             qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(checked, QStringLiteral("Nitrate as N"));
    QVERIFY(methods.contains(p.db->Text(QStringLiteral("SELECT Name FROM MeasurementMethod WHERE MeasurementMethodID = 1"))));
    QVERIFY(QFileInfo(qualityFile).size() > 0);
    QCOMPARE(data->reportSettings[2].names, QStringList{checked});
    // The station's sheet: its nitrate results by sample date, as the
    // service keeps them.
    const QJsonObject sheet = SheetHolding(qmxbook::ReadBook(qualityFile), QStringLiteral("Station ID:"), m_station);
    QVERIFY(!sheet.isEmpty());
    int headerRow = -1, column = -1;
    QVERIFY(FindCell(sheet, QStringLiteral("Nitrate as N ["), &headerRow, &column));
    QCOMPARE(qmxbook::Text(sheet, headerRow, 0), QStringLiteral("Sample Date"));
    // One row per sample date and method, in the order the service sends
    // the results; a later result of the same row replaces an earlier one.
    QStringList keys;
    QMap<QString, QString> last;
    for (const QString& row : p.Rows(QStringLiteral(
             "SELECT s.SampleDate || '/' || r.MeasurementMethodID, coalesce(r.ConvertedResultValue, '') FROM "
             "SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID WHERE s.SWStationID = %1 AND "
             "r.AnalyteID = 25 AND r.IsDubious = 0 AND s.IsFieldDuplicate = 0 ORDER BY s.SampleDate, r.ID")
                                         .arg(m_station))) {
        const QString key = row.section(QLatin1Char('\t'), 0, 0);
        if (!keys.contains(key))
            keys << key;
        last[key] = row.section(QLatin1Char('\t'), 1);
    }
    QStringList stored;
    for (const QString& key : qAsConst(keys))
        stored << last.value(key);
    QVERIFY(!stored.isEmpty());
    QString why;
    QVERIFY2(SameCells(sheet, headerRow, column, stored, &why), qPrintable(why));
    QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Deselect"), QStringLiteral("Deselect Station")}),
             qPrintable(p.why));
    QVERIFY(!data->IsFeatureSelected(m_station));

    // With none selected, the station picked on the map is the one reported.
    QPoint pixel;
    QVERIFY(StationPixel(item, m_station, &pixel));
    QVERIFY2(p.PickSiteAt(m_station, pixel), qPrintable(p.why));
    QCOMPARE(data->GetSelectedCount(), 0);
    const QString pickedFile = p.HomeFile(QStringLiteral("journey-flows-picked.xlsx"));
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1900, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        qmxtest::AnswerFileDialog(pickedFile);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Export"), QStringLiteral("Stream Flow")}),
             qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    const QJsonObject pickedSheet =
        SheetHolding(qmxbook::ReadBook(pickedFile), QStringLiteral("Station ID:"), m_station);
    QVERIFY2(!pickedSheet.isEmpty(), "the picked station has no sheet");
    QVERIFY(!NumbersBelow(pickedSheet, QStringLiteral("Date/Time"), 1).isEmpty());
}

// Piper diagrams: "Piper Diagram" -> "Multiple Selected Stations" and
// "Individual Stations" of a picked station; both follow the next pick on the
// map, and a row chosen in the multiple-station diagram picks its station.
// The Report menu's surface-water command: a server report of the selected
// station with analytes picked in the analyte selection, delivered as a CSV
// file that the desktop opens.
void TestJourney::serverReportOfTheSelectedStation()
{
    QVERIFY(!m_station.isEmpty());
    XSWStationItem* item = StationFolder()->Collections().first();
    // The one station selected, through its menu.
    if (!item->StationData()->IsFeatureSelected(m_station))
        QVERIFY2(StationMenu(item, m_station, {QStringLiteral("Select"), QStringLiteral("Select Station")}),
                 qPrintable(p.why));
    QVERIFY(item->StationData()->IsFeatureSelected(m_station));
    const int selected = item->StationData()->GetSelectedCount();
    QAction* command = p.program->Window()->surfaceWaterReportAction();
    QVERIFY(command && command->isEnabled());
    const QString report = QStringLiteral("Stream water quality");
    QString aliasRow;
    QString picked;
    qmxtest::WhenShown<SWReportDialog>([&](SWReportDialog* dialog) {
        aliasRow = dialog->cbAliasID->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
        const QList<QListWidgetItem*> found = dialog->ReportListWidget->findItems(report, Qt::MatchExactly);
        if (!found.isEmpty())
            dialog->ReportListWidget->setCurrentItem(found.first());
        dialog->cbCollection->setCurrentIndex(dialog->cbCollection->findText(item->text(0)));
        dialog->cbUseSelectedOnly->setChecked(true);
        dialog->dateEdit1->setDate(QDate(1900, 1, 1));
        dialog->dateEdit2->setDate(QDate(2030, 12, 31));
        dialog->cbOutputFormat->setCurrentIndex(dialog->cbOutputFormat->findText(QStringLiteral("CSV (Comma delimited)")));
        // The analytes through "...": the first group of the service.
        qmxtest::WhenShown<SelectAnalytesDialog>([&](SelectAnalytesDialog* select) {
            select->cbAnalyteGroup->setCurrentIndex(1);
            emit select->cbAnalyteGroup->textActivated(select->cbAnalyteGroup->currentText());
            select->buttonOk->click();
        });
        dialog->pbAnalyteIDs->click();
        picked = dialog->leAnalyteIDs->text();
        dialog->showHint = false;
        p.Shot(QStringLiteral("sw-report-dialog"));
        dialog->buttonOk->click();
    });
    const QString question =
        QStringLiteral("The report \"%1\" has been created.\nDo you like to open or save the report file?").arg(report);
    p.buttonFor.insert(question, QStringLiteral("&Open"));
    const int opened = p.opened.size();
    QVERIFY2(p.MainMenu({QStringLiteral("Report"), QStringLiteral("Surface Water...")}), qPrintable(p.why));
    QCOMPARE(aliasRow, QStringLiteral("hidden"));
    QVERIFY2(!picked.isEmpty(), "no analyte was picked");
    QTRY_VERIFY_WITH_TIMEOUT(p.opened.size() > opened, 90000);
    p.buttonFor.remove(question);
    const QString file = p.opened.last().toLocalFile();
    QFile csv(file);
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(file));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), report);
    QVERIFY2(lines.contains(QStringLiteral("Stations: %1").arg(selected)), qPrintable(lines.mid(0, 5).join('|')));
    QVERIFY2(lines.contains(QStringLiteral("\"Analytes: %1\"").arg(picked)) ||
                 lines.contains(QStringLiteral("Analytes: %1").arg(picked)),
             qPrintable(lines.mid(0, 5).join('|')));
    // Opened, the file stays until the program ends.
    QVERIFY(p.state->temporaryFiles.contains(file));
    // The values of the report are kept for the document.
    m_reportGuid = p.state->m_DBReportTable.ReportGUIDs.value(report);
    QVERIFY(!m_reportGuid.isEmpty());
    QCOMPARE(p.state->reportSettings.value(m_reportGuid).format, QStringLiteral("CSV (Comma delimited)"));
    QCOMPARE(p.state->reportSettings.value(m_reportGuid).text3, picked);
}

void TestJourney::stationPiperDiagramsFollowPicks()
{
    XSWStationFolder* folder = StationFolder();
    QVERIFY(folder);
    QVERIFY(!folder->Collections().isEmpty());
    // A collection of the county's stations whose samples hold the major
    // ions, found by their ids in the station dialog; the county's whole
    // collection is switched off meanwhile.
    const QStringList ionSampled = p.Rows(QStringLiteral(
        "SELECT DISTINCT s.SWStationID FROM SWSample AS s JOIN SWSampleResult AS r ON r.SWSampleID = s.ID "
        "JOIN SWStation AS st ON st.SWStationID = s.SWStationID WHERE st.CountyID = 1 AND "
        "r.AnalyteID = (SELECT AnalyteID FROM Analyte WHERE Name = 'Calcium') ORDER BY s.SWStationID"));
    QVERIFY2(ionSampled.size() >= 3, qPrintable(ionSampled.join(',')));
    qmxtest::WhenShown<SWStations>([&](SWStations* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbMatchStationID->setChecked(true);
        dialog->leStationIDPattern->setText(ionSampled.join(QStringLiteral(", ")));
        dialog->applyFiltersClicked();
        dialog->addAllClicked();
        dialog->pbOK->click();
    });
    XSWStationItem* county = folder->Collections().first();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    XSWStationItem* item = folder->Collections().last();
    QVERIFY(item != county);
    ZSWStationData* data = item->StationData();
    QCOMPARE(QStringList(data->stations.keys()).size(), ionSampled.size());
    county->SetChecked(false, true);
    // Three of them, each brought into view and selected through its menu.
    QStringList ids;
    for (const QString& id : data->stations.keys()) {
        if (ids.size() == 3)
            break;
        QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
        // A station drawn under another one is left for the next.
        if (ZoomInOn(item, id) && StationMenu(item, id, {QStringLiteral("Select"), QStringLiteral("Select Station")}))
            ids << id;
    }
    QVERIFY2(ids.size() == 3, qPrintable(ids.join(',')));
    const auto inView = [&](const QString& id) {
        QPoint pixel;
        if (StationPixel(item, id, &pixel) && p.DrawnAt(p.Canvas()->GrabImage(), pixel))
            return true;
        return p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}) && ZoomInOn(item, id);
    };
    // The station clicked, then its menu.
    QVERIFY(inView(ids.at(0)));
    QVERIFY(PickStation(item, ids.at(0)));
    const auto entry = [&](const QString& text) {
        if (!StationMenu(item, ids.at(0), {QStringLiteral("Piper Diagram"), text}))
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
    QVERIFY(inView(ids.at(1)));
    QVERIFY(PickStation(item, ids.at(1)));
    QTRY_COMPARE(multiple->CurrentStationID(), ids.at(1));
    QTRY_COMPARE(single->CurrentStationID(), ids.at(1));
    QVERIFY(single->Plot()->GetImage().save(p.OutputFolder() + QStringLiteral("/single-station-piper.png")));
    QVERIFY(multiple->Plot()->GetImage().save(p.OutputFolder() + QStringLiteral("/multiple-station-piper.png")));
    {
        // What the user sees: the selected stations' samples as symbols in
        // both triangles.
        QString why;
        QVERIFY2(SymbolsInPiperTriangles(multiple->Plot()->GetImage(), &why), qPrintable(why));
        QVERIFY2(SymbolsInPiperTriangles(single->Plot()->GetImage(), &why), qPrintable(why));
    }

    // A row chosen in the multiple-station diagram is the collection's pick.
    const int row = multiple->RowIds().indexOf(ids.at(2));
    QVERIFY(row >= 0);
    QVERIFY(ClickRow(multiple->ControlTable(), row, ids.at(2)));
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, ids.at(2));
    QTRY_COMPARE(single->CurrentStationID(), ids.at(2));

    // Another time period chosen on the toolbar, then the first again:
    // both diagrams are refreshed and keep their stations.
    auto* periods = p.program->Window()->findChild<QComboBox*>(QStringLiteral("timePeriodCombo"));
    QVERIFY(periods && periods->count() > 1);
    const QString period = periods->currentText();
    // The period next to it, one arrow key away.
    const int next = periods->currentIndex() > 0 ? periods->currentIndex() - 1 : 1;
    const int before = p.state->currentTimePeriodID;
    QVERIFY(Choose(periods, periods->itemText(next)));
    QVERIFY(p.state->currentTimePeriodID != before);
    QCOMPARE(single->CurrentStationID(), ids.at(2));
    QCOMPARE(multiple->CurrentStationID(), ids.at(2));
    QVERIFY(Choose(periods, period));
    QCOMPARE(p.state->currentTimePeriodID, before);
    QCOMPARE(single->CurrentStationID(), ids.at(2));
    QCOMPARE(multiple->CurrentStationID(), ids.at(2));

    QVERIFY(ClickClose(multiple));
    QVERIFY(ClickClose(single));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::MultipleStationPiper));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::SingleStationPiper));
    // The collection is taken out again, the county's switched on.
    QVERIFY2(p.RemoveFromTree(item), qPrintable(p.why));
    county->SetChecked(true, true);
}

// Surface-water charts: a station's "Multivariate Chart" command opens the
// chart window the program registers, over the stations selected through
// the station menu, titled after the collection; only a user with the
// chart right is offered the command. Charts are added and their data shown
// through the charts' own menus.
void TestJourney::surfaceWaterChartsOfTheStations()
{
    QVERIFY(p.program);
    XSWStationFolder* folder = StationFolder();
    QVERIFY(folder);
    const QStringList ids{QStringLiteral("2511"), QStringLiteral("2512"), QStringLiteral("2514")};
    // The stations found by their ids in the station dialog.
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
    QCOMPARE(data->stations.size(), ids.size());
    // The first collection is switched off meanwhile, so that the map shows
    // these stations alone.
    folder->Collections().first()->SetChecked(false, true);
    const QStringList charted = ids.mid(0, 2);
    for (const QString& id : charted) {
        // From the whole collection in view, the user zooms in on the station.
        QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
        QVERIFY2(ZoomInOn(item, id), qPrintable(id));
        QVERIFY2(StationMenu(item, id, {QStringLiteral("Select"), QStringLiteral("Select Station")}),
                 qPrintable(p.why));
        QVERIFY(data->stations.value(id).IsSelected);
    }
    const QStringList command{QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")};
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    QVERIFY(ZoomInOn(item, charted.first()));
    QPoint first;
    QVERIFY(StationPixel(item, charted.first(), &first));

    // The demo user, an analyst, holds the chart right: the command is
    // listed and opens the window. Without the right, no command.
    XWellsState& wells = XWellsState::Current();
    QVERIFY(wells.HasRight(XSWStationItem::kMultivariateChartRight));
    wells.rights.removeAll(XSWStationItem::kMultivariateChartRight);
    QVERIFY(!p.MapMenuOffers(first, command));
    QVERIFY2(p.MapMenuOffers(first, {QStringLiteral("Time Series"), QStringLiteral("Stream Flow")}),
             qPrintable(p.why));
    wells.rights << XSWStationItem::kMultivariateChartRight;
    QVERIFY2(StationMenu(item, charted.first(), command), qPrintable(p.why));
    auto* window = qobject_cast<QuillmereSurfaceWaterCharts*>(item->SiteWindow(XSWStationWindows::ChartWindow));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Surface Water Multivariate Chart [") + item->text(0) + "]");
    QCOMPARE(window->Charts().size(), 1);
    XChart* discharge = window->Charts().first();
    QCOMPARE(discharge->objectName(), QStringLiteral("DischargeChart"));
    QVERIFY(discharge->FindGraph(QStringLiteral("2511")));
    QVERIFY(discharge->FindGraph(QStringLiteral("2512")));
    {
        QString why;
        QVERIFY2(GraphsInsideAxes(discharge, &why), qPrintable(why));
    }

    // A nitrate chart below it, through the chart's menu and the dialog.
    const auto chartPoint = [](XChart* chart) {
        return chart->customPlot->axisRect()->rect().center();
    };
    bool chosen = false;
    qmxtest::WhenShown<AddSurfaceWaterChart>([&](AddSurfaceWaterChart* dialog) {
        // The analytes sampled at the window's stations are offered.
        chosen = Choose(dialog->cbChartType, QStringLiteral("Parameter"))
              && QTest::qWaitFor([&] { return dialog->cbAnalyte->findText(QStringLiteral("Nitrate as N")) >= 0; })
              && Choose(dialog->cbAnalyte, QStringLiteral("Nitrate as N"));
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/sw-add-chart-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY2(p.WidgetMenu(discharge->customPlot, chartPoint(discharge), {QStringLiteral("Add Chart Below")}),
             qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QVERIFY(chosen);
    QCOMPARE(window->Charts().size(), 2);
    XChart* nitrate = window->Charts().last();
    QCOMPARE(nitrate->objectName(), QStringLiteral("SWQChart"));
    QVERIFY(nitrate->FindGraph(QStringLiteral("2511")));
    QCOMPARE(nitrate->customPlot->yAxis->label(), QStringLiteral("Nitrate as N [mg/L]"));
    {
        QString why;
        QVERIFY2(GraphsInsideAxes(nitrate, &why), qPrintable(why));
    }
    QVERIFY(window->RenderChartsImage().save(p.OutputFolder() + QStringLiteral("/sw-multivariate-chart.png")));

    // The discharge chart's data table of the station chosen in the
    // window's station table: its flow records, without their ids.
    auto* stations = window->findChild<QTableWidget*>(QStringLiteral("m_ControlTable"));
    QVERIFY(stations);
    int row = -1;
    for (int r = 0; r < stations->rowCount(); ++r)
        row = stations->item(r, 3) && stations->item(r, 3)->text() == QLatin1String("2511") ? r : row;
    QVERIFY(row >= 0);
    QVERIFY(ClickRow(stations, row, QStringLiteral("2511")));
    QTRY_COMPARE(XMapState::Get()->pickedFeatureID, QStringLiteral("2511"));
    QVERIFY2(p.WidgetMenu(discharge->customPlot, chartPoint(discharge), {QStringLiteral("Display Data")}),
             qPrintable(p.why));
    TableViewDialog* table = discharge->DataTableDialog();
    QVERIFY(table);
    QTRY_VERIFY(table->isVisible());
    QCOMPARE(table->windowTitle(), QStringLiteral("Streamflow/Discharge Data"));
    QVERIFY(table->label->text().startsWith(QStringLiteral("Station ID = [2511]; Station Name =[")));
    QAbstractItemModel* flows = discharge->SourceModel();
    QVERIFY(flows);
    // The station's 20 stream flows lie in the default period; the dubious
    // one is listed only for a user who sees dubious records.
    QTRY_COMPARE(flows->rowCount(), wells.HasRight(14) ? 20 : 19);
    QCOMPARE(flows->headerData(7, Qt::Horizontal).toString(), QStringLiteral("FlowID"));
    QVERIFY(table->tableView->isColumnHidden(7));
    QVERIFY(!table->tableView->isColumnHidden(0));
    QVERIFY(table->grab().save(p.OutputFolder() + QStringLiteral("/sw-multivariate-chart-table.png")));
    table->hide();
    // The same command again shows the window the collection keeps.
    QVERIFY2(StationMenu(item, charted.first(), command), qPrintable(p.why));
    QCOMPARE(item->SiteWindow(XSWStationWindows::ChartWindow), static_cast<QWidget*>(window));
    QVERIFY(ClickClose(window));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::ChartWindow));
    QCOMPARE(data->chartList.size(), 2);
    QVERIFY2(StationMenu(item, charted.first(), {QStringLiteral("Deselect"), QStringLiteral("Deselect All Stations")}),
             qPrintable(p.why));
    QCOMPARE(data->GetSelectedCount(), 0);
}

// Surface-water viewers: a station's "Time Series" -> "Stream Flow",
// "Effluent/Water Supply" and "Water Parameter" with the viewers' demo
// station selected; a pick on the map fills the data tables, nitrate is
// charted, and closing forgets the windows.
void TestJourney::surfaceWaterViewersFollowAPick()
{
    XSWStationFolder* folder = StationFolder();
    QVERIFY(folder);
    QVERIFY(folder->Collections().size() >= 2);
    XSWStationItem* item = folder->Collections().last();
    ZSWStationData* data = item->StationData();
    const QString station = QStringLiteral("2514");
    QVERIFY(data->stations.contains(station));
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    QVERIFY(ZoomInOn(item, station));
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Select"), QStringLiteral("Select Station")}),
             qPrintable(p.why));
    QVERIFY(data->IsFeatureSelected(station));
    const auto series = [&](const QString& text) {
        if (!StationMenu(item, station, {QStringLiteral("Time Series"), text}))
            qWarning().noquote() << p.why;
        return p.why.isEmpty();
    };
    QVERIFY(series(QStringLiteral("Stream Flow")));
    auto* flow = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QVERIFY(flow);
    QVERIFY(flow->windowTitle().startsWith(QStringLiteral("Stream Flow Time Series [")));
    QVERIFY(flow->FindCurve(station));
    QVERIFY(series(QStringLiteral("Effluent/Water Supply")));
    auto* effluent = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(XSWStationWindows::EffluentViewer));
    QVERIFY(effluent);
    QVERIFY(effluent->FindCurve(station));
    QVERIFY(series(QStringLiteral("Water Parameter")));
    auto* quality = qobject_cast<XSWQViewerDialog*>(item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    QVERIFY(quality);
    QVERIFY(quality->windowTitle().startsWith(QStringLiteral("Water Parameter Time Series [")));
    QVERIFY(QTest::qWaitForWindowExposed(quality));
    QVERIFY(Choose(quality->cbAnalyte, QStringLiteral("Nitrate as N")));
    QVERIFY(quality->FindCurve(station, true));

    QVERIFY(PickStation(item, station));
    QTRY_COMPARE(flow->CurrentStationID(), station);
    QTRY_COMPARE(effluent->CurrentStationID(), station);
    QTRY_COMPARE(quality->CurrentStationID(), station);
    QVERIFY(flow->DataModel()->rowCount() > 0);
    QVERIFY(effluent->DataModel()->rowCount() > 0);
    QVERIFY(quality->DataModel()->rowCount() > 0);
    // What the user sees: curves with points inside each chart's axes.
    const QList<QPair<QWidget*, QwtPlot*>> viewers{
        {flow, flow->Chart()}, {effluent, effluent->Chart()}, {quality, quality->Chart()}};
    for (const auto& viewer : viewers) {
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer.second, &why), qPrintable(viewer.first->windowTitle() + ": " + why));
    }
    QVERIFY(flow->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/sw-stream-flow-viewer.png")));
    QVERIFY(effluent->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/sw-effluent-viewer.png")));
    QVERIFY(quality->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/sw-water-parameter-viewer.png")));

    for (const auto& viewer : viewers)
        QVERIFY(ClickClose(viewer.first));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::EffluentViewer));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::WaterParameterViewer));
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Deselect"), QStringLiteral("Deselect Station")}),
             qPrintable(p.why));
    // One station stays selected for the document.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    QVERIFY(ZoomInOn(item, QStringLiteral("2512")));
    QVERIFY2(StationMenu(item, QStringLiteral("2512"), {QStringLiteral("Select"), QStringLiteral("Select Station")}),
             qPrintable(p.why));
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
    // The server report's values came back with the document.
    QVERIFY(!m_reportGuid.isEmpty());
    QCOMPARE(p.state->reportSettings.value(m_reportGuid).format, QStringLiteral("CSV (Comma delimited)"));
    tree = XTreeState::Current().tree;
    folder = qobject_cast<XSWStationFolder*>(tree->Folder(XObjectList::SWStationFolderRow));
    p.Shot(QStringLiteral("stations-reopened"));
    // They draw once the view's symbols are built.
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(folder->Collections().value(0)) > 0, 60000);

    // The chart window of the second collection opens again with its two
    // charts, the nitrate chart with its analyte, over its selected station.
    XSWStationItem* item = folder->Collections().last();
    folder->Collections().first()->SetChecked(false, true);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    const QString station = QStringLiteral("2512");
    QVERIFY(ZoomInOn(item, station));
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Time Series"), QStringLiteral("Multivariate Chart")}),
             qPrintable(p.why));
    auto* window = qobject_cast<QuillmereSurfaceWaterCharts*>(item->SiteWindow(XSWStationWindows::ChartWindow));
    QVERIFY(window);
    QStringList kinds;
    for (XChart* chart : window->StackedCharts())
        kinds << chart->objectName() + QLatin1Char(' ') + chart->customPlot->yAxis->label();
    QCOMPARE(kinds, QStringList({QStringLiteral("DischargeChart Stream Flow Rate [cfs]"),
                                 QStringLiteral("SWQChart Nitrate as N [mg/L]")}));
    XChart* discharge = window->StackedCharts().first();
    QVERIFY(discharge->FindGraph(station));
    QString why;
    QVERIFY2(GraphsInsideAxes(discharge, &why), qPrintable(why));
    QVERIFY(window->RenderChartsImage().save(p.OutputFolder() + QStringLiteral("/sw-multivariate-chart-reopened.png")));
    QVERIFY(ClickClose(window));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::ChartWindow));
    folder->Collections().first()->SetChecked(true, true);
}

// The viewer, a user who may see fewer stations: the station layer, a
// station's stream-flow viewer and its stream-flow report hold none of the
// stations the viewer may not see.
void TestJourney::viewerSeesOnlyAccessibleStations()
{
    if (p.Running()) {
        QVERIFY(p.program->Window()->close());
        p.End();
    }
    QString failure;
    QVERIFY2(p.Start(kViewerUser, kViewerPassword, QString(), &failure), qPrintable(failure));
    QVERIFY(p.state->accessibleStationIDs);
    QStringList accessible;
    for (int id : *p.state->accessibleStationIDs)
        accessible << QString::number(id);
    QStringList restricted;
    for (const QString& id : p.Rows(QStringLiteral("SELECT SWStationID FROM SWStation WHERE CountyID = 1")))
        if (!accessible.contains(id))
            restricted << id;
    QVERIFY(!restricted.isEmpty());
    XSWStationFolder* folder = StationFolder();
    QVERIFY(folder);
    qmxtest::WhenShown<SWStations>([&](SWStations* dialog) {
        dialog->cbAutoApplyFilters->setChecked(false);
        dialog->cbCounty->setChecked(true);
        for (QListWidgetItem* county : dialog->lbCounty->findItems(QStringLiteral("Yolo"), Qt::MatchStartsWith))
            county->setSelected(true);
        dialog->applyFiltersClicked();
        dialog->addAllClicked();
        dialog->pbOK->click();
    });
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    QCOMPARE(folder->Collections().size(), 1);
    XSWStationItem* item = folder->Collections().first();
    ZSWStationData* data = item->StationData();
    QVERIFY(!data->stations.isEmpty());
    for (const QString& id : data->stations.keys())
        QVERIFY2(!restricted.contains(id), qPrintable(id));

    // The layer on the map, its stations large enough to be clicked.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    VSWStation* visual = item->StationVisual();
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    for (int step = 0; step < 8 && visual->WorldUnitsPerPixel(visual->Depth()) * data->symbolSize > 1000; ++step)
        p.Event(vtkCommand::MouseWheelForwardEvent, centre);
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(item) > 0, 60000);
    const QStringList flowing =
        p.Rows(QStringLiteral("SELECT DISTINCT SWStationID FROM Flow WHERE FlowTypeID = 1 AND IsDubious = 0"));
    QStringList alone;
    QTRY_VERIFY_WITH_TIMEOUT(!(alone = StationsStandingAlone(item, 20, [&](const SWStationData& s) {
                                   return flowing.contains(QString::number(s.SWStationID));
                               })).isEmpty(),
                             60000);
    const QString station = alone.first();
    for (const QString& id : alone.mid(0, 3))
        QVERIFY2(StationMenu(item, id, {QStringLiteral("Select"), QStringLiteral("Select Station")}),
                 qPrintable(p.why));
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Time Series"), QStringLiteral("Stream Flow")}),
             qPrintable(p.why));
    auto* viewer = qobject_cast<XFlowViewerDialog*>(item->SiteWindow(XSWStationWindows::StreamFlowViewer));
    QVERIFY(viewer);
    QVERIFY(viewer->FindCurve(station));
    for (const QString& id : qAsConst(restricted))
        QVERIFY2(!viewer->FindCurve(id), qPrintable(id));
    QString why;
    QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    QVERIFY(viewer->Chart()->grab().save(p.OutputFolder() + QStringLiteral("/viewer-stream-flow-viewer.png")));
    QVERIFY(ClickClose(viewer));
    QTRY_VERIFY(!item->SiteWindow(XSWStationWindows::StreamFlowViewer));

    // The stream-flow report of the viewer's selected stations.
    const QString file = p.HomeFile(QStringLiteral("viewer-flows.xlsx"));
    qmxtest::WhenShown<XFlowReportDialog>([&](XFlowReportDialog* dialog) {
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit1"))->setDate(QDate(1900, 1, 1));
        dialog->findChild<QDateEdit*>(QStringLiteral("dateEdit2"))->setDate(QDate(2030, 12, 31));
        dialog->findChild<QCheckBox*>(QStringLiteral("cbDisplayResult"))->setChecked(false);
        qmxtest::AnswerFileDialog(file);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonSaveReport"))->click();
    });
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Export"), QStringLiteral("Stream Flow")}), qPrintable(p.why));
    qmxtest::DisarmWhenShown();
    const QJsonObject book = qmxbook::ReadBook(file);
    QVERIFY(!SheetHolding(book, QStringLiteral("Station ID:"), station).isEmpty());
    for (const QString& id : qAsConst(restricted)) {
        QVERIFY2(SheetHolding(book, QStringLiteral("Station ID:"), id).isEmpty(), qPrintable(id));
        QVERIFY2(!qmxbook::SheetNames(book).contains(id), qPrintable(id));
    }
    p.Shot(QStringLiteral("viewer-stations"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeysurfacewater.moc"
