#pragma once
// The setting pane of a Piper layer, in the settings dock while the layer is
// the current tree item: its name, labels, opacity, drawing level and
// on-map legend. Every edit goes into the layer's data object at once and
// the item redraws what depends on it; the pane keeps no copy of a setting.

#include "layers/common/xsitesettingtable.h"

class XPiperItem;
class ZPiper;

class XPiperSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        LabelRow,
        LabelDisplayRow,
        OpacityRow,
        LayerRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        RowCount
    };

    XPiperSettingTable(XPiperItem* item, QWidget* parent);

    // The item is being destroyed: the pane no longer reaches it.
    void Orphan() { m_item = nullptr; }

protected:
    void ValueChanged(int row, int column) override;

private:
    ZPiper* Data() const;
    QList<Section> Sections() const override;

    XPiperItem* m_item;
};
