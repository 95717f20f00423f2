#pragma once
// What the EnviroStor and GeoTracker setting panes share: the General
// section (name, label, when labels show, opacity, layer), the on-map legend
// and the Symbol section (symbol size; GeoTracker adds the display type).
// Every edit goes into the layer's data object at once and the layer redraws
// what depends on it. The section flags live in the data object.
//
// Library quillmere_geotracker.

#include "layers/common/xsitesettingtable.h"

class ZCleanupSiteData;

class XCleanupSiteSettingTable : public XSiteSettingTable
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
        DisplayTypeRow // GeoTracker only
    };

    ~XCleanupSiteSettingTable() override;

protected:
    // rows: 13, or more with the kind's own rows; labelEntries: the label
    // field's entries, "None" first.
    XCleanupSiteSettingTable(XSiteCollectionItem* item, ZCleanupSiteData* data, int rows,
                             const QStringList& labelEntries, QWidget* parent);

    void ValueChanged(int row, int column) override;
    // The kind's symbol size index.
    virtual qint32& SymbolSizeIndex() = 0;
    // The kind's rows past the symbol size, and an edit of one of them
    // taken into the data object (true: the layer is to be redrawn).
    virtual void FillKindRows() {}
    virtual bool KindEdit(int /*row*/, int /*value*/) { return false; }
    // The typed name taken, or refused with the old name back in the cell;
    // true when the layer has it. By default only a blank name is refused.
    virtual bool TakeName();
    // The data object's flag of the Symbol section.
    virtual bool& SymbolSectionFlag() const;
    // Fills the rows; the kind's constructor runs it once its members are
    // set, then FinishTable.
    void Fill();

    ZCleanupSiteData* Data() const;

private:
    QList<Section> Sections() const override;

    ZCleanupSiteData* m_data = nullptr;
    QStringList m_labelEntries;
};
