#pragma once
// What the EnviroStor and GeoTracker cleanup-site layers read of the program
// besides what every site collection reads (XSiteCollectionState): the three
// EnviroStor code lists (contaminants confirmed and potential, media
// affected) loaded after sign-in, the one pair of remembered folder flags
// that the two site folders share (kept with the document's global data),
// the public registers' profile-report addresses (settings), and the
// GeoTracker site details of the data service. The
// application state derives from this and installs itself; tests install
// their own. Without one a default answers: the lists below as filled
// (empty), flags in memory, the addresses from the settings.
//
// Library quillmere_geotracker. Errors: nothing throws.

#include "layers/common/xsitecollectionstate.h"
#include "service/geotrackersitedetails.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <QStringList>

class XGeoTrackerState : public XSiteCollectionState
{
public:
    XGeoTrackerState();
    ~XGeoTrackerState() override;

    // The EnviroStor code lists, by site field.
    enum CodeList { ConfirmedCOC, PotentialCOC, PotentialMedia, CodeListCount };
    struct Codes
    {
        QStringList codes;               // in the order the service lists them
        QMap<QString, QString> names;    // code -> description
    };
    virtual Codes CodeLookup(CodeList list) const { return codeLists[list]; }
    Codes codeLists[CodeListCount];

    // The two registers.
    enum Register { EnviroStor, GeoTracker };
    // The scheme and host of a register's profile pages ("EnviroStor/
    // ReportAddress", "GeoTracker/ReportAddress"): http or https with a host
    // and nothing else; any other setting gives the default address.
    virtual QString ReportAddress(Register which) const;
    // The profile page of a site: the address, the register's path and the
    // global id as the encoded value of "global_id".
    QString ProfileLink(Register which, const QString& globalId) const;
    // A report address as the panes open it: parsed strictly, http or https
    // with a host; an empty URL for anything else.
    static QUrl CheckedUrl(const QString& address);

    // The details of one GeoTracker site from the data service, asked once
    // (a pick costs one small request; a failure is not retried) with the
    // service's call time-outs; false when the call failed or the service
    // holds no details of the site.
    virtual bool SiteDetails(int siteID, GeoTrackerSiteDetails* details) const;

    // The site folders' shared remembered expanded and checked states.
    virtual bool& FolderExpanded() { return m_folderExpanded; }
    virtual bool& FolderChecked() { return m_folderChecked; }
    // The most monitoring wells a layer may have selected (the program's cap).
    virtual int SelectionCap() const { return 500; }
    // The symbol size id (0 Bit .. 5 Extra Large) of a new layer's
    // groundwater-quality chart: the user's preference.
    virtual int QualityChartSymbolSize() const { return 2; }
    // The radius dialog: the accepted radius in metres; false when cancelled
    // (and without a dialog).
    virtual bool AskRadiusInMetres(double* /*metres*/) const { return false; }

    // The monitoring-well and permitted-tank folders' own remembered states.
    enum LayerFolder { WellFolder, TankFolder, LayerFolderCount };
    virtual bool& LayerFolderExpanded(LayerFolder folder) { return m_layerFolderExpanded[folder]; }
    virtual bool& LayerFolderChecked(LayerFolder folder) { return m_layerFolderChecked[folder]; }

    // The installed state, or the default one; never null.
    static XGeoTrackerState& Current();
    // Installs a state (null: the default again) and returns the previous
    // one (null when the default was in place).
    static XGeoTrackerState* Install(XGeoTrackerState* state);

private:
    bool m_folderExpanded = false;
    bool m_folderChecked = false;
    bool m_layerFolderExpanded[LayerFolderCount] = {};
    bool m_layerFolderChecked[LayerFolderCount] = {};
};
