#pragma once
// The setting pane of a place collection: its name, opacity, drawing
// layer, label field and when labels show, the marker symbol, and the four
// rows of the on-map legend.

#include "layers/common/xsitesettingtable.h"

class XPOIItem;

class XPOISettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Rows {
        GeneralRow, NameRow, OpacityRow, LayerRow, LabelRow, DisplayLabelRow, SymbolRow,
        LegendRow, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow, RowCount
    };

    XPOISettingTable(XPOIItem* item, QWidget* parent);
    ~XPOISettingTable() override;

    // The item is going: the pane no longer reaches it.
    void Forget() { m_item = nullptr; }

protected:
    void ValueChanged(int row, int column) override;
    QList<Section> Sections() const override;

private:
    void FillSymbolRow();
    static LegendRows Legend();

    XPOIItem* m_item;
};
