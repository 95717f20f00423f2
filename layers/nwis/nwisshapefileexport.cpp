#include "layers/nwis/nwisshapefileexport.h"

#include "data/xsettings.h"
#include "layers/common/xsiteshapefileexport.h"
#include "layers/nwis/znwisdata.h"

#include <QUrl>
#include <QUrlQuery>
#include <QVariantList>

namespace NWISShapefileExport {
QList<XShapefileWriter::Field> Fields()
{
    using Type = XShapefileWriter::FieldType;
    return {{QStringLiteral("SiteID"), Type::String, 20},
            // Wider than a dBase text field: the writer holds them to 254 bytes.
            {QStringLiteral("SiteName"), Type::String, 255},
            {QStringLiteral("Latitude"), Type::Real, 0},
            {QStringLiteral("Longitude"), Type::Real, 0},
            {QStringLiteral("Link"), Type::String, 300}};
}

QString InventoryLink(const QString& siteId)
{
    QUrl url(XSettings::Value(QStringLiteral("NWIS/InventoryAddress")).toString());
    url.setPath(QStringLiteral("/nwis/inventory/"));
    // The number goes in as a query value, encoded: it came from a reply.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("agency_cd"), QStringLiteral("USGS"));
    query.addQueryItem(QStringLiteral("site_no"), siteId);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool Write(const ZNWISData& data, const QString& path, const QString& title, const QString& projectionFile)
{
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), Fields(), data.Sites, [](const NWISSite&) { return true; },
        // Where the site is, not where a fan-out around the pick moved its
        // icon for the moment.
        [](const NWISSite& site, double* x, double* y) {
            *x = site.HomeX;
            *y = site.HomeY;
        },
        [](const NWISSite& site) {
            return QVariantList{site.SiteID, site.SiteName.left(255), site.Latitude, site.Longitude,
                                InventoryLink(site.SiteID).left(300)};
        },
        projectionFile, title);
}

} // namespace NWISShapefileExport
