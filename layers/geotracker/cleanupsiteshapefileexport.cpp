/*
 * Turns the site lists of the two cleanup-site layers into point shapefiles through one shared
 * writer. Each Write hands WritePointsWhere a field list, a filter, a position function and a
 * function that builds a site's attribute row. Values and fields are matched by position alone, so
 * a row must follow the order of its field list. CutToWidths trims the finished row, and the
 * profile links come from the current XGeoTrackerState.
 */
#include "layers/geotracker/cleanupsiteshapefileexport.h"

#include "layers/common/xsiteshapefileexport.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/zessite.h"
#include "layers/geotracker/zgtsite.h"

#include <QVariantList>

namespace {

using Type = XShapefileWriter::FieldType;
using Field = XShapefileWriter::Field;

// Each text value cut to its field's width, as the file can hold it.
QVariantList CutToWidths(const QList<Field>& fields, QVariantList values)
{
    // Stops at the shorter of the two lists, so a surplus value passes unchanged. Only String
    // fields are trimmed: a 260-character address in a field of width 250 loses its last 10
    // characters, while a latitude stays a number.
    for (int i = 0; i < values.size() && i < fields.size(); ++i)
        if (fields[i].type == Type::String && fields[i].width > 0)
            values[i] = values[i].toString().left(fields[i].width);
    return values;
}

// A template because it needs nothing of a record but mapX and mapY. Points stand at map
// coordinates; longitude and latitude go out only as attributes.
template <typename Record>
void MapPosition(const Record& site, double* x, double* y)
{
    *x = site.mapX;
    *y = site.mapY;
}

} // namespace

namespace CleanupSiteShapefileExport {

QList<Field> EnviroStorFields()
{
    // A field added or moved here needs its value at the same place in the EnviroStor row below.
    // Names stay within the 10 characters a DBF column name can have, which "StatusDate" and
    // "LastUpdate" use up.
    return {{"GlobalID", Type::String, 20},  {"SiteName", Type::String, 200}, {"SiteType", Type::String, 50},
            {"Latitude", Type::Real, 0},     {"Longitude", Type::Real, 0},    {"Status", Type::String, 50},
            {"StatusDate", Type::String, 10}, {"Agency", Type::String, 100},  {"Address", Type::String, 250},
            {"City", Type::String, 100},     {"Zip", Type::String, 20},       {"PtnlCOC", Type::String, 255},
            {"CfmCOC", Type::String, 255},   {"PtnlMedia", Type::String, 255}, {"LastUpdate", Type::String, 10},
            {"Link", Type::String, 255}};
}

QList<Field> GeoTrackerFields()
{
    return {{"GlobalID", Type::String, 20},  {"SiteType", Type::String, 50},  {"Latitude", Type::Real, 0},
            {"Longitude", Type::Real, 0},    {"Business", Type::String, 200}, {"Agency", Type::String, 200},
            {"Address", Type::String, 250},  {"City", Type::String, 100},     {"Zip", Type::String, 20},
            {"LastUpdate", Type::String, 10}, {"CaseClosed", Type::String, 3}, {"Link", Type::String, 300}};
}

bool Write(const ZESSite& data, const QString& path, const QString& title, const QString& projectionFile)
{
    // The row function holds this list and the state by reference, so both must outlive the
    // writing.
    const QList<Field> fields = EnviroStorFields();
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, data.sites, [](const ESSiteRecord&) { return true; },
        MapPosition<ESSiteRecord>,
        [&](const ESSiteRecord& s) {
            // Contaminant and media texts are turned into names before the cut, so the 255 limit
            // applies to the names and not to the text as stored.
            return CutToWidths(
                fields, {s.globalID, s.text(ESSiteRecord::SiteName), s.text(ESSiteRecord::SiteType), s.latitude,
                         s.longitude, s.text(ESSiteRecord::Status), s.text(ESSiteRecord::StatusDate),
                         s.text(ESSiteRecord::LeadAgency), s.text(ESSiteRecord::Address), s.text(ESSiteRecord::City),
                         s.text(ESSiteRecord::Zip), ZESSite::PotentialCOCNames(s.text(ESSiteRecord::PotentialCOC)),
                         ZESSite::ConfirmedCOCNames(s.text(ESSiteRecord::ConfirmedCOC)),
                         ZESSite::PotentialMediaNames(s.text(ESSiteRecord::PotentialMedia)),
                         s.text(ESSiteRecord::LastUpdate),
                         state.ProfileLink(XGeoTrackerState::EnviroStor, s.globalID)});
        },
        projectionFile, title);
}

bool Write(const ZGTSite& data, const QString& path, const QString& title, const QString& projectionFile)
{
    const QList<Field> fields = GeoTrackerFields();
    const XGeoTrackerState& state = XGeoTrackerState::Current();
    // The filter asks the layer itself, so a site that Shows rejects gets no feature.
    return XSiteShapefileExport::WritePointsWhere(
        path, QStringLiteral("site"), fields, data.sites, [&data](const GTSiteRecord& s) { return data.Shows(s); },
        MapPosition<GTSiteRecord>,
        [&](const GTSiteRecord& s) {
            return CutToWidths(fields, {s.globalID, ZGTSite::TypeName(s.typeIndex), s.latitude, s.longitude,
                                        s.businessName, s.agency, s.address, s.city, s.zip, s.lastUpdate,
                                        s.IsClosed() ? QStringLiteral("yes") : QStringLiteral("no"),
                                        state.ProfileLink(XGeoTrackerState::GeoTracker, s.globalID)});
        },
        projectionFile, title);
}

} // namespace CleanupSiteShapefileExport
