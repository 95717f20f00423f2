/*
 * Shows the details of one site as table rows. ShowRecord turns a position in the loaded site list
 * into a site ID, asks the shared GeoTracker state for that site's details and writes them in a
 * fixed order. The base class supplies the row helpers.
 */
#include "layers/geotracker/xgtsitepropertytable.h"

#include "layers/geotracker/zgtsite.h"

#include <QPixmap>

XGTSitePropertyTable::XGTSitePropertyTable(XSiteCollectionItem* item, ZGTSite* data, QWidget* parent)
    : XCleanupSitePropertyTable(item, data, XGeoTrackerState::GeoTracker, parent), m_sites(data)
{
}

XGTSitePropertyTable::~XGTSitePropertyTable() = default;

void XGTSitePropertyTable::ShowRecord(int n)
{
    // Clearing comes before the lookup so that a failed one cannot leave the previous site's
    // values on show. clearContents keeps the row count.
    clearContents();
    // Valid positions run from 0 to size - 1: with 10 sites, 9 is the last, while -1 and 10 remove
    // all rows, as does missing data.
    if (!Data() || n < 0 || n >= m_sites->sites.size()) {
        setRowCount(0);
        return;
    }
    GeoTrackerSiteDetails d;
    // Without details the rows stay as they are, their cells empty.
    if (!XGeoTrackerState::Current().SiteDetails(m_sites->sites.at(n).siteID, &d))
        return;
    // kRowCount is 17, giving rows 0 to 16, of which 1 to 16 are written below. Adding a detail
    // means raising that constant as well.
    StartRows(kRowCount);
    QPixmap zoom(QStringLiteral(":/images/zoomto.png"));
    // This is the one row given the zoom picture. The pixmap is a local passed by address, so the
    // pointer is valid only until ShowRecord returns.
    SetRow(1, tr("Global ID"), d.globalID, tr("The unique identifier for the facility or site."), &zoom);
    SetRow(2, tr("Business Name"), d.businessName, tr("The facility name of the site."));
    SetRow(3, tr("Latitude"), Degrees(d.latitude));
    SetRow(4, tr("Longitude"), Degrees(d.longitude));
    SetRow(5, tr("CaseType"), d.caseType, tr("The type of site."));
    SetRow(6, tr("Status"), d.status, tr("The most recent status of the site."));
    SetRow(7, tr("Status Date"), d.statusDate, tr("The date of the most recent status of the site."));
    SetRow(8, tr("CUF Case"), d.cufCase, tr("Is the site linked to a Cleanup Fund SCUFIIS case?"));
    SetRow(9, tr("Lead Agency"), d.leadAgency, tr("The name of the lead agency for the site."));
    SetRow(10, tr("Case Worker"), d.caseWorker, tr("The name of the lead agency caseworker for the site."));
    SetRow(11, tr("Local Agency"), d.localAgency, tr("The local agency for the site."));
    SetRow(12, tr("RB Case Number"), d.rbCaseNumber, tr("The Regional Water Board case number for the site."));
    SetRow(13, tr("LOC Case Number"), d.locCaseNumber, tr("The Local Agency case number for the site."));
    SetRow(14, tr("Potential Contaminants of Concern"), d.coc);
    SetRow(15, tr("Potential Media of Concern"), d.mediaAffected);
    SetRow(16, tr("Last Update"), d.lastUpdate, tr("The last update date of this record on QMMS"));
}
