/*
 * Shows the figures of one grid cell. A cell id gives column and row by division and is also
 * searched in the grid's cell list; the position found there indexes the parallel lists of counts,
 * minima, maxima and sums, once for the time span and once for the current step. The data object
 * is fetched through the owner item on each call, so one that the item has swapped in is used
 * without telling the pane. The last cell is remembered so that it can be shown again with new
 * figures.
 */
#include "layers/grids/xndvipropertytable.h"

#include "layers/grids/xndviitem.h"
#include "layers/grids/zndvi.h"
#include "map/xmapstate.h"

#include <cmath>

namespace {
const QString kNone = QStringLiteral("--");

// Rounds to three decimals, halves away from zero: 0.12345 becomes 0.123.
double Round3(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}

QString DateRange(const QDate& from, const QDate& to)
{
    return from.toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral(" - ") + to.toString(QStringLiteral("MM/dd/yyyy"));
}

// A cell's figures from one set of per-cell lists (in the grid's cell order).
struct CellFigures
{
    // Each figure starts as "--", so Figures can return early and leave the rest without a value.
    QString count = kNone, minimum = kNone, maximum = kNone, average = kNone;
};

// pos is the cell's place in the lists, not its id; -1 fails the range test and leaves "--"
// everywhere. A count of 0 is shown as 0 while the other figures stay "--", which also avoids a
// division by zero. A count of 4 with a sum of 1.5 gives the average 0.375.
CellFigures Figures(int pos, const QList<qint32>& counts, const QList<double>& minima, const QList<double>& maxima,
                    const QList<double>& sums, int averageDigits)
{
    CellFigures f;
    if (pos < 0 || pos >= counts.size())
        return f;
    const int n = counts.at(pos);
    f.count = QString::number(n);
    if (n < 1)
        return f;
    // Each list is checked against its own length, as it may be shorter than the counts.
    if (pos < minima.size())
        f.minimum = QString::number(minima.at(pos), 'g', 15);
    if (pos < maxima.size())
        f.maximum = QString::number(maxima.at(pos), 'g', 15);
    if (pos < sums.size())
        f.average = QString::number(Round3(sums.at(pos) / n), 'g', averageDigits);
    return f;
}
} // namespace

XNDVIPropertyTable::XNDVIPropertyTable(XNDVIItem* owner, QWidget* parent) : XGridPropertyTable(parent), m_item(owner)
{
    SetUpTable(RowCount, tr("Property"), tr("Value"));
    setWordWrap(false);
    // A null tooltip means none is set. The values are filled in later by ShowCell.
    const struct
    {
        int row;
        const char* label;
        const char* tooltip;
    } rows[] = {
        {ColumnRowRow, "Column/Row", "Column/Row of the highlighted cell"},
        {ShadedAreaRow, "Shaded Area", "Area of the shaded region"},
        {SpanRangeRow, "Range", "This is the time frame for which the grid data\nhas been aggregated and can be displayed."},
        {SpanCountRow, "Number of Observations", nullptr},
        {SpanMinRow, "Min value at the Cell", nullptr},
        {SpanMaxRow, "Max value at the Cell", nullptr},
        {SpanAverageRow, "Average at the Cell", nullptr},
        {StepRangeRow, "Range", "The range of the current time step."},
        {StepCountRow, "Number of Observations", nullptr},
        {StepMinRow, "Min value at the Cell", nullptr},
        {StepMaxRow, "Max value at the Cell", nullptr},
        {StepAverageRow, "Average at the Cell", nullptr},
    };
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionHeader(SpanHeader, tr("Time Span"));
    SetSectionHeader(StepHeader, tr("Time Step"));
    for (const auto& r : rows) {
        SetSectionLabel(r.row, tr(r.label));
        if (r.tooltip)
            item(r.row, 0)->setToolTip(tr(r.tooltip));
    }
    ApplyVisibility();
    FinishTable();
}

ZNDVI* XNDVIPropertyTable::Data() const
{
    return m_item ? m_item->LayerData() : nullptr;
}

// The pointers lead into the data object, so the folded state is kept with the layer. Flag 0 is
// left out because the setting pane uses it for its own General section.
QList<XPropertyTableWidget::Section> XNDVIPropertyTable::Sections() const
{
    ZNDVI* data = Data();
    if (!data)
        return {};
    bool* open = data->paneSectionsOpen;
    return {{GeneralHeader, &open[1]}, {SpanHeader, &open[2]}, {StepHeader, &open[3]}};
}

// open carries the state of the last section header down to the rows below it; rows that
// FollowSavedSection does not claim are hidden or shown by it.
void XNDVIPropertyTable::ApplyVisibility()
{
    bool open = true;
    for (int row = 0; row < RowCount; ++row) {
        if (!FollowSavedSection(row, &open))
            setRowHidden(row, !open);
    }
}

void XNDVIPropertyTable::ShowCell(int cellId)
{
    ZNDVI* data = Data();
    if (m_destroying || !data)
        return;
    if (cellId < 0)
        cellId = m_lastCell;
    if (cellId < 0)
        return;
    m_lastCell = cellId;
    const NDVIGridData& g = data->grid;
    const auto set = [this](int row, const QString& text) { SetCell(row, 1, text, !isRowHidden(row), nullptr); };
    // At least one column, so the divisions below cannot be by zero. With 10 columns, cell 23 is
    // shown as 3/2, both counted from 0.
    const int cols = qMax(1, int(g.nCols));
    set(ColumnRowRow, QStringLiteral("%1/%2").arg(cellId % cols).arg(cellId / cols));
    set(ShadedAreaRow, QString::number(Round3(data->drawnArea), 'g', 9) + QStringLiteral(" [KM^2]"));
    set(SpanRangeRow, DateRange(data->timeSpanStart.date(), data->timeSpanEnd.date()));
    // A cell that is not in the list gives -1, and so "--" in both blocks.
    const int pos = g.cells.indexOf(cellId);
    const CellFigures span = Figures(pos, g.cellCount, g.cellMin, g.cellMax, g.cellSum, 15);
    set(SpanCountRow, span.count);
    set(SpanMinRow, span.minimum);
    set(SpanMaxRow, span.maximum);
    set(SpanAverageRow, span.average);
    QDate from, to;
    // Without a displayed period the range keeps its earlier text.
    if (XMapState::Get()->DisplayedPeriod(from, to))
        set(StepRangeRow, DateRange(from, to));
    const CellFigures step = Figures(pos, g.stepCellCount, g.stepMin, g.stepMax, g.stepSum, 12);
    set(StepCountRow, step.count);
    set(StepMinRow, step.minimum);
    set(StepMaxRow, step.maximum);
    set(StepAverageRow, step.average);
    ApplyVisibility();
}

// Empty while the row has no value cell.
QString XNDVIPropertyTable::ValueText(int row) const
{
    const QTableWidgetItem* cell = item(row, 1);
    return cell ? cell->text() : QString();
}
