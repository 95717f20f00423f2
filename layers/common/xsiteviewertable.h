#pragma once
// The control table of a site collection's time-series viewer (wells,
// surface-water and weather stations): one row per site, found by the
// site's id through an index kept with every insertion, removal and sort;
// the table's own cellChanged and currentCellChanged held off while the
// viewer changes the table itself; a burst of row changes turned into one
// pick request after 300 ms; header clicks sorting a column descending
// first (the current site's row reselected) or, on the viewer's style
// columns, handed back to the viewer. Viewers on either chart base own one
// and fill the rows themselves.
//
// Goto and Pan To fly the map to the viewer's current site (FlyTo), and
// ActivatesCollection makes the collection current when the viewer's window
// becomes active.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class QTableWidget;
class QTimer;
class QWidget;
class XSiteCollectionItem;

class XSiteViewerTable : public QObject
{
    Q_OBJECT
public:
    // idColumn: where each row's site id is (its text). styleColumns: header
    // clicks there go to styleHeaderClicked instead of sorting.
    XSiteViewerTable(QObject* parent, int idColumn, QList<int> styleColumns);
    ~XSiteViewerTable() override;

    // Connects the table's signals; the table stays the viewer's.
    void Attach(QTableWidget* table);
    QTableWidget* Table() const { return m_table; }
    QTimer* PickTimer() const { return m_pickTimer; }

    // Holds the table's cellChanged and currentCellChanged off for its
    // life; nests.
    class Hold
    {
    public:
        explicit Hold(XSiteViewerTable* owner);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        XSiteViewerTable* m_owner;
    };
    bool Held() const { return m_held > 0; }

    QString SiteId(int row) const;
    bool IsListed(const QString& id) const { return m_rowOfSite.contains(id); }
    // -1 when the site has no row.
    int RowOf(const QString& id) const { return m_rowOfSite.value(id, -1); }
    QString CurrentSiteId() const;

    // The table cut to these sites in this order; the viewer fills the rows.
    void Reset(const QStringList& ids);
    // The table cut to the sites of the collection's map (id to record) both
    // selected and shown, in map order, each row filled from its record by
    // fill(row, record); held meanwhile.
    template <typename Map, typename Fill>
    void Refill(const Map& sites, const Fill& fill)
    {
        RefillWhere(
            sites, [](const typename Map::mapped_type& site) { return site.IsSelected && site.IsShown; }, fill);
    }
    // The same for the records listed says are listed.
    template <typename Map, typename Listed, typename Fill>
    void RefillWhere(const Map& sites, const Listed& listedOnes, const Fill& fill)
    {
        Hold held(this);
        QList<const typename Map::mapped_type*> listed;
        QStringList ids;
        for (auto it = sites.constBegin(); it != sites.constEnd(); ++it)
            if (listedOnes(it.value())) {
                listed << &it.value();
                ids << it.key();
            }
        Reset(ids);
        for (int row = 0; row < listed.size(); ++row)
            fill(row, *listed.at(row));
    }
    // A new last row for a site not listed yet, filled by fill(row) while
    // held; false when the site had a row or fill failed.
    template <typename Fill>
    bool AppendFilled(const QString& id, const Fill& fill)
    {
        if (IsListed(id))
            return false;
        Hold held(this);
        const int row = AppendRow(id);
        return row >= 0 && fill(row);
    }
    // A new last row for the site (-1 when it has one already); the viewer
    // fills it.
    int AppendRow(const QString& id);
    // New last rows for the sites not listed yet, in one insertion; the
    // first new row, the new sites in *added.
    int AppendRows(const QStringList& ids, QStringList* added);
    bool RemoveRow(const QString& id);
    // The rows of these sites in one pass.
    void RemoveRows(const QStringList& ids);
    // The index is rebuilt (after the viewer moved rows itself).
    void Renumber();
    // Makes the site's row current and selected; false when it has no row
    // or is current already.
    bool SelectRow(const QString& id);
    // The same while held: the program moves the row, no pick comes of it.
    bool SelectRowQuietly(const QString& id)
    {
        Hold held(this);
        return SelectRow(id);
    }
    // The viewer now shows the site (a pick from anywhere): its row becomes
    // current and selected; a site without a row leaves no row current, so
    // that a click on any row is a change of site again.
    void FollowPick(const QString& id);
    // Sorts by the column, descending on the first click, and keeps the
    // current site's row current.
    void SortBy(int column);
    void ResetSortOrders();

    // A click on a row other than the current one, or on a current row whose
    // site is not the one the viewer shows (the last followed or requested),
    // selects it and starts the pick timer.
    void RowClicked(int row);
    void CurrentRowChanged(int currentRow, int previousRow);

    // Flies the map to the site at (x, y), zooming in to one point with
    // zoom; without a site (empty id) pickFirst is shown instead.
    static void FlyTo(const QString& id, double x, double y, bool zoom, const QString& pickFirst,
                      const QString& title);
    // The collection becomes current whenever the dialog becomes the active
    // window (until the dialog or the collection goes).
    static void ActivatesCollection(QWidget* dialog, XSiteCollectionItem* item);

signals:
    // An edit of a cell (a colour chosen included) while nothing holds
    // the table.
    void cellEdited(int row, int column);
    // A header click on a style column.
    void styleHeaderClicked(int column);
    // The current row's site once a burst of row changes is over.
    void pickRequested(QString id);

private:
    void Connect(bool connected);
    void OnCellChanged(int row, int column);
    void OnCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void OnHeaderClicked(int column);
    void OnTimer();
    void RenumberFrom(int row);

    QTableWidget* m_table = nullptr;
    QTimer* m_pickTimer = nullptr;
    int m_idColumn;
    QSet<int> m_styleColumns;
    QHash<QString, int> m_rowOfSite;
    QHash<int, bool> m_descending;
    // The site the viewer shows: the last one followed or requested.
    QString m_shownSite;
    int m_held = 0;
};
