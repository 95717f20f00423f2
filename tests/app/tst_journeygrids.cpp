// The gridded maps' journey: maps of every grid kind added through the
// gridded-map folder's "Add..." and the Raster Map and Landsat dialogs, drawn
// over the project in the default period, stepped through with the
// Animation toolbar's "Time Step:" list and its step button, a cell picked
// with a click on the map and its figures read in the property pane against
// the service's own rasters, exported, saved and reopened.
#include "journey.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "app/userdata.h"
#include "charts/xprogressbar.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "layers/grids/landsatdialog.h"
#include "layers/grids/rastermapdialog.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xcmipitem.h"
#include "layers/grids/xlsfolder.h"
#include "layers/grids/xndviitem.h"
#include "layers/grids/xndvipropertytable.h"
#include "layers/grids/xnexradstageivitem.h"
#include "layers/grids/xrgitem.h"
#include "layers/grids/xrgpropertytable.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/xrmsettingtable.h"
#include "layers/grids/zndvi.h"
#include "layers/grids/znexradstageiv.h"
#include "layers/grids/zrg.h"
#include "layers/grids/zrm.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/zstationdata.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxtest.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpropertydockwindow.h"
#include "tree/xsettingdockwindow.h"
#include "tree/xtreestate.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVTKOpenGLNativeWidget.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gdal_priv.h>

#include <cmath>
#include <limits>

using namespace journey;

namespace {

// The values of one raster cell in a run of bands of a served GeoTIFF
// (bands counted from 0), the no-data ones left out.
QList<double> StoredValues(const QString& path, int column, int line, int firstBand, int bands, double noData,
                           QString* why)
{
    QList<double> values;
    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen(path.toUtf8().constData(), GA_ReadOnly));
    if (!ds) {
        *why = QStringLiteral("cannot open %1").arg(path);
        return values;
    }
    if (firstBand + bands > ds->GetRasterCount() || column >= ds->GetRasterXSize() || line >= ds->GetRasterYSize()) {
        *why = QStringLiteral("%1 has %2 bands of %3 x %4").arg(path).arg(ds->GetRasterCount())
                   .arg(ds->GetRasterXSize()).arg(ds->GetRasterYSize());
        GDALClose(ds);
        return values;
    }
    for (int b = firstBand; b < firstBand + bands; ++b) {
        double v = 0;
        if (ds->GetRasterBand(b + 1)->RasterIO(GF_Read, column, line, 1, 1, &v, 1, 1, GDT_Float64, 0, 0) != CE_None) {
            *why = QStringLiteral("cannot read band %1 of %2").arg(b + 1).arg(path);
            values.clear();
            break;
        }
        if (v != noData)
            values << v;
    }
    GDALClose(ds);
    return values;
}

double Mean(const QList<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : sum / values.size();
}

// The number a pane shows in front of its unit ("1.25 [inch]").
double PaneNumber(const QString& text)
{
    bool ok = false;
    const double v = text.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

// Whether a pane's number is the value to its shown three decimals.
bool ShowsValue(const QString& text, double value, QString* why)
{
    const double shown = PaneNumber(text);
    if (std::isfinite(shown) && std::fabs(shown - value) <= 0.0005 + 1e-9 * std::fabs(value))
        return true;
    *why = QStringLiteral("the pane shows \"%1\", the service's rasters give %2").arg(text).arg(value, 0, 'f', 6);
    return false;
}

} // namespace

class TestJourney : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void griddedMapOfTheDefaultPeriod();
    void currentStepMapShowsEveryCellOfTheStep();
    void climateModelMapPanesAndExport();
    void rectilinearGridFromTheService();
    void nexradPrecipitationFromTheService();
    void landsatIndexLayerFromTheService();
    void everyGridKindReopens();
    void longLoadCanBeStopped_data();
    void longLoadCanBeStopped();
    void serviceEndingDuringALoadMakesNoLayer();

private:
    XRMFolder* GridFolder() const;
    XLSFolder* LandsatFolder() const;
    // The Animation toolbar's "Time Step:" list set to the step, as the user
    // chooses it; the displayed period then starts where the slider stands.
    bool ChooseTimeStep(const QString& step);
    // The Animation toolbar's button of that text, clicked.
    bool ClickAnimation(const QString& text);
    // The map at the project's extent, through View -> "Zoom to Project".
    bool ZoomToProject();
    // The layer's tree check box on, every other grid and Landsat layer's and
    // the wells' off (null: all of them on), so that a click on the map
    // reaches the layer.
    void ShowOnly(XItem* layer);
    // Whether no well of the collection is drawn within 16 pixels.
    bool ClearOfWells(const QPoint& pixel) const;
    // The map point's pixel, inside the view and clear of wells.
    bool FreePixel(double x, double y, QPoint* pixel) const;
    // The user's length factor from the service's millimetres: its own
    // factor to inches for a US user, 1 for a metric one.
    double MillimetresToUser() const;
    // The served raster of a grid type.
    QString RasterOf(int gridType) const;
    // The first and last day of the displayed period the user sees in the
    // Animation toolbar's two date fields.
    QPair<QDate, QDate> ShownPeriod() const;
    // The layer clicked in the tree, then its setting pane's "Display Type"
    // list set to the entry of that text, as the user chooses it.
    bool ChooseDisplayType(XRMItem* item, const QString& text);
    // Whether a current-step map draws every cell that has a value in the
    // step: the shaded area the map sums is the area of all of them, and the
    // legend under the layer runs from the step's lowest to its highest
    // value; what differs in *why.
    static bool ShadesEveryStepCell(XRMItem* item, QString* why);
    // A layer of many pieces asked for through the folder's "Add..." and the
    // Raster Map dialog: hourly NEXRAD precipitation from September to
    // November 2022 (as much of it as the service holds, a window of the
    // service at a time), or with gridded set, ten years of the monthly
    // gridded precipitation map (a year at a time). During the load, once
    // the progress shows that piece `after` arrived, duringLoad runs with the
    // main window's progress widget (it runs once; *ran tells whether it
    // did).
    bool AddLongLoad(bool gridded, int after, const std::function<void(XProgressBar*)>& duringLoad, bool* ran);
    bool AddLongPrecipitationLoad(int after, const std::function<void(XProgressBar*)>& duringLoad, bool* ran)
    {
        return AddLongLoad(false, after, duringLoad, ran);
    }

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

XRMFolder* TestJourney::GridFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XRMFolder*>(tree->Folder(XObjectList::RMFolderRow)) : nullptr;
}

XLSFolder* TestJourney::LandsatFolder() const
{
    XObjectList* tree = XTreeState::Current().tree;
    return tree ? qobject_cast<XLSFolder*>(tree->Folder(XObjectList::LSFolderRow)) : nullptr;
}

bool TestJourney::ChooseTimeStep(const QString& step)
{
    for (QToolBar* bar : p.program->Window()->findChildren<QToolBar*>()) {
        if (bar->windowTitle() != QLatin1String("Animation"))
            continue;
        for (QComboBox* list : bar->findChildren<QComboBox*>()) {
            if (list->toolTip() != QLatin1String("This is the length of an animation time step"))
                continue;
            const int index = list->findText(step);
            if (index < 0)
                return false;
            list->setCurrentIndex(index);
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

bool TestJourney::ClickAnimation(const QString& text)
{
    for (QToolBar* bar : p.program->Window()->findChildren<QToolBar*>()) {
        if (bar->windowTitle() != QLatin1String("Animation"))
            continue;
        for (QAction* action : bar->actions()) {
            if (action->text() != text || !action->isEnabled())
                continue;
            if (auto* button = bar->widgetForAction(action))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                action->trigger();
            QCoreApplication::processEvents();
            return true;
        }
    }
    return false;
}

bool TestJourney::ZoomToProject()
{
    if (!p.MainMenu({QStringLiteral("View"), QStringLiteral("Zoom to Project")}))
        return false;
    QCoreApplication::processEvents();
    return true;
}

void TestJourney::ShowOnly(XItem* layer)
{
    QList<XItem*> layers;
    if (XRMFolder* grids = GridFolder())
        layers << grids->Children();
    if (XLSFolder* landsat = LandsatFolder())
        layers << landsat->Children();
    // The wells too, whose symbols lie above the grids.
    if (XStationItem* wells = p.Collection())
        layers << wells;
    for (XItem* other : layers) {
        const bool on = !layer || other == layer;
        if (other->IsChecked() != on)
            other->SetChecked(on, true);
    }
    QCoreApplication::processEvents();
}

bool TestJourney::ClearOfWells(const QPoint& pixel) const
{
    const XStationItem* wells = p.Collection();
    if (!wells || !wells->IsChecked())
        return true;
    for (const WellData& well : wells->StationData()->wellDataMap) {
        QPoint at;
        if (p.WellPixel(well, &at) && (at - pixel).manhattanLength() < 16)
            return false;
    }
    return true;
}

bool TestJourney::FreePixel(double x, double y, QPoint* pixel) const
{
    return p.MapPixel(x, y, 0.0, pixel, 12) && ClearOfWells(*pixel);
}

double TestJourney::MillimetresToUser() const
{
    if (p.Text(QStringLiteral("SELECT UnitSystemID FROM \"User\" WHERE UserName = '%1'").arg(kDemoUser)) == "2")
        return 1.0;
    return p.Text(QStringLiteral("SELECT ConversionFactor FROM UnitConversion WHERE FromUnitID = 105 AND "
                                 "ToUnitID = 93"))
        .toDouble();
}

QString TestJourney::RasterOf(int gridType) const
{
    return p.server.FilesFolder() + QStringLiteral("/grids/gridtype_%1.tif").arg(gridType);
}

QPair<QDate, QDate> TestJourney::ShownPeriod() const
{
    QPair<QDate, QDate> shown;
    for (QToolBar* bar : p.program->Window()->findChildren<QToolBar*>()) {
        if (bar->windowTitle() != QLatin1String("Animation"))
            continue;
        for (QDateEdit* edit : bar->findChildren<QDateEdit*>()) {
            if (edit->toolTip() == QLatin1String("Start date of the current time step"))
                shown.first = edit->date();
            else if (edit->toolTip() == QLatin1String("End date of the current time step"))
                shown.second = edit->date();
        }
    }
    return shown;
}

bool TestJourney::ChooseDisplayType(XRMItem* item, const QString& text)
{
    XObjectList* tree = XTreeState::Current().tree;
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    auto* pane = qobject_cast<XRMSettingTable*>(XTreeState::Current().settingDock->ShownWidget());
    if (!pane || pane != item->SettingPane())
        return false;
    auto* list = qobject_cast<XComboBox*>(pane->cellWidget(XRMSettingTable::DisplayTypeRow, 1));
    const int index = list ? list->findText(text) : -1;
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    QCoreApplication::processEvents();
    return true;
}

bool TestJourney::ShadesEveryStepCell(XRMItem* item, QString* why)
{
    ZRM* grid = item->GridData();
    const QList<double>& values = grid->displayType == 3 ? grid->periodSums : grid->periodMeans;
    double area = 0, lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();
    int cells = 0;
    for (int k = 0; k < values.size() && k < grid->cellAreas.size(); ++k) {
        if (std::fabs(values.at(k) - grid->grid.nodata) <= 0.001 * std::fabs(grid->grid.nodata))
            continue;
        ++cells;
        area += grid->cellAreas.at(k);
        lowest = qMin(lowest, values.at(k));
        highest = qMax(highest, values.at(k));
    }
    if (cells == 0) {
        *why = QStringLiteral("the step holds no value");
        return false;
    }
    if (std::fabs(grid->shadedArea - area) > 1e-9 * area) {
        *why = QStringLiteral("%1 m2 of the step's %2 cells (%3 m2) are shaded").arg(grid->shadedArea).arg(cells).arg(area);
        return false;
    }
    // The legend's entries read " <lower> to <upper>" in the user's units.
    QString unit;
    grid->ToUserUnits(lowest, grid->displayUnitId, unit);
    grid->ToUserUnits(highest, grid->displayUnitId, unit);
    if (item->childCount() == 0) {
        *why = QStringLiteral("the layer has no legend");
        return false;
    }
    const double first = item->child(0)->text(0).section(QStringLiteral(" to "), 0, 0).toDouble();
    const double last = item->child(item->childCount() - 1)->text(0).section(QStringLiteral(" to "), 1, 1).toDouble();
    // Six significant digits, as the legend writes them.
    const auto near = [](double shown, double value) { return std::fabs(shown - value) <= 5e-6 * std::fabs(value); };
    if (!near(first, lowest) || !near(last, highest)) {
        *why = QStringLiteral("the legend runs from %1 to %2, the step's values from %3 to %4")
                   .arg(first).arg(last).arg(lowest).arg(highest);
        return false;
    }
    return true;
}

bool TestJourney::AddLongLoad(bool gridded, int after, const std::function<void(XProgressBar*)>& duringLoad,
                              bool* ran)
{
    XRMFolder* folder = GridFolder();
    auto* bar = p.program->Window()->findChild<XProgressBar*>();
    if (!folder || !bar)
        return false;
    qmxtest::WhenShown<RasterMapDialog>([gridded](RasterMapDialog* dialog) {
        if (gridded) {
            dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(603));
            dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(601));
            dialog->deStartDate->setDate(QDate(2013, 1, 1));
            dialog->deEndDate->setDate(QDate(2022, 11, 30));
        } else {
            dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(604));
            dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(641));
            dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(4));
            dialog->deStartDate->setDate(QDate(2022, 9, 1));
            dialog->deEndDate->setDate(QDate(2022, 11, 30));
        }
        dialog->pbOK->click();
    });
    *ran = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (*ran || !bar->isVisible() || bar->SecondaryBar()->value() < after)
            return;
        *ran = true;
        duringLoad(bar);
    });
    watch.start();
    return p.TreeMenu(folder, {QStringLiteral("Add...")});
}

// Gridded maps: the Raster Map dialog opens on the grid's last year of
// data, which holds the demo's default period (fall 2022); the map draws
// over the project; the "Time Step:" list's "Month" makes September 2022 the
// current step, and a click on a cell shows its September value in the
// property pane, the value of the service's raster in the user's units.
void TestJourney::griddedMapOfTheDefaultPeriod()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    QVERIFY2(ZoomToProject(), qPrintable(p.why));
    const QImage before = p.Canvas()->GrabImage();
    // The unsaved document is saved first, under a file of its own.
    const QString path = QFileInfo(m_document).absolutePath() + QStringLiteral("/gridded.quill");
    qmxtest::AnswerFileDialog(path);
    QString chosenType;
    QDate shownStart, shownEnd;
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(603));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(601));
        chosenType = dialog->cbGridType->currentText();
        shownStart = dialog->deStartDate->date();
        shownEnd = dialog->deEndDate->date();
        dialog->grab().save(p.OutputFolder() + QStringLiteral("/raster-map-dialog.png"));
        dialog->pbOK->click();
    });
    QVERIFY(p.state->documentPath.isEmpty());
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    QCOMPARE(p.state->documentPath, path);
    // The year the dialog offers first holds the default period.
    const ZTimePeriod* period = p.state->m_DBTimePeriod.GetTimePeriod(p.state->currentTimePeriodID);
    QVERIFY(period);
    QVERIFY2(shownStart <= period->Start.date() && period->End.date() <= shownEnd,
             qPrintable(QStringLiteral("%1 to %2").arg(shownStart.toString(Qt::ISODate), shownEnd.toString(Qt::ISODate))));
    XRMItem* item = folder->LastAdded();
    QVERIFY(item);
    QCOMPARE(item->text(0), chosenType + QStringLiteral(" #1"));
    QCOMPARE(item->checkState(0), Qt::Checked);
    // The map's cells cover much of the project's extent.
    const double share = Program::ChangedShare(before, p.Canvas()->GrabImage());
    QVERIFY2(share > 0.1, qPrintable(QStringLiteral("%1 of the map changed").arg(share)));

    // Month by month from the start of the default period.
    QVERIFY(ChooseTimeStep(QStringLiteral("Month")));
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 9, 1), QDate(2022, 9, 30)));
    ZRM* grid = item->GridData();
    QCOMPARE(grid->periodStepCount, 1);

    // A cell with values near the middle of the view, clear of the wells.
    const QStringList type = p.Text(QStringLiteral("SELECT xllcorner || ' ' || yllcorner || ' ' || cellsize || ' ' || "
                                                   "nrows || ' ' || UnitMultiplier FROM GridType WHERE GridTypeID = 601"))
                                 .split(QLatin1Char(' '));
    QCOMPARE(type.size(), 5);
    const double typeXll = type[0].toDouble(), typeYll = type[1].toDouble(), cellSize = type[2].toDouble();
    const int typeRows = type[3].toInt();
    const double multiplier = type[4].toDouble();
    const int col0 = qRound((grid->grid.xllcorner - typeXll) / cellSize);
    const int row0 = qRound((grid->grid.yllcorner - typeYll) / cellSize);
    const int* size = p.Canvas()->GetRenderWindow()->GetSize();
    const QPoint middle(size[0] / 2, size[1] / 2);
    int cell = -1;
    QPoint pixel;
    for (int k = 0; k < grid->grid.cellCounts.size(); ++k) {
        if (grid->grid.cellCounts.at(k) < 2 || grid->periodMeans.value(k) == grid->grid.nodata)
            continue;
        double x = 0, y = 0;
        const double lon = grid->grid.xllcorner + (k % grid->grid.ncols + 0.5) * grid->grid.cellsize;
        const double lat = grid->grid.yllcorner + (k / grid->grid.ncols + 0.5) * grid->grid.cellsize;
        QPoint at;
        if (XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) != 0
            || !FreePixel(x, y, &at))
            continue;
        if (cell < 0 || (at - middle).manhattanLength() < (pixel - middle).manhattanLength()) {
            cell = k;
            pixel = at;
        }
    }
    QVERIFY2(cell >= 0, "a cell of the map clear of the wells");
    ShowOnly(item);
    QVERIFY2(p.PickSiteAt(QString::number(cell), pixel), qPrintable(p.why));
    auto* pane = qobject_cast<XRMPropertyTable*>(XTreeState::Current().propertyDock->ShownWidget());
    QVERIFY(pane);
    QCOMPARE(pane, item->PropertyPane());
    QCOMPARE(pane->ValueText(XRMPropertyTable::StepRangeEntry), QStringLiteral("09/01/2022 - 09/30/2022"));
    QCOMPARE(pane->ValueText(XRMPropertyTable::StepCountEntry), QStringLiteral("1"));
    QCOMPARE(pane->ValueText(XRMPropertyTable::SpanCountEntry), QString::number(grid->CountTimeSteps()));
    // September 2022 is the raster's band of that month, counted from January 2013.
    QString why;
    const int column = col0 + cell % grid->grid.ncols;
    const int line = typeRows - 1 - (row0 + cell / grid->grid.ncols);
    const QList<double> september =
        StoredValues(RasterOf(601), column, line, (2022 - 2013) * 12 + 8, 1, grid->grid.nodata, &why);
    QVERIFY2(september.size() == 1, qPrintable(why.isEmpty() ? QStringLiteral("no value in September") : why));
    const double factor = MillimetresToUser();
    QVERIFY(factor > 0);
    QVERIFY2(ShowsValue(pane->ValueText(XRMPropertyTable::StepAverageEntry), september.first() / multiplier * factor,
                        &why),
             qPrintable(why));
    p.Shot(QStringLiteral("gridded-map"));
}

// A gridded map switched to "Average (current time step)" in its setting
// pane shades every cell with a value in September 2022 and its legend runs
// over that month's values; the next month's step does the same for its own.
void TestJourney::currentStepMapShowsEveryCellOfTheStep()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder && folder->childCount() > 0);
    auto* item = qobject_cast<XRMItem*>(folder->Children().first());
    QVERIFY(item);
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 9, 1), QDate(2022, 9, 30)));
    QVERIFY(ChooseDisplayType(item, QStringLiteral("Average (current time step)")));
    QCOMPARE(item->GridData()->displayType, 2);
    QString why;
    QVERIFY2(ShadesEveryStepCell(item, &why), qPrintable(why));
    QVERIFY(ClickAnimation(QStringLiteral("Step forward")));
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 10, 1), QDate(2022, 10, 31)));
    QVERIFY2(ShadesEveryStepCell(item, &why), qPrintable(why));
    p.Shot(QStringLiteral("current-step-map"));
    // Back to September, where the next maps start.
    QVERIFY(ClickAnimation(QStringLiteral("Step backward")));
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 9, 1), QDate(2022, 9, 30)));
}

// Gridded-map panes and export: a daily climate-model map of September and
// October 2022, its panes, class legend, a picked cell's September average
// and the text export.
void TestJourney::climateModelMapPanesAndExport()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    // A document without a file is saved first.
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/climate-model.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(605));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(611));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(16));
        dialog->deStartDate->setDate(QDate(2022, 9, 1));
        dialog->deEndDate->setDate(QDate(2022, 10, 31));
        dialog->pbOK->click();
    });
    const QImage before = p.Canvas()->GrabImage();
    QVERIFY2(p.TreeMenu(folder, {QStringLiteral("Add...")}), qPrintable(p.why));
    auto* item = qobject_cast<XCMIPItem*>(folder->LastAdded());
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    ZRM* grid = item->GridData();
    QCOMPARE(grid->classTag, QStringLiteral("ZCMIP"));
    QCOMPARE(grid->CountTimeSteps(), 61);
    // One legend entry per class, and the panes in the docks.
    QCOMPARE(item->childCount(), grid->CurrentClasses().Classes.size() - 1);
    QCOMPARE(XTreeState::Current().settingDock->ShownWidget(), item->SettingPane());
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), item->PropertyPane());

    // The current step is still September: its thirty days.
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 9, 1), QDate(2022, 9, 30)));
    QCOMPARE(grid->periodStepCount, 30);
    ShowOnly(item);
    const QStringList type = p.Text(QStringLiteral("SELECT xllcorner || ' ' || yllcorner || ' ' || cellsize || ' ' || "
                                                   "nrows || ' ' || UnitMultiplier FROM GridType WHERE GridTypeID = 611"))
                                 .split(QLatin1Char(' '));
    QCOMPARE(type.size(), 5);
    const double cellSize = type[2].toDouble();
    const int col0 = qRound((grid->grid.xllcorner - type[0].toDouble()) / cellSize);
    const int row0 = qRound((grid->grid.yllcorner - type[1].toDouble()) / cellSize);
    const int typeRows = type[3].toInt();
    const double multiplier = type[4].toDouble();
    int cell = -1;
    QPoint pixel;
    for (int k = 0; k < grid->grid.cellCounts.size() && cell < 0; ++k) {
        if (grid->grid.cellCounts.at(k) < 1)
            continue;
        double x = 0, y = 0;
        const double lon = grid->grid.xllcorner + (k % grid->grid.ncols + 0.5) * grid->grid.cellsize;
        const double lat = grid->grid.yllcorner + (k / grid->grid.ncols + 0.5) * grid->grid.cellsize;
        if (XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) == 0
            && FreePixel(x, y, &pixel))
            cell = k;
    }
    QVERIFY2(cell >= 0, "a cell of the map clear of the wells");
    QVERIFY2(p.PickSiteAt(QString::number(cell), pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XRMPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), properties);
    QCOMPARE(properties->ValueText(XRMPropertyTable::IntervalEntry), QStringLiteral("Daily"));
    QCOMPARE(properties->ValueText(XRMPropertyTable::SpanCountEntry), QStringLiteral("61"));
    QCOMPARE(properties->ValueText(XRMPropertyTable::StepCountEntry), QStringLiteral("30"));
    // The days of September 2022 in the daily raster, which starts on 1 January 2020.
    QString why;
    const QList<double> days =
        StoredValues(RasterOf(611), col0 + cell % grid->grid.ncols, typeRows - 1 - (row0 + cell / grid->grid.ncols),
                     int(QDate(2020, 1, 1).daysTo(QDate(2022, 9, 1))), 30, grid->grid.nodata, &why);
    QVERIFY2(!days.isEmpty(), qPrintable(why));
    QVERIFY2(ShowsValue(properties->ValueText(XRMPropertyTable::StepAverageEntry),
                        Mean(days) / multiplier * MillimetresToUser(), &why),
             qPrintable(why));

    // The item's Export Data writes the text export to the file the user names.
    const QString exported = folderPath + QStringLiteral("/climate-model.txt");
    qmxtest::AnswerFileDialog(exported);
    QVERIFY2(p.TreeMenu(item, {QStringLiteral("Export Data")}), qPrintable(p.why));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\r\nCMIP6 ACCESS-CM2 daily precipitation\r\n"));
    QVERIFY(text.contains("Observation Interval = Daily\r\n"));
    QVERIFY(text.contains("Number of Observations = 61\r\n"));
    QVERIFY(text.contains("\r\n2022 10\r\n"));
    p.Shot(QStringLiteral("climate-model-map"));
}

// Rectilinear grids: a turned model grid of 2022 from the Raster Map dialog,
// drawn, and a click on a cell shows its September nitrate.
void TestJourney::rectilinearGridFromTheService()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(QFileInfo(m_document).absolutePath() + QStringLiteral("/rectilinear.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(607));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(622));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(32));
        dialog->deStartDate->setDate(QDate(2022, 1, 1));
        dialog->deEndDate->setDate(QDate(2022, 11, 30));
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
    QCOMPARE(grid->CountTimeSteps(), 11);
    QCOMPARE(grid->periodStepCount, 1);

    ShowOnly(item);
    const int columns = grid->dx.size();
    int cell = -1;
    QPoint pixel;
    for (int k : grid->selectedCells) {
        double lon = 0, lat = 0, x = 0, y = 0;
        if (grid->grid.cellCounts.value(grid->PaneCellPosition(k)) < 1
            || !grid->CellCentre(k % columns, k / columns, &lon, &lat)
            || XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) != 0
            || !FreePixel(x, y, &pixel))
            continue;
        cell = k;
        break;
    }
    QVERIFY2(cell >= 0, "a cell of the model clear of the wells");
    QVERIFY2(p.PickSiteAt(QString::number(cell), pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XRGPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), properties);
    QCOMPARE(properties->ValueText(XRMPropertyTable::StepRangeEntry), QStringLiteral("09/01/2022 - 09/30/2022"));
    // September 2022 in the monthly raster, which starts in January 2020.
    QString why;
    const QList<double> september =
        StoredValues(RasterOf(622), cell % columns, cell / columns, 24 + 8, 1, grid->grid.nodata, &why);
    QVERIFY2(september.size() == 1, qPrintable(why.isEmpty() ? QStringLiteral("no value in September") : why));
    const QString shown = properties->ValueText(XRMPropertyTable::StepAverageEntry);
    QVERIFY2(shown.endsWith(QStringLiteral("[mg/L]")), qPrintable(shown));
    QVERIFY2(ShowsValue(shown, september.first(), &why), qPrintable(why));
    p.Shot(QStringLiteral("rectilinear-grid"));
}

// NEXRAD Stage IV precipitation: three days of hours in November 2022 from
// the Raster Map dialog; the toolbar's "Step forward" brings the current
// step to November, a click on a cell shows its average over those hours,
// and the export writes them.
void TestJourney::nexradPrecipitationFromTheService()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    const QString folderPath = QFileInfo(m_document).absolutePath();
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(folderPath + QStringLiteral("/nexrad.quill"));
    qmxtest::WhenShown<RasterMapDialog>([&](RasterMapDialog* dialog) {
        dialog->cbDataType->setCurrentIndex(dialog->cbDataType->findData(604));
        dialog->cbGridType->setCurrentIndex(dialog->cbGridType->findData(641));
        dialog->cbInterval->setCurrentIndex(dialog->cbInterval->findData(4));
        dialog->deStartDate->setDate(QDate(2022, 11, 10));
        dialog->deEndDate->setDate(QDate(2022, 11, 12));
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
    // September holds none of the hours; two steps on, November all of them.
    QCOMPARE(precip->periodStepCount, 0);
    QVERIFY(ClickAnimation(QStringLiteral("Step forward")));
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 10, 1), QDate(2022, 10, 31)));
    QVERIFY(ClickAnimation(QStringLiteral("Step forward")));
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 11, 1), QDate(2022, 11, 30)));
    QCOMPARE(precip->periodStepCount, 72);

    ShowOnly(item);
    const QStringList window =
        p.Text(QStringLiteral("SELECT col0 || ' ' || row0 || ' ' || ncols FROM NexradStageIVWindow WHERE GridTypeID = 641"))
            .split(QLatin1Char(' '));
    QCOMPARE(window.size(), 3);
    const int windowCol = window[0].toInt(), windowRow = window[1].toInt(), windowSize = window[2].toInt();
    const int columns = p.Text(QStringLiteral("SELECT ncols FROM GridType WHERE GridTypeID = 641")).toInt();
    QVERIFY(columns > 0);
    int cell = -1;
    QPoint pixel;
    for (int d = 0; d < precip->selectedCells.size() && cell < 0; ++d) {
        const int g = precip->selectedCells.at(d);
        const int c = g % columns, r = g / columns;
        if (c < windowCol || c >= windowCol + windowSize || r < windowRow || r >= windowRow + windowSize
            || precip->grid.cellCounts.value(precip->PaneCellPosition(g)) < 1)
            continue;
        double lat = 0, lon = 0, x = 0, y = 0;
        ZNEXRADStageIV::CellCentre(c, r, &lat, &lon);
        if (XUtility::GeodeticToMap(lat, lon, QStringLiteral("WGE"), x, y, QStringLiteral("WGE")) == 0
            && FreePixel(x, y, &pixel))
            cell = g;
    }
    QVERIFY2(cell >= 0, "a cell of the precipitation window clear of the wells");
    QVERIFY2(p.PickSiteAt(QString::number(cell), pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XRMPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), properties);
    QCOMPARE(properties->ValueText(XRMPropertyTable::IntervalEntry), QStringLiteral("Hourly"));
    QCOMPARE(properties->ValueText(XRMPropertyTable::StepCountEntry), QStringLiteral("72"));
    // The window's raster holds the hours from 1 November 2022, in
    // hundredths of a millimetre, its rows from the window's first one.
    QString why;
    const QList<double> hours = StoredValues(RasterOf(641), cell % columns - windowCol, cell / columns - windowRow,
                                             9 * 24, 72, precip->grid.nodata, &why);
    QVERIFY2(!hours.isEmpty(), qPrintable(why));
    const double multiplier =
        p.Text(QStringLiteral("SELECT UnitMultiplier FROM GridType WHERE GridTypeID = 641")).toDouble();
    QVERIFY(multiplier > 0);
    QVERIFY2(ShowsValue(properties->ValueText(XRMPropertyTable::StepAverageEntry),
                        Mean(hours) / multiplier * MillimetresToUser(), &why),
             qPrintable(why));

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

// Landsat index layers: the Landsat dialog opens on the default period and
// lists its image of the scene; the layer draws, and a click on a cell shows
// its column and row and, in the November step, the image's value there.
void TestJourney::landsatIndexLayerFromTheService()
{
    QVERIFY(p.program);
    XLSFolder* folder = LandsatFolder();
    QVERIFY(folder);
    if (p.state->documentPath.isEmpty())
        qmxtest::AnswerFileDialog(QFileInfo(m_document).absolutePath() + QStringLiteral("/landsat.quill"));
    ShowOnly(nullptr);
    // The view over the demo scene's middle is the region of the layer; the
    // user zooms there with the mouse wheel, which the map animates as this.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QVERIFY(XUtility::GeodeticToMap(38.52, -121.62, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE")) == 0);
    QVERIFY(XUtility::GeodeticToMap(38.56, -121.57, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE")) == 0);
    p.Canvas()->FlyTo((x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) * 0.6, 1, 1.0);
    bool refused = false;
    QDate start, end;
    int listed = 0;
    qmxtest::WhenShown<LandsatDialog>([&](LandsatDialog* dialog) {
        start = dialog->deStartDate->date();
        end = dialog->deEndDate->date();
        dialog->sbPath->setValue(44);
        dialog->sbRow->setValue(33);
        QTRY_VERIFY(dialog->table_Available->rowCount() > 0);
        listed = dialog->table_Available->rowCount();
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
    // The dialog's span is the default period, with the demo's image in it.
    QCOMPARE(start, QDate(2022, 9, 1));
    QCOMPARE(end, QDate(2022, 11, 30));
    QVERIFY(listed > 0);
    XNDVIItem* item = folder->LastAdded();
    QVERIFY(item);
    // The new layer draws on the map.
    QVERIFY(Program::ChangedShare(before, p.Canvas()->GrabImage()) > 0);
    QCOMPARE(item->text(0), QStringLiteral("Image #1"));
    QVERIFY(!item->LayerData()->grid.cells.isEmpty());
    QCOMPARE(XTreeState::Current().settingDock->ShownWidget(), item->SettingPane());
    QCOMPARE(XTreeState::Current().propertyDock->ShownWidget(), item->PropertyPane());

    // The image of the default period in the service's files.
    const ZNDVI* layer = item->LayerData();
    const QString file = p.Text(QStringLiteral("SELECT FilePath FROM Image WHERE ImageTypeID = %1 AND "
                                               "AcquisitionDateTime >= '2022-09-01' AND AcquisitionDateTime < "
                                               "'2022-12-01' AND \"Path\" = 44 AND \"Row\" = 33")
                                    .arg(layer->imageTypeId));
    QVERIFY2(!file.isEmpty(), "an image of the scene in the default period");
    const double fill = p.Text(QStringLiteral("SELECT fill_value FROM Image WHERE FilePath = '%1'").arg(file)).toDouble();
    const NDVIGridData& g = layer->grid;
    ShowOnly(item);
    int cell = -1;
    double stored = 0;
    QPoint pixel;
    const int* size = p.Canvas()->GetRenderWindow()->GetSize();
    const QPoint middle(size[0] / 2, size[1] / 2);
    for (int k = 0; k < g.cells.size(); k += 7) {
        const int c = g.cells.at(k);
        const int col = c % g.nCols, row = c / g.nCols;
        const double easting = g.xllCorner + (col + 0.5) * g.xCellSize;
        const double northing = g.yllCorner + g.nRows * g.yCellSize - (row + 0.5) * g.yCellSize;
        double x = 0, y = 0;
        QPoint at;
        if (XUtility::UTMToMap(easting, northing, g.utmZone, g.hemisphere.at(0).toLatin1(), QStringLiteral("WGE"), x,
                               y, QStringLiteral("WGE"))
                != 0
            || !FreePixel(x, y, &at) || (at - middle).manhattanLength() > size[1] / 4)
            continue;
        QString why;
        const QList<double> value =
            StoredValues(p.server.FilesFolder() + QLatin1Char('/') + file, col, row, 0, 1, fill, &why);
        if (value.size() != 1 || std::fabs(value.first()) > 10000)
            continue;
        cell = c;
        stored = value.first();
        pixel = at;
        break;
    }
    QVERIFY2(cell >= 0, "a cell of the image with a value, clear of the wells");
    QVERIFY2(p.PickSiteAt(QString::number(cell), pixel), qPrintable(p.why));
    auto* properties = qobject_cast<XNDVIPropertyTable*>(item->PropertyPane());
    QVERIFY(properties);
    QCOMPARE(properties->ValueText(XNDVIPropertyTable::ColumnRowRow),
             QStringLiteral("%1/%2").arg(cell % g.nCols).arg(cell / g.nCols));
    // November, the current step, holds the image.
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 11, 1), QDate(2022, 11, 30)));
    QVERIFY(properties->ValueText(XNDVIPropertyTable::StepRangeRow).startsWith(QStringLiteral("11/01/2022")));
    QCOMPARE(properties->ValueText(XNDVIPropertyTable::StepCountRow), QStringLiteral("1"));
    // In the image's stored units, as the layer shows its values (the actual
    // index is the stored value times the image's scale factor).
    QString why;
    QVERIFY2(ShowsValue(properties->ValueText(XNDVIPropertyTable::StepMinRow), stored, &why), qPrintable(why));
    p.Shot(QStringLiteral("landsat-index-layer"));
}

// Saved, closed and started again on the file: every gridded map and the
// Landsat layer come back with their kind, name, grid type, display type,
// span, time steps, current step and (Landsat) extent, shown, and each
// gridded map draws at the project's extent.
void TestJourney::everyGridKindReopens()
{
    QVERIFY(p.program);
    // Saved over the project's extent, every layer shown.
    QVERIFY2(ZoomToProject(), qPrintable(p.why));
    ShowOnly(nullptr);
    const auto describe = [this] {
        QStringList kinds;
        for (XItem* child : GridFolder() ? GridFolder()->Children() : QList<XItem*>()) {
            if (auto* grid = qobject_cast<XRMItem*>(child)) {
                const ZRM* d = grid->GridData();
                kinds << QStringLiteral("%1 %2 type %3 display %4 %5 to %6, %7 steps, %8 in the current one")
                             .arg(grid->text(0), d->classTag)
                             .arg(d->gridTypeId)
                             .arg(d->displayType)
                             .arg(d->timeSpanStart.toString(Qt::ISODate), d->timeSpanEnd.toString(Qt::ISODate))
                             .arg(const_cast<ZRM*>(d)->CountTimeSteps())
                             .arg(d->periodStepCount);
            }
        }
        for (XItem* child : LandsatFolder() ? LandsatFolder()->Children() : QList<XItem*>()) {
            if (auto* image = qobject_cast<XNDVIItem*>(child))
                kinds << QStringLiteral("%1 type %2, %3 cells, %4 images, over %5 %6 to %7 %8")
                             .arg(image->text(0))
                             .arg(image->LayerData()->imageTypeId)
                             .arg(image->LayerData()->grid.cells.size())
                             .arg(image->LayerData()->sceneIds.size())
                             .arg(qRound(image->LayerData()->extentMin.x))
                             .arg(qRound(image->LayerData()->extentMin.y))
                             .arg(qRound(image->LayerData()->extentMax.x))
                             .arg(qRound(image->LayerData()->extentMax.y));
        }
        return kinds;
    };
    const QStringList saved = describe();
    QVERIFY2(saved.size() == 5, qPrintable(saved.join('|')));
    QVERIFY2(p.SaveQuitAndReopen(m_document, kDemoUser, kDemoPassword), qPrintable(p.why));
    QVERIFY2(p.messages->Texts().isEmpty(), qPrintable(p.messages->Texts().join('\n')));
    QCOMPARE(describe(), saved);
    QCOMPARE(ShownPeriod(), qMakePair(QDate(2022, 11, 1), QDate(2022, 11, 30)));
    p.Shot(QStringLiteral("grids-reopened"));
    // Each grid draws over the project, where the document reopens.
    QStringList drawn;
    bool all = true;
    for (XItem* layer : GridFolder()->Children()) {
        QVERIFY(layer->IsChecked() && layer->AllAncestorsChecked());
        const double share = p.DrawnShare(layer);
        all = all && share > 0;
        drawn << QStringLiteral("%1: %2").arg(layer->text(0)).arg(share);
    }
    QVERIFY2(all, qPrintable(drawn.join(QStringLiteral(", "))));
    // The current-step map shades every cell of November 2022, where the
    // document reopens.
    auto* stepMap = qobject_cast<XRMItem*>(GridFolder()->Children().first());
    QVERIFY(stepMap);
    QCOMPARE(stepMap->GridData()->displayType, 2);
    QString why;
    QVERIFY2(ShadesEveryStepCell(stepMap, &why), qPrintable(why));
    // The Landsat layer is back where its scene lies, and draws there: alone
    // on the map, zoomed to from its menu, it changes the canvas inside its
    // extent.
    for (XItem* child : LandsatFolder()->Children()) {
        auto* layer = qobject_cast<XNDVIItem*>(child);
        QVERIFY(layer);
        QVERIFY(layer->IsChecked() && layer->AllAncestorsChecked());
        ShowOnly(layer);
        QVERIFY2(p.TreeMenu(layer, {QStringLiteral("Zoom to")}), qPrintable(p.why));
        const ZNDVI* data = layer->LayerData();
        const auto extent = [&] {
            QPoint a, b;
            p.MapPixel(data->extentMin.x, data->extentMin.y, 0.0, &a, 0);
            p.MapPixel(data->extentMax.x, data->extentMax.y, 0.0, &b, 0);
            // The canvas's pixel rows run downwards in the image.
            const int height = p.Canvas()->GetRenderWindow()->GetSize()[1];
            return QRect(QPoint(qMin(a.x(), b.x()), height - 1 - qMax(a.y(), b.y())),
                         QPoint(qMax(a.x(), b.x()), height - 1 - qMin(a.y(), b.y())));
        };
        const auto share = [&] {
            const QImage on = p.Canvas()->GrabImage();
            layer->SetChecked(false, true);
            const QImage off = p.Canvas()->GrabImage();
            layer->SetChecked(true, true);
            return Program::ChangedShare(on, off, extent());
        };
        QTRY_VERIFY_WITH_TIMEOUT(extent().width() > 20 && share() > 0.2, 30000);
        p.Shot(QStringLiteral("landsat-reopened"));
    }
}

void TestJourney::longLoadCanBeStopped_data()
{
    QTest::addColumn<bool>("gridded");
    QTest::newRow("hourly precipitation") << false;
    QTest::newRow("ten years of a gridded map") << true;
}

// A layer of many pieces (hourly precipitation of many days in windows of
// the service, a gridded map of many years a year at a time): the progress
// shows them with Stop, and Stop ends the load between two pieces, without
// a layer and without a message.
void TestJourney::longLoadCanBeStopped()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    const int layers = folder->childCount();
    p.messages->Clear();
    const int boxesBefore = p.boxes.size();
    int windows = 0, reached = 0;
    bool ran = false, offered = false;
    QFETCH(bool, gridded);
    QVERIFY2(AddLongLoad(
                 gridded, 1,
                 [&](XProgressBar* bar) {
                     windows = bar->SecondaryBar()->maximum();
                     reached = bar->SecondaryBar()->value();
                     offered = bar->StopButton()->isVisible();
                     if (offered)
                         QTest::mouseClick(bar->StopButton(), Qt::LeftButton);
                 },
                 &ran),
             qPrintable(p.why));
    QVERIFY(ran);
    QVERIFY(offered);
    QVERIFY2(windows > 2, qPrintable(QString::number(windows)));
    QVERIFY(!folder->LastAdded());
    QCOMPARE(folder->childCount(), layers);
    QVERIFY2(p.messages->Texts().isEmpty() && p.boxes.size() == boxesBefore,
             qPrintable((p.messages->Texts() + p.boxes.mid(boxesBefore)).join('\n')));
    auto* bar = p.program->Window()->findChild<XProgressBar*>();
    QVERIFY(bar && !bar->isVisible() && !bar->StopButton()->isVisible());
    QVERIFY2(reached < windows, qPrintable(QStringLiteral("%1 of %2").arg(reached).arg(windows)));
}

// The service ends while the precipitation arrives, a window at a time: the
// load ends without a layer and says so once, in words of the program's own.
// (Last: the service stays stopped.)
void TestJourney::serviceEndingDuringALoadMakesNoLayer()
{
    QVERIFY(p.program);
    XRMFolder* folder = GridFolder();
    QVERIFY(folder);
    const int layers = folder->childCount();
    p.messages->Clear();
    const int boxesBefore = p.boxes.size();
    bool ended = false;
    QVERIFY2(AddLongPrecipitationLoad(2, [this](XProgressBar*) { p.server.Stop(); }, &ended), qPrintable(p.why));
    QVERIFY(ended);
    QVERIFY(!folder->LastAdded());
    QCOMPARE(folder->childCount(), layers);
    const QStringList told = p.messages->Texts() + p.boxes.mid(boxesBefore);
    QVERIFY2(told.size() == 1 && told.first().startsWith(XServiceOutage::Message()), qPrintable(told.join('\n')));
    p.Shot(QStringLiteral("precipitation-load-service-ended"));
}

QMX_TEST_MAIN(TestJourney)
#include "tst_journeygrids.moc"
