#pragma once
// The property pane of a place collection: the picked place's name,
// address, longitude, latitude and comments, editable. An address edit is
// looked up for a user who may geocode and moves the place; a coordinate
// edit moves it and, for such a user, names its new address.

#include "tree/xpropertytablewidget.h"

class POIRecord;
class XPOIItem;

class XPOIPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Rows { PlaceDataRow, NameRow, AddressRow, LongitudeRow, LatitudeRow, CommentsRow, RowCount };

    XPOIPropertyTable(XPOIItem* item, QWidget* parent);
    ~XPOIPropertyTable() override;

    // Shows one place; an index no place has leaves the pane empty (and
    // deaf to edits).
    void ShowPlace(int index);
    // The current place again, while it still exists.
    void RefreshPlace();
    int CurrentPlace() const { return m_current; }
    void Forget() { m_item = nullptr; }

    // How coordinates are shown: rounded to 6 decimals, exactly 6 written.
    static QString CoordinateText(double value);

public slots:
    void CellClicked(int row, int column) override;

signals:
    // After every edit of a place, applied or not.
    void ValueChanged(int index, POIRecord* place);

protected:
    void ValueChanged(int row, int column) override;
    QList<Section> Sections() const override;

private:
    void Connect(bool on);
    void ApplyAddress(POIRecord& place, const QString& typed);
    void ApplyCoordinate(POIRecord& place, int row, const QString& typed);

    XPOIItem* m_item;
    int m_current = -1;
    bool m_connected = false;
};
