#pragma once
// The properties pane of a surface-water station collection: the attributes
// of the station last picked on the map in one section, "Station Data",
// that opens and closes on a click of its header. Its open flag is the one
// the setting pane's "General" section uses too; neither pane redraws when
// the other changes it. Read-only.

#include "tree/xpropertytablewidget.h"

class XSiteCollectionItem;
class ZSWStationData;

class XSWStationPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 8;
    static constexpr int kStationDataRow = 0;

    // The pane of a collection item and its data object.
    XSWStationPropertyTable(XSiteCollectionItem* item, ZSWStationData* data, QWidget* parent);
    ~XSWStationPropertyTable() override;

    void ShowFeature(QString featureId) override;
    // The item is going: the pane shows nothing of it any more.
    void ItemGone()
    {
        m_item = nullptr;
        m_data = nullptr;
    }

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
    ZSWStationData* Data() const { return m_item ? m_data : nullptr; }

    XSiteCollectionItem* m_item = nullptr;
    ZSWStationData* m_data = nullptr;
};
