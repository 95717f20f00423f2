#pragma once
// The setting panes of a monitoring-well layer and of a permitted-tank
// layer, in the setting dock while the layer is the current tree item: the
// rows every cleanup-site layer has (name, labels, opacity and layer, the
// on-map legend, the symbol size) and, for wells, the numbers of displayed
// and selected wells (refreshed after every rebuild). The Symbol section
// folds every row after it, the well counts with it. A well layer's name is
// unique within its folder; a renamed layer's open viewers are retitled.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitesettingtable.h"

class XGTUSTItem;
class XGTWellItem;
class ZGTUST;
class ZGTWells;

class XGTLayerSettingTable : public XCleanupSiteSettingTable
{
    Q_OBJECT
public:
    enum Row { TankRowCount = SymbolSizeRow + 1, InformationHeader = TankRowCount, DisplayedRow, SelectedRow,
               WellRowCount };

    ~XGTLayerSettingTable() override;

public slots:
    // The symbol header folds every row after it (the well pane's additional
    // information with it); the additional-information header does nothing.
    void CellClicked(int row, int column) override;

protected:
    XGTLayerSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, QWidget* parent, int rows,
                         const QStringList& labelEntries);

    // The layers' third group flag holds the symbol section (the second is
    // stored for the document only).
    bool& SymbolSectionFlag() const override;
    // Fills the rows, then folds the symbol section's as its flag says.
    void FillAndFold();

private:
    void ShowSymbolRows();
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
    qint32& SymbolSizeIndex() override;
    void FillKindRows() override;
    bool TakeName() override;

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
    qint32& SymbolSizeIndex() override;

private:
    ZGTUST* m_tanks = nullptr;
};
