/*
 * Keeps one process-wide OGR reference and a flag for whether its latest import took; Get gives
 * null until Import has succeeded.
 */
#include "data/xmapspatialreference.h"

#include <cpl_error.h>
#include <ogr_spatialref.h>

namespace {

OGRSpatialReference& Reference()
{
    static OGRSpatialReference reference;
    return reference;
}

bool& Valid()
{
    static bool valid = false;
    return valid;
}

} // namespace

bool XMapSpatialReference::Import()
{
    OGRSpatialReference& reference = Reference();
    // 54004 is World Mercator in the ESRI register, which newer GDAL keeps
    // apart from EPSG's.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    Valid() = reference.importFromEPSG(54004) == OGRERR_NONE || reference.SetFromUserInput("ESRI:54004") == OGRERR_NONE;
    // Balances the push above; without it GDAL errors would stay silenced on this thread after the
    // import.
    CPLPopErrorHandler();
    reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return Valid();
}

const OGRSpatialReference* XMapSpatialReference::Get()
{
    return Valid() ? &Reference() : nullptr;
}
