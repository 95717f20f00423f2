/*
 * Keeps a site table and an index from site id to row in step, and turns row and header activity
 * into signals for the owner. A row change starts a single-shot timer, and its timeout sends the
 * current site out as one pick request; cell edits go straight on, and header clicks sort or are
 * handed back. Insertions, removals and sorts run under a Hold, a counted guard that disconnects
 * two of the table's signals, and update the index before they return. Until Attach supplies a
 * table, most calls do nothing.
 */
#include "layers/common/xsiteviewertable.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "map/xcanvas3d.h"
#include "map/xinteractorstyletrackball.h"
#include "map/xmapstate.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <vtkCamera.h>

#include <algorithm>
#include <functional>

XSiteViewerTable::XSiteViewerTable(QObject* parent, int idColumn, QList<int> styleColumns)
    : QObject(parent)
    , m_idColumn(idColumn)
    , m_styleColumns(styleColumns.begin(), styleColumns.end())
{
    m_pickTimer = new QTimer(this);
    m_pickTimer->setSingleShot(true);
    // Starting a running timer begins the interval anew, so row changes at 0, 100 and 200 ms give
    // a single timeout at 500 ms.
    m_pickTimer->setInterval(300);
    connect(m_pickTimer, &QTimer::timeout, this, &XSiteViewerTable::OnTimer);
}

XSiteViewerTable::~XSiteViewerTable() = default;

void XSiteViewerTable::Attach(QTableWidget* table)
{
    m_table = table;
    if (!table)
        return;
    // When a hold is open, the connection is left to the end of the outermost Hold.
    Connect(m_held == 0);
    // These two connections stay in place during a hold. A lambda cannot be connected uniquely, so
    // attaching the same table twice would handle each click twice.
    connect(table, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, &XSiteViewerTable::OnHeaderClicked);
}

void XSiteViewerTable::Connect(bool connected)
{
    if (!m_table)
        return;
    if (connected) {
        // The unique connection keeps a repeated call from delivering each signal twice; it works
        // only with member functions, not with lambdas.
        connect(m_table, &QTableWidget::cellChanged, this, &XSiteViewerTable::OnCellChanged, Qt::UniqueConnection);
        connect(m_table, &QTableWidget::currentCellChanged, this, &XSiteViewerTable::OnCurrentCellChanged,
                Qt::UniqueConnection);
    } else {
        disconnect(m_table, &QTableWidget::cellChanged, this, &XSiteViewerTable::OnCellChanged);
        disconnect(m_table, &QTableWidget::currentCellChanged, this, &XSiteViewerTable::OnCurrentCellChanged);
    }
}

XSiteViewerTable::Hold::Hold(XSiteViewerTable* owner) : m_owner(owner)
{
    // Only the first of nested holds disconnects, and only the last to end reconnects.
    // AppendFilled holds and calls AppendRow, which holds again: the count goes 1, 2, 1, 0. The
    // owner must outlive its holds.
    if (m_owner->m_held++ == 0)
        m_owner->Connect(false);
}

XSiteViewerTable::Hold::~Hold()
{
    if (--m_owner->m_held == 0)
        m_owner->Connect(true);
}

QString XSiteViewerTable::SiteId(int row) const
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return QString();
    const QTableWidgetItem* item = m_table->item(row, m_idColumn);
    return item ? item->text() : QString();
}

QString XSiteViewerTable::CurrentSiteId() const
{
    return m_table ? SiteId(m_table->currentRow()) : QString();
}

void XSiteViewerTable::Reset(const QStringList& ids)
{
    m_rowOfSite.clear();
    if (!m_table)
        return;
    Hold held(this);
    // Rows that remain keep their old items, so the viewer has to refill them all.
    m_table->setRowCount(ids.size());
    // The index is filled from the list, but Renumber later reads the ids from the cells. The
    // viewer must therefore write the same ids into the id column before anything renumbers. An id
    // listed twice would point to its last row.
    for (int row = 0; row < ids.size(); ++row)
        m_rowOfSite.insert(ids.at(row), row);
}

int XSiteViewerTable::AppendRow(const QString& id)
{
    if (!m_table || IsListed(id))
        return -1;
    Hold held(this);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // The id is indexed before its cell exists, so the caller must fill the id column before the
    // next sort or removal reads it back.
    m_rowOfSite.insert(id, row);
    return row;
}

int XSiteViewerTable::AppendRows(const QStringList& ids, QStringList* added)
{
    added->clear();
    const int first = m_table ? m_table->rowCount() : 0;
    if (!m_table)
        return first;
    // A set of the new ones: a list's contains would make adding n sites
    // take n * n / 2 comparisons.
    QSet<QString> fresh;
    fresh.reserve(ids.size());
    for (const QString& id : ids)
        if (!IsListed(id) && !fresh.contains(id)) {
            fresh.insert(id);
            added->append(id);
        }
    if (added->isEmpty())
        return first;
    Hold held(this);
    // The model inserts all the rows in one step, where insertRow would take one per site. With
    // five rows and three new sites, first is 5 and the sites get rows 5, 6 and 7.
    m_table->model()->insertRows(first, added->size());
    for (int i = 0; i < added->size(); ++i)
        m_rowOfSite.insert(added->at(i), first + i);
    return first;
}

void XSiteViewerTable::RenumberFrom(int first)
{
    const int rows = m_table ? m_table->rowCount() : 0;
    // This only overwrites entries, so the ids of removed rows must be gone from the index before
    // the call.
    for (int row = first; row < rows; ++row)
        m_rowOfSite[SiteId(row)] = row;
}

bool XSiteViewerTable::RemoveRow(const QString& id)
{
    const auto it = m_rowOfSite.constFind(id);
    if (it == m_rowOfSite.constEnd() || !m_table)
        return false;
    const int row = it.value();
    Hold held(this);
    m_table->removeRow(row);
    m_rowOfSite.remove(id);
    // Only the rows below move up.
    RenumberFrom(row);
    return true;
}

void XSiteViewerTable::RemoveRows(const QStringList& ids)
{
    if (!m_table || ids.isEmpty())
        return;
    QVector<int> rows;
    rows.reserve(ids.size());
    for (const QString& id : ids) {
        const auto it = m_rowOfSite.constFind(id);
        if (it != m_rowOfSite.constEnd())
            rows << it.value();
    }
    if (rows.isEmpty())
        return;
    // Runs of neighbouring rows go at once, from the bottom up, so the rows
    // still to go keep their numbers; the index is rebuilt once.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // An id listed twice gives its row twice, and the second removal would hit the row that had
    // moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    Hold held(this);
    // Rows 9, 8, 7, 4, 3 go in two calls: the first run ends at 7 and removes three rows from
    // there, the second ends at 3 and removes two.
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) - 1)
            ++j;
        m_table->model()->removeRows(rows.at(j), j - i + 1);
        i = j + 1;
    }
    Renumber();
}

void XSiteViewerTable::Renumber()
{
    m_rowOfSite.clear();
    RenumberFrom(0);
}

bool XSiteViewerTable::SelectRow(const QString& id)
{
    const int row = RowOf(id);
    if (!m_table || row < 0 || m_table->currentRow() == row)
        return false;
    // Unless the table is held, this change of row starts the pick timer; SelectRowQuietly is the
    // way round that.
    m_table->setCurrentCell(row, 0);
    m_table->selectRow(row);
    return true;
}

void XSiteViewerTable::FollowPick(const QString& id)
{
    m_shownSite = id;
    if (!m_table)
        return;
    if (RowOf(id) >= 0) {
        SelectRow(id);
        return;
    }
    // Leaving no row current is a change of row too, and the hold keeps it from starting the pick
    // timer.
    Hold held(this);
    m_table->clearSelection();
    m_table->setCurrentCell(-1, -1);
}

void XSiteViewerTable::ResetSortOrders()
{
    m_descending.clear();
}

void XSiteViewerTable::SortBy(int column)
{
    if (!m_table || column < 0 || column >= m_table->columnCount())
        return;
    Hold held(this);
    // The site is remembered by its id because the sort changes row numbers.
    const QString current = CurrentSiteId();
    // Each column keeps its own direction. An unknown column reads as ascending, so the first
    // click turns it to descending and the second back.
    const bool descending = !m_descending.value(column, false);
    m_descending[column] = descending;
    m_table->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_table->clearSelection();
    // The index has to be rebuilt before RowOf is asked below, or it would give the site's row
    // from before the sort.
    Renumber();
    m_table->setFocus();
    const int row = RowOf(current);
    if (row >= 0) {
        m_table->setCurrentCell(row, 0);
        m_table->selectRow(row);
    }
}

void XSiteViewerTable::RowClicked(int row)
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return;
    if (row != m_table->currentRow()) {
        m_table->clearSelection();
        m_table->selectRow(row);
        m_pickTimer->start();
    } else if (SiteId(row) != m_shownSite) {
        // The row is current already (the press made it so, or a pick of a
        // site without a row left it): the click still asks for its site.
        m_pickTimer->start();
    }
}

void XSiteViewerTable::CurrentRowChanged(int currentRow, int previousRow)
{
    // Moving between cells of one row gives equal numbers and asks for no pick.
    if (currentRow != previousRow)
        m_pickTimer->start();
}

void XSiteViewerTable::OnCellChanged(int row, int column)
{
    emit cellEdited(row, column);
}

void XSiteViewerTable::OnCurrentCellChanged(int currentRow, int, int previousRow, int)
{
    CurrentRowChanged(currentRow, previousRow);
}

void XSiteViewerTable::OnHeaderClicked(int column)
{
    if (m_styleColumns.contains(column))
        emit styleHeaderClicked(column);
    else
        SortBy(column);
}

void XSiteViewerTable::OnTimer()
{
    // The row is read now, not when the timer started, so the last row of a burst wins. With no
    // current row the id is empty and no pick goes out.
    const QString id = CurrentSiteId();
    if (id.isEmpty())
        return;
    m_shownSite = id;
    emit pickRequested(id);
}

void XSiteViewerTable::FlyTo(const QString& id, double x, double y, bool zoom, const QString& pickFirst,
                             const QString& title)
{
    if (id.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, pickFirst, title);
        return;
    }
    XMapState* map = XMapState::Get();
    if (!map->canvas)
        return;
    // Without zoom the map keeps the camera's present scale, or takes 0 when there is no camera.
    const double scale = zoom ? map->PointZoomScale() : (map->camera ? map->camera->GetParallelScale() : 0);
    map->canvas->FlyTo(x, y, scale, 50, 1000.0);
    // The cast gives null for another style or for none, and the update is then skipped.
    if (auto* style = dynamic_cast<XInteractorStyleTrackball*>(map->canvas->GetTrackballStyle()))
        style->Update();
}

namespace {
// Watches a dialog and makes its collection current when the dialog's window becomes active. The
// dialog is its parent, so the watch goes with it and can hold it by plain pointer; the collection
// may go first and is held by a QPointer.
class ActivationWatch : public QObject
{
public:
    ActivationWatch(QWidget* dialog, XSiteCollectionItem* item) : QObject(dialog), m_dialog(dialog), m_item(item) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ActivationChange also arrives when the window loses activation, hence the isActiveWindow
        // test. The QPointer clears only once the QObject part is destroyed, so an item still in
        // its own destructor has to be ruled out separately.
        if (watched == m_dialog && event->type() == QEvent::ActivationChange && m_dialog->isActiveWindow() &&
            m_item && !m_item->IsBeingDestroyed())
            m_item->MakeCurrent();
        // False lets the event go on to the dialog.
        return false;
    }

private:
    QWidget* m_dialog;
    QPointer<XSiteCollectionItem> m_item;
};
} // namespace

void XSiteViewerTable::ActivatesCollection(QWidget* dialog, XSiteCollectionItem* item)
{
    if (dialog && item)
        dialog->installEventFilter(new ActivationWatch(dialog, item));
}
