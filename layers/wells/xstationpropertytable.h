#pragma once
// The properties pane of a well collection: the attributes of the well last
// picked on the map, in two sections ("Well Data", "Well Site") that open
// and close on a click of their header and stay so while other wells are
// shown. Read-only.

#include "layers/common/xsitepropertytable.h"

class WellData;
class XSiteCollectionItem;
class ZStationData;

class XStationPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    static constexpr int kRowCount = 24;
    static constexpr int kWellDataRow = 0;
    static constexpr int kWellSiteRow = 15;

    // The pane of a collection item and its data object.
    XStationPropertyTable(XSiteCollectionItem* item, ZStationData* data, QWidget* parent);
    // The pane of a collection item over the item's own data object.
    XStationPropertyTable(XSiteCollectionItem* item, QWidget* parent);
    ~XStationPropertyTable() override;

    void ShowFeature(QString featureId) override;
    // A length as the pane writes it: "n/a" for the missing value, else the
    // value times the factor with 2 decimals and the unit suffix.
    static QString LengthText(double value, double factor, int unitSystem);
    static QString BedrockText(int code);

public slots:
    void CellClicked(int row, int column) override;

private:
    void SetValue(int row, const QString& text);
    bool SectionOpen(int row) const;

    // The data object, null once the item is gone.
    ZStationData* Data() const { return m_site ? m_data : nullptr; }

    ZStationData* m_data = nullptr;
};
