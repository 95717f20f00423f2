#pragma once
// The table of the places dialog: one row per place of a collection, in
// collection order (On, Name, Address, Longitude, Latitude, Comments, x,
// y). Every accepted change goes back into the collection at once, so the
// map follows the table; the place files read and write its rows.

#include "layers/places/xplacefile.h"
#include "map/xbasetablemodel.h"

#include <QSortFilterProxyModel>

#include <functional>

class ZPOI;

class PlacesModel : public XBaseTableModel, public XPlaceTable
{
    Q_OBJECT
public:
    // The role of the cells' stored values, which the proxy sorts by.
    static constexpr int kSortRole = Qt::UserRole + 1;

    enum Columns { OnColumn, NameColumn, AddressColumn, LongitudeColumn, LatitudeColumn, CommentsColumn, XColumn,
                   YColumn, ColumnCount };

    // Loads the collection's places; whether the user may geocode is read
    // now, once.
    PlacesModel(ZPOI* places, QObject* parent = nullptr);
    ~PlacesModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool SetupColumns() override;
    void Fill(void* records, void* range) override;
    // Whether the edit would be taken; setData applies it.
    bool AcceptEdit(const QModelIndex& index, const QVariant& value) override;
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }
    bool RemoveRow(int row, const QModelIndex& parent = QModelIndex()) override;

    // The rows from the collection (a model reset).
    void Load();
    // The collection emptied and filled again from the rows in order;
    // false when a row could not be read.
    bool WriteBack();
    bool IsLoaded() const { return m_loaded; }
    bool Geocoding() const { return m_geocoding; }
    ZPOI* Places() const { return m_places; }

    // A place appended as a row (write back follows).
    void AppendPlace(const POIRecord& place);
    // A row's place replaced (write back follows).
    void SetPlace(int row, const POIRecord& place);
    // Every row removed (write back follows).
    void RemoveAllRows();
    // The place a row holds.
    POIRecord Place(int row) const;

    // Called after each accepted edit or check, once written back: the map
    // refreshed and the property pane shown again.
    std::function<void()> changed;

    // XPlaceTable.
    int PlaceRowCount() const override { return rowCount(); }
    POIRecord PlaceRow(int row) const override { return Place(row); }
    void BeginPlaceReset() override { beginResetModel(); }
    void AppendPlaceRow(const POIRecord& row) override;
    void EndPlaceReset() override { endResetModel(); }

private:
    // The edit of one cell applied to the row's cells; false when refused.
    bool Edit(int row, int column, const QVariant& value);
    bool EditCoordinate(int row, int column, const QVariant& value);
    void SetCell(int row, int column, const QVariant& value);
    QVariantList RowValues(const POIRecord& place) const;
    void Changed();

    ZPOI* m_places;
    bool m_loaded = false;
    bool m_geocoding = false;
    QIcon m_onOffIcon;
};

// The sort proxy of the places table: dynamic sorting, numbers compared as
// numbers.
class XPlacesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit XPlacesProxyModel(QObject* parent = nullptr);
    ~XPlacesProxyModel() override;
};
