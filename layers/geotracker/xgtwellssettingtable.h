#pragma once
// The setting panes of a monitoring-well layer and of a permitted-tank
// layer, in the setting dock while the layer is the current tree item: the
// name, labels, opacity and layer, the on-map legend, the symbol size and,
// for wells, the numbers of displayed and selected wells (refreshed after
// every rebuild). Every edit goes into the layer's data object at once and
// the item redraws what depends on it. A well layer's name is unique within
// its folder; a renamed layer's open viewers are retitled.
//
// Library quillmere_geotracker.

#include "layers/common/xsitesettingtable.h"

class XGTUSTItem;
class XGTWellItem;
class ZCleanupSiteData;
class ZGTUST;
class ZGTWells;

class XGTLayerSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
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
        TankRowCount,
        InformationHeader = TankRowCount,
        DisplayedRow,
        SelectedRow,
        WellRowCount
    };

    XGTLayerSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, QWidget* parent, int rows,
                         const QStringList& labelEntries);
    ~XGTLayerSettingTable() override;

public slots:
    // The symbol header folds every row after it (the well pane's additional
    // information with it); the additional-information header does nothing.
    void CellClicked(int row, int column) override;

protected:
    void ValueChanged(int row, int column) override;
    QList<Section> Sections() const override;
    ZCleanupSiteData* Data() const;
    // The symbol-size index the pane edits.
    virtual qint32* SymbolSizeIndex() const = 0;
    // The typed name taken (or refused); true when the layer has it.
    virtual bool Rename() = 0;
    // The symbol section's rows shown as its flag says.
    void ShowSymbolRows();

    ZCleanupSiteData* m_data = nullptr;
};

class XGTWellsSettingTable : public XGTLayerSettingTable
{
    Q_OBJECT
public:
    XGTWellsSettingTable(XGTWellItem* item, ZGTWells* data, QWidget* parent);
    ~XGTWellsSettingTable() override;

    static QString NotUniqueText()
    {
        return QStringLiteral("The name of the collection must be unique within the Monitoring Wells folder.\n\n");
    }

    // The two counts from the data object.
    void UpdateTable() override;

protected:
    qint32* SymbolSizeIndex() const override;
    bool Rename() override;

private:
    XGTWellItem* m_wellItem = nullptr;
    ZGTWells* m_wells = nullptr;
};

class XGTUSTSettingTable : public XGTLayerSettingTable
{
    Q_OBJECT
public:
    XGTUSTSettingTable(XGTUSTItem* item, ZGTUST* data, QWidget* parent);
    ~XGTUSTSettingTable() override;

protected:
    qint32* SymbolSizeIndex() const override;
    bool Rename() override;

private:
    ZGTUST* m_tanks = nullptr;
};
