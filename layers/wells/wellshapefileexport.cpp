/*
 * Writes the collection's wells as shapefile points and its shown baselines as polylines. For
 * wells, Write gives the shared point writer the columns from Fields and a callback that builds
 * each row with Values. The two lists are matched by position alone, so a column added to one
 * needs its value at the same place in the other. Baselines go to the writer directly, one feature
 * at a time.
 */
#include "layers/wells/wellshapefileexport.h"

#include "data/xutility.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlbytimeperioddata.h"

#include <QVariantList>

namespace {

// Stands for a missing number, and is also written into the NoData column, so a reader of the file
// can tell which value to skip.
const double kNoData = -999999.0;

using Type = XShapefileWriter::FieldType;

// A length in the user's unit; a missing one stays the no-data value rather
// than being scaled into a plausible-looking number.
double Length(double value, double factor, int decimals = -1)
{
    // Must come before the scaling: with a factor of 0.3048 the marker would turn into
    // -304799.6952 and no longer be recognised.
    if (value == kNoData)
        return kNoData;
    // Negative decimals mean that the product is left unrounded.
    return decimals < 0 ? value * factor : XUtility::Round(value * factor, decimals);
}

QString BedrockText(int code)
{
    // Code 1 and any other value besides 0 and 2 give "unknown", whose 7 characters fit the
    // Bedrock column's width of 8.
    return code == 0 ? QStringLiteral("no") : code == 2 ? QStringLiteral("yes") : QStringLiteral("unknown");
}

QVariantList Values(const ZStationData& data, const WellData& well, const DBGWLByTimePeriodData* levels)
{
    const double f = ZStationData::LengthUnitFactor(well);
    const QString id = QString::number(well.WellID);
    // Without stored levels, or without a record for this well, level is null; the row then
    // carries the no-data value for GWL and an empty DateGWL.
    const GWLByTimePeriodRecord* level = levels ? levels->FindRecord(levels->timePeriodId, well.WellID) : nullptr;
    // The 24 values follow the order of Fields. Both date formats give 10 characters, the width of
    // their columns, though Completion puts the month first and DateGWL the year.
    return QVariantList{id,
                        data.wellAliasList.idToName.value(id).simplified(),
                        well.Name,
                        well.Owner,
                        well.StatusID,
                        well.Latitude,
                        well.Longitude,
                        kNoData,
                        XWellsState::Current().unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]"),
                        Length(well.GroundSurfaceElevation, f, 6),
                        Length(well.ReferencePointElevation, f, 6),
                        Length(well.WellDepth, f),
                        Length(well.MinPerforatedDepth, f),
                        Length(well.MaxPerforatedDepth, f),
                        Length(well.MetricLevel, f),
                        Length(well.ThresholdLevel, f),
                        well.CompletionDate.date().toString(QStringLiteral("MM/dd/yyyy")),
                        level ? XUtility::Round(level->GWLElevation * f, 2) : kNoData,
                        level ? XUtility::SecondsToDateTime(level->GWLDateTime).toString(QStringLiteral("yyyy/MM/dd"))
                              : QString(),
                        ZStationData::GetWellLookupName(well.StatusID, 0),
                        ZStationData::GetWellLookupName(well.UseID, 2),
                        ZStationData::GetWellLookupName(well.TypeID, 3),
                        BedrockText(well.BedrockEncountered),
                        Length(well.BaseOfAquiferElevation, f, 6)};
}

} // namespace

QString WellShapefileExport::AskFileName(QWidget* parent)
{
    return XSiteShapefileExport::AskFileName(parent);
}

QList<XShapefileWriter::Field> WellShapefileExport::Fields()
{
    return {{"WellID", Type::String, 10},      {"AliasID", Type::String, 255},   {"WellName", Type::String, 150},
            {"Owner", Type::String, 150},      {"Status", Type::Integer, 0},     {"Latitude", Type::Real, 0},
            {"Longitude", Type::Real, 0},      {"NoData", Type::Real, 0},        {"Unit", Type::String, 10},
            {"GS", Type::Real, 0},             {"RP", Type::Real, 0},            {"WellDepth", Type::Real, 0},
            {"MinSD", Type::Real, 0},          {"MaxSD", Type::Real, 0},         {"Metric", Type::Real, 0},
            {"Threshold", Type::Real, 0},      {"Completion", Type::String, 10}, {"GWL", Type::Real, 0},
            {"DateGWL", Type::String, 10},     {"WS_Status", Type::String, 50},  {"WS_Use", Type::String, 50},
            {"WS_Type", Type::String, 50},     {"Bedrock", Type::String, 8},     {"BOAElev", Type::Real, 0}};
}

bool WellShapefileExport::Write(const ZStationData& data, const QString& path, const QString& projectionFile)
{
    // May be null, which Values accepts. It is looked up once and shared by all rows through the
    // callback.
    const DBGWLByTimePeriodData* levels = XWellsState::Current().StoredLevels();
    return XSiteShapefileExport::WritePoints(
        path, QStringLiteral("well"), Fields(), data.wellDataMap,
        [&](const WellData& well) { return Values(data, well, levels); }, projectionFile,
        XWellsState::Current().appTitle);
}

bool WellShapefileExport::WriteBaselines(const ZStationData& data, const QString& path, const QString& projectionFile)
{
    XShapefileWriter writer(path);
    XShapefileWriter::Failure failure = writer.Open(QStringLiteral("polyline"), XShapefileWriter::Geometry::LineString,
                                                    {{QStringLiteral("Name"), Type::String, 32}});
    const QList<QList<ZPoint2D>> lines = data.ShownBaselinePolylines();
    // The first failure, whether from opening or from a feature, ends the loop. Finish is still
    // called and receives that failure together with the writer.
    for (int i = 0; failure == XShapefileWriter::Failure::None && i < lines.size(); ++i)
        if (!writer.AddLineString(lines.at(i), {QStringLiteral("polyline")}))
            failure = XShapefileWriter::Failure::Feature;
    return XSiteShapefileExport::Finish(writer, failure, projectionFile, XWellsState::Current().appTitle);
}
