/*
 * Writes one EnviroStor site record into the pane's rows. ShowRecord first lays out the rows
 * through StartRows, then sets label and value row by row; three coded fields pass through
 * ZESSite's name functions so that the pane shows descriptions.
 */
#include "layers/geotracker/xessitepropertytable.h"

#include "layers/geotracker/zessite.h"

#include <QPixmap>

XESSitePropertyTable::XESSitePropertyTable(XSiteCollectionItem* item, ZESSite* data, QWidget* parent)
    : XCleanupSitePropertyTable(item, data, XGeoTrackerState::EnviroStor, parent), m_sites(data)
{
}

XESSitePropertyTable::~XESSitePropertyTable() = default;

void XESSitePropertyTable::ShowRecord(int n)
{
    // Data() is tested first because m_sites is a plain pointer that does not turn null when the
    // item goes. An index outside 0 to size - 1 clears the pane with zero rows.
    if (!Data() || n < 0 || n >= m_sites->sites.size()) {
        StartRows(0);
        return;
    }
    const ESSiteRecord& s = m_sites->sites.at(n);
    using T = ESSiteRecord;
    // 23 rows are the section header in row 0 and the attributes in rows 1 to 22; a new attribute
    // needs kRowCount raised with it.
    StartRows(kRowCount);
    QPixmap zoom(QStringLiteral(":/images/zoomto.png"));
    // The Global ID has to stay in row 1, the row the base class names GlobalIDRow.
    SetRow(1, tr("Global ID"), s.globalID, QString(), &zoom);
    SetRow(2, tr("Site Name"), s.text(T::SiteName));
    SetRow(3, tr("Site Type"), s.text(T::SiteType));
    SetRow(4, tr("County"), s.text(T::County));
    SetRow(5, tr("Latitude"), Degrees(s.latitude));
    SetRow(6, tr("Longitude"), Degrees(s.longitude));
    SetRow(7, tr("Status Date"), s.text(T::StatusDate));
    SetRow(8, tr("Status"), s.text(T::Status));
    SetRow(9, tr("Lead Agency"), s.text(T::LeadAgency));
    SetRow(10, tr("Project Manager"), s.text(T::ProjectManager));
    SetRow(11, tr("Supervisor"), s.text(T::Supervisor));
    SetRow(12, tr("Regulatory Agencies Involved"), s.text(T::RegulatoryAgencies));
    SetRow(13, tr("Restricted Use"), s.text(T::RestrictedUse));
    SetRow(14, tr("Past Uses"), s.text(T::PastUses));
    SetRow(15, tr("Potential Contaminants of Concern"), ZESSite::PotentialCOCNames(s.text(T::PotentialCOC)));
    SetRow(16, tr("Confirmed Contaminants of Concern"), ZESSite::ConfirmedCOCNames(s.text(T::ConfirmedCOC)));
    SetRow(17, tr("Potential Media Affected"), ZESSite::PotentialMediaNames(s.text(T::PotentialMedia)));
    SetRow(18, tr("Acres"), s.text(T::Acres));
    SetRow(19, tr("APN"), s.text(T::APN));
    SetRow(20, tr("Assembly District"), s.text(T::AssemblyDistrict));
    SetRow(21, tr("Senate District"), s.text(T::SenateDistrict));
    SetRow(22, tr("Last Update"), s.text(T::LastUpdate));
}
