// The groundwater user's time-series viewers: the wells of two counties
// imported and a band of them selected on the map, then the level, production,
// efficiency and quality viewers of the collection with what they draw.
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
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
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
#include "qmxcolorcell.h"
#include "qmxtest.h"
#include "service/xutility_service.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"
#include "ui_LoginDialog.h"

#include <qwt_scale_div.h>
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
#include <QFile>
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
#include "charts/xcolorcelldelegate.h"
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
#include "layers/groundwater/xwellviewerparts.h"
#include "layers/groundwater/xwellefficiencyreportdialog.h"
#include "layers/groundwater/gwqmodel.h"
#include "layers/groundwater/xwqplot.h"
#include "layers/groundwater/xwqviewerdialog.h"
#include "service/dbwellefficiencydata.h"

using namespace journey;

namespace {
// Where a point of the plot lies in an image grabbed of the whole chart.
QPoint ChartPixel(QwtPlot* chart, const QPointF& point)
{
    return chart->canvas()->mapTo(chart, QPoint(int(chart->transform(QwtPlot::xBottom, point.x())),
                                                 int(chart->transform(QwtPlot::yLeft, point.y()))));
}

// Whether the image shows the colour within three pixels of at.
bool ColourNear(const QImage& shot, const QPoint& at, const QColor& colour)
{
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            if (QColor(shot.pixel(at + QPoint(dx, dy))) == colour)
                return true;
    return false;
}

// The viewer's Export opens its report dialog (closed unanswered), then its
// OK closes the viewer: whether both happened.
template <typename Report, typename Viewer>
bool ExportThenOk(Viewer* viewer, XStationItem* item, XStationWindows::Viewer kind)
{
    bool reported = false;
    qmxtest::WhenShown<Report>([&](Report* dialog) {
        reported = true;
        dialog->reject();
    });
    viewer->exportAction->trigger();
    qmxtest::DisarmWhenShown();
    viewer->buttonOk->click();
    return reported && QTest::qWaitFor([&] { return !item->ViewerWindow(kind); });
}

// Whether every date the time axis of the chart labels is a day the calendar
// names (the first of a year or a month, or the sixteenth); the labels in
// *why otherwise.
bool TicksOnCalendarDays(QwtPlot* chart, QString* why)
{
    QStringList labels;
    bool calendar = true;
    for (double t : chart->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick)) {
        const QDate day = XScaleDraw::LabelDate(XUtility::ReferenceDateTime(), t);
        labels << day.toString(QStringLiteral("MM/dd/yyyy"));
        calendar = calendar && (day.day() == 1 || day.day() == 16);
    }
    *why = labels.join(QStringLiteral(", "));
    return calendar && labels.size() >= 2;
}

// Whether the picture holds a block of 24 x 8 pixels of the colour: a key
// entry, which no drawn line or symbol of the chart makes.
bool HoldsKeyBlock(const QImage& picture, const QColor& colour)
{
    const QRgb wanted = colour.rgb();
    for (int y = 0; y + 8 <= picture.height(); y += 4) {
        for (int x = 0; x + 24 <= picture.width(); x += 4) {
            if (picture.pixel(x, y) != wanted)
                continue;
            bool block = true;
            for (int dy = 0; dy < 8 && block; ++dy)
                for (int dx = 0; dx < 24 && block; ++dx)
                    block = picture.pixel(x + dx, y + dy) == wanted;
            if (block)
                return true;
        }
    }
    return false;
}

// The settings group a viewer keeps its geometry in.
QString GeometryGroup(const char* name)
{
    return QCoreApplication::applicationVersion() + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/');
}
} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void levelViewerFollowsTheCollection();
    void productionViewerShowsSteppedRates();
    void efficiencyViewerShowsEveryTest();
    void qualityViewerShowsTheAnalyte();

private:
    Program p{QStringLiteral("journeywellviewers")};
    QString m_document;
};

void TestJourney::initTestCase()
{
    QString why;
    QVERIFY2(p.StartWithSelectedWell(&why), qPrintable(why));
    m_document = p.HomeFile(QStringLiteral("journeywellviewers.quill"));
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

// Groundwater viewers: the water-level viewer of the collection.
void TestJourney::levelViewerFollowsTheCollection()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    const QStringList selected = data->SelectedWellIds();
    QVERIFY(selected.size() >= 3);
    // The right click on the well picks it: the viewer opens on it.
    XTreeState::Current().ClearPickedFeature();
    QVERIFY2(p.BandWellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    auto* viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Groundwater Level Time Series [%1]").arg(data->name));
    QCOMPARE(viewer->CurrentWellID(), p.bandWell);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    int listed = 0;
    for (const WellData& well : data->wellDataMap)
        listed += well.IsSelected && well.IsShown ? 1 : 0;
    XTableWidget* table = viewer->ControlTable();
    QCOMPARE(table->rowCount(), listed);
    QVERIFY(!viewer->curves.isEmpty());
    {
        // The time axis labels calendar days.
        QString why;
        QVERIFY2(TicksOnCalendarDays(viewer->Chart(), &why), qPrintable(why));
        // More Actions -> Save Chart: the picture tells the curves apart in a
        // key of their colours.
        QVERIFY(viewer->pbAction->menu() && viewer->pbAction->menu()->actions().contains(viewer->saveAction));
        const QString saved = p.OutputFolder() + QStringLiteral("/level-chart-saved.png");
        QFile::remove(saved);
        qmxtest::AnswerFileDialog(saved);
        viewer->saveAction->trigger();
        const QImage picture(saved);
        QVERIFY2(!picture.isNull(), qPrintable(saved));
        QStringList keyed, drawn;
        for (XPlotCurve* curve : viewer->curves) {
            if (!curve->isVisible() || curve->dataSize() == 0)
                continue;
            drawn << curve->titleText;
            if (HoldsKeyBlock(picture, curve->pen().color()))
                keyed << curve->titleText;
        }
        QVERIFY2(drawn.size() >= 2, qPrintable(drawn.join(',')));
        QVERIFY2(keyed.size() >= qMin(drawn.size(), 10),
                 qPrintable(QStringLiteral("keyed %1 of %2").arg(keyed.join(','), drawn.join(','))));
    }
    // A second request shows the same viewer.
    QVERIFY2(p.BandWellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    QCOMPARE(item->ViewerWindow(XStationWindows::WaterLevelViewer), viewer);

    // A click on another selected well on the map reaches the viewer: its
    // records, its row, its header.
    // One with levels in the chart's window.
    QString first;
    QPoint firstPixel;
    QStringList tried{p.bandWell};
    const auto hasCurve = [viewer](const QString& id) {
        return std::any_of(viewer->curves.begin(), viewer->curves.end(),
                           [&id](XPlotCurve* c) { return c->titleText == id && c->dataSize() > 0; });
    };
    while (p.WellStandingAlone(true, &first, &firstPixel, tried) && !hasCurve(first)) {
        tried << first;
        first.clear();
    }
    QVERIFY2(!first.isEmpty(), "a second selected well with levels, standing alone");
    QVERIFY2(p.PickSiteAt(first, firstPixel), qPrintable(p.why));
    QTRY_COMPARE(viewer->CurrentWellID(), first);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(table->currentRow()), first);
    QVERIFY2(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(first)),
             qPrintable(viewer->DataHeaderLabel()->text()));
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(selected.at(2).toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), first);

    // A burst of row changes passes one pick to the collection.
    // It ends on a well with a curve of its own, drawn alone on the map (it
    // leaves the display through its map menu below).
    int target = -1;
    for (int row = 0; row < table->rowCount() && target < 0; ++row) {
        const QString id = viewer->ControlTableWellId(row);
        QPoint pixel;
        if (id == first || id == p.bandWell || !p.WellAlone(id, &pixel))
            continue;
        for (XPlotCurve* c : viewer->curves)
            if (c->titleText == id)
                target = row;
    }
    QVERIFY(target >= 0);
    QSignalSpy picks(item, &XStationItem::WellPickedSignal);
    const QString last = viewer->ControlTableWellId(target);
    for (int row : {(target + 1) % table->rowCount(), (target + 2) % table->rowCount(), target})
        QVERIFY2(p.PickInTable(table, 4, viewer->ControlTableWellId(row)), qPrintable(p.why));
    QTRY_COMPARE(picks.count(), 1);
    // No second pick follows the burst.
    QVERIFY(!picks.wait(500));
    QCOMPARE(picks.first().at(0).toInt(), last.toInt());
    QCOMPARE(viewer->CurrentWellID(), last);

    // The "Well ID" header sorts descending, then ascending; the current
    // well's row stays current and every colour cell shows its own well's
    // colour; the colour chosen in the current row recolours that well.
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        viewer->ControlTableHeaderClicked(4);
        for (int row = 1; row < table->rowCount(); ++row) {
            const int above = viewer->ControlTableWellId(row - 1).toInt();
            const int here = viewer->ControlTableWellId(row).toInt();
            QVERIFY(order == Qt::DescendingOrder ? above > here : above < here);
        }
        QCOMPARE(viewer->ControlTableWellId(table->currentRow()), last);
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(XColorCellDelegate::CellColor(table, row, 1),
                     data->wellDataMap.value(viewer->ControlTableWellId(row)).WaterLevelStyle.lineColor);
    }
    const int lastRow = table->currentRow();
    QtColorPicker* picker = qmxtest::OpenColourCell(table, lastRow, 1);
    QVERIFY(picker);
    QVERIFY(viewer->grab().save(p.OutputFolder() + QStringLiteral("/level-viewer-colour-cell.png")));
    QVERIFY(picker->Popup()->grab().save(p.OutputFolder() + QStringLiteral("/level-viewer-colour-grid.png")));
    QTest::mouseClick(picker->Popup()->FindItem(Qt::darkGreen), Qt::LeftButton);
    QTRY_COMPARE(XColorCellDelegate::CellColor(table, lastRow, 1), QColor(Qt::darkGreen));
    QTRY_COMPARE(data->wellDataMap.value(last).WaterLevelStyle.lineColor, QColor(Qt::darkGreen));

    // The chart shows the current well's curve at its levels.
    XWLPlot* chart = viewer->Chart();
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    chart->replot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(chart, &why), qPrintable(why));
    }
    XPlotCurve* curve = nullptr;
    for (XPlotCurve* c : viewer->curves)
        curve = c->titleText == last ? c : curve;
    QVERIFY(curve);
    QCOMPARE(chart->zoomer->selectedCurve, curve);
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/level-viewer.png")));
    const QPointF sample = curve->sample(int(curve->dataSize() / 2));
    const QPoint at = ChartPixel(chart, sample);
    QVERIFY2(ColourNear(shot, at, QColor(Qt::darkGreen)),
             qPrintable(QStringLiteral("nothing drawn at %1,%2").arg(at.x()).arg(at.y())));

    // The current well leaves the display through its map menu: its row,
    // its curve and its downloaded levels go while its records fill the data
    // table; a later Dubious flag still writes that record.
    GWLevelModel* model = viewer->DataModel();
    QVERIFY(data->levelCache.contains(last));
    QVERIFY2(p.RemoveWellFromDisplay(last), qPrintable(p.why));
    QVERIFY(!viewer->IsWellListed(last));
    QVERIFY(std::none_of(viewer->curves.begin(), viewer->curves.end(),
                         [&last](XPlotCurve* c) { return c->titleText == last; }));
    QVERIFY(!data->levelCache.contains(last));
    QCOMPARE(viewer->CurrentWellID(), last);
    int row = 0;
    while (row < model->rowCount() && model->index(row, 7).data(Qt::EditRole).toInt() != 0)
        ++row;
    QVERIFY(row < model->rowCount());
    const QString recordId = model->index(row, 10).data(Qt::DisplayRole).toString();
    QVERIFY(model->setData(model->index(row, 7), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(p.Rows(QStringLiteral("select WellID, IsDubious from GroundwaterElevation where GroundwaterElevationID = %1")
                      .arg(recordId)),
             QStringList{last + QStringLiteral("\t1")});
    QVERIFY(model->setData(model->index(row, 7), Qt::Unchecked, Qt::CheckStateRole));

    // Export opens the level report; closing saves the geometry.
    QVERIFY(ExportThenOk<XGroundwaterLevelReportDialog>(viewer, item, XStationWindows::WaterLevelViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = GeometryGroup("XWLViewerDialogGeometry");
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("width")));

    // Opened again from the well's menu while another well is picked: the
    // right click picks the well the menu is of.
    QVERIFY2(p.PickSiteAt(first, firstPixel), qPrintable(p.why));
    QVERIFY2(p.BandWellMenu({QStringLiteral("Time Series"), QStringLiteral("Groundwater Level")}), qPrintable(p.why));
    viewer = qobject_cast<XWLViewerDialog*>(item->ViewerWindow(XStationWindows::WaterLevelViewer));
    QVERIFY(viewer);
    QCOMPARE(viewer->CurrentWellID(), p.bandWell);
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->ControlTableWellId(viewer->ControlTable()->currentRow()), p.bandWell);
    p.Shot(QStringLiteral("level-viewer"));
    viewer->close();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::WaterLevelViewer));
}

// Production viewer: opened through the collection's slot with levels on the
// right axis; stepped rates at a known period; a current-only well in black;
// a flag edit; a row click after the map's pick; removal from the display
// through the well's map menu; the settings without header states.
void TestJourney::productionViewerShowsSteppedRates()
{
    XStationItem* item = p.Collection();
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
    // Both drawn alone on the map: the one outside the selection is picked
    // there, the listed one leaves the display through its map menu.
    QStringList alone;
    QPoint outsidePixel;
    for (const QString& id : producing)
        if (alone.size() < 2 && p.WellAlone(id, &outsidePixel))
            alone << id;
    QVERIFY2(alone.size() == 2, qPrintable(producing.join(',')));
    const QString listed = alone.at(0), outside = alone.at(1);
    const bool listedWasSelected = data->wellDataMap.value(listed).IsSelected;
    const bool outsideWasSelected = data->wellDataMap.value(outside).IsSelected;
    data->SetFeatureSelected(listed, true);
    data->SetFeatureSelected(outside, false);
    WellData& well = data->wellDataMap[listed];
    well.DisplayValue4 = 1;
    well.FourthStyle.lineColor = QColor(Qt::darkMagenta);
    data->productionChartOptions.auxCurve = 1;
    XMapState::Get()->pickedFeatureID.clear();
    // No menu of the program offers this viewer; its slot is the only way in.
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
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/production-viewer.png")));
    int step = int(production->dataSize() / 4) * 2;
    const QPointF mid((production->sample(step).x() + production->sample(step + 1).x()) / 2,
                      production->sample(step).y());
    const QPoint at = ChartPixel(chart, mid);
    QVERIFY2(ColourNear(shot, at, QColor(Qt::darkMagenta)),
             qPrintable(QStringLiteral("no step drawn at %1,%2").arg(at.x()).arg(at.y())));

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

    // A click on the listed well's row fills the data table; a Dubious flag
    // there rebuilds its curve without that period.
    QVERIFY2(p.PickInTable(table, XWellViewerParts::IdColumn, listed, [&] { return viewer->CurrentWellID() == listed; }),
             qPrintable(p.why));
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
    QCOMPARE(p.Rows(QStringLiteral("select IsDubious from WellProduction where WellProductionID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before - 2);
    QVERIFY(model->setData(model->index(record, 5), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(viewer->FindCurve(listed, true)->dataSize(), before);
    // A pick with caller id 0 is not for the viewer.
    emit item->WellPickedSignal(outside.toInt(), 0);
    QCOMPARE(viewer->CurrentWellID(), listed);

    // A well outside the selection, clicked on the map, shows as black
    // current-well curves only.
    QVERIFY2(p.PickSiteAt(outside, outsidePixel), qPrintable(p.why));
    QTRY_COMPARE(viewer->CurrentWellID(), outside);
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

    // A click on the listed well's row, the current one before the map's
    // pick, brings it back.
    QVERIFY2(p.PickInTable(table, XWellViewerParts::IdColumn, listed, [&] { return viewer->CurrentWellID() == listed; }),
             qPrintable(p.why));
    QVERIFY(!viewer->focusCurve);
    QVERIFY(viewer->DataHeaderLabel()->text().startsWith(QStringLiteral("Well ID = [%1]  ").arg(listed)));

    // Removal from the display through the well's map menu takes the row,
    // both curves and the cached periods.
    QVERIFY(data->productionCache.contains(listed));
    QVERIFY2(p.RemoveWellFromDisplay(listed), qPrintable(p.why));
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed, false));
    QVERIFY(!data->productionCache.contains(listed));

    // With the well outside the selection picked again and drawn, Export
    // opens the production report; OK keeps geometry and splitter only.
    QVERIFY2(p.PickSiteAt(outside, outsidePixel), qPrintable(p.why));
    QTRY_COMPARE(viewer->CurrentWellID(), outside);
    QVERIFY(viewer->focusCurve);
    QVERIFY(ExportThenOk<XGWProductionReportDialog>(viewer, item, XStationWindows::ProductionViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = GeometryGroup("XGWProductionViewerDialogGeometry");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QVERIFY(settings.contains(group + QStringLiteral("spv0")));
    QVERIFY(!settings.contains(group + QStringLiteral("HeaderStateVersion")));
    data->productionChartOptions.auxCurve = 0;
    data->SetFeatureSelected(listed, listedWasSelected);
    data->SetFeatureSelected(outside, outsideWasSelected);
}

// Well-efficiency viewer: opened through the collection's slot; a curve over
// every test whatever the time window, the left axis 0 to 100; a well whose
// tests are all dubious drawn only with the dubious box; the current well's
// profile on the right axis; a current-only well in black replaced by its
// own style after a flag edit; removal from the display through the well's
// map menu; settings with headers.
void TestJourney::efficiencyViewerShowsEveryTest()
{
    XStationItem* item = p.Collection();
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
    // Both drawn alone on the map: the one outside the selection is picked
    // there, the listed one leaves the display through its map menu.
    QStringList alone;
    QPoint outsidePixel;
    for (const QString& id : tested)
        if (alone.size() < 2 && p.WellAlone(id, &outsidePixel))
            alone << id;
    QVERIFY2(alone.size() == 2 && !allDubious.isEmpty(), qPrintable(tested.join(',') + '/' + allDubious));
    const QString listed = alone.at(0), outside = alone.at(1);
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
    // No menu of the program offers this viewer; its slot is the only way in.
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
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    const QImage shot = chart->grab().toImage();
    QVERIFY(shot.save(p.OutputFolder() + QStringLiteral("/efficiency-viewer.png")));
    const QPointF mid = (curve->sample(0) + curve->sample(1)) / 2;
    const QPoint at = ChartPixel(chart, mid);
    QVERIFY2(ColourNear(shot, at, QColor(Qt::darkMagenta)),
             qPrintable(QStringLiteral("no line drawn at %1,%2").arg(at.x()).arg(at.y())));

    // The demo user holds right 14: the dubious box shows. A click on it
    // draws the all-dubious well; a second click takes it away.
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY(viewer->cbShowDubiousData->isVisible());
    QVERIFY(!viewer->cbShowDubiousData->isChecked());
    QTest::mouseClick(viewer->cbShowDubiousData, Qt::LeftButton);
    QVERIFY(viewer->cbShowDubiousData->isChecked());
    QVERIFY(options.showDubious);
    QVERIFY(viewer->FindCurve(allDubious));
    QCOMPARE(int(viewer->FindCurve(listed)->dataSize()), int(tests->records.size()));
    QTest::mouseClick(viewer->cbShowDubiousData, Qt::LeftButton);
    QVERIFY(!options.showDubious);
    QVERIFY(!viewer->FindCurve(allDubious));

    // A click on the well's row shows its tests, its profile bars on a
    // scaled right axis.
    QVERIFY2(p.PickInTable(viewer->ControlTable(), XWellViewerParts::IdColumn, listed,
                           [&] { return viewer->CurrentWellID() == listed; }),
             qPrintable(p.why));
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

    // A well outside the selection, clicked on the map: a black, unpickable
    // curve of width 2.
    QVERIFY2(p.PickSiteAt(outside, outsidePixel), qPrintable(p.why));
    QTRY_COMPARE(viewer->CurrentWellID(), outside);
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
    QCOMPARE(p.Rows(QStringLiteral("select IsDubious from WellEfficiency where WellEfficiencyID = %1").arg(recordId)),
             QStringList{QStringLiteral("1")});
    QVERIFY(!viewer->focusCurve);
    XPlotCurve* replaced = viewer->FindCurve(outside);
    QVERIFY(replaced);
    QCOMPARE(replaced->pen().color(), data->wellDataMap.value(outside).WellEfficiencyStyle.lineColor);
    QVERIFY(replaced->pickable);
    QVERIFY(model->setData(model->index(record, 14), Qt::Unchecked, Qt::CheckStateRole));

    // Removal from the display through the well's map menu takes the row,
    // the curve and the cached tests.
    QVERIFY(data->efficiencyCache.contains(listed));
    QVERIFY2(p.RemoveWellFromDisplay(listed), qPrintable(p.why));
    QVERIFY(!viewer->IsWellListed(listed));
    QVERIFY(!viewer->FindCurve(listed));
    QVERIFY(!data->efficiencyCache.contains(listed));

    // Export opens the efficiency report; OK keeps the header states too.
    QVERIFY(ExportThenOk<XWellEfficiencyReportDialog>(viewer, item, XStationWindows::EfficiencyViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = GeometryGroup("XWEViewerDialogGeometry");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    QVERIFY(settings.contains(group + QStringLiteral("DataTableHorizontalHeaderState")));
    XTreeState::Current().ClearPickedFeature();
    for (auto it = wasSelected.cbegin(); it != wasSelected.cend(); ++it)
        data->SetFeatureSelected(it.key(), it.value());
}

// Water-quality viewer: opened through the collection's slot; the method
// list "All" first; nitrate at a listed well drawn from exactly its
// results; a pick fills the data table, caller id 1 is ignored; the demo
// user (without right 17) sees no marks and a Ctrl click stores none; the
// settings with the header states.
void TestJourney::qualityViewerShowsTheAnalyte()
{
    XStationItem* item = p.Collection();
    QVERIFY(item);
    ZStationData* data = item->StationData();
    // Two shown wells of the collection with nitrate results (one each in
    // the demo counties).
    QStringList shown;
    for (const WellData& w : data->wellDataMap)
        if (w.IsShown)
            shown << QString::number(w.WellID);
    QVERIFY(!shown.isEmpty());
    const QStringList sampled = p.Rows(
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
    QVERIFY2(p.BandWellMenu({QStringLiteral("Time Series"), QStringLiteral("GW Quality/Subsurface Parameter")}), qPrintable(p.why));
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
    QCOMPARE(drawn, p.Rows(QStringLiteral("SELECT r.SampleResultID FROM Sample AS s JOIN SampleResult AS r ON "
                                        "r.SampleID = s.SampleID WHERE s.WellID = %1 AND r.AnalyteID = 25 AND "
                                        "r.IsDubious = 0 ORDER BY r.SampleResultID")
                            .arg(listed)));
    // Marks are for right 17 only; a Ctrl click of the demo user stores none.
    QVERIFY(curve->valueMarkers.isEmpty());
    viewer->resize(1200, 800);
    QCoreApplication::processEvents();
    viewer->RescaleAndReplot();
    {
        // What the user sees: a curve with points inside the chart's axes.
        QString why;
        QVERIFY2(CurvesInsideAxes(viewer->Chart(), &why), qPrintable(why));
    }
    // A click on the well's row fills the data table and selects its curve.
    QVERIFY2(p.PickInTable(viewer->ControlTable(), XWellViewerParts::IdColumn, listed,
                           [&] { return viewer->CurrentWellID() == listed; }),
             qPrintable(p.why));
    QVERIFY(viewer->DataModel()->rowCount() > 0);
    QCOMPARE(viewer->Chart()->zoomer->selectedCurve, curve);
    const QString firstId = drawn.first();
    const QStringList before = p.Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId));
    const QPointF first = curve->sample(0);
    QTest::mouseClick(viewer->Chart()->canvas(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(qRound(viewer->Chart()->transform(QwtPlot::xBottom, first.x())),
                             qRound(viewer->Chart()->transform(QwtPlot::yLeft, first.y()))));
    QVERIFY(curve->valueMarkers.isEmpty());
    QCOMPARE(p.Rows(QStringLiteral("SELECT NeedAttention FROM SampleResult WHERE SampleResultID = %1").arg(firstId)), before);
    p.Shot(QStringLiteral("quality-viewer"));
    // Picks with caller id 1 are not for this viewer.
    emit item->WellPickedSignal(other.toInt(), XWQViewerDialog::IgnoredCallerId);
    QCOMPARE(viewer->CurrentWellID(), listed);

    viewer->buttonOk->click();
    QTRY_VERIFY(!item->ViewerWindow(XStationWindows::QualityViewer));
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QString group = GeometryGroup("XWQViewerDialogGeometry");
    QVERIFY(settings.contains(group + QStringLiteral("width")));
    QCOMPARE(settings.value(group + QStringLiteral("HeaderStateVersion")).toInt(), 4);
    data->SetFeatureSelected(listed, wasSelected);
}


QMX_TEST_MAIN(TestJourney)
#include "tst_journeywellviewers.moc"
