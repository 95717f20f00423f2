/*
 * Describes the station layer's columns and turns each station into a row of values; WritePoints
 * does the writing and the reporting. Fields and the row built in Write are matched only by
 * position, so a column must be added to both at the same place.
 */
#include "layers/surfacewater/swstationshapefileexport.h"

#include "layers/common/xsitelookupstate.h"
#include "layers/surfacewater/zswstationdata.h"

#include <QVariantList>

namespace SWStationShapefileExport {

using Type = XShapefileWriter::FieldType;

QList<XShapefileWriter::Field> Fields()
{
    return {{"StationID", Type::String, 10}, {"Name", Type::String, 255}, {"Latitude", Type::Real, 0},
            {"Longitude", Type::Real, 0},    {"Group", Type::String, 200}, {"Type", Type::String, 200},
            {"County", Type::String, 100}};
}

bool Write(const ZSWStationData& data, const QString& path, const QString& projectionFile)
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    return XSiteShapefileExport::WritePoints(
        path, QStringLiteral("station"), Fields(), data.stations,
        [&](const SWStationData& s) {
            // The lookup maps are keyed by the id as text. An id they lack gives an empty string,
            // so the station is still written, with that column blank.
            return QVariantList{QString::number(s.SWStationID),
                                s.Name,
                                s.Latitude,
                                s.Longitude,
                                state.stationGroups.idToName.value(QString::number(s.StationGroupID)),
                                state.stationTypes.idToName.value(QString::number(s.StationTypeID)),
                                state.countyNames.value(QString::number(s.CountyID))};
        },
        projectionFile, state.appTitle);
}

} // namespace SWStationShapefileExport
