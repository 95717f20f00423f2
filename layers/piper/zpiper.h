#pragma once
// The data object of a Piper map layer: the query settings chosen in the
// request dialog, the wells and stations with complete major-ion samples
// found by them (PiperSite, keyed "W"/"S" + id), the layer's display
// settings, its two Piper diagrams' options and the single-site diagram's
// symbols; written and read as one document record ("Piper Diagram").

#include "charts/classificationparameters.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "layers/piper/pipersite.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class ZPiper : public ZObjectData
{
public:
    ZPiper();
    ~ZPiper() override;

    void Write(QDataStream& out) override;
    // Reads after the type key, which the document reader has taken.
    void Read(QDataStream& in) override;
    // Empties the sites and runs the queries of the data type; true when a
    // query returned rows (also when none became a site). A query the
    // service fails counts as returning none and sets queryFailed.
    bool LoadData() override;
    void SetFeatureSelected(const QString& featureID, bool selected) override;
    bool IsFeatureSelected(const QString& featureID) override;
    // The sites both selected and shown.
    int SelectedFeatureCount() override;
    int FeatureCount() override;

    // The site's id (labelContent 1) or name (2), white space simplified;
    // empty otherwise.
    QString GetSiteLabel(const PiperSite& site) const;
    bool HasSitesOfType(int type) const;
    // The type of the site with that id; a site the layer lacks counts as a
    // well (0).
    int SiteTypeOf(const QString& id) const;
    static QString GetSiteTypeText(int type);
    static QString GetSiteTypeImage(int type);

    // The two site queries as sent, for the signed-in user.
    QString WellQuery() const;
    QString StationQuery() const;
    // The most sites a layer keeps, and the warning when a query finds more.
    static constexpr int kSiteLimit = 20000;
    static QString SiteLimitWarning();

    QMap<QString, PiperSite> sites;
    qint32 dataType = 0; // 0 wells, 1 stations, 2 both
    qint32 areaOption = 0;
    double minLongitude = 0, maxLongitude = 0, minLatitude = 0, maxLatitude = 0;
    QDateTime startTime, endTime;
    qint32 layer = 1000;
    qint32 labelContent = 0; // 0 none, 1 site id, 2 site name
    qint32 displayLabel = 0; // 0 under the mouse, 1 zoomed in, 2 always, 3 never
    ClassificationParameters classes;
    bool layerSpareFlag = true;
    bool propertyGroupOpen = true;
    // Per site type (well, station): 1 when switched on in the legend.
    QList<qint32> legendTypeOn{1, 1};
    PiperOptions multiSiteOptions;
    PiperOptions singleSiteOptions;
    QMap<QString, PiperSymbol> symbols;
    ZPolygon2D area;
    // Set by LoadData when the service failed a query (not stored).
    bool queryFailed = false;

private:
    // Runs one site query; true when it returned rows. *failed when the
    // service did not answer it.
    bool LoadSites(const QString& sql, bool stations, bool* failed);
};
