#pragma once
// The property panes of a monitoring-well layer and of a permitted-tank
// layer, in the property dock while the layer is the current tree item:
// the picked well's attributes with the GeoTracker site it belongs to (its
// details asked of the data service when the site table names exactly one
// site), or the picked facility's attributes. The well's name opens its
// report page and the site's global id the site's. The sections' open flags
// live in the layer's data object, so they stay as left across picks.
//
// Library quillmere_geotracker.

#include "layers/common/xsitepropertytable.h"

#include <QString>

class XGTUSTItem;
class XGTWellItem;
class ZGTUST;
class ZGTWells;

class XGTWellsPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    enum { WellHeader = 0, NameRow = 1, SiteHeader = 8, GlobalIDRow = 9, WellRows = 8, SiteRows = 25 };

    XGTWellsPropertyTable(XGTWellItem* item, ZGTWells* data, QWidget* parent);
    ~XGTWellsPropertyTable() override;

    // The site id query of a global id (as an SQL string literal).
    static QString SiteIdSql(const QString& globalId);

    void ShowFeature(QString featureId) override;
    // The well of that id; an id the layer does not hold leaves the cells
    // empty.
    void ShowWell(int wellId);
    // The addresses the value cells of rows 1 and 9 open; empty for another
    // row or a row without a cell.
    QString LinkOfRow(int row) const;

public slots:
    void CellClicked(int row, int column) override;

private:
    ZGTWells* Data() const;
    void SetRow(int row, const QString& label, const QString& value, bool visible, const QString& toolTip = QString(),
                bool link = false);
    // Rows 8 to 24 from the service's details of the site; false (the rows
    // left empty) when the call failed.
    bool ShowSiteDetails(int siteId);

    ZGTWells* m_data = nullptr;
    QString m_globalID, m_wellName, m_county;
};

class XGTUSTPropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    enum { SiteHeader = 0, Rows = 10 };

    XGTUSTPropertyTable(XGTUSTItem* item, ZGTUST* data, QWidget* parent);
    ~XGTUSTPropertyTable() override;

    void ShowFeature(QString featureId) override;
    // The facility at that list position; any other index leaves the values
    // empty.
    void ShowSite(int index);

public slots:
    void CellClicked(int row, int column) override;

private:
    ZGTUST* Data() const;

    ZGTUST* m_data = nullptr;
};
