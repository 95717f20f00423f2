#pragma once
// What the EnviroStor and GeoTracker property panes share: the two columns
// "Property" and "Value", the "Site Data" section whose open flag the layer's
// data object keeps (so a collapsed section stays so for later picks and in
// documents), and the Global ID value that opens the site's profile page in
// the desktop's browser. The kind fills the rows of a picked site.
//
// Library quillmere_geotracker.

#include "layers/common/xsitepropertytable.h"
#include "layers/geotracker/xgeotrackerstate.h"

#include <QUrl>

class ZCleanupSiteData;

class XCleanupSitePropertyTable : public XSitePropertyTable
{
    Q_OBJECT
public:
    ~XCleanupSitePropertyTable() override;

    // The row of the section header and of the Global ID.
    enum { SiteDataRow = 0, GlobalIDRow = 1 };

    // The site of that index in the layer's list (decimal text); an id that
    // is no site leaves the pane empty.
    void ShowFeature(QString featureId) override;
    virtual void ShowRecord(int site) = 0;

    // The profile page of a global id as the cell shows it (blanks
    // simplified); an empty URL for a blank id.
    static QUrl ProfileUrl(XGeoTrackerState::Register which, const QString& globalId);

public slots:
    void CellClicked(int row, int column) override;

protected:
    XCleanupSitePropertyTable(XSiteCollectionItem* item, ZCleanupSiteData* data, XGeoTrackerState::Register which,
                              QWidget* parent);

    // The data object; null once the item is gone.
    ZCleanupSiteData* Data() const;
    // Every cell gone and the rows of a site laid out: the section header
    // (open or closed as the data object says) and the rows below it, shown
    // only while it is open.
    void StartRows(int rows);
    // A label cell and its value, with the same tooltip on both when one is
    // given; the rows below the header are shown while it is open.
    void SetRow(int row, const QString& label, const QString& value, const QString& toolTip = QString(),
                QPixmap* valueIcon = nullptr);
    // Latitude or longitude as the pane shows it: six decimals.
    static QString Degrees(double value);

private:
    ZCleanupSiteData* m_data = nullptr;
    XGeoTrackerState::Register m_register;
};
