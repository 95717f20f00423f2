/*
 * Paints one site's samples as a Piper diagram: the chemistry comes from the sample model, the
 * switches, colours and symbols from the control table, and row i means the same sample in both.
 * Each paint computes the compositions afresh from the row's nine values, so nothing here goes
 * stale when the model is refilled. The legend reads the collection's symbol map instead of the
 * table's cells, so an edit has to reach both for diagram and legend to agree. The read-out leaves
 * the id of the nearest switched-on sample in m_pickedId.
 */
#include "layers/piper/xpipersamplesplot.h"

#include "charts/piperoptions.h"
#include "charts/qtcolorpicker.h"
#include "charts/xcolorpicker.h"
#include "data/xutility.h"
#include "layers/groundwater/gwpipermodel.h"
#include "layers/piper/pipercomposition.h"
#include "layers/piper/piperdiagramspace.h"
#include "layers/piper/piperframe.h"
#include "layers/piper/pipersymbols.h"

#include <QPainter>
#include <QTableWidget>

namespace {
// The sample table's columns.
enum ModelColumn { SampleId = 0, DateTime = 1, CaCO3 = 2, CO3 = 3, HCO3 = 4, SO4 = 5, Cl = 6, Ca = 7, Mg = 8,
                   Na = 9, K = 10 };

// Picks the symbols that may be outlined in the highlight colour; the others keep the sample's own
// colour when highlighted.
bool Filled(int symbol)
{
    return symbol == 2 || symbol == 4 || symbol == 6;
}

// The model holds milliseconds and the converter takes seconds, so 86400000 is passed on as 86400.
QString DateText(double milliseconds)
{
    return XUtility::SecondsToDateTime(milliseconds / 1000.0).toString(QStringLiteral("MM/dd/yyyy"));
}
} // namespace

XPiperSamplesPlot::XPiperSamplesPlot(QWidget* parent, const QString& siteWord, bool needsTable, const Owner& owner)
    : XPiperPlotWidget(parent), m_siteWord(siteWord), m_needsTable(needsTable), m_owner(owner)
{
}

XPiperSamplesPlot::~XPiperSamplesPlot() = default;

const PiperOptions& XPiperSamplesPlot::Options() const
{
    // Static, so that the returned reference outlives the call when the owner has no options to
    // give.
    static const PiperOptions defaults;
    const PiperOptions* options = m_owner.options ? m_owner.options() : nullptr;
    return options ? *options : defaults;
}

bool XPiperSamplesPlot::HasRows() const
{
    // The model is held by a QPointer, which turns null when the model is destroyed, so this test
    // also covers a model that is gone.
    return m_model && m_model->rowCount() > 0;
}

// The literal columns 0 to 3 in these readers are the control table's on, highlight, colour and
// symbol columns and must follow its layout. A missing table, row or cell reads as off, which
// keeps the sample out of diagram and read-out.
bool XPiperSamplesPlot::RowOn(int row) const
{
    const QTableWidgetItem* item = m_table ? m_table->item(row, 0) : nullptr;
    return item && item->data(Qt::EditRole).toInt() != 0;
}

bool XPiperSamplesPlot::RowHighlighted(int row) const
{
    const QTableWidgetItem* item = m_table ? m_table->item(row, 1) : nullptr;
    return item && item->data(Qt::EditRole).toInt() != 0;
}

// Gives -1 when the row has no symbol cell, which is distinct from symbol 0.
int XPiperSamplesPlot::RowSymbol(int row) const
{
    const QTableWidgetItem* item = m_table ? m_table->item(row, 3) : nullptr;
    return item ? item->data(Qt::EditRole).toInt() : -1;
}

// The colour lives in the cell's picker widget, not in a table item; without a picker the row
// counts as black.
QColor XPiperSamplesPlot::RowColor(int row) const
{
    auto* picker = m_table ? qobject_cast<XColorPicker*>(m_table->cellWidget(row, 2)) : nullptr;
    return picker ? picker->picker->currentColor() : QColor(Qt::black);
}

QString XPiperSamplesPlot::SampleIdOf(int row) const
{
    return m_model ? m_model->Cell(row, SampleId).toString() : QString();
}

double XPiperSamplesPlot::Value(int row, int column) const
{
    return m_model ? m_model->Cell(row, column).toDouble() : 0.0;
}

void XPiperSamplesPlot::DrawFrame(QPainter* painter)
{
    DrawPiperFrame(painter, Options(), [this](QPainter* p) {
        // An owner's title function replaces the standard title altogether, so an empty string
        // from it leaves the title out.
        const QString title =
            m_owner.title ? m_owner.title(m_siteId) : m_siteWord + QStringLiteral(" ID = ") + m_siteId;
        if (!title.isEmpty())
            p->drawText(-1050, -920, title);
        const QString second = m_owner.secondTitleLine ? m_owner.secondTitleLine(m_siteId) : QString();
        if (!second.isEmpty())
            p->drawText(-1050, -870, second);
    });
}

void XPiperSamplesPlot::DrawSample(QPainter* painter, int row, const QColor& fill, const QColor& outline, int symbol,
                                   int outlineWidth)
{
    // DrawSamples counts the samples of all dates, while the model may hold fewer rows, so the row
    // is checked here against the model.
    if (!HasRows() || row < 0 || row >= m_model->rowCount())
        return;
    // A negative carbonate value is one not reported; the composition
    // treats a negative milliequivalent so.
    const PiperComposition c =
        ComputePiperComposition(Value(row, CaCO3), Value(row, SO4), Value(row, Cl), Value(row, Ca), Value(row, Mg),
                                Value(row, Na), Value(row, K), Value(row, CO3), Value(row, HCO3));
    DrawPiperSample(painter, PiperDiagramPoints::Of(c),
                    PiperSymbolStyle::Of(symbol, PiperSymbolSize(Options().symbolSize), outline, fill, outlineWidth));
}

void XPiperSamplesPlot::DrawSamples(QPainter* painter)
{
    if (!HasRows())
        return;
    if (m_needsTable && (!m_table || m_table->rowCount() == 0))
        return;
    const PiperOptions& o = Options();
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();
    // Without a count function n stays 0 and no sample is drawn.
    const int n = m_owner.sampleCount ? m_owner.sampleCount(m_siteId) : 0;
    for (int i = 0; i < n; ++i) {
        if (!RowOn(i))
            continue;
        const QColor color = RowColor(i);
        DrawSample(painter, i, color, color, RowSymbol(i), static_cast<int>(sc));
    }
    // Turns the pen width from pixels into diagram units and drops the fraction: 3 pixels at 1.5
    // units each give 4.
    const int wide = static_cast<int>(static_cast<float>(o.highlightPenWidth) * sc);
    // A second pass, so that highlighted samples lie on top of all the plain ones, whatever their
    // row order.
    for (int i = 0; i < n; ++i) {
        if (!RowOn(i) || !RowHighlighted(i))
            continue;
        const QColor color = RowColor(i);
        const int symbol = RowSymbol(i);
        const QColor outline = Filled(symbol) && o.highlightPenWidth != 0 ? o.highlightLineColor : color;
        DrawSample(painter, i, color, outline, symbol, wide);
    }
}

void XPiperSamplesPlot::DrawLegend(QPainter* painter)
{
    if (!HasRows() || !m_table || m_table->rowCount() == 0)
        return;
    const PiperOptions& o = Options();
    const LegendColumns columns = LegendColumnsOf(o);
    QMap<QString, PiperSymbol>* symbols = m_owner.symbols ? m_owner.symbols() : nullptr;
    if (!columns.Any() || !symbols)
        return;
    QVector<LegendEntry> entries;
    // The test comes before the append, so the list can end up one entry longer than kLegendRows.
    for (int row = 0; row < m_model->rowCount() && entries.size() <= kLegendRows; ++row) {
        const QString id = SampleIdOf(row);
        // A sample without an entry gets one with the defaults.
        const PiperSymbol& s = (*symbols)[id];
        if (s.on == 0 || (o.showHighlightedOnly && s.highlighted == 0))
            continue;
        const bool outlined = s.highlighted != 0 && o.highlightPenWidth > 0 && Filled(s.symbol);
        entries.append({s.symbol, outlined ? o.highlightLineColor : s.color, s.color, id,
                        DateText(Value(row, DateTime)), s.comments});
    }
    DrawLegendList(painter, columns, o.textColor, entries, QStringLiteral("SampleID"), QStringLiteral("Date"));
}

void XPiperSamplesPlot::DrawReadOut(QPainter* painter)
{
    if (!HasRows())
        return;
    // Cleared before the search, so that no id from an earlier paint remains when no row is
    // switched on.
    m_pickedId.clear();
    const int size = PiperSymbolSize(Options().symbolSize);
    const QRect viewport = painter->viewport();
    const PiperDiagramSpace space(painter);
    const float sc = space.UnitsPerPixel();
    const QPointF mouse = PointerInDiagram(space.Square());
    double best = 1.0e30;
    int bestRow = -1;
    QPointF bestPoint;
    int bestRegion = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Rows the control table lacks, or switched off, are no candidates.
        if (!RowOn(row))
            continue;
        const PiperDiagramPoints points = PiperDiagramPoints::Of(ComputePiperComposition(
            Value(row, CaCO3), Value(row, SO4), Value(row, Cl), Value(row, Ca), Value(row, Mg), Value(row, Na),
            Value(row, K), Value(row, CO3), Value(row, HCO3)));
        for (PiperDiagramPoints::Which which :
             {PiperDiagramPoints::Cation, PiperDiagramPoints::Anion, PiperDiagramPoints::Diamond}) {
            if (!points.Has(which))
                continue;
            const QPointF at = points.At(which);
            // The squared distance is enough for comparing: a point 3 units across and 4 down
            // scores 25.
            const double d = (at.x() - mouse.x()) * (at.x() - mouse.x()) + (at.y() - mouse.y()) * (at.y() - mouse.y());
            // Strictly less, so on a tie the earlier row wins, and within a row the cation point
            // before the anion and the diamond.
            if (d < best) {
                best = d;
                bestRow = row;
                bestPoint = at;
                bestRegion = int(which);
            }
        }
    }
    if (bestRow < 0)
        return;
    m_pickedId = SampleIdOf(bestRow);
    // The order is the one ComputePiperComposition takes its arguments in, not the model's column
    // order; CO3 and HCO3 come last.
    const double v[9] = {Value(bestRow, CaCO3), Value(bestRow, SO4), Value(bestRow, Cl),
                         Value(bestRow, Ca),    Value(bestRow, Mg),  Value(bestRow, Na),
                         Value(bestRow, K),     Value(bestRow, CO3), Value(bestRow, HCO3)};
    DrawReadOutMarks(painter,
                     PiperDiagramPoints::Of(ComputePiperComposition(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8])),
                     size, sc);
    QStringList lines;
    lines << QStringLiteral("Sample ID = ") + m_pickedId
          << QStringLiteral("Date = ") + DateText(Value(bestRow, DateTime));
    lines << IonLines(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    DrawReadOutBox(painter, viewport, sc, lines, 3, 9, bestPoint, bestRegion, size);
}
