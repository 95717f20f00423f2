#pragma once
// The setting pane of a web-tile base map: the section "General" with the
// map's name, opacity, layer and zoom range. A blank name and a zoom range
// whose minimum is not below its maximum are refused with a warning and the
// previous values return; a new layer or zoom range empties the tile table
// and draws the map again.

#include "tree/xpropertytablewidget.h"

class QTreeWidgetItem;
class VOSM;
class XSliderControl;
class ZOSM;

class XOSMSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Rows { GeneralHeader, NameRow, OpacityRow, LayerRow, MinZoomRow, MaxZoomRow, RowCount };

    // entry: the map's tree entry, whose text follows the name.
    XOSMSettingTable(ZOSM* map, VOSM* visual, QTreeWidgetItem* entry, QWidget* parent);
    ~XOSMSettingTable() override;

    XSliderControl* Slider(int row) const;

public slots:
    void CellClicked(int row, int column) override;

protected:
    void ValueChanged(int row, int column) override;
    QList<Section> Sections() const override;

private:
    // Layer and zoom changes: pending requests forgotten, the map drawn anew.
    void Redraw();
    void SetSlider(int row, int value);

    ZOSM* m_map;
    VOSM* m_visual;
    QTreeWidgetItem* m_entry;
    bool m_generalOpen = true;
};
