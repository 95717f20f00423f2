#pragma once
// The properties pane of a surface-water station collection: the attributes
// of the station last picked on the map in one section, "Station Data",
// that opens and closes on a click of its header. Its open flag is the one
// the setting pane's "General" section uses too; neither pane redraws when
// the other changes it. Read-only.

#include "layers/common/xsitepropertytable.h"

class XSiteCollectionItem;
class ZSWStationData;

class XSWStationPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 8;
    static constexpr int kStationDataRow = 0;

    // The pane of a collection item and its data object.
    XSWStationPropertyTable(XSiteCollectionItem* item, ZSWStationData* data, QWidget* parent);
    ~XSWStationPropertyTable() override;

    void ShowFeature(QString featureId) override;
    // Degrees as the pane writes them: rounded to and written with 6
    // decimals.
    static QString DegreesText(double value);

public slots:
    void CellClicked(int row, int column) override;

private:
    // The shared open flag (true without a data object).
    bool SectionFlag() const;
    void SetValue(int row, const QString& text);
    // The data object, null once the item is gone.
    ZSWStationData* Data() const { return m_site ? m_data : nullptr; }

    ZSWStationData* m_data = nullptr;
};
