/*
 * Lays out a two-column property pane as one foldable section, with the "Data" header in row 0 and
 * the lines of the shown record below it. ShowLines rebuilds the rows and then applies the
 * folding, for which Sections pairs row 0 with the flag that the derived pane supplies. A click
 * that flips the flag toggles the same section, and Clear returns the pane to its two titles.
 */
#include "layers/shapefiles/xclassmappropertytable.h"

#include "layers/shapefiles/xclassmapitem.h"

#include <QHeaderView>
#include <QPixmap>

XClassMapPropertyTable::XClassMapPropertyTable(XClassMapItem* item, QWidget* parent, bool fixedLabelColumn)
    : XPropertyTableWidget(parent), m_mapItem(item), m_fixedLabelColumn(fixedLabelColumn)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    Clear();
    FinishTable();
}

XClassMapPropertyTable::~XClassMapPropertyTable() = default;

void XClassMapPropertyTable::Clear()
{
    clearSpans();
    clear();
    setRowCount(0);
    setColumnCount(2);
    // clear() drops the column titles along with the cells, so they are set again once the two
    // columns exist.
    setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    if (m_fixedLabelColumn)
        setColumnWidth(0, 130);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    if (m_fixedLabelColumn)
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_featureId.clear();
}

void XClassMapPropertyTable::ShowLines(const QList<Line>& lines)
{
    clearSpans();
    // Three lines give four rows: the header in row 0, then line i in row i + 1.
    setRowCount(lines.size() + 1);
    setColumnCount(2);
    SetSectionHeader(0, tr("Data"));
    QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
    // A cell may still carry the tip of the record shown before, so an empty tip is written over
    // an existing one but adds none to a cell without.
    const auto put = [this](int row, int column, const QString& text, const QString& tip, QPixmap* icon) {
        SetCell(row, column, text, true, icon);
        // A cell keeps no tip it was not given.
        if (QTableWidgetItem* cell = item(row, column))
            if (!tip.isEmpty() || cell->data(Qt::ToolTipRole).isValid())
                cell->setToolTip(tip);
    };
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        put(i + 1, 0, line.label, line.labelTip, &nothing);
        put(i + 1, 1, line.value, line.valueTip, nullptr);
    }
    // The section folded with the setting pane's General flag.
    CloseSections();
}

QList<XPropertyTableWidget::Section> XClassMapPropertyTable::Sections() const
{
    bool* flag = SectionFlag();
    // After Clear there is no row 0 to fold, so no section is reported.
    if (!flag || rowCount() == 0)
        return {};
    return {{0, flag}};
}

void XClassMapPropertyTable::CellClicked(int row, int column)
{
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}
