#pragma once
// The settings pane of a surface-water station collection, in the settings
// dock while the collection is the current tree item: in three foldable
// sections its name, labels, legend classification, opacity and indicators,
// the on-map legend, and the counts of displayed and selected stations.
// Every edit goes into the data object at once and the item redraws what
// depends on it; the pane keeps no copy of a setting.

#include "layers/common/xsitesettingtable.h"

class XSiteCollectionItem;
class ZSWStationData;

class XSWStationSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        LegendRow = FirstKindRow,
        OpacityRow,
        IndicatorsRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        InformationHeader,
        DisplayedCountRow,
        SelectedCountRow,
        RowCount
    };

    // The pane of a collection item and its data object.
    XSWStationSettingTable(XSiteCollectionItem* item, ZSWStationData* data, QWidget* parent);
    ~XSWStationSettingTable() override;

    // Rows 13 and 14 anew.
    void UpdateTable() override;
protected:
    void ValueChanged(int row, int column) override;

private:
    ZSWStationData* Data() const;
    QList<Section> Sections() const override;
    void Fill();
    void ChangeSymbolMode(int mode);
    void Rename();
    static LegendRows Legend() { return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow}; }

    ZSWStationData* m_data;
};
