/*
 * Keeps a plot widget and two name-to-plottable maps in step. The constructor builds the widgets
 * first and then connects the plot's mouse and range signals. Each curve or bar series added is
 * stored under a name that is also its objectName, and the find, select and remove methods and the
 * selection signals all work through that name. Selection changes, whether by mouse or by code,
 * run from the plottable to a private slot, which looks up the selected name and emits it for the
 * window. The read-out, cursor line and threshold items are created on first use and set back to
 * null when removed. Adding or removing a plottable does not redraw, so callers can group such
 * changes before one replot.
 */
#include "xchart.h"

#include "data/zpoint2d.h"
#include "tableviewdialog.h"
#include "charts/xchartlookups.h"
#include "xcharttype.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QSortFilterProxyModel>
#include <QSpacerItem>

#include <algorithm>
#include <limits>

namespace {
// Marks "no threshold". It equals the initial value of the threshold member and is compared
// exactly, so it must be passed on unchanged.
constexpr double NoValue = -999999;
// Below this key range (5 days) the read-out shows the time of day too.
constexpr double ReadOutTimeRange = 432000;

// Builds the selection that covers every data point, or an empty one when the plottable is to be
// deselected, has no one-dimensional data interface or holds no data.
QCPDataSelection Whole(QCPAbstractPlottable* plottable, bool selected)
{
    // QCustomPlot 2 selects data ranges (1.x had setSelected on the
    // plottable); the chart selects whole plottables.
    QCPPlottableInterface1D* data = plottable->interface1D();
    if (!selected || !data || data->dataCount() == 0)
        return QCPDataSelection();
    // The end of a QCPDataRange is exclusive: with 5 points, 0 to 5 covers the indices 0 to 4.
    return QCPDataSelection(QCPDataRange(0, data->dataCount()));
}

// Walks the map in key order, so with several plottables selected the alphabetically first name
// wins, not the one clicked last.
template <typename Plottable>
QString FirstSelected(const QMap<QString, Plottable*>& map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.value()->selected())
            return it.value()->objectName();
    }
    // The null string means that nothing is selected; the selection slots test for it with isNull.
    return QString();
}

// Sets the selection of every plottable in the map, so the earlier choice is cleared in the same
// pass; a null name clears all named ones. QCustomPlot signals each actual change, and the pass
// follows key order: going from A to B clears A first (nothing selected, no name emitted) and then
// reports B, while going from B to A reports A twice.
template <typename Plottable>
void SelectOnly(const QMap<QString, Plottable*>& map, const QString& name)
{
    for (Plottable* plottable : map)
        plottable->setSelection(Whole(plottable, plottable->objectName() == name));
}
} // namespace

XChart::XChart(QWidget* parent, int type) : QWidget(parent), chartType(type)
{
    // Must come first, because it creates the customPlot that all the following lines use. The
    // call is virtual, but inside a constructor it runs XChart's own version, not an override.
    InitializeChart();
    customPlot->setCursor(Qt::CrossCursor);
    interval = 3;
    // QCustomPlot emits its press and wheel signals before it handles the event itself, so the
    // drag or zoom direction set in these slots already applies to that same event.
    connect(customPlot, SIGNAL(mousePress(QMouseEvent*)), this, SLOT(mousePress()));
    connect(customPlot, SIGNAL(mouseWheel(QWheelEvent*)), this, SLOT(mouseWheel()));
    connect(customPlot, SIGNAL(mouseMove(QMouseEvent*)), this, SLOT(mouseMove(QMouseEvent*)));
    connect(customPlot, SIGNAL(mouseRelease(QMouseEvent*)), this, SLOT(mouseRelease(QMouseEvent*)));
    // Queued: a window sets both ranges, adds bars and curves and replots on
    // its own, so a drawing for each range step would only be thrown away;
    // what a user sees is drawn once, in the next pass of the event loop.
    QCustomPlot* plot = customPlot;
    // Only the key axis is connected, so a change of the value range alone waits for some other
    // replot. The plot is the context object and the lambda captures nothing of the chart, so the
    // connection ends with the plot.
    connect(customPlot->xAxis, QOverload<const QCPRange&>::of(&QCPAxis::rangeChanged), plot,
            [plot] { plot->replot(QCustomPlot::rpQueuedReplot); });
}

XChart::~XChart()
{
    // The plot is a child widget and is destroyed only after this body, so it can still be used
    // here. This call deletes the curves and bars while the maps keep their old pointers, so
    // nothing after it may read the maps.
    customPlot->clearPlottables();
    RemoveItem(readOutLabel);
    RemoveItem(cursorLine);
    RemoveItem(thresholdLine);
    RemoveItem(thresholdLabel);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

// Nests a framed grid in the widget and puts the plot in row 0, or in row 1 below the selector for
// the chart types that have one. Everything created here gets a Qt parent, directly or through a
// layout, and is deleted with the chart.
void XChart::InitializeChart()
{
    Layout = new QGridLayout(this);
    Layout->setSpacing(0);
    Layout->setContentsMargins(0, 0, 0, 0);
    Frame = new QFrame(this);
    Frame->setFrameShape(QFrame::StyledPanel);
    Frame->setFrameShadow(QFrame::Plain);
    Layout->addWidget(Frame, 0, 0);
    FrameLayout = new QGridLayout(Frame);
    FrameLayout->setSpacing(0);
    FrameLayout->setContentsMargins(0, 0, 0, 0);

    int plotRow = 0;
    // For all other types cbMeasurementMethod stays null, which the methods that read it have to
    // allow for.
    if (chartType == XChartType::ctGWQ || chartType == XChartType::ctSWQ) {
        auto* row = new QHBoxLayout();
        row->setObjectName(QStringLiteral("hboxLayout1"));
        row->setSpacing(6);
        row->setContentsMargins(2, 2, 2, 2);
        auto* label = new QLabel(tr("   Measurement Method:"), Frame);
        label->setObjectName(QStringLiteral("labelMeasurementMethod"));
        cbMeasurementMethod = new QComboBox(Frame);
        cbMeasurementMethod->setObjectName(QStringLiteral("cbMeasurementMethod"));
        // Each entry shows the map's value and carries the map's key as user data; the key is what
        // is later reported as the method id. Without lookups the box stays empty, its index is -1
        // and the id reads "0".
        if (const XChartLookups* context = XChartLookups::Instance()) {
            const QMap<QString, QString> methods = context->MeasurementMethods();
            for (auto it = methods.constBegin(); it != methods.constEnd(); ++it)
                cbMeasurementMethod->addItem(it.value(), it.key());
        }
        // Connected after filling, so filling reports nothing.
        connect(cbMeasurementMethod, SIGNAL(currentIndexChanged(int)), this, SLOT(MeasurementMethodChangedSlot(int)));
        row->addWidget(label);
        row->addWidget(cbMeasurementMethod);
        // The expanding spacer takes up the spare width, which keeps the label and the box at the
        // left.
        row->addItem(new QSpacerItem(235, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
        FrameLayout->addLayout(row, 0, 0);
        plotRow = 1;
    }

    customPlot = new QCustomPlot(Frame);
    customPlot->setObjectName(QStringLiteral("XQCustomPlot"));
    customPlot->setMinimumSize(0, 120);
    customPlot->setBaseSize(0, 120);
    customPlot->setAntialiasedElements(QCP::aeAll);
    // Axes are selectable because a selected axis limits dragging and zooming to its own
    // direction.
    customPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectAxes);
    customPlot->setPlottingHint(QCP::phFastPolylines, true);
    // QCustomPlot 2 formats date-time tick labels through a ticker (1.x set a
    // tick-label type and format on the axis).
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    // The ticker shows local time by default, and the mouse read-out converts to local time as
    // well, so the two agree.
    ticker->setDateTimeFormat(QStringLiteral("MM/dd/yyyy"));
    customPlot->xAxis->setTicker(ticker);
    // Only the axis part can be selected, on both axes, and it is the part DragOrZoomOrientation
    // tests for. Allowing other parts here would need a matching test there.
    customPlot->xAxis->setSelectableParts(QCPAxis::spAxis);
    customPlot->yAxis->setSelectableParts(QCPAxis::spAxis);
    FrameLayout->addWidget(customPlot, plotRow, 0);

    dataTableDialog = new TableViewDialog(this, ChartTypeKey(chartType));
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be listed again to keep this
    // child a window of its own.
    dataTableDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowCloseButtonHint);
}

// Turns the number into the enumerator's name through Qt's meta-object data. A number without an
// enumerator gives an empty string.
QString XChart::ChartTypeKey(int type)
{
    const QMetaEnum types = XChartType::staticMetaObject.enumerator(
        XChartType::staticMetaObject.indexOfEnumerator("ChartType"));
    const char* key = types.valueToKey(type);
    return key ? QString::fromLatin1(key) : QString();
}

QString XChart::GetMeasurementMethodId() const
{
    if (!cbMeasurementMethod || cbMeasurementMethod->currentIndex() < 0)
        return QStringLiteral("0");
    const QVariant data = cbMeasurementMethod->currentData(Qt::UserRole);
    if (!data.isValid() || data.toString().isEmpty())
        return QStringLiteral("0");
    return data.toString();
}

// Makes the chart the parent of both models, so they are destroyed with it. Either may be null; a
// proxy without a source is given a null source.
void XChart::SetDataModels(QAbstractItemModel* source, QSortFilterProxyModel* proxy)
{
    sourceModel = source;
    proxyModel = proxy;
    if (sourceModel)
        sourceModel->setParent(this);
    if (proxyModel) {
        proxyModel->setParent(this);
        proxyModel->setSourceModel(sourceModel);
    }
}

void XChart::ShowDataTable(QList<int> hiddenColumns)
{
    if (!dataTableDialog || !dataTableDialog->tableView)
        return;
    QTableView* view = dataTableDialog->tableView;
    // Once the view holds the current proxy, later calls only show the dialog: hiddenColumns is
    // then ignored, and the column layout stays as the user left it.
    if (proxyModel && view->model() == proxyModel) {
        dataTableDialog->show();
        return;
    }
    if (!proxyModel)
        return;
    dataTableDialog->SetModel(proxyModel);
    dataTableDialog->RestoreHeaderState();
    // Hidden after the header state is restored, so that the restored state cannot bring these
    // columns back.
    for (int column : hiddenColumns)
        view->hideColumn(column);
    dataTableDialog->show();
}

void XChart::HideDataTableColumns(QList<int> columns)
{
    if (!dataTableDialog || !dataTableDialog->tableView)
        return;
    for (int column : columns)
        dataTableDialog->tableView->hideColumn(column);
}

void XChart::SetDataTableLabel(QString text)
{
    dataTableDialog->label->setText(text);
}

void XChart::SetXAxisLabel(QString label)
{
    customPlot->xAxis->setLabel(label);
}

void XChart::SetYAxisLabel(QString label)
{
    customPlot->yAxis->setLabel(label);
}

void XChart::ShowXTickLabels(bool show)
{
    customPlot->xAxis->setTickLabels(show);
}

void XChart::ShowYTickLabels(bool show)
{
    customPlot->yAxis->setTickLabels(show);
}

// A range that really changes triggers the queued replot connected in the constructor; setting the
// same range again does nothing.
void XChart::SetXRange(double lower, double upper)
{
    customPlot->xAxis->setRange(lower, upper);
}

// Unlike SetXRange this triggers no replot, so the new range shows at the next one.
void XChart::SetYRange(double lower, double upper)
{
    customPlot->yAxis->setRange(lower, upper);
}

// Copies the coordinates out of the points and keeps none of the pointers; the points stay the
// caller's. The name and the empty list are checked here already, to avoid building a vector for
// nothing.
QCPGraph* XChart::AddGraph(QString name, QString legendName, QList<ZPoint2D*> points, QColor color, int scatterShape)
{
    if (graphMap.contains(name) || points.isEmpty())
        return nullptr;
    QVector<QCPGraphData> data;
    data.reserve(points.size());
    for (const ZPoint2D* point : points)
        data.append(QCPGraphData(point->x, point->y));
    return AddGraphData(name, legendName, data, color, scatterShape);
}

QCPGraph* XChart::AddGraphData(const QString& name, const QString& legendName, const QVector<QCPGraphData>& data,
                               const QColor& color, int scatterShape)
{
    // A name already in use leaves the existing curve as it is. Callers must expect null for this
    // and for empty data.
    if (graphMap.contains(name) || data.isEmpty())
        return nullptr;
    QCPGraph* newGraph = customPlot->addGraph(customPlot->xAxis, customPlot->yAxis);
    if (!newGraph)
        return nullptr;
    // The times of a series mostly come in order: then QCustomPlot need not
    // sort them again, and keeps the vector as it is (shared, not copied).
    const bool sorted = std::is_sorted(data.cbegin(), data.cend(), qcpLessThanSortKey<QCPGraphData>);
    newGraph->data()->set(data, sorted);
    // The name is the legend text, whereas the object name is the map key. Both the selection
    // signals and removal by pointer rely on the object name matching the key.
    newGraph->setName(legendName);
    newGraph->setObjectName(name);
    newGraph->setPen(QPen(color, 1.0));
    // QCustomPlot 2 draws the selected state through the selection decorator
    // (1.x had setSelectedPen on the plottable).
    newGraph->selectionDecorator()->setPen(QPen(color, 2.0));
    // A click on any part selects the whole curve, in line with how Whole selects from code.
    newGraph->setSelectable(QCP::stWhole);
    newGraph->setLineStyle(QCPGraph::lsLine);
    // The number is cast without a check, so it must be a valid QCPScatterStyle::ScatterShape
    // value.
    newGraph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ScatterShape(scatterShape), 6));
    graphMap.insert(name, newGraph);
    connect(newGraph, SIGNAL(selectionChanged(bool)), this, SLOT(graphSelected()));
    return newGraph;
}

QCPGraph* XChart::FindGraph(QString name)
{
    return graphMap.value(name, nullptr);
}

// The plot deletes the curve, so the map entry and, if it points to the same curve, the public
// graph member are cleared as well. Other copies of the pointer are invalid afterwards.
void XChart::RemoveGraph(QString name)
{
    if (!graphMap.contains(name))
        return;
    QCPGraph* removed = graphMap.value(name);
    customPlot->removeGraph(removed);
    graphMap.remove(name);
    if (graph == removed)
        graph = nullptr;
}

// Goes through the object name so that the map entry is removed too. Only that name decides which
// curve goes.
void XChart::RemoveGraph(QCPGraph* which)
{
    if (which)
        RemoveGraph(which->objectName());
}

// An unknown name leaves the current selection alone. Selected bars are not touched, since curves
// and bars are selected separately.
void XChart::SelectGraph(QString name)
{
    if (!graphMap.contains(name))
        return;
    SelectOnly(graphMap, name);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void XChart::DeselectAllGraphs()
{
    SelectOnly(graphMap, QString());
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

// Returns a copy of the map: changing it does not affect the chart, but the curves in it still
// belong to the plot.
QMap<QString, QCPGraph*> XChart::Graphs()
{
    return graphMap;
}

QMap<QString, QCPBars*> XChart::Bars()
{
    return barsMap;
}

// Adds a bar series and fits it into the stack. index is the position of this series in
// stackOrder. With the order A, B, C the stack from the axis outwards is C, B, A, whichever is
// added first: if A already stands on C, adding B at index 1 finds C and slips in between them.
QCPBars* XChart::AddBars(QString name, QString legendName, QStringList stackOrder, int index,
                         QList<ZPoint2D*> points, QColor color, double width)
{
    if (barsMap.contains(name) || points.isEmpty())
        return nullptr;
    auto* newBars = new QCPBars(customPlot->xAxis, customPlot->yAxis);
    QVector<double> keys, values;
    for (const ZPoint2D* point : points) {
        keys << point->x;
        values << point->y;
    }
    newBars->setData(keys, values);
    newBars->setName(legendName);
    newBars->setObjectName(name);
    QColor fill = color;
    fill.setAlpha(225);
    newBars->setBrush(fill);
    newBars->setPen(QPen(color, 1));
    // By default QCPBars measures width in key units, here seconds, so a bar one day wide needs
    // 86400.
    newBars->setWidth(width);
    newBars->setSelectable(QCP::stWhole);
    QColor selectedFill = color;
    selectedFill.setAlpha(255);
    newBars->selectionDecorator()->setBrush(selectedFill);
    newBars->selectionDecorator()->setPen(QPen(Qt::black, 1));

    // Stacking: next to the nearest stack neighbour already present, later
    // names first; names earlier in the order end further from the origin.
    // QCustomPlot 2 still stacks bars by QCPBars::moveAbove/moveBelow; only
    // the drawing order of other plottables moved to layers.
    if (!barsMap.isEmpty()) {
        bool placed = false;
        // Looks at the later names first, nearest one first, and stands on the first that is
        // present.
        for (int i = index + 1; i < stackOrder.size() && !placed; ++i) {
            if (QCPBars* below = barsMap.value(stackOrder.at(i), nullptr)) {
                newBars->moveAbove(below);
                placed = true;
            }
        }
        // Reached with work to do only when no later name is present; the new bars then go under
        // the nearest earlier one. qMin keeps an index beyond the list in bounds: index 5 with 3
        // names starts at 2. If no listed name is present, the bars stand on the axis unstacked.
        for (int i = qMin(index, stackOrder.size()) - 1; i >= 0 && !placed; --i) {
            if (QCPBars* above = barsMap.value(stackOrder.at(i), nullptr)) {
                newBars->moveBelow(above);
                placed = true;
            }
        }
    }
    barsMap.insert(name, newBars);
    connect(newBars, SIGNAL(selectionChanged(bool)), this, SLOT(barSelected()));
    return newBars;
}

QCPBars* XChart::FindBars(QString name)
{
    return barsMap.value(name, nullptr);
}

// Deleting a series from the middle of a stack makes QCustomPlot join its neighbours, so the bars
// above move down. The public bars member is cleared if it pointed to this series.
void XChart::RemoveBars(QString name)
{
    if (!barsMap.contains(name))
        return;
    QCPBars* removed = barsMap.value(name);
    customPlot->removePlottable(removed);
    barsMap.remove(name);
    if (bars == removed)
        bars = nullptr;
}

void XChart::RemoveBars(QCPBars* which)
{
    if (which)
        RemoveBars(which->objectName());
}

void XChart::SelectBars(QString name)
{
    if (!barsMap.contains(name))
        return;
    SelectOnly(barsMap, name);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void XChart::DeselectAllBars()
{
    SelectOnly(barsMap, QString());
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

// The link is one-way: other follows this chart. Linking both ways does not loop, because an axis
// that is given the range it already has emits nothing.
void XChart::LinkXRange(XChart* other)
{
    if (other)
        connect(customPlot->xAxis, SIGNAL(rangeChanged(QCPRange)), other->customPlot->xAxis, SLOT(setRange(QCPRange)));
}

// Undoes a link only in the direction it was made, so call it on the same chart and with the same
// argument as LinkXRange.
void XChart::UnlinkXRange(XChart* other)
{
    if (other)
        disconnect(customPlot->xAxis, SIGNAL(rangeChanged(QCPRange)), other->customPlot->xAxis,
                   SLOT(setRange(QCPRange)));
}

void XChart::ScanValueRanges()
{
    bool found = false;
    for (QCPBars* b : barsMap)
        b->getValueRange(found, QCP::sdBoth);
    for (QCPGraph* g : graphMap)
        g->getValueRange(found, QCP::sdBoth);
}

// Gives the bounds with left and right as the smallest and largest key, bottom as the smallest and
// top as the largest value. Top is thus numerically above bottom, the reverse of Qt's screen
// rectangles, and height() comes out negative or zero.
QRectF XChart::GetDataBounds()
{
    const double largest = std::numeric_limits<double>::max();
    // The limits start inverted so that the first range found replaces them. With no data they go
    // into the rectangle as they are, so callers have to know that there is data.
    double keyLow = largest, keyHigh = -largest, valueLow = largest, valueHigh = -largest;
    QList<QCPAbstractPlottable*> plottables;
    for (QCPBars* b : barsMap)
        plottables << b;
    for (QCPGraph* g : graphMap)
        plottables << g;
    for (QCPAbstractPlottable* plottable : plottables) {
        bool found = false;
        // For bars, QCustomPlot counts the stacked height and the base value, so the top of a
        // stack lies within the bounds.
        const QCPRange values = plottable->getValueRange(found, QCP::sdBoth);
        if (found) {
            valueLow = qMin(valueLow, values.lower);
            valueHigh = qMax(valueHigh, values.upper);
        }
        const QCPRange keys = plottable->getKeyRange(found, QCP::sdBoth);
        if (found) {
            keyLow = qMin(keyLow, keys.lower);
            keyHigh = qMax(keyHigh, keys.upper);
        }
    }
    QRectF bounds;
    bounds.setBottomLeft(QPointF(keyLow, valueLow));
    bounds.setTopRight(QPointF(keyHigh, valueHigh));
    return bounds;
}

// Only stores the limit; drawing it is up to SetThresholdLine. An analyte id that is not a whole
// number, including the empty default, or absent lookups give NoValue.
void XChart::UpdateThresholdValue()
{
    const XChartLookups* context = XChartLookups::Instance();
    bool ok = false;
    const int analyte = analyteId.toInt(&ok);
    threshold = context && ok ? context->WQStandardThreshold(analyte) : NoValue;
}

// Shows, moves or removes the threshold line and its label together. The items are created once
// and then reused, so repeated calls do not pile up lines.
void XChart::SetThresholdLine(double value, QString label)
{
    if (label.isEmpty() || value == NoValue) {
        RemoveItem(thresholdLine);
        RemoveItem(thresholdLabel);
    } else {
        if (!thresholdLine) {
            thresholdLine = new QCPItemStraightLine(customPlot);
            thresholdLine->setSelectable(false);
        }
        // A straight-line item runs without end through its two points. Equal values make it
        // horizontal, and the keys only need to differ.
        thresholdLine->point1->setCoords(-864000000, value);
        thresholdLine->point2->setCoords(864000000, value);
        if (!thresholdLabel) {
            thresholdLabel = new QCPItemText(customPlot);
            thresholdLabel->setSelectable(false);
            QFont labelFont = font();
            labelFont.setPointSize(10);
            labelFont.setItalic(true);
            thresholdLabel->setFont(labelFont);
        }
        thresholdLabel->setText(label);
        thresholdLabel->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        // The label sits at a pixel position, 10 right of the plot area's left edge and 2 above
        // the line. It is worked out once here and does not follow later range or size changes;
        // calling this method again places it anew.
        thresholdLabel->position->setType(QCPItemPosition::ptAbsolute);
        thresholdLabel->position->setCoords(customPlot->axisRect()->left() + 10,
                                            customPlot->yAxis->coordToPixel(value) - 2);
    }
    customPlot->replot(QCustomPlot::rpRefreshHint);
}

void XChart::DrawCursorLine(QMouseEvent* event)
{
    if (!event)
        return;
    // Only the event's pixel position is used, converted by this chart's own axes. An event from
    // another chart therefore marks the same date only if both plot areas have the same horizontal
    // position, width and range.
    const double key = customPlot->xAxis->pixelToCoord(event->x());
    const double value = customPlot->yAxis->pixelToCoord(event->y());
    if (!cursorLine) {
        cursorLine = new QCPItemStraightLine(customPlot);
        cursorLine->setSelectable(false);
        cursorLine->setPen(QPen(QColor(255, 0, 0, 120)));
    }
    // Two points with the same key make the line vertical. The distance of 10000 does not limit
    // its length, since the line extends beyond both points.
    cursorLine->point1->setCoords(key, value - 10000);
    cursorLine->point2->setCoords(key, value + 10000);
    customPlot->replot(QCustomPlot::rpRefreshHint);
}

void XChart::RemoveCursorLine()
{
    RemoveItem(cursorLine);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
}

// Gives the direction for dragging and zooming: along the selected axis, or both ways when none is
// selected. The key axis is tested first, so it wins if both are selected.
Qt::Orientations XChart::DragOrZoomOrientation() const
{
    if (customPlot->xAxis->selectedParts().testFlag(QCPAxis::spAxis))
        return Qt::Horizontal;
    if (customPlot->yAxis->selectedParts().testFlag(QCPAxis::spAxis))
        return Qt::Vertical;
    return Qt::Horizontal | Qt::Vertical;
}

void XChart::mousePress()
{
    customPlot->axisRect()->setRangeDrag(DragOrZoomOrientation());
}

void XChart::mouseWheel()
{
    customPlot->axisRect()->setRangeZoom(DragOrZoomOrientation());
}

void XChart::mouseRelease(QMouseEvent*)
{
    customPlot->setCursor(Qt::CrossCursor);
}

// Shows the closed-hand or lookup cursor while the left button is held, and moves the date and
// value read-out with the mouse.
void XChart::mouseMove(QMouseEvent* event)
{
    if (!event)
        return;
    if (event->buttons() & Qt::LeftButton) {
        const XChartLookups* context = XChartLookups::Instance();
        const QCursor grab = context ? context->GrabCursor() : QCursor(Qt::ClosedHandCursor);
        // Set only when the shape differs, because this runs for every mouse movement;
        // mouseRelease restores the cross.
        if (customPlot->cursor().shape() != grab.shape())
            customPlot->setCursor(grab);
    }
    if (!readOutLabel) {
        readOutLabel = new QCPItemText(customPlot);
        readOutLabel->setSelectable(false);
    }
    const double key = customPlot->xAxis->pixelToCoord(event->x());
    const double value = customPlot->yAxis->pixelToCoord(event->y());
    const QString format = customPlot->xAxis->range().size() < ReadOutTimeRange ? QStringLiteral("MM/dd/yyyy hh:mm")
                                                                                 : QStringLiteral("MM/dd/yyyy");
    // Keys are seconds and Qt wants milliseconds: a key of 1.5 becomes 1500.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(key * 1000)).toLocalTime();
    const QString text = QStringLiteral("%1, %2").arg(customPlot->locale().toString(when, format)).arg(value);
    QFont labelFont = font();
    labelFont.setPointSize(10);
    readOutLabel->setText(text);
    readOutLabel->setPen(Qt::NoPen);
    readOutLabel->position->setType(QCPItemPosition::ptAbsolute);
    readOutLabel->setFont(labelFont);

    const QRect r = customPlot->xAxis->axisRect()->rect();
    const QFontMetrics metrics(labelFont);
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    double x;
    double y;
    Qt::Alignment alignment;
    // Keeps the text inside the plot area. With the right edge at 500 and a text 90 wide, a mouse
    // at 420 would need 510, so the text is right-aligned to end at 500; at 300 it starts at 303.
    // This block assigns the alignment and the vertical one adds to it, so their order matters.
    if (event->x() + w > r.right()) {
        x = r.right();
        alignment = Qt::AlignRight;
    } else {
        x = event->x() < r.left() ? r.left() : event->x() + 3;
        alignment = Qt::AlignLeft;
    }
    if (event->y() > r.bottom()) {
        y = r.bottom();
        alignment |= Qt::AlignBottom;
    } else if (event->y() - h < r.top()) {
        // No room above the mouse, so the text hangs down from the top edge: with the top at 100
        // and a text height of 15, this applies to a mouse at 110.
        y = r.top();
        alignment |= Qt::AlignTop;
    } else {
        y = event->y() - 3;
        alignment |= Qt::AlignBottom;
    }
    readOutLabel->setPositionAlignment(alignment);
    readOutLabel->position->setCoords(x, y);
    customPlot->replot(QCustomPlot::rpRefreshHint);
}

// Removes only the read-out. The cursor line stays until RemoveCursorLine is called, for which
// MouseLeft can serve as the cue.
void XChart::leaveEvent(QEvent* event)
{
    RemoveItem(readOutLabel);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
    emit MouseLeft();
    QWidget::leaveEvent(event);
}

// Tells listeners about the new size, for example to place the threshold label again, whose
// position is in pixels.
void XChart::resizeEvent(QResizeEvent*)
{
    emit ResizedSignal();
}

// Also runs when a curve is deselected. If nothing is selected any more, no signal is sent, so
// listeners do not learn of an emptied selection here.
void XChart::graphSelected()
{
    const QString name = FirstSelected(graphMap);
    if (!name.isNull())
        emit GraphSelected(name);
}

void XChart::barSelected()
{
    const QString name = FirstSelected(barsMap);
    if (!name.isNull())
        emit BarSelected(name);
}

// An index of -1, as from a cleared box, has no data and emits nothing. The id is stored as text
// and sent as a number, so text that is not a number arrives as 0.
void XChart::MeasurementMethodChangedSlot(int index)
{
    const QVariant data = cbMeasurementMethod ? cbMeasurementMethod->itemData(index, Qt::UserRole) : QVariant();
    if (data.isValid())
        emit MeasurementMethodChangedSignal(this, data.toInt());
}
