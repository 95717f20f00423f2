#pragma once
// The settings pane of one weather-station collection, in the settings dock
// while the collection is the current tree item: its name, map labels,
// opacity and layer, the on-map legend and the symbol size. Every edit goes
// into the collection's data object at once and the item redraws what
// depends on it. The pane keeps no copy of a setting.

#include "tree/xpropertytablewidget.h"

class XSiteCollectionItem;
class ZWeatherStation;

class XWeatherStationSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    // The rows, in order.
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
        SymbolHeader,
        SymbolSizeRow,
        RowCount
    };

    // The pane of a collection item and its data object.
    XWeatherStationSettingTable(XSiteCollectionItem* item, ZWeatherStation* data, QWidget* parent);
    ~XWeatherStationSettingTable() override;

    // The item is being destroyed: the pane no longer reaches it.
    void ItemGone()
    {
        m_item = nullptr;
        m_data = nullptr;
    }

public slots:
    void CellClicked(int row, int column) override;

signals:
    void NameChanged(QString oldName, QString newName);

protected:
    void ValueChanged(int row, int column) override;

private:
    ZWeatherStation* Data() const;
    bool* SectionFlag(int headerRow) const;
    void Fill();
    void AddCombo(int row, const QStringList& entries, int current);
    void AddSlider(int row, int minimum, int maximum, int value);
    // The combo index, the slider value, the check box (1 on, 0 off) or 0
    // for the button; -1 when the row has no editor of its kind.
    int EditorValue(int row) const;
    void SetSliderValue(int row, int value);
    void ShowName(const QString& name);
    void Rename();

    XSiteCollectionItem* m_item = nullptr;
    ZWeatherStation* m_data = nullptr;
};
