// The climate user's journey: weather stations exported in the user's
// units, a collection added through the weather-station folder's menu,
// drawn and picked on the map, its climate viewer from a station's menu, the
// collection and the viewer's data type saved and reopened, and the viewer
// user's collection and viewer.
#include "journey.h"
#include "layers/climate/xcdtimeseriesplot.h"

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
    void weatherStationCollectionOnTheMap();
    void weatherStationExportInUserUnits();
    void climateViewerOfAWeatherStationCollection();
    void weatherStationsReopen();
    void viewerSeesTheWeatherStations();

private:
    bool StationPixel(XWeatherStationItem* item, const QString& id, QPoint* pixel) const;
    // A station drawn with no other within the distance (and, with accept,
    // one it takes); empty when there is none.
    QString StationStandingAlone(XWeatherStationItem* item, int distance,
                                 const std::function<bool(const QString&)>& accept = {}) const;
    // The ids of the data types the station has values of, as the service
    // keeps them.
    QStringList SeriesTypes(const QString& station);
    bool StationMenu(XWeatherStationItem* item, const QString& id, const QStringList& path);
    bool PickStation(XWeatherStationItem* item, const QString& id);
    // The station brought into view closely, then selected through its menu.
    bool SelectCloseBy(XWeatherStationItem* item, const QString& id);

    Program p{QStringLiteral("journeyclimate")};
    // The stations the demo user's collection of "12*" listed.
    QStringList m_listed;
    QString m_document;
    // The view before the stations' zoom, for the steps after.
    double m_focal[3] = {0, 0, 0};
    double m_scale = 0;
    // The data types of the stations asked for so far.
    QHash<QString, QStringList> m_seriesTypes;
};


namespace {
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

// The viewer's data type of the id chosen as the user does; its name in
// *name.
bool ChooseType(XCDTimeSeriesViewerDialog* viewer, const QString& typeId, QString* name)
{
    const int index = viewer->cbAnalyte->findData(typeId);
    if (index < 0)
        return false;
    *name = viewer->cbAnalyte->itemText(index);
    return Choose(viewer->cbAnalyte, *name);
}
} // namespace

bool TestJourney::StationPixel(XWeatherStationItem* item, const QString& id, QPoint* pixel) const
{
    const auto it = item->StationData()->stations.constFind(id);
    return it != item->StationData()->stations.constEnd()
        && p.MapPixel(it->DisplayX, it->DisplayY, item->StationVisual()->Depth(), pixel, 20);
}

QString TestJourney::StationStandingAlone(XWeatherStationItem* item, int distance,
                                          const std::function<bool(const QString&)>& accept) const
{
    const QImage map = p.Canvas()->GrabImage();
    const auto& stations = item->StationData()->stations;
    for (auto it = stations.cbegin(); it != stations.cend(); ++it) {
        QPoint at;
        if (!StationPixel(item, it.key(), &at) || !p.DrawnAt(map, at) || (accept && !accept(it.key())))
            continue;
        bool alone = true;
        for (auto other = stations.cbegin(); other != stations.cend() && alone; ++other) {
            QPoint there;
            alone = other == it
                 || !p.MapPixel(other->DisplayX, other->DisplayY, item->StationVisual()->Depth(), &there, 0)
                 || (there - at).manhattanLength() >= distance;
        }
        if (alone)
            return it.key();
    }
    return QString();
}

QStringList TestJourney::SeriesTypes(const QString& station)
{
    const auto known = m_seriesTypes.constFind(station);
    if (known != m_seriesTypes.constEnd())
        return *known;
    return m_seriesTypes[station] = XUtility::GetContent(
        QStringLiteral("Use Climate; select DataTypeID from DataRange where StationID = %1 order by DataTypeID")
            .arg(station),
        1, true);
}

// The station's menu on the map with the entry of path; false too when the
// menu was another station's.
bool TestJourney::StationMenu(XWeatherStationItem* item, const QString& id, const QStringList& path)
{
    QPoint pixel;
    if (!StationPixel(item, id, &pixel)) {
        p.why = QStringLiteral("station %1 is not in view").arg(id);
        return false;
    }
    return p.SiteMenu(QStringLiteral("station"), id, pixel, [item] { return item->CurrentStationId(); }, path);
}

// A left click on the station's symbol; true once the map's pick is it.
bool TestJourney::PickStation(XWeatherStationItem* item, const QString& id)
{
    QPoint pixel;
    if (!StationPixel(item, id, &pixel))
        return false;
    QWidget* widget = p.Canvas()->GetVtkWidget();
    const QPoint at(pixel.x(), widget->height() - 1 - pixel.y());
    qmxtest::MovePointer(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    return QTest::qWaitFor([&] { return XMapState::Get()->pickedFeatureID == id; }, 60000);
}

bool TestJourney::SelectCloseBy(XWeatherStationItem* item, const QString& id)
{
    const WeatherStationRecord station = item->StationData()->stations.value(id);
    // The user's wheel turned forward over the station until it is close
    // enough that no other station is drawn over it.
    const double depth = item->StationVisual()->Depth();
    const auto crowded = [&](const QPoint& at) {
        const auto& stations = item->StationData()->stations;
        for (auto other = stations.cbegin(); other != stations.cend(); ++other) {
            QPoint there;
            if (other.key() != id && p.MapPixel(other->DisplayX, other->DisplayY, depth, &there, 0)
                && (there - at).manhattanLength() < 16)
                return true;
        }
        return false;
    };
    QPoint pixel;
    for (int step = 0; step < 60; ++step) {
        if (!p.MapPixel(station.DisplayX, station.DisplayY, depth, &pixel, 0))
            return false;
        if (!crowded(pixel) && StationPixel(item, id, &pixel))
            break;
        p.Event(vtkCommand::MouseWheelForwardEvent, pixel);
    }
    if (!StationPixel(item, id, &pixel)
        || !QTest::qWaitFor([&] { return p.DrawnAt(p.Canvas()->GrabImage(), pixel); }, 60000))
        return false;
    return StationMenu(item, id, {QStringLiteral("Select Station")}) && item->StationData()->stations.value(id).IsSelected;
}

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartService(&why), qPrintable(why));
    QVERIFY2(p.Start(kDemoUser, kDemoPassword, QString(), &why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeyclimate.quill"));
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

// Weather stations on the map: a collection made through the folder's
// "Add..." and the station dialog is drawn and picked.
void TestJourney::weatherStationCollectionOnTheMap()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder =
        tree ? qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow)) : nullptr;
    QVERIFY(folder);
    QCOMPARE(folder->text(0), QStringLiteral("Weather Stations"));
    const int listed = p.AddWeatherStations(QStringLiteral("12*"));
    QVERIFY(listed > 10);
    QCOMPARE(folder->Collections().size(), 1);
    XWeatherStationItem* item = folder->Collections().first();
    QCOMPARE(item->text(0), QStringLiteral("Collection #0"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    QCOMPARE(item->StationData()->stations.size(), listed);
    // The view the later steps expect comes back afterwards.
    p.Canvas()->GetCamera()->GetFocalPoint(m_focal);
    m_scale = p.Canvas()->GetCamera()->GetParallelScale();
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    m_listed = item->StationData()->stations.keys();
    // The stations' symbols are on the map: a network actor with cells.
    VWeatherStation* visual = item->StationVisual();
    const auto cells = [&] {
        int drawn = 0;
        for (int j = 0; j < item->StationData()->networkList.ids.size(); ++j)
            drawn += visual->NetworkActor(j) ? visual->CellSites(visual->NetworkActor(j)).size() : 0;
        return drawn;
    };
    QTRY_COMPARE(cells(), listed);
    QTRY_VERIFY(p.Canvas()->GrabImage() != before);
    p.Shot(QStringLiteral("weather-stations"));
    // A click on a station names it and makes the collection current.
    QString station;
    QTRY_VERIFY_WITH_TIMEOUT(!(station = StationStandingAlone(item, 16)).isEmpty(), 60000);
    QVERIFY(PickStation(item, station));
    QCOMPARE(tree->currentItem(), static_cast<QTreeWidgetItem*>(item));
    XTreeState::Current().ClearPickedFeature();
}

// Weather stations: the collection's "Export Station Data" writes its
// stations with the elevations in the user's units; the collection is
// taken out again afterwards.
void TestJourney::weatherStationExportInUserUnits()
{
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow));
    QVERIFY(folder && !folder->Collections().isEmpty());
    XWeatherStationItem* item = folder->Collections().first();
    const int listed = item->StationData()->stations.size();
    const QString path = p.OutputFolder() + QStringLiteral("/weather-stations.tsv");
    QFile::remove(path);
    qmxtest::AnswerFileDialog(path);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export Station Data")}), qPrintable(p.why));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), listed + 2); // the header, the stations, the end of the last line
    QVERIFY(lines[0].startsWith("Network\tStationName\t"));
    const QList<QByteArray> first = lines[1].trimmed().split('\t');
    const QString station = QString::fromUtf8(first.value(3));
    QVERIFY(item->StationData()->stations.contains(station));
    // The station's elevation in the signed-in user's units (85 ft, 86 m),
    // through the program's conversion table.
    const QStringList stored =
        XUtility::GetContent(
            QStringLiteral("Use Climate; select Elevation, ElevationUnitID from WeatherStation where StationID = %1")
                .arg(station),
            2, true)
            .value(0)
            .split(QLatin1Char('\t'));
    QCOMPARE(stored.size(), 2);
    const double elevation = stored.at(0).toDouble();
    const int unit = stored.at(1).toInt();
    const bool metric = p.state->userData && p.state->userData->unitSystemID == 2;
    const int target = metric ? 86 : 85;
    const double factor = unit == target ? 1.0 : p.state->m_DBUnitConversionTable.GetConversionFactor(unit, target);
    QVERIFY(factor > 0);
    QCOMPARE(QString::fromUtf8(first.value(11)),
             QStringLiteral("%1 [%2]").arg(QString::number(XUtility::Round(elevation * factor, 3), 'G', 9),
                                           metric ? QStringLiteral("m") : QStringLiteral("ft")));
    QVERIFY2(p.RemoveFromTree(item), qPrintable(p.why));
    QVERIFY(folder->Collections().isEmpty());
    p.Canvas()->SetView(m_focal[0], m_focal[1], m_scale);
    XMapState::Get()->UpdateViewScale();
}


// Climate viewer: a weather-station collection's "Time Series" opens the viewer
// on the picked station, a data-type switch plots the new type, a legend child
// switched off takes its stations out of the viewer, and "Export Data" writes
// the climate workbook.
void TestJourney::climateViewerOfAWeatherStationCollection()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder =
        tree ? qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow)) : nullptr;
    QVERIFY(folder);
    QVERIFY(p.AddWeatherStations(QStringLiteral("10, 11, 13, 16, 17, 19")) > 0);
    QVERIFY(!folder->Collections().isEmpty());
    XWeatherStationItem* item = folder->Collections().last();
    ZWeatherStation* data = item->StationData();
    double focal[3];
    p.Canvas()->GetCamera()->GetFocalPoint(focal);
    const double scale = p.Canvas()->GetCamera()->GetParallelScale();
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    // Precipitation at 16, snow depth at 17, other types at 10 and 11; each
    // selected through its menu, 16 last.
    for (const QString& id : QStringList{"10", "11", "17", "16"}) {
        QVERIFY2(data->stations.contains(id), qPrintable(id));
        QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
        QVERIFY2(SelectCloseBy(item, id), qPrintable(id + QStringLiteral(": ") + p.why));
    }
    // The station's menu on the map, from a right click on its symbol.
    QVERIFY2(StationMenu(item, QStringLiteral("16"), {QStringLiteral("Time Series")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->CurrentStationId(), QStringLiteral("16"));
    QCOMPARE(viewer->ControlTable()->rowCount(), 4);
    QVERIFY(viewer->FindStationCurve(QStringLiteral("16")));
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QVERIFY(Choose(viewer->cbAnalyte, viewer->cbAnalyte->itemText(1)));
    QCOMPARE(data->chartOption.propertyCode, QStringLiteral("Snow depth"));
    QVERIFY(viewer->FindStationCurve(QStringLiteral("17")));
    QVERIFY(!viewer->FindStationCurve(QStringLiteral("16")));
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/climate-viewer.png"));
    // The legend child of station 17's network off and on again.
    XWeatherStationSymbolCheckListItem* legend = nullptr;
    for (int c = 0; c < item->childCount(); ++c) {
        auto* child = dynamic_cast<XWeatherStationSymbolCheckListItem*>(item->child(c));
        if (child && data->networkList.ids.value(child->NetworkPosition()).toInt() == data->stations["17"].NetworkID)
            legend = child;
    }
    QVERIFY(legend);
    // The user's click on its check box.
    legend->setCheckState(0, Qt::Unchecked);
    QVERIFY(!viewer->isStationIDInControlTable(QStringLiteral("17")));
    QVERIFY(!viewer->FindStationCurve(QStringLiteral("17")));
    QVERIFY(data->stations["17"].IsSelected);
    legend->setCheckState(0, Qt::Checked);
    QVERIFY(viewer->isStationIDInControlTable(QStringLiteral("17")));
    QVERIFY(viewer->FindStationCurve(QStringLiteral("17")));
    // The workbook of the selected stations.
    const QString workbook = QFileInfo(m_document).dir().filePath(QStringLiteral("journey-climate.xlsx"));
    qmxtest::AnswerFileDialog(workbook);
    p.opened.clear();
    viewer->exportAction->trigger();
    QVERIFY(QFileInfo(workbook).size() > 0);
    // The written workbook is handed to the desktop to open, as the user
    // asked; the journey's stand-in takes it.
    QCOMPARE(p.opened, QList<QUrl>{QUrl::fromLocalFile(workbook)});
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    QVERIFY(!item->Viewer());
    XTreeState::Current().ClearPickedFeature();
    QVERIFY2(p.RemoveFromTree(item), qPrintable(p.why));
    p.Canvas()->SetView(focal[0], focal[1], scale);
    XMapState::Get()->UpdateViewScale();
}

// A weather-station collection saved, closed and started again on the file:
// it comes back with its stations and selection, and draws.
void TestJourney::weatherStationsReopen()
{
    QVERIFY(p.program);
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow));
    QVERIFY(folder);
    QVERIFY(p.AddWeatherStations(QStringLiteral("12*")) > 0);
    QVERIFY(!folder->Collections().isEmpty());
    XWeatherStationItem* item = folder->Collections().last();
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    // A station with values of another type than the list's first.
    const QString firstType = item->StationData()->dataTypeList.ids.value(0);
    QString station, seriesType;
    const auto another = [&](const QString& id) {
        seriesType = SeriesTypes(id).value(0);
        return !seriesType.isEmpty() && seriesType != firstType;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!(station = StationStandingAlone(item, 16, another)).isEmpty(), 60000);
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Select Station")}), qPrintable(p.why));
    // The viewer's data type, chosen in the viewer, is kept with the
    // collection.
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Time Series")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->cbAnalyte->count() > 1);
    QString type;
    QVERIFY2(ChooseType(viewer, seriesType, &type), qPrintable(seriesType));
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    const auto describe = [] {
        XObjectList* t = XTreeState::Current().tree;
        auto* f = qobject_cast<XWeatherStationFolder*>(t->Folder(XObjectList::WeatherStationFolderRow));
        QStringList kinds;
        for (XWeatherStationItem* c : f ? f->Collections() : QList<XWeatherStationItem*>()) {
            QStringList selected;
            for (auto it = c->StationData()->stations.cbegin(); it != c->StationData()->stations.cend(); ++it)
                if (it->IsSelected)
                    selected << it.key();
            kinds << QStringLiteral("%1: %2 selected %3, charting %4")
                         .arg(c->text(0), QStringList(c->StationData()->stations.keys()).join(','), selected.join(','),
                              c->StationData()->chartOption.propertyCode);
        }
        return kinds;
    };
    const QStringList saved = describe();
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    QCOMPARE(describe(), saved);
    tree = XTreeState::Current().tree;
    folder = qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow));
    QTRY_VERIFY_WITH_TIMEOUT(p.DrawnShare(folder->Collections().value(0)) > 0, 60000);
    p.Shot(QStringLiteral("weather-stations-reopened"));
    // The viewer opens again from the station's menu on the kept data type
    // and charts it.
    item = folder->Collections().value(0);
    QVERIFY(item);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    QPoint pixel;
    QTRY_VERIFY_WITH_TIMEOUT(StationPixel(item, station, &pixel) && p.DrawnAt(p.Canvas()->GrabImage(), pixel), 60000);
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Time Series")}), qPrintable(p.why));
    viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->cbAnalyte->currentText(), type);
    {
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    open = viewer;
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
}

// The viewer, a user who may see fewer wells and stations: the weather
// stations of the same search are all there, as public stations are, and the
// climate viewer of the viewer's collection charts only its stations.
void TestJourney::viewerSeesTheWeatherStations()
{
    QVERIFY(!m_listed.isEmpty());
    if (p.Running()) {
        QVERIFY(p.program->Window()->close());
        p.End();
    }
    QString failure;
    QVERIFY2(p.Start(kViewerUser, kViewerPassword, QString(), &failure), qPrintable(failure));
    XObjectList* tree = XTreeState::Current().tree;
    auto* folder = qobject_cast<XWeatherStationFolder*>(tree->Folder(XObjectList::WeatherStationFolderRow));
    QVERIFY(folder);
    QCOMPARE(p.AddWeatherStations(QStringLiteral("12*")), m_listed.size());
    XWeatherStationItem* item = folder->Collections().value(0);
    QVERIFY(item);
    QCOMPARE(QStringList(item->StationData()->stations.keys()), m_listed);
    // The layer draws them: a station is drawn with room around it.
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Zoom to All Stations")}), qPrintable(p.why));
    p.Shot(QStringLiteral("viewer-weather-stations-zoomed"));
    // A station with values, which the viewer charts.
    QString station, seriesType;
    const auto withValues = [&](const QString& id) { return !(seriesType = SeriesTypes(id).value(0)).isEmpty(); };
    QTRY_VERIFY_WITH_TIMEOUT(!(station = StationStandingAlone(item, 16, withValues)).isEmpty(), 60000);
    // The tree lists the networks of the collection's stations.
    QVERIFY(item->childCount() > 0);
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Select Station")}), qPrintable(p.why));
    QVERIFY2(StationMenu(item, station, {QStringLiteral("Time Series")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XCDTimeSeriesViewerDialog*>(item->Viewer());
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->CurrentStationId(), station);
    QVERIFY(viewer->ControlTable()->rowCount() > 0);
    QString type;
    QVERIFY2(ChooseType(viewer, seriesType, &type), qPrintable(seriesType));
    QVERIFY(viewer->FindStationCurve(station));
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    for (const QString& id : m_listed)
        QVERIFY2(id == station || !viewer->FindStationCurve(id) || item->StationData()->stations.value(id).IsSelected,
                 qPrintable(id));
    viewer->grab().save(p.OutputFolder() + QStringLiteral("/viewer-climate-viewer.png"));
    QPointer<QWidget> open(viewer);
    viewer->buttonOk->click();
    QTRY_VERIFY(!open);
    p.Shot(QStringLiteral("viewer-weather-stations"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeyclimate.moc"
