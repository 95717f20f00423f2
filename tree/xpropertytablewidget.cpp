/*
 * Builds the two-column panes that the docks show. A derived pane calls SetUpTable, fills its rows
 * with SetCell and the section helpers, then calls FinishTable. Folding is kept in two places: the
 * mark on a header's item says what the table displays, the bool behind Sections() says what is
 * remembered. FlipClickedSection changes only the remembered flag and ToggleSection only the
 * display, so a click handler needs both; CloseSections folds the displayed sections whose flag is
 * clear.
 */
#include "tree/xpropertytablewidget.h"

#include "data/xmessagesink.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidgetItem>

XPropertyTableWidget::XPropertyTableWidget(QWidget* parent) : QTableWidget(parent)
{
    // The font is resolved only once pending events have run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QFontInfo info(font());
    // QFontInfo gives a pixel size even for a font set in points, where QFont::pixelSize would
    // return -1.
    const QString size = QString::number(info.pixelSize());
    const QString family = info.family();
    setStyleSheet(QStringLiteral("QTableView {font-size: %1px; font-family: %2 } "
                                 "QTableView::item {font-size: %1px; font-family: %2 } ")
                      .arg(size, family));
}

XPropertyTableWidget::~XPropertyTableWidget() = default;

void XPropertyTableWidget::SetCell(int row, int column, QString text, bool visible, QPixmap* icon)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (icon)
        item->setData(Qt::DecorationRole, *icon);
    // The table owns the new item and deletes the one it replaces, so refilling a header cell also
    // drops its section mark.
    setItem(row, column, item);
    resizeRowToContents(row);
    // Visibility belongs to the whole row: when several cells of a row are filled, the last call
    // decides.
    setRowHidden(row, !visible);
}

namespace {
// Marks a header row's item and whether its section is open.
constexpr int kSectionRole = Qt::UserRole + 1;
} // namespace

void XPropertyTableWidget::SetSectionHeader(int row, const QString& text)
{
    QPixmap open(QStringLiteral(":/images/IndicatorOpen.png"));
    SetCell(row, 0, text, true, &open);
    QTableWidgetItem* header = item(row, 0);
    header->setBackground(QColor(240, 240, 240));
    // One value answers two questions: its presence makes the row a header, its bool says whether
    // the section is open.
    header->setData(kSectionRole, true);
    setSpan(row, 0, 1, 2);
}

void XPropertyTableWidget::SetSectionLabel(int row, const QString& text, bool visible)
{
    QPixmap nothing(QStringLiteral(":/images/IndicatorNothing.png"));
    SetCell(row, 0, text, visible, &nothing);
}

bool XPropertyTableWidget::IsSectionHeader(int row) const
{
    const QTableWidgetItem* header = item(row, 0);
    // Tests for presence, not truth, because a closed header stores false and is still a header.
    return header && header->data(kSectionRole).isValid();
}

bool XPropertyTableWidget::IsSectionOpen(int headerRow) const
{
    return IsSectionHeader(headerRow) && item(headerRow, 0)->data(kSectionRole).toBool();
}

bool* XPropertyTableWidget::SectionFlag(int headerRow) const
{
    // The list is temporary, but the pointer handed back leads to the remembered flag itself, so a
    // caller can write through it.
    for (const Section& section : Sections())
        if (section.header == headerRow)
            return section.open;
    return nullptr;
}

void XPropertyTableWidget::CloseSections()
{
    // ToggleSection inverts, so the section must be open now; without that test a second call
    // would unfold it again.
    for (const Section& section : Sections())
        if (!*section.open && IsSectionOpen(section.header))
            ToggleSection(section.header);
}

bool* XPropertyTableWidget::FlipClickedSection(int row, int column)
{
    bool* open = column == 0 && IsSectionHeader(row) ? SectionFlag(row) : nullptr;
    if (open)
        *open = !*open;
    return open;
}

void XPropertyTableWidget::ToggleSection(int headerRow)
{
    if (!IsSectionHeader(headerRow))
        return;
    const bool open = !IsSectionOpen(headerRow);
    QTableWidgetItem* header = item(headerRow, 0);
    // Changing item data emits cellChanged, so once FinishTable has run, ValueChanged is also
    // called for header rows.
    header->setData(kSectionRole, open);
    header->setData(Qt::DecorationRole, QPixmap(open ? QStringLiteral(":/images/IndicatorOpen.png")
                                                     : QStringLiteral(":/images/IndicatorClose.png")));
    // With headers at rows 0 and 4, toggling row 0 affects rows 1 to 3; the last section runs to
    // the table's end.
    for (int r = headerRow + 1; r < rowCount() && !IsSectionHeader(r); ++r)
        setRowHidden(r, !open);
}

void XPropertyTableWidget::UpdateTable() {}

void XPropertyTableWidget::ShowFeature(QString) {}

void XPropertyTableWidget::Refresh()
{
    const QString id = m_featureId;
    ShowFeature(id);
}

void XPropertyTableWidget::CellClicked(int, int) {}

void XPropertyTableWidget::ValueChanged(int, int) {}

QString XPropertyTableWidget::TakeNonBlankText(int row, const QString& old, const QString& warning)
{
    QTableWidgetItem* cell = item(row, 1);
    // Outer spaces go and inner runs shrink to one, so "  a   b " gives "a b"; spaces alone, or a
    // missing item, count as blank.
    const QString text = cell ? cell->text().simplified() : QString();
    if (!text.isEmpty())
        return text;
    XMessageSink::Show(XMessageSink::Warning, warning, XTreeState::Current().AppTitle());
    if (cell) {
        // Putting the old text back is no edit of the user's.
        const bool ready = m_ready;
        // setText calls ValueChanged before it returns, and a handler can tell this from an edit
        // by m_ready. The earlier value is restored, not true, so a pane still being filled stays
        // unready.
        m_ready = false;
        cell->setText(old);
        m_ready = ready;
    }
    return QString();
}

bool XPropertyTableWidget::TakeName(int row, QString* name, QTreeWidgetItem* entry)
{
    const QString text = TakeNonBlankText(row, *name, tr("The name of the object may not be blank.\n\n"));
    if (text.isEmpty())
        return false;
    *name = text;
    // Only the name and the tree entry get the simplified text; the cell keeps the spacing as
    // typed.
    if (entry)
        entry->setText(0, text);
    return true;
}

void XPropertyTableWidget::SectionResized()
{
    // Fitting rows can bring up the scroll bar, which narrows the stretched column and calls this
    // slot again. While the bar is visible only one fit is allowed, which ends that loop; the
    // count starts over once the bar is gone.
    if (!verticalScrollBar()->isVisible()) {
        resizeRowsToContents();
        m_resizeCount = 0;
    } else if (m_resizeCount < 1) {
        resizeRowsToContents();
        ++m_resizeCount;
    }
}

void XPropertyTableWidget::resizeEvent(QResizeEvent* event)
{
    resizeRowsToContents();
    QTableWidget::resizeEvent(event);
}

void XPropertyTableWidget::SetUpTable(int rows, const QString& labelTitle, const QString& valueTitle)
{
    setRowCount(rows);
    setColumnCount(2);
    setColumnWidth(0, 130);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalHeaderLabels({labelTitle, valueTitle});
    verticalHeader()->hide();
    for (int c = 0; c < 2; ++c) {
        if (QTableWidgetItem* header = horizontalHeaderItem(c))
            header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(this, &QTableWidget::cellClicked, this, &XPropertyTableWidget::CellClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &XPropertyTableWidget::SectionResized);
}

void XPropertyTableWidget::FinishTable()
{
    if (rowCount() > 0 && rowHeight(0) < 26) {
        for (int r = 0; r < rowCount(); ++r)
            setRowHeight(r, 26);
    }
    // Connected last, so that filling the rows does not reach ValueChanged.
    connect(this, &QTableWidget::cellChanged, this, &XPropertyTableWidget::ValueChanged);
    m_ready = true;
    hide();
}
