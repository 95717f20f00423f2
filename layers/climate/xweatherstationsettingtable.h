#pragma once
// The settings pane of one weather-station collection, in the settings dock
// while the collection is the current tree item: its name, map labels,
// opacity and layer, the on-map legend and the symbol size. Every edit goes
// into the collection's data object at once and the item redraws what
// depends on it. The pane keeps no copy of a setting.

#include "layers/common/xsitesettingtable.h"

class XSiteCollectionItem;
class ZWeatherStation;

class XWeatherStationSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    // The rows, in order.
    enum Row {
        OpacityRow = FirstKindRow,
        LayerRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        SymbolHeader,
        SymbolSizeRow,
        RowCount
    };

    // The pane of a collection item and its data object.
    XWeatherStationSettingTable(XSiteCollectionItem* item, ZWeatherStation* data, QWidget* parent);
    ~XWeatherStationSettingTable() override;

protected:
    void ValueChanged(int row, int column) override;

private:
    ZWeatherStation* Data() const;
    QList<Section> Sections() const override;
    void Fill();
    void Rename();

    ZWeatherStation* m_data = nullptr;
};
