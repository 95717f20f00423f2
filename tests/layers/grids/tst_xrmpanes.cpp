// The setting and property panes and the class legend of a gridded map:
// the rows and their editors, display types by the sum flag, date formats
// and tooltips, the cell's figures in either unit system with their "N/A"
// rules, hidden sum rows, the legend width and reset, inverted and failed
// time spans, and class entries that hide their cells. Screenshots of the
// panes go to test-output/.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "tree/xslidercontrol.h"
#include "layers/grids/vrm.h"
#include "layers/grids/xrmfolder.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/xrmpropertytable.h"
#include "layers/grids/xrmsettingtable.h"
#include "layers/grids/xrgpropertytable.h"
#include "layers/grids/xrgsettingtable.h"
#include "layers/grids/xrmsymbolchecklistitem.h"
#include "layers/grids/zrm.h"
#include "tree/xcombobox.h"
#include "tree/xobjectlist.h"
#include "tree/xpushbutton.h"

#include <QDateEdit>
#include <QtTest>

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRendererCollection.h>
#include <vtkRenderer.h>

using namespace gridstest;

namespace {
// These ids only have to agree between the state's grid types and the data object, as no service
// is asked about them.
constexpr int kDepthType = 21;
constexpr int kTemperatureType = 22;

// Stores one month as a cached step, as if it had been loaded before. The value -9999 marks a cell
// without data and is left out of sum and count: the April cells 6, 12, 18 and -9999 add 36 over 3
// values. The key is made from the map's guid and the month, so the step belongs to this map
// alone.
void CacheStep(ZRM& rm, int year, int month, const QList<double>& cells)
{
    GridResult step;
    step.year = year;
    step.month = month;
    step.cells = cells;
    for (double v : cells) {
        if (v != -9999.0) {
            step.sum += v;
            ++step.count;
        }
    }
    QVERIFY(rm.WriteDocumentBlob(step.CacheKey(rm.guid), step.ToByteArray(), ZRM::kRasterTable));
}

// A 2 x 2 grid of monthly values over the demo valley with two cached steps;
// cell 3 has no value in April.
std::unique_ptr<ZRM> SmallGrid(int gridType, int unitId)
{
    auto rm = std::make_unique<ZRM>();
    rm->name = QStringLiteral("Test grid");
    rm->gridTypeId = gridType;
    rm->timeInterval = 32;
    rm->timeSpanStart = QDateTime(QDate(2015, 3, 1), QTime(0, 0));
    // The span ends with the last millisecond of April, so the whole month lies inside it. The
    // available dates below reach further on both sides, which leaves the tests room to move the
    // span.
    rm->timeSpanEnd = QDateTime(QDate(2015, 4, 30), QTime(23, 59, 59, 999));
    rm->availableStart = QDateTime(QDate(2011, 1, 1), QTime(0, 0));
    rm->availableEnd = QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59, 999));
    GridData& g = rm->grid;
    // With two cells of 0.25 degrees each way the grid reaches from -122 to -121.5 and from 38.5
    // to 39, the same corners that init uses for its view.
    g.xllcorner = -122.0;
    g.yllcorner = 38.5;
    g.cellsize = 0.25;
    g.ncols = 2;
    g.nrows = 2;
    g.unitId = unitId;
    g.unitAbbreviation = unitId == 105 ? QStringLiteral("mm") : QStringLiteral("C");
    // These totals must agree with the two steps cached at the end: cell 0 has 4 + 6 = 10 and cell
    // 1 has 8 + 12 = 20, while cell 3 has only the 40 of March and thus a count of 1. Together
    // that makes 100 over 7 values.
    g.cellSums = {10.0, 20.0, 30.0, 40.0};
    g.cellCounts = {2, 2, 2, 1};
    g.totalSum = 100.0;
    g.totalCount = 7;
    rm->displayUnitId = unitId;
    // Needs the corner, the cell size and the counts set above, so both calls stay behind them.
    rm->BuildNodePoints();
    rm->ComputeCellAreas();
    rm->switchedOn = true;
    // All four display types get the same range, wide enough for each sum and each step value, so
    // no cell falls outside the classes whichever type is shown. The 7 asked for here become 7
    // bounds, which make 6 intervals in the legend.
    for (ClassificationParameters* c : {&rm->averageSpanClasses, &rm->sumSpanClasses, &rm->averageStepClasses,
                                        &rm->sumStepClasses}) {
        c->MinValue = 0;
        c->MaxValue = 60;
        c->NumberOfClasses = 7;
        c->Classify();
    }
    CacheStep(*rm, 2015, 3, {4.0, 8.0, 12.0, 40.0});
    CacheStep(*rm, 2015, 4, {6.0, 12.0, 18.0, -9999.0});
    return rm;
}

// The sum flag decides whether the panes offer sums at all, so each test chooses it.
GridTypeRecord Type(int id, bool sums)
{
    GridTypeRecord r;
    r.GridTypeID = id;
    r.Name = QStringLiteral("Test grid type");
    r.AggregateSum = sums ? 1 : 0;
    return r;
}

// A row without an item gives an empty string, so that the list keeps one entry per row and a
// missing label shows at its place.
QStringList Labels(const QTableWidget& table)
{
    QStringList labels;
    for (int r = 0; r < table.rowCount(); ++r)
        labels << (table.item(r, 0) ? table.item(r, 0)->text() : QString());
    return labels;
}

// Shows the pane for a moment, saves its picture and hides it again. A window that never appears
// or a file that cannot be written fails the test.
void Screenshot(QWidget* widget, const QString& name)
{
    widget->resize(420, 520);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    QVERIFY(widget->grab().save(qmxtest::TestOutputDir() + QLatin1Char('/') + name));
    widget->hide();
}
} // namespace

// A rectilinear layer as its panes see it: values only for the listed
// cells, looked up by their position in the list.
class ListedCells : public ZRM
{
public:
    // Gives -1 for a cell that is not listed. With {2, 3} listed, cell 3 is at position 1 and cell
    // 1 has none. The sums, counts and period values follow these positions, while cellAreas is
    // filled for the whole grid.
    int PaneCellPosition(int cellId) const override { return listed.indexOf(cellId); }
    QList<int> listed;
};

// Puts the rectilinear panes on an otherwise plain map item. The base constructor cannot reach an
// override of a derived class, so the panes have to be made after construction.
class RectilinearItem : public XRMItem
{
public:
    using XRMItem::XRMItem;

protected:
    void MakePanes() override { SetPanes(new XRGSettingTable(this, nullptr), new XRGPropertyTable(this, nullptr)); }
};

// These tests need no data service. The items are built from SmallGrid or by hand, their steps
// come from the document, and the one test that sends a request gets its answers from functions
// and flags set on the state.
class TestXRMPanes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settingRowsAndDisplayTypes_data();
    void settingRowsAndDisplayTypes();
    void dateEditsFollowInterval_data();
    void dateEditsFollowInterval();
    void propertyFiguresByUnitSystem_data();
    void propertyFiguresByUnitSystem();
    void sumRowsStayHiddenWithoutFlag();
    void legendWidthAndReset();
    void invertedSpanIsRefused_data();
    void invertedSpanIsRefused();
    void failedReloadKeepsSpanAndSteps();
    void legendEntriesPerClass();
    void classEntryHidesItsCells();
    void classesEditedInUserUnits();
    void rectilinearPanes_data();
    void rectilinearPanes();

private:
    XRMItem* AddItem(int gridType, int unitId, bool sums);

    std::unique_ptr<Document> m_document;
    std::unique_ptr<State> m_state;
    std::unique_ptr<ProjectMap> m_map;
    std::unique_ptr<qmxtest::MessageCapture> m_messages;
    std::unique_ptr<XObjectList> m_tree;
    // Owned by m_tree and cleared before it.
    XRMFolder* m_folder = nullptr;
    vtkNew<vtkRenderer> m_renderer;
    vtkNew<vtkRenderWindow> m_window;
};

void TestXRMPanes::init()
{
    // Repeated for each test, because cleanup takes the registration back each time.
    XRMFolder::Register();
    m_document = std::make_unique<Document>();
    m_state = std::make_unique<State>();
    // Factors are kept by the pair of units, from and to, and each direction is an entry of its
    // own. The way back from 93 to 105 is needed when classes edited in inches are stored in
    // millimetres.
    m_state->factors.insert(qMakePair(105, 93), 1.0 / 25.4);
    m_state->factors.insert(qMakePair(105, 85), 1.0 / 25.4);
    m_state->factors.insert(qMakePair(105, 96), 1e-6);
    m_state->factors.insert(qMakePair(93, 105), 25.4);
    m_map = std::make_unique<ProjectMap>();
    // April is the current time step, the month in which cell 3 has no value.
    m_map->displayedFrom = QDate(2015, 4, 1);
    m_map->displayedTo = QDate(2015, 4, 30);
    m_window->SetOffScreenRendering(1);
    m_window->SetSize(200, 200);
    if (m_window->GetRenderers()->GetNumberOfItems() == 0)
        m_window->AddRenderer(m_renderer);
    // A view over the grid, as the canvas would publish it.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Latitude comes before longitude here. The two calls give the lower left and the upper right
    // corner of the small grid.
    XUtility::GeodeticToMap(38.5, -122.0, QStringLiteral("WGE"), x0, y0, QStringLiteral("WGE"));
    XUtility::GeodeticToMap(39.0, -121.5, QStringLiteral("WGE"), x1, y1, QStringLiteral("WGE"));
    vtkCamera* camera = m_renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint((x0 + x1) / 2, (y0 + y1) / 2, 0);
    camera->SetPosition((x0 + x1) / 2, (y0 + y1) / 2, 1e6);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale((y1 - y0) * 0.6);
    m_renderer->ResetCameraClippingRange();
    m_map->renderer = m_renderer;
    m_messages = std::make_unique<qmxtest::MessageCapture>();
    m_tree = std::make_unique<XObjectList>();
    m_folder = qobject_cast<XRMFolder*>(m_tree->Folder(XObjectList::RMFolderRow));
    QVERIFY(m_folder);
}

void TestXRMPanes::cleanup()
{
    qmxtest::DisarmWhenShown();
    m_folder = nullptr;
    // The items go first, while the map, state and document they were made with still exist.
    m_tree.reset();
    m_messages.reset();
    m_renderer->RemoveAllViewProps();
    m_map.reset();
    m_state.reset();
    m_document.reset();
    XObjectList::RegisterFolder(QStringLiteral("XRMFolder"), nullptr);
}

// Puts a small grid into the folder without the dialog. The grid type is registered before the
// item is restored, and the sum flag is set on both the type and the data so that they agree.
// Returns null when Restore fails, so callers check the result first.
XRMItem* TestXRMPanes::AddItem(int gridType, int unitId, bool sums)
{
    m_state->gridTypes.insert(gridType, Type(gridType, sums));
    std::unique_ptr<ZRM> data = SmallGrid(gridType, unitId);
    data->aggregateSum = sums;
    // The folder becomes the parent and from then on owns the item. Deleting it after a failed
    // Restore also takes it out of the folder.
    auto* item = new XRMItem(m_folder, std::move(data));
    if (!item->Restore(true)) {
        delete item;
        return nullptr;
    }
    m_folder->SetChecked(true, false);
    return item;
}

void TestXRMPanes::settingRowsAndDisplayTypes_data()
{
    QTest::addColumn<bool>("sums");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("sum flag") << true
                              << QStringList{QStringLiteral("Average (entire time span)"),
                                             QStringLiteral("Sum (entire time span)"),
                                             QStringLiteral("Average (current time step)"),
                                             QStringLiteral("Sum (current time step)")};
    QTest::newRow("no sum flag") << false
                                 << QStringList{QStringLiteral("Average (entire time span)"),
                                                QStringLiteral("Average (current time step)")};
}

void TestXRMPanes::settingRowsAndDisplayTypes()
{
    QFETCH(bool, sums);
    QFETCH(QStringList, entries);
    XRMItem* item = AddItem(kDepthType, 105, sums);
    QVERIFY(item);
    XRMSettingTable* pane = item->GridSettingPane();
    QVERIFY(pane);
    QCOMPARE(Labels(*pane),
             (QStringList{QStringLiteral("General"), QStringLiteral("Name"), QStringLiteral("Opacity"),
                          QStringLiteral("Layer"), QStringLiteral("Display Type"), QStringLiteral("Colors"),
                          QStringLiteral("Show Grid"), QStringLiteral("Grid Color"), QStringLiteral("Pickable"),
                          QStringLiteral("On-map Legend"), QStringLiteral("Visible"), QStringLiteral("Opacity"),
                          QStringLiteral("Width"), QStringLiteral("Reset Legend"),
                          QStringLiteral("Observation Time Span"), QStringLiteral("Start"), QStringLiteral("End")}));
    auto* combo = qobject_cast<XComboBox*>(pane->cellWidget(XRMSettingTable::DisplayTypeRow, 1));
    QVERIFY(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, entries);
    QVERIFY(qobject_cast<XColorPushButton*>(pane->cellWidget(XRMSettingTable::ColorsRow, 1)));
    QVERIFY(qobject_cast<XPushButton*>(pane->cellWidget(XRMSettingTable::LegendResetRow, 1)));
    for (int r = 0; r < pane->rowCount(); ++r)
        QVERIFY(pane->rowHeight(r) >= 26);

    // The last entry is chosen: the data object follows, and so do the
    // legend entries of its classes.
    combo->setCurrentIndex(combo->count() - 1);
    // The pane learns of a new choice through this signal, sent here with the row and column of
    // the editor.
    emit combo->cellChanged(XRMSettingTable::DisplayTypeRow, 1);
    QCOMPARE(item->GridData()->displayType, sums ? 3 : 2);
    // Classes holds the bounds, so there is one legend entry less than there are keys.
    QCOMPARE(item->childCount(), item->GridData()->CurrentClasses().Classes.size() - 1);

    // A blank name is refused and the old name shown again.
    pane->item(XRMSettingTable::NameRow, 1)->setText(QStringLiteral("   "));
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("The name of the object may not be blank.\n\n")});
    QCOMPARE(item->GridData()->name, QStringLiteral("Test grid"));
    // Blanks at the ends are cut and runs of blanks inside are reduced to one. The tree item must
    // show the new name at once.
    pane->item(XRMSettingTable::NameRow, 1)->setText(QStringLiteral("  Spring   depths "));
    QCOMPARE(item->GridData()->name, QStringLiteral("Spring depths"));
    QCOMPARE(item->text(0), QStringLiteral("Spring depths"));

    // Groups open and close with a click on their header, and keep the flag.
    pane->CellClicked(XRMSettingTable::GeneralHeader, 0);
    QVERIFY(!item->GridData()->paneGroupOpen[0]);
    QVERIFY(pane->isRowHidden(XRMSettingTable::NameRow));
    pane->CellClicked(XRMSettingTable::GeneralHeader, 0);
    QVERIFY(!pane->isRowHidden(XRMSettingTable::NameRow));
    Screenshot(pane, sums ? QStringLiteral("xrm_setting_sums.png") : QStringLiteral("xrm_setting.png"));
}

void TestXRMPanes::dateEditsFollowInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("format");
    QTest::newRow("monthly") << 32 << QStringLiteral("M/yyyy");
    QTest::newRow("annual") << 64 << QStringLiteral("yyyy");
    QTest::newRow("daily") << 16 << QStringLiteral("M/dd/yyyy");
}

void TestXRMPanes::dateEditsFollowInterval()
{
    QFETCH(int, interval);
    QFETCH(QString, format);
    // Does not go through AddItem, since the interval has to be set before Restore and AddItem
    // gives no chance for that.
    m_state->gridTypes.insert(kDepthType, Type(kDepthType, true));
    std::unique_ptr<ZRM> data = SmallGrid(kDepthType, 105);
    data->timeInterval = interval;
    auto* item = new XRMItem(m_folder, std::move(data));
    QVERIFY(item->Restore(true));
    XRMSettingTable* pane = item->GridSettingPane();
    for (QDateEdit* edit : {pane->StartEdit(), pane->EndEdit()}) {
        QVERIFY(edit);
        QCOMPARE(edit->displayFormat(), format);
        QCOMPARE(edit->toolTip(), QStringLiteral("The earliest date of the available data is 01/01/2011.\n"
                                                 "The latest date of the available data is 12/31/2020"));
    }
    // Each edit is limited by the available data on one side and by the other end of the span on
    // the other, so neither edit can pass the other.
    QCOMPARE(pane->StartEdit()->minimumDate(), QDate(2011, 1, 1));
    QCOMPARE(pane->StartEdit()->maximumDate(), QDate(2015, 4, 30));
    QCOMPARE(pane->EndEdit()->minimumDate(), QDate(2015, 3, 1));
    QCOMPARE(pane->EndEdit()->maximumDate(), QDate(2020, 12, 31));
}

void TestXRMPanes::propertyFiguresByUnitSystem_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<int>("unitId");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("spanAverage");
    QTest::addColumn<QString>("spanSum");
    QTest::addColumn<QString>("stepAverage");
    QTest::addColumn<QString>("stepSum");
    QTest::addColumn<QString>("areaUnit");
    QTest::addColumn<QString>("volumeUnit");
    // Cell 1: sums 20 over 2 values; April 12.
    QTest::newRow("metric depths") << 2 << 105 << 1 << QStringLiteral("10 [mm]") << QStringLiteral("20 [mm]")
                                   << QStringLiteral("12 [mm]") << QStringLiteral("12 [mm]")
                                   << QStringLiteral("[km^2]") << QStringLiteral("[km^3]");
    // The same figures divided by 25.4 and rounded to three decimals: 10 gives 0.394, 20 gives
    // 0.787 and 12 gives 0.472.
    QTest::newRow("US depths") << 1 << 105 << 1 << QStringLiteral("0.394 [inch]") << QStringLiteral("0.787 [inch]")
                               << QStringLiteral("0.472 [inch]") << QStringLiteral("0.472 [inch]")
                               << QStringLiteral("[acre]") << QStringLiteral("[acre-ft]");
    // Cell 3 has no April value.
    QTest::newRow("US depths, no value this step")
        << 1 << 105 << 3 << QStringLiteral("1.575 [inch]") << QStringLiteral("1.575 [inch]") << QStringLiteral("N/A")
        << QStringLiteral("N/A") << QStringLiteral("[acre]") << QStringLiteral("[acre-ft]");
    // Temperatures need an offset as well as a factor: 10 degrees Celsius become 10 * 1.8 + 32 =
    // 50, and 12 become 53.6.
    QTest::newRow("US temperatures") << 1 << 9 << 1 << QStringLiteral("50 [\u00B0F]") << QStringLiteral("20 [\u00B0F]")
                                     << QStringLiteral("53.6 [\u00B0F]") << QStringLiteral("N/A")
                                     << QStringLiteral("[acre]") << QStringLiteral("[]");
    QTest::newRow("metric temperatures") << 2 << 9 << 1 << QStringLiteral("10 [\u00B0C]")
                                         << QStringLiteral("20 [\u00B0C]") << QStringLiteral("12 [\u00B0C]")
                                         << QStringLiteral("N/A") << QStringLiteral("[km^2]") << QStringLiteral("[]");
}

void TestXRMPanes::propertyFiguresByUnitSystem()
{
    QFETCH(int, unitSystem);
    QFETCH(int, unitId);
    QFETCH(int, cell);
    QFETCH(QString, spanAverage);
    QFETCH(QString, spanSum);
    QFETCH(QString, stepAverage);
    QFETCH(QString, stepSum);
    QFETCH(QString, areaUnit);
    QFETCH(QString, volumeUnit);
    // Set before the item exists, so that the panes are built and filled in this unit system.
    m_state->unitSystem = unitSystem;
    XRMItem* item = AddItem(unitId == 9 ? kTemperatureType : kDepthType, unitId, true);
    QVERIFY(item);
    XRMPropertyTable* pane = item->GridPropertyPane();
    QVERIFY(pane);
    QCOMPARE(pane->rowCount(), 16);
    // The cell arrives as text, as a pick on the map gives it, and the pane is filled by this
    // call.
    item->FeaturePicked(QString::number(cell), -1);
    using P = XRMPropertyTable;
    QCOMPARE(pane->ValueText(P::IntervalEntry), QStringLiteral("Monthly"));
    // The word "Monthly" in the label comes from the interval of the data. An imported grid
    // without an interval has the plain label, as rectilinearPanes checks.
    QCOMPARE(pane->item(pane->TableRow(P::SpanAverageEntry), 0)->text(), QStringLiteral("Monthly Average at the Cell"));
    QCOMPARE(pane->ValueText(P::SpanAverageEntry), spanAverage);
    QCOMPARE(pane->ValueText(P::SpanSumEntry), spanSum);
    QCOMPARE(pane->ValueText(P::StepAverageEntry), stepAverage);
    QCOMPARE(pane->ValueText(P::StepSumEntry), stepSum);
    QVERIFY2(pane->ValueText(P::CellAreaEntry).endsWith(areaUnit), qPrintable(pane->ValueText(P::CellAreaEntry)));
    QVERIFY(pane->ValueText(P::SpanVolumeEntry).endsWith(volumeUnit));
    QCOMPARE(pane->ValueText(P::SpanRangeEntry), QStringLiteral("03/01/2015 - 04/30/2015"));
    QCOMPARE(pane->ValueText(P::StepRangeEntry), QStringLiteral("04/01/2015 - 04/30/2015"));
    QCOMPARE(pane->ValueText(P::SpanCountEntry), QStringLiteral("2"));
    QCOMPARE(pane->ValueText(P::StepCountEntry), QStringLiteral("1"));
    QCOMPARE(pane->item(pane->TableRow(P::CellAreaEntry), 0)->toolTip(), QStringLiteral("Area of the highlighted cell"));
    // The area of a 0.25-degree cell near 38.5 degrees north, about 607 km^2.
    const double km2 = pane->ValueText(P::CellAreaEntry).section(QLatin1Char(' '), 0, 0).toDouble();
    // In US units the pane shows acres: 607 * 247.105381 is about 149,993. One percent of
    // tolerance leaves room for the rounded 607.
    const double expected = unitSystem == 1 ? 607.0 * 247.105381 : 607.0;
    QVERIFY2(std::fabs(km2 - expected) < expected * 0.01, qPrintable(pane->ValueText(P::CellAreaEntry)));
    // A cell the layer does not hold leaves the pane as it was.
    item->FeaturePicked(QStringLiteral("17"), -1);
    QCOMPARE(pane->ValueText(P::SpanAverageEntry), spanAverage);
    Screenshot(pane, QStringLiteral("xrm_property_%1_%2_%3.png").arg(unitSystem).arg(unitId).arg(cell));
}

void TestXRMPanes::sumRowsStayHiddenWithoutFlag()
{
    XRMItem* item = AddItem(kDepthType, 105, false);
    QVERIFY(item);
    XRMPropertyTable* pane = item->GridPropertyPane();
    item->FeaturePicked(QStringLiteral("0"), -1);
    using P = XRMPropertyTable;
    const QList<P::Entry> sumRows{P::SpanVolumeEntry, P::SpanSumEntry, P::StepVolumeEntry, P::StepSumEntry};
    // The clicks at the end of each round close the groups after round 0 and open them again after
    // round 1. The average row is thus hidden in round 1 only, while the sum rows must be hidden
    // in all three, above all after the groups were opened again.
    for (int round = 0; round < 3; ++round) {
        for (P::Entry e : sumRows)
            QVERIFY(pane->isRowHidden(pane->TableRow(e)));
        QVERIFY(pane->isRowHidden(pane->TableRow(P::SpanAverageEntry)) == (round == 1));
        // Closing and opening the time-span group keeps them hidden.
        pane->CellClicked(pane->TableRow(P::SpanHeader), 0);
        pane->CellClicked(pane->TableRow(P::StepHeader), 0);
    }
}

void TestXRMPanes::legendWidthAndReset()
{
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    XRMSettingTable* pane = item->GridSettingPane();
    ZRM* data = item->GridData();
    QCOMPARE(data->legend.width, 20);
    auto* width = qobject_cast<XSliderControl*>(pane->cellWidget(XRMSettingTable::LegendWidthRow, 1));
    QVERIFY(width);
    width->setValue(40);
    // Sent by hand after the slider was moved, with the row telling the pane which setting
    // changed. Going from 20 to 40 doubles the width, and the size grows with it from 200 to 400.
    emit pane->cellChanged(XRMSettingTable::LegendWidthRow, 1);
    QCOMPARE(data->legend.width, 40);
    QCOMPARE(data->legend.size.x, 400.0);
    // From a width of 0 the size is kept.
    data->legend.width = 0;
    width->setValue(30);
    emit pane->cellChanged(XRMSettingTable::LegendWidthRow, 1);
    QCOMPARE(data->legend.width, 30);
    QCOMPARE(data->legend.size.x, 400.0);
    // Position and opacity are moved away from their defaults first, and the width and size
    // already differ, so each value checked below must come from the reset.
    data->legend.position = ZPoint2D(80, 90);
    data->legend.opacity = 40;
    emit pane->cellChanged(XRMSettingTable::LegendResetRow, 1);
    QCOMPARE(data->legend.position.x, 6.0);
    QCOMPARE(data->legend.position.y, 50.0);
    QCOMPARE(data->legend.size.x, 200.0);
    QCOMPARE(data->legend.width, 20);
    QCOMPARE(data->legend.opacity, 85.0);
    // The sliders must follow the reset too, or the pane would show values that the data no longer
    // has.
    QCOMPARE(int(width->value()), 20);
    auto* opacity = qobject_cast<XSliderControl*>(pane->cellWidget(XRMSettingTable::LegendOpacityRow, 1));
    QCOMPARE(int(opacity->value()), 85);
}

void TestXRMPanes::invertedSpanIsRefused_data()
{
    QTest::addColumn<bool>("startEdit");
    QTest::addColumn<QDate>("typed");
    // The span runs from March 1 to April 30, 2015, so February 1 as its end and June 1 as its
    // start each turn it round.
    QTest::newRow("end before start") << false << QDate(2015, 2, 1);
    QTest::newRow("start after end") << true << QDate(2015, 6, 1);
}

void TestXRMPanes::invertedSpanIsRefused()
{
    QFETCH(bool, startEdit);
    QFETCH(QDate, typed);
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    XRMSettingTable* pane = item->GridSettingPane();
    QDateEdit* edit = startEdit ? pane->StartEdit() : pane->EndEdit();
    // The edits' limits keep typed dates in range; the handlers check anew.
    edit->setDateRange(QDate(2000, 1, 1), QDate(2030, 1, 1));
    edit->setDate(typed);
    // Setting a date from code does not count as finished editing, so the signal is sent here.
    emit edit->editingFinished();
    QCOMPARE(m_messages->Texts(), QStringList{QStringLiteral("Start Date may not be later than End Date.")});
    // Both ends keep their old dates, and the order is checked before anything is asked of the
    // service: no request may have been recorded.
    QCOMPARE(item->GridData()->timeSpanStart.date(), QDate(2015, 3, 1));
    QCOMPARE(item->GridData()->timeSpanEnd.date(), QDate(2015, 4, 30));
    QVERIFY(m_state->requests.isEmpty());
}

void TestXRMPanes::failedReloadKeepsSpanAndSteps()
{
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    // Answers the queries that precede the loading. The first row describes the same grid as
    // SmallGrid, with corner -122 and 38.5, cell size 0.25 and two by two cells, the second names
    // the datum, and other queries get an empty answer.
    m_state->content = [](const QString& sql, int) -> QStringList {
        if (sql.startsWith(QLatin1String("select xllcorner")))
            return {QStringLiteral("-122\t38.5\t0.25\t2\t2\t1\t-9999\t105\t1\t0")};
        if (sql.contains(QLatin1String("HorizontalDatum")))
            return {QStringLiteral("WGE")};
        return {};
    };
    // Makes the loading itself fail at its first chunk, after the queries above have succeeded.
    m_state->failChunk = 0;
    ZRM* data = item->GridData();
    // The bounds go west, east, south, north and enclose the whole grid, so an empty selection is
    // not what makes the reload fail.
    data->areaBounds[0] = -123;
    data->areaBounds[1] = -121;
    data->areaBounds[2] = 38;
    data->areaBounds[3] = 40;
    // Taken before the reload, to show afterwards that no cached step was lost or added.
    const QStringList keys = data->RasterKeys();
    XRMSettingTable* pane = item->GridSettingPane();
    // Later than the start and within the available dates, so the new end passes the checks and a
    // request really goes out.
    pane->EndEdit()->setDate(QDate(2015, 12, 31));
    emit pane->EndEdit()->editingFinished();
    QCOMPARE(m_state->requests.size(), 1);
    QCOMPARE(m_messages->Texts(),
             QStringList{QStringLiteral("Could not find any data within the selected area and time span.")});
    // A failed reload must leave one consistent state: the data keeps the old span, the edit shows
    // it again, the cached steps are the same and the map is still drawn.
    QCOMPARE(data->timeSpanEnd.date(), QDate(2015, 4, 30));
    QCOMPARE(pane->EndEdit()->date(), QDate(2015, 4, 30));
    QCOMPARE(data->RasterKeys(), keys);
    QVERIFY(item->GridVisual()->CellPolygons());
}

void TestXRMPanes::legendEntriesPerClass()
{
    // Unit system 2 shows millimetres as they are stored, so the labels can be compared with the
    // bounds directly.
    m_state->unitSystem = 2;
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    const ClassificationParameters& classes = item->GridData()->CurrentClasses();
    QCOMPARE(classes.Classes.size(), 7);
    QCOMPARE(item->childCount(), 6);
    // A copy of the keys in ascending order. Entry i stands for the interval from bound i to bound
    // i + 1, so 7 bounds give the entries 0 to 5.
    const QList<double> bounds = classes.Classes.keys();
    for (int i = 0; i < item->childCount(); ++i) {
        auto* entry = dynamic_cast<XRMSymbolCheckListItem*>(item->child(i));
        QVERIFY(entry);
        QCOMPARE(entry->ClassIndex(), i);
        QCOMPARE(entry->text(0), QStringLiteral(" %1 to %2").arg(bounds.at(i), 0, 'g', 6).arg(bounds.at(i + 1), 0, 'g', 6));
        const QPixmap icon = entry->data(0, Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(icon.size(), QSize(15, 15));
        const QImage image = icon.toImage();
        // The icon has a white margin, a black frame one pixel further in and the class colour in
        // the middle.
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(1, 7)), QColor(Qt::black));
        // An interval takes the colour stored at its lower bound, so the colour of the last bound
        // has no entry of its own.
        QCOMPARE(QColor(image.pixel(7, 7)).rgb(), classes.Classes.values().at(i).rgb());
        QVERIFY(entry->IsChecked());
        QVERIFY(entry->ReactsToChanges());
    }
    // US customary labels show the class bounds in inches.
    m_state->unitSystem = 1;
    // Labels are written when the entries are made, so they are built anew after the change of
    // units. The old entries may not be used after that, which is why child 0 is fetched again.
    item->BuildLegendChildren();
    QCOMPARE(item->child(0)->text(0),
             QStringLiteral(" %1 to %2").arg(bounds.at(0) / 25.4, 0, 'g', 6).arg(bounds.at(1) / 25.4, 0, 'g', 6));
}

void TestXRMPanes::classEntryHidesItsCells()
{
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    // Picks the cell before the class is switched off, so that the pane has a current cell to fill
    // in again.
    item->FeaturePicked(QStringLiteral("1"), -1);
    QVector<int> before;
    // Gives one class index per cell, with -1 for a cell that is not drawn.
    item->GridVisual()->ClassifyCells(before);
    // Cell 1 averages 10 over the span: its class is switched off.
    const int hidden = before.at(1);
    QVERIFY(hidden >= 0);
    // The position of a legend entry is the index of its class, so the cell's class leads straight
    // to the entry.
    auto* entry = dynamic_cast<XRMSymbolCheckListItem*>(item->child(hidden));
    QVERIFY(entry);
    XRMPropertyTable* pane = item->GridPropertyPane();
    // Blanked on purpose: the figure can only come back if switching the class off fills the pane
    // again.
    pane->item(pane->TableRow(XRMPropertyTable::SpanAverageEntry), 1)->setText(QString());
    entry->SetChecked(false, true);
    QVERIFY(!item->GridData()->CurrentClasses().ClassVisible.at(hidden));
    QVector<int> after;
    item->GridVisual()->ClassifyCells(after);
    // Cells of the hidden class turn to -1 and the others keep their class. Switching a class off
    // must not renumber the rest.
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i), before.at(i) == hidden ? -1 : before.at(i));
    // The picked cell's pane was filled anew.
    QCOMPARE(pane->ValueText(XRMPropertyTable::SpanAverageEntry), QStringLiteral("0.394 [inch]"));
    entry->SetChecked(true, true);
    item->GridVisual()->ClassifyCells(after);
    QCOMPARE(after, before);
}

void TestXRMPanes::classesEditedInUserUnits()
{
    m_state->unitSystem = 1;
    XRMItem* item = AddItem(kDepthType, 105, true);
    QVERIFY(item);
    XRMSettingTable* pane = item->GridSettingPane();
    // Read in the stored unit, millimetres, before the dialog replaces the classes.
    const double top = item->GridData()->CurrentClasses().Classes.lastKey();
    double shownTop = 0;
    // changeColor waits in the dialog, so the handler is armed first. It captures shownTop by
    // reference, and the value is there once changeColor has returned.
    qmxtest::WhenShown<DataMappingClassesDialog>([&](DataMappingClassesDialog* dialog) {
        ClassificationParameters p = dialog->GetClassificationParameters();
        shownTop = p.Classes.lastKey();
        // Two classes of one inch each.
        p.Classes.clear();
        p.Classes.insert(0.0, Qt::blue);
        p.Classes.insert(1.0, Qt::green);
        p.Classes.insert(2.0, Qt::red);
        // One flag per interval: the three bounds above make two classes.
        p.ClassVisible = {true, true};
        dialog->SetClassificationParameters(p);
        // The qualified call closes the dialog as accepted and passes by any accept of the derived
        // class.
        dialog->QDialog::accept();
    });
    pane->changeColor();
    // The dialog gets its bounds in the user's units: a stored bound of 50.8 mm would be shown as
    // 2.
    QCOMPARE(shownTop, top / 25.4);
    const QList<double> stored = item->GridData()->CurrentClasses().Classes.keys();
    QCOMPARE(stored.size(), 3);
    // On the way back the bounds are multiplied by 25.4, so 1 and 2 inches are stored as 25.4 and
    // 50.8 mm. The legend is rebuilt with one entry for each of the two classes.
    QCOMPARE(stored.at(1), 25.4);
    QCOMPARE(stored.at(2), 50.8);
    QCOMPARE(item->childCount(), 2);
}

void TestXRMPanes::rectilinearPanes_data()
{
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("unitId");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("averageLabel");
    QTest::addColumn<QString>("spanAverage");
    QTest::addColumn<QString>("areaUnit");
    // Grid cell 2 is the first listed cell: its sums 10 over 2 values.
    QTest::newRow("service grid, nitrate") << kDepthType << 6 << 2 << QStringLiteral("Monthly Average at the Cell")
                                           << QStringLiteral("5 [mg/L]") << QStringLiteral("km^2");
    // The figure stays 5 in both unit systems for this unit, and only the way the unit is written
    // changes. The area does change, from km^2 to acres.
    QTest::newRow("service grid, arsenic, US") << kDepthType << 64 << 1 << QStringLiteral("Monthly Average at the Cell")
                                               << QStringLiteral("5 [\u00B5g/L]") << QStringLiteral("acre");
    QTest::newRow("service grid, arsenic, metric") << kDepthType << 64 << 2
                                                   << QStringLiteral("Monthly Average at the Cell")
                                                   << QStringLiteral("5 [ug/L]") << QStringLiteral("km^2");
    QTest::newRow("service grid, other unit") << kDepthType << 3 << 2 << QStringLiteral("Monthly Average at the Cell")
                                              << QStringLiteral("5 [-]") << QStringLiteral("km^2");
    // Unit system 1 is chosen here on purpose: an imported grid still shows its own unit and its
    // area in km^2.
    QTest::newRow("imported grid, never converted") << -1 << 105 << 1 << QStringLiteral("Average at the Cell")
                                                    << QStringLiteral("5 [mm]") << QStringLiteral("km^2");
}

void TestXRMPanes::rectilinearPanes()
{
    QFETCH(int, gridType);
    QFETCH(int, unitId);
    QFETCH(int, unitSystem);
    QFETCH(QString, averageLabel);
    QFETCH(QString, spanAverage);
    QFETCH(QString, areaUnit);
    m_state->unitSystem = unitSystem;
    m_state->gridTypes.insert(kDepthType, Type(kDepthType, true));
    auto data = std::make_unique<ListedCells>();
    // Only cells 2 and 3 have values, so the lists of sums, counts and period values below have
    // two entries each, the first for cell 2.
    data->listed = {2, 3};
    data->name = QStringLiteral("Model layer 1");
    data->gridTypeId = gridType;
    data->timeInterval = gridType == -1 ? 0 : 32;
    GridData& g = data->grid;
    g.xllcorner = -122.0;
    g.yllcorner = 38.5;
    g.cellsize = 0.25;
    g.ncols = 2;
    g.nrows = 2;
    g.unitId = unitId;
    // The same for all rows, yet only the imported grid is expected to show "mm". For the service
    // grids the shown unit follows from unitId.
    g.unitAbbreviation = QStringLiteral("mm");
    g.cellSums = {10.0, -9999.0};
    g.cellCounts = {2, 0};
    data->displayUnitId = unitId;
    data->BuildNodePoints();
    // Widths times heights: cell 2 of 1234.5 m by 100 m.
    data->cellAreas = {1.0, 1.0, 123450.0, 1.0};
    // Chosen to differ from the span's average of 10 / 2 = 5, so a mix-up of span and step figures
    // would show.
    data->periodMeans = {6.0, -9999.0};
    data->periodSums = {6.0, -9999.0};
    data->switchedOn = true;
    data->averageSpanClasses.NumberOfClasses = 3;
    data->averageSpanClasses.MaxValue = 12;
    data->averageSpanClasses.Classify();
    // Copied after Classify, so that all four display types hold finished classes.
    data->sumSpanClasses = data->averageSpanClasses;
    data->averageStepClasses = data->averageSpanClasses;
    data->sumStepClasses = data->averageSpanClasses;
    // The layer's own period values stand (a rectilinear layer aggregates
    // its listed cells only).
    m_map->displayedFrom = QDate();
    auto* item = new RectilinearItem(m_folder, std::move(data));
    QVERIFY(item->Restore(false));
    auto* setting = qobject_cast<XRGSettingTable*>(item->SettingPane());
    auto* property = qobject_cast<XRGPropertyTable*>(item->PropertyPane());
    QVERIFY(setting);
    QVERIFY(property);
    // An imported grid has no time span to edit.
    for (int row : {XRMSettingTable::TimeSpanHeader, XRMSettingTable::StartRow, XRMSettingTable::EndRow})
        QCOMPARE(setting->isRowHidden(row), gridType == -1);
    // For an imported grid the start edit is not made at all, so callers have to expect null.
    QCOMPARE(setting->StartEdit() == nullptr, gridType == -1);

    // Four rows fewer than in the pane of a plain map: the volumes and sums of span and step are
    // not offered here.
    QCOMPARE(property->rowCount(), 12);
    QCOMPARE(Labels(*property),
             (QStringList{QStringLiteral("General"), QStringLiteral("Observation Interval"), QStringLiteral("Shaded Area"),
                          QStringLiteral("Cell Area"), QStringLiteral("Time Span"), QStringLiteral("Range"),
                          QStringLiteral("Number of Observations"), averageLabel, QStringLiteral("Time Step"),
                          QStringLiteral("Range"), QStringLiteral("Number of Observations"), averageLabel}));
    // Shown even while the item is unchecked; a cell outside the list is not.
    item->SetChecked(false, false);
    // Cell 1 exists in the grid but is not listed, so the pane stays empty.
    property->ShowCell(1);
    QCOMPARE(property->ValueText(XRMPropertyTable::SpanAverageEntry), QString());
    property->ShowCell(2);
    using P = XRMPropertyTable;
    QCOMPARE(property->ValueText(P::SpanAverageEntry), spanAverage);
    // The replace changes spanAverage itself, which is not needed after this line. "5 [mg/L]"
    // becomes "6 [mg/L]", the period mean of cell 2.
    QCOMPARE(property->ValueText(P::StepAverageEntry), spanAverage.replace(QLatin1Char('5'), QLatin1Char('6')));
    // 123450 square metres are 0.12345 km^2, or about 30.5 acres. Only a service grid is
    // converted, so the imported one keeps km^2 in either unit system.
    const double area = unitSystem == 1 && gridType != -1 ? 0.12345 * 247.105381 : 0.12345;
    QCOMPARE(property->ValueText(P::CellAreaEntry),
             QStringLiteral("%1 [%2]").arg(QString::number(XUtility::Round(area, 4), 'g', 15), areaUnit));
    QCOMPARE(property->isRowHidden(property->TableRow(P::IntervalEntry)), gridType == -1);
    QCOMPARE(property->ValueText(P::IntervalEntry), gridType == -1 ? QString() : QStringLiteral("Monthly"));
    QVERIFY(property->item(property->TableRow(P::CellAreaEntry), 0)->toolTip().isEmpty());
    QCOMPARE(property->item(property->TableRow(P::ShadedAreaEntry), 1)->toolTip(),
             QStringLiteral("Area of the shaded region"));
    // The second listed cell has no value at all.
    property->ShowCell(3);
    QCOMPARE(property->ValueText(P::SpanAverageEntry), QStringLiteral("N/A"));
    QCOMPARE(property->ValueText(P::StepAverageEntry), QStringLiteral("N/A"));
    Screenshot(property, QStringLiteral("xrg_property_%1_%2.png").arg(gridType).arg(unitId));
}

QMX_TEST_MAIN(TestXRMPanes)
#include "tst_xrmpanes.moc"
