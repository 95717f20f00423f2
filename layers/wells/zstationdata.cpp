/*
 * Keeps the records of a well collection by id text and derives from them the labels, legend
 * groups, unit factors, attribute table rows and cross-section baselines. LoadStationData fills
 * the well map and the alias list that the other methods read. Lookup names and unit factors are
 * asked of the current XWellsState at each call, whereas the constructor takes the chart symbol
 * sizes, unit system and group names from it once, so the state should be installed before a
 * collection is made. Selecting a well here only sets its flag; telling the open windows is left
 * to the caller.
 */
#include "layers/wells/zstationdata.h"

#include "layers/common/xsiteattributetable.h"
#include "layers/common/xsiteset.h"

#include "data/xmessagesink.h"
#include "layers/wells/xwellsstate.h"
#include "map/attributetablemodel.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbgwproductiondata.h"
#include "service/dbgwqdata.h"
#include "service/dbstationstable.h"
#include "service/dbwellefficiencydata.h"
#include "service/dbwellperforationdata.h"

#include <cmath>
#include <limits>

namespace {

// Marks a missing elevation or depth. It is compared exactly, so the test has to come before any
// unit factor is applied to the value.
const double kNoData = -999999.0;

// Six significant digits, not six decimals: 1234.567 becomes 1234.57, and 1234567 becomes
// 1.23457e+06.
QString Number(double value) { return QString::number(value, 'g', 6); }

} // namespace

ZStationData::ZStationData()
{
    typeKey = QStringLiteral("Well");
    name = QStringLiteral("Well Collection");
    typeName = QStringLiteral("Well");
    classTag.clear();
    opacity = 95;
    pickable = true;

    const XWellsState& state = XWellsState::Current();
    // Fills what the four charts have in common. A null right title leaves the right axis title as
    // it was.
    const auto chart = [](chartOptions& options, const char* title, const char* left, const char* right, int size) {
        options.title = QLatin1String(title);
        options.xTitle = QStringLiteral("Date");
        options.yTitle = QLatin1String(left);
        if (right)
            options.yRightTitle1 = QLatin1String(right);
        options.auxCurve = 0;
        options.symbolSize = size;
    };
    const char* const level = "Groundwater Level Elevation [ft]";
    chart(waterLevelChartOptions, "Groundwater Level Elevation", level, nullptr, state.waterLevelSymbolSize);
    chart(waterQualityChartOptions, "GW Quality/Subsurface Parameter", "GW Quality/Subsurface Parameter", level,
          state.waterQualitySymbolSize);
    chart(wellEfficiencyChartOptions, "Well Efficiency", "Overall Well Efficiency [%]", nullptr,
          state.wellEfficiencySymbolSize);
    // Efficiency is a percentage, so its axis gets a fixed range from 0 to 100 in ten steps.
    wellEfficiencyChartOptions.y0 = 0;
    wellEfficiencyChartOptions.y1 = 100;
    wellEfficiencyChartOptions.yStep = 10;
    chart(productionChartOptions, "Groundwater Production", "Production Rate [acre-ft/day]", level,
          state.productionSymbolSize);

    for (chartOptions* options : {&waterLevelChartOptions, &waterQualityChartOptions, &productionChartOptions,
                                  &wellEfficiencyChartOptions})
        options->SetUnitSystem(state.unitSystem);
    crossSectionOptions.SetUnitSystem(state.unitSystem);

    // Each group named in the lookup lists at this moment starts out visible, kept separately for
    // each list kind.
    for (int kind = 0; kind < XWellsState::ListCount; ++kind)
        for (const QString& group : state.lookups[kind].names)
            groupVisibility[kind].insert(group, 1);
}

ZStationData::~ZStationData()
{
    // Retrievers a viewer still holds outlive the collection's references.
    perforationRetriever.reset();
    efficiencyCache.clear();
    levelCache.clear();
    productionCache.clear();
    qualityCache.clear();
}

bool ZStationData::LoadStationData(const QStringList& StationIDs)
{
    DBStationsTable retriever;
    retriever.id = XWellsState::Current().retrieverID;
    retriever.wellIDs = StationIDs;
    retriever.run();
    // A failed request and an empty answer both return false and leave the wells loaded earlier
    // untouched.
    if (retriever.status != dataRetriever::Done || retriever.wells.empty())
        return false;
    // Loading adds to the map. A well already present is replaced by the new record, its selected
    // and shown flags included.
    for (const WellData& well : retriever.wells)
        wellDataMap.insert(QString::number(well.WellID).simplified(), well);
    // The aliases come from the one source chosen in the filtration options, so another choice
    // needs this list fetched again. The return value speaks for the wells only, not for this
    // query.
    wellAliasList.sql = QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = ")
                        + QString::number(wellFiltrationOptionsData.SelectedWellAliasID)
                        + QStringLiteral(" order by wellid");
    wellAliasList.run(true);
    return true;
}

// Depths and elevations appear in the unit they are stored in, since no unit factor is applied
// here. A label field outside 1 to 8 gives an empty label.
QString ZStationData::GetWellLabel(const WellData& well) const
{
    QString label;
    switch (labelField) {
    case 1:
        label = QString::number(well.WellID);
        break;
    case 2:
        label = well.Name;
        break;
    case 3:
        label = wellAliasList.idToName.value(QString::number(well.WellID));
        break;
    case 4:
        label = well.Owner;
        break;
    case 5:
        // Testing for a positive depth turns a zero depth into n/a as well as the no-data value.
        label = well.WellDepth > 0 ? Number(well.WellDepth) : QStringLiteral("n/a");
        break;
    case 6:
        label = QString::number(well.WellSiteID);
        break;
    case 7:
        label = well.GroundSurfaceElevation == kNoData ? QStringLiteral("n/a") : Number(well.GroundSurfaceElevation);
        break;
    case 8:
        label = well.BaseOfAquiferElevation == kNoData ? QStringLiteral("n/a") : Number(well.BaseOfAquiferElevation);
        break;
    default:
        break;
    }
    return label.simplified();
}

QString ZStationData::GetWellLabelById(const QString& wellId) const
{
    const WellData* well = FindWell(wellId);
    // An id without a record serves as its own label, so the caller still has something to
    // display.
    return well ? GetWellLabel(*well) : wellId;
}

QString ZStationData::GetWellLookupName(int code, int kind)
{
    const XWellsState::LookupList* list = XWellsState::Current().Lookup(kind);
    return list ? list->idToName.value(QString::number(code)) : QString();
}

int ZStationData::GetWellLookupId(const QString& name, int kind)
{
    const XWellsState::LookupList* list = XWellsState::Current().Lookup(kind);
    // A name that is not in the list reads as 0, so a caller cannot tell it from a real code 0.
    return list ? list->nameToId.value(name).toInt() : 0;
}

// The pointer leads into the well map. Use it at once and do not keep it across a load or any
// other change of the map.
const WellData* ZStationData::FindWell(const QString& wellId) const
{
    const auto it = wellDataMap.constFind(wellId);
    return it == wellDataMap.constEnd() ? nullptr : &it.value();
}

int ZStationData::GetWellLengthUnitId(const QString& wellId) const
{
    const WellData* well = FindWell(wellId);
    // An unknown well gets the length unit that unit system 1 converts to, so its factor is 1.0 in
    // that system.
    return well ? well->LengthUnitID : 85;
}

int ZStationData::GetWellVolumeUnitId(const QString& wellId) const
{
    const WellData* well = FindWell(wellId);
    // As with lengths, the fallback is the target unit of unit system 1.
    return well ? well->VolumeUnitID : 103;
}

namespace {
// Factor from a stored unit to the unit of the user's unit system (1 or 2);
// 1.0 for another system, equal units or a pair the table lacks.
double UnitSystemFactor(int unitId, int systemOneUnit, int systemTwoUnit, bool* converted)
{
    const XWellsState& state = XWellsState::Current();
    const int target = state.unitSystem == 1 ? systemOneUnit : state.unitSystem == 2 ? systemTwoUnit : 0;
    if (converted)
        *converted = true;
    // Under system 2 a length in unit 86 is already in the target and returns 1.0 here, while one
    // in unit 85 goes on to the factor table.
    if (target == 0 || unitId == target)
        return 1.0;
    double factor = 1.0;
    // The flag is the only way to tell a pair missing from the table from units that are truly
    // equal, as both give 1.0.
    if (!state.UnitFactor(unitId, target, &factor) && converted)
        *converted = false;
    return factor;
}
} // namespace

double ZStationData::LengthUnitFactor(const WellData& well)
{
    // No flag is passed, so a missing pair goes unreported and the value stays in its stored unit.
    return UnitSystemFactor(well.LengthUnitID, 85, 86, nullptr);
}

double ZStationData::LengthUnitFactor(int unitId, bool* converted)
{
    return UnitSystemFactor(unitId, 85, 86, converted);
}

double ZStationData::VolumeUnitFactor(int unitId, bool* converted)
{
    return UnitSystemFactor(unitId, 103, 99, converted);
}

double ZStationData::GetWellLengthUnitFactor(const QString& wellId) const
{
    const WellData* well = FindWell(wellId);
    return well ? LengthUnitFactor(*well) : 1.0;
}

int ZStationData::LegendCode(const WellData& well) const { return CodeInField(well, legendField); }

bool ZStationData::GroupHasWells(int code) const
{
    // Only fields 0 to 4 are legend groupings; with another field no group has wells.
    if (legendField < 0 || legendField > 4)
        return false;
    for (const WellData& well : wellDataMap)
        if (LegendCode(well) == code)
            return true;
    return false;
}

bool ZStationData::IsWellInLegendGroup(int wellId, int code) const
{
    const WellData* well = FindWell(QString::number(wellId));
    return well && legendField >= 0 && legendField <= 4 && LegendCode(*well) == code;
}

void ZStationData::GetGroupStyle(int code, QString& groupName, double& red, double& green, double& blue,
                                 int& symbol) const
{
    groupName.clear();
    red = green = blue = 0;
    symbol = 0;
    if (legendField < 0 || legendField > 4)
        return;
    // From here on the legend field is valid and the colour is white; the black and symbol 0 set
    // above remain only for an invalid field.
    red = green = blue = 255;
    groupName = GetWellLookupName(code, legendField);
    // Symbols are numbered from `first` per field; a code past `last` takes
    // `fallback`. Uses and types without a name show as code 1.
    struct Rule
    {
        int first, last, fallback;
        bool unnamedAsCodeOne;
    };
    static const Rule rules[] = {{30, 37, 31, false}, {5, 16, 15, false}, {50, 70, 51, true}, {70, 80, 71, true}};
    // Access modes must return before the rules are indexed, because the table has entries for
    // fields 0 to 3 only.
    if (legendField == 4) {
        if (groupName.isEmpty())
            groupName = QStringLiteral("Undetermined");
        symbol = 0;
        return;
    }
    const Rule& rule = rules[legendField];
    // For example, a use code 9 without a name takes the name of code 1 and symbol 51, which is 50
    // + 1.
    if (rule.unnamedAsCodeOne && groupName.isEmpty()) {
        groupName = GetWellLookupName(1, legendField);
        symbol = rule.fallback;
        return;
    }
    // In field 0, code 3 gives 33, while code 8 would give 38, past 37, and so falls back to 31.
    symbol = code + rule.first > rule.last ? rule.fallback : code + rule.first;
}

QImage ZStationData::GetGroupSymbolImage(int code) const
{
    const XWellsState& state = XWellsState::Current();
    const XWellsState::LookupList* list = state.Lookup(legendField);
    if (!list)
        return QImage();
    const auto it = list->symbols.constFind(QString::number(code));
    // A code without its own picture gets the state's default symbol; an empty image comes back
    // only when the legend field has no list.
    return it == list->symbols.constEnd() ? state.defaultSymbol : it.value();
}

void ZStationData::SetFeatureSelected(const QString& featureID, bool selected)
{
    // An id that is not in the collection is ignored.
    const auto it = wellDataMap.find(featureID);
    if (it != wellDataMap.end())
        it->IsSelected = selected;
}

bool ZStationData::IsFeatureSelected(const QString& featureID)
{
    const WellData* well = FindWell(featureID);
    return well && well->IsSelected;
}

int ZStationData::GetSelectedCount() const
{
    return XSiteIdSet::SelectedCount(wellDataMap);
}

int ZStationData::GetShownCount() const
{
    return XSiteIdSet::ShownCount(wellDataMap);
}

int ZStationData::CountUnselectedInGroup(int code) const
{
    int n = 0;
    // Walks the id list rather than the map; an id without a record belongs to no group and is not
    // counted. Hidden wells are counted, since the shown flag is not tested.
    for (const QString& id : wellIdList) {
        if (!IsWellInLegendGroup(id.toInt(), code))
            continue;
        const WellData* well = FindWell(id);
        n += well && !well->IsSelected ? 1 : 0;
    }
    return n;
}

QStringList ZStationData::WellColumnTitles(const ZStationData* data)
{
    const XWellsState& state = XWellsState::Current();
    // The second column is titled with the chosen alias source's name, and stays untitled without
    // a data object or for an unknown source.
    const QString alias =
        data ? state.wellAliasSources.value(QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID))
             : QString();
    const QString unit = state.unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    // The order must match the cells written in FillAttributeTable and the column numbers set
    // there.
    return {QStringLiteral("Well ID"),
            alias,
            QStringLiteral("Well Name"),
            QStringLiteral("Longitude"),
            QStringLiteral("Latitude"),
            QStringLiteral("WL Measurement\nFrequency"),
            QStringLiteral("Owner"),
            QStringLiteral("Ground Surface\nElevation ") + unit,
            QStringLiteral("Reference Point\nElevation ") + unit,
            QStringLiteral("Well\nDepth ") + unit,
            QStringLiteral("Min Perforated\nDepth ") + unit,
            QStringLiteral("Max Perforated\nDepth ") + unit};
}

void ZStationData::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    // The columns come first, because the widths below are set by column index.
    XSiteAttributeTable::SetColumns(model, WellColumnTitles(this));
    model->columnWidths[2] = 150;
    model->columnWidths[5] = 120;
    for (int c : {7, 8, 10, 11})
        model->columnWidths[c] = 100;
    model->latitudeColumn = 4;
    model->longitudeColumn = 3;
    model->idColumn = 0;
    model->numericColumns = {4, 3, 7, 8, 9, 10, 11};

    model->cells.clear();
    const auto fixed = XSiteAttributeTable::Fixed;
    for (const WellData& well : qAsConst(wellDataMap)) {
        if (!well.IsShown)
            continue;
        const double factor = LengthUnitFactor(well);
        const auto length = [&](double value) {
            // A missing value becomes a blank cell, tested before the factor is applied.
            return value == kNoData ? QString() : fixed(factor * value, 2);
        };
        // Each row takes 13 cells: a leading 0, then the twelve values in the order of
        // WellColumnTitles. Leaving one out would shift all the rows after it.
        model->cells << 0 << well.WellID
                     << wellAliasList.idToName.value(QString::number(well.WellID)).simplified() << well.Name
                     << fixed(well.Longitude, 6) << fixed(well.Latitude, 6)
                     << GetWellLookupName(well.MeasurementFrequencyID, 1) << well.Owner
                     << length(well.GroundSurfaceElevation) << length(well.ReferencePointElevation)
                     << length(well.WellDepth) << length(well.MinPerforatedDepth) << length(well.MaxPerforatedDepth);
    }
}

bool ZStationData::CreateDefaultBaseline()
{
    const XWellsState& state = XWellsState::Current();
    QList<const WellData*> shown;
    for (const WellData& well : qAsConst(wellDataMap))
        if (well.IsShown)
            shown << &well;
    // Without this exit there would be no well to anchor the line on, and the anchor is
    // dereferenced below.
    if (shown.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("At least one well is required for a cross section."),
                           state.appTitle);
        return false;
    }
    CrossSectionBaseline baseline;
    baseline.owner = this;

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    state.GetViewBounds(&x0, &y0, &x1, &y1, true);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Shrinks the view's width by 1.1 so the line ends inside it: a view from 0 to 220 has its
    // centre at 110 and a half length of 100, so the line runs from 10 to 210.
    const double h = (x1 - x0) / 1.1 / 2;
    const double xL = cx - h, xR = cx + h;

    const WellData* anchor = nullptr;
    // The picked well is preferred, but only if it is shown.
    if (pickedWell) {
        const WellData* picked = FindWell(pickedWell());
        if (picked && picked->IsShown)
            anchor = picked;
    }
    // Otherwise the shown well nearest the view's centre is taken. Squared distances are enough
    // for comparing, and on a tie the earlier well in the map stays.
    if (!anchor) {
        double best = std::numeric_limits<double>::infinity();
        for (const WellData* well : qAsConst(shown)) {
            const double dx = well->MapX - cx, dy = well->MapY - cy;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                anchor = well;
            }
        }
    }
    const int W = anchor->WellID;
    const double xW = anchor->MapX, yW = anchor->MapY;
    if (shown.size() == 1) {
        // A vertex carries the id of the well it stands on, or 0 for a free point. All vertices
        // share the anchor's y, so the default line is horizontal.
        baseline.vertices << ZVertex2D(0, xL, yW) << ZVertex2D(W, xW, yW) << ZVertex2D(0, xR, yW);
    } else {
        if (std::fabs(xW - xL) > 0.1 || std::fabs(yW - y0) > 0.1)
            baseline.vertices << ZVertex2D(0, xL, yW) << ZVertex2D(0, (xW + xL) / 2, yW);
        // With ends at 10 and 210 and the anchor at 60, the vertices lie at 10, 35, 60, 135 and
        // 210; the midpoints are free points.
        baseline.vertices << ZVertex2D(W, xW, yW);
        if (std::fabs(xW - xR) > 0.1 || std::fabs(yW - y1) > 0.1)
            baseline.vertices << ZVertex2D(0, (xW + xR) / 2, yW) << ZVertex2D(0, xR, yW);
    }
    baseline.wellIds << W;
    // Appended before the two updates, since both walk the list of baselines.
    baselines.append(baseline);
    UpdateBaselineExtent();
    UpdateBaselineWells();
    return true;
}

// The pointer leads into the list of baselines, so adding or removing one can leave it dangling.
CrossSectionBaseline* ZStationData::FindBaseline(const QString& id)
{
    for (CrossSectionBaseline& baseline : baselines)
        if (baseline.id == id)
            return &baseline;
    return nullptr;
}

QString ZStationData::GetBaselineIdOfCell(int cell) const
{
    int start = 0;
    for (const CrossSectionBaseline& baseline : baselines) {
        // Cells number the vertices of the shown baselines in one run. With baselines of 3, 4
        // (hidden) and 5 vertices, cells 0 to 2 belong to the first and 3 to 7 to the third.
        if (!baseline.shown)
            continue;
        const int n = baseline.vertices.size();
        if (cell >= start && cell < start + n)
            return baseline.id;
        start += n;
    }
    return QString();
}

void ZStationData::UpdateBaselineWells()
{
    // Hidden baselines are updated too, so they are current when shown again.
    for (CrossSectionBaseline& baseline : baselines)
        baseline.UpdateGeometry();
}

void ZStationData::UpdateBaselineExtent()
{
    bool first = true;
    for (const CrossSectionBaseline& baseline : qAsConst(baselines)) {
        // Hidden baselines and those with fewer than two vertices do not count. If none is left,
        // the extent keeps its former values.
        if (!baseline.shown || baseline.vertices.size() < 2)
            continue;
        for (const ZVertex2D& v : baseline.vertices) {
            // The first vertex replaces the old extent instead of widening it, so the box can also
            // shrink.
            if (first) {
                ExtentMinX() = ExtentMaxX() = v.x;
                ExtentMinY() = ExtentMaxY() = v.y;
                first = false;
                continue;
            }
            ExtentMinX() = std::min(ExtentMinX(), v.x);
            ExtentMinY() = std::min(ExtentMinY(), v.y);
            ExtentMaxX() = std::max(ExtentMaxX(), v.x);
            ExtentMaxY() = std::max(ExtentMaxY(), v.y);
        }
    }
}
