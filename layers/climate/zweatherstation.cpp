/*
 * Loads the stations of a collection, keeps their selection, downloads their climate series and
 * fills their attribute table. LoadStations brings records into the stations map, and the other
 * methods find them there by the station id as decimal text. GetClimateData answers from
 * climateDataCache or fetches through m_downloads, and DownloadClimateData calls it for each
 * selected station. The station fetcher is one for the whole process, so replacing it affects
 * every collection.
 */
#include "layers/climate/zweatherstation.h"

#include "data/xutility.h"
#include "layers/climate/xclimatestate.h"
#include "layers/common/xsiteattributetable.h"
#include "map/attributetablemodel.h"
#include "service/dbweatherstationtable.h"
#include "service/retrievercontext.h"

namespace {

// A function-local static is built on first use, so it does not depend on the initialization order
// of other files. The reference lets SetStationFetcher assign to it.
ZWeatherStation::StationFetcher& InstalledFetcher()
{
    static ZWeatherStation::StationFetcher fetcher;
    return fetcher;
}

ZWeatherStation::LoadResult FetchFromService(const QStringList& ids, std::vector<WeatherStationRecord>* stations)
{
    DBWeatherStationTable table;
    table.stationIDs = ids;
    table.run();
    // Every status but Done counts as unreachable, and the caller's vector is then left as it was.
    if (table.status != dataRetriever::Done)
        return ZWeatherStation::LoadResult::Unreachable;
    *stations = std::move(table.stations);
    // Tests the vector that received the records, not the one they were moved out of.
    return stations->empty() ? ZWeatherStation::LoadResult::NoneFound : ZWeatherStation::LoadResult::Loaded;
}

} // namespace

QString ZWeatherStation::Fixed6(double value)
{
    // The fixed format pads as well as rounds: 45.12345678 gives "45.123457" and 45.5 gives
    // "45.500000".
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

ZWeatherStation::ZWeatherStation(Lookups lookups)
{
    typeKey = FolderKey();
    name = QStringLiteral("Collection");
    typeName = FolderKey();
    classTag.clear();
    version = RecordVersion();
    opacity = 95;
    pickable = true;
    const XClimateState& state = XClimateState::Current();
    QDateTime start, end;
    // Without a current time period both members stay null date-times.
    if (state.CurrentTimePeriod(&start, &end)) {
        timePeriodStart = start;
        timePeriodEnd = end;
    }
    chartOption.title = QStringLiteral("Time Series of Climatic Data");
    chartOption.yTitle = QStringLiteral("Y-Axis Title");
    chartOption.symbolSize = state.TimeSeriesSymbolSize();
    // The SQL texts are set in either mode, so that with FetchLater a later call of
    // FetchLookupLists finds them ready.
    networkList.sql = NetworkListSql();
    dataTypeList.sql = DataTypeListSql();
    dataTypeUnitList.sql = DataTypeUnitListSql();
    unitList.sql = UnitListSql();
    if (lookups == Lookups::FetchNow)
        FetchLookupLists();
}

ZWeatherStation::~ZWeatherStation() = default;

QString ZWeatherStation::NetworkListSql()
{
    return QStringLiteral("Use Climate; Select NetworkID, [Name] from Network order by NetworkID");
}

QString ZWeatherStation::DataTypeListSql()
{
    return QStringLiteral("Use Climate; Select DataTypeID, [Description] from DataType order by DataTypeID");
}

QString ZWeatherStation::DataTypeUnitListSql()
{
    return QStringLiteral("Use Climate; Select DataTypeID, [UnitID] from DataType order by DataTypeID");
}

QString ZWeatherStation::UnitListSql()
{
    return QStringLiteral("Use Climate; Select [UnitID], [Abbreviation] from Unit order by UnitID");
}

void ZWeatherStation::FetchLookupLists()
{
    // The climate lists are the same for every project of a database.
    const RetrieverContext context = RetrieverContext::Current();
    // The database name keeps the cached lists of different databases apart: for a database named
    // Basin the network list is cached as "Basin_Climate_Network".
    const QString prefix = QString::fromLatin1(context.databaseName) + QStringLiteral("_Climate_");
    // Two lists read the DataType table but map its ids to different columns, the description and
    // the unit. They need separate cache keys, or one would be answered with the values of the
    // other.
    const struct
    {
        DBGetMappedList* list;
        const char* key;
        const char* table;
    } lists[] = {{&networkList, "Network", "Network"},
                 {&dataTypeList, "DataType", "DataType"},
                 {&dataTypeUnitList, "DataTypeUnit", "DataType"},
                 {&unitList, "Unit", "Unit"}};
    for (const auto& entry : lists) {
        entry.list->cache = context.cacheStore;
        entry.list->cacheKey = prefix + QLatin1String(entry.key);
        entry.list->tables = QStringList{QLatin1String(entry.table)};
        entry.list->run(true);
    }
    // Has to follow the loop, since the network ids are known only after the list has run.
    displayParameters.FitLegendEntries(networkList.ids.size());
}

ZWeatherStation::StationFetcher ZWeatherStation::SetStationFetcher(StationFetcher fetcher)
{
    // A copy, not a reference, because the next line overwrites the installed fetcher.
    StationFetcher previous = InstalledFetcher();
    InstalledFetcher() = std::move(fetcher);
    return previous;
}

ZWeatherStation::LoadResult ZWeatherStation::FetchStations(const QStringList& ids,
                                                          std::vector<WeatherStationRecord>* stations)
{
    const StationFetcher& fetcher = InstalledFetcher();
    // An empty std::function tests as false, which selects the service.
    return fetcher ? fetcher(ids, stations) : FetchFromService(ids, stations);
}

bool ZWeatherStation::LoadStations(const QStringList& ids)
{
    std::vector<WeatherStationRecord> fetched;
    lastLoad = FetchStations(ids, &fetched);
    // An installed fetcher may report success yet deliver nothing. Correcting that here keeps the
    // rule that Loaded means at least one record.
    if (lastLoad == LoadResult::Loaded && fetched.empty())
        lastLoad = LoadResult::NoneFound;
    // Returns before the stations or the kept settings are touched.
    if (lastLoad != LoadResult::Loaded)
        return false;
    for (WeatherStationRecord& station : fetched) {
        const QString key = QString::number(station.StationID);
        if (!keptStations.isEmpty()) {
            const auto kept = keptStations.find(key);
            if (kept != keptStations.end()) {
                // Applied before the record is moved into the map below. The kept entry is then
                // erased, so its settings are used once; entries of stations not delivered stay
                // for a later load.
                ApplyDisplay(*kept, station);
                keptStations.erase(kept);
            }
        }
        stations[key] = std::move(station);
    }
    return true;
}

void ZWeatherStation::SetFeatureSelected(const QString& featureID, bool selected)
{
    const auto it = stations.find(featureID);
    if (it != stations.end())
        it->IsSelected = selected;
}

bool ZWeatherStation::IsFeatureSelected(const QString& featureID)
{
    // The const lookups keep the implicitly shared map from detaching for a mere read.
    const auto it = stations.constFind(featureID);
    return it != stations.constEnd() && it->IsSelected;
}

int ZWeatherStation::SelectedCount() const
{
    int n = 0;
    for (const WeatherStationRecord& station : stations)
        n += station.IsSelected ? 1 : 0;
    return n;
}

int ZWeatherStation::ShownCount() const
{
    return stations.size();
}

void ZWeatherStation::DownloadClimateData(int dataTypeID)
{
    // Emptied first, so that series of an earlier data type or of stations no longer selected do
    // not linger.
    climateDataCache.clear();
    // The selected keys are collected before the download starts, so a selection changed meanwhile
    // does not alter the list being worked through.
    const QStringList keys =
        XSiteIdSet::KeysWhere(stations, [](const WeatherStationRecord& station) { return station.IsSelected; });
    // The first function turns a key into the station id as text, or into empty text if the
    // station has left the map by then. The second ignores the returned series, because
    // GetClimateData has already cached a successful one.
    m_downloads.Download(
        QStringLiteral("Downloading data..."), keys.size(), keys,
        [this](const QString& key) {
            const auto it = stations.constFind(key);
            return it == stations.constEnd() ? QString() : QString::number(it->StationID);
        },
        [this, dataTypeID](const QString& id) { GetClimateData(id.toInt(), dataTypeID); });
}

void ZWeatherStation::RunWithProgress(const QString& text, const QStringList& ids,
                                      const std::function<void(const QString&)>& step)
{
    // The ids serve as their own keys, so the lookup function hands each one back unchanged.
    m_downloads.Download(text, ids.size(), ids, [](const QString& id) { return id; }, step);
}

QSharedPointer<DBCDTimeSeriesData> ZWeatherStation::GetClimateData(int stationID, int dataTypeID)
{
    const QString key = QString::number(stationID);
    if (!stations.contains(key))
        return {};
    const auto cached = climateDataCache.constFind(key);
    // The cache key holds the station only, so the data type must be compared too. If station 42
    // has a series of type 3 cached, a request for type 5 is fetched, and on success it is stored
    // under the same key "42".
    if (cached != climateDataCache.constEnd() && (*cached)->dataTypeId == dataTypeID)
        return *cached;
    QSharedPointer<DBCDTimeSeriesData> series = m_downloads.Fetch<DBCDTimeSeriesData>(
        climateDataCache, key, true, false, [&] { return new DBCDTimeSeriesData(stationID, dataTypeID); });
    if (series->status == dataRetriever::Done)
        climateDataCache.insert(key, series);
    return series;
}

void ZWeatherStation::DropClimateData(const QString& stationKey)
{
    XSiteDownloads::Drop(climateDataCache, stationKey);
}

void ZWeatherStation::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    // The order of the titles fixes the column numbers used below and the order in which the cells
    // are appended.
    const QStringList titles = {QStringLiteral("Station ID"), QStringLiteral("Station Name"),
                                QStringLiteral("Network Name"), QStringLiteral("Operating Agency"),
                                QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                QStringLiteral("Country"), QStringLiteral("State"),
                                QStringLiteral("County"), QStringLiteral("WMOID"),
                                QStringLiteral("WBANID"), QStringLiteral("NWSID")};
    // The climate table's headers carry no tooltips.
    XSiteAttributeTable::SetColumns(model, titles, false);
    model->columnWidths[1] = 140;
    // Counted from 0 in the titles: Longitude is 4 and Latitude is 5. Moving a column means
    // changing these numbers, the hidden columns and the cell order together.
    model->latitudeColumn = 5;
    model->longitudeColumn = 4;
    model->idColumn = 0;
    model->hiddenColumns = {5, 4};
    // The ids sort as the collection keeps them.
    model->textOrderColumns = {0};
    model->cells.clear();
    // qAsConst stops the range loop from detaching the shared map. Rows follow the key order,
    // which is that of text: station 10 comes before station 9.
    for (const WeatherStationRecord& station : qAsConst(stations)) {
        if (!station.IsShown)
            continue;
        // Each station appends 13 values: a leading 0, then one for each of the 12 titles in their
        // order. Leaving one out would shift all the cells after it.
        model->cells << 0 << station.StationID << station.StationName << station.Network << station.OperatingAgency
                     << Fixed6(station.Longitude) << Fixed6(station.Latitude) << station.Country << station.State
                     << station.County << station.WMOID << station.WBANID << station.NWSID;
    }
}

namespace {
// The display fields a kept station carries, paired with the record's: each
// pair handed to copy(display field, record field), the one list for both
// directions.
template <class Display, class Station, class Copy>
void PairDisplayFields(Display& display, Station& station, Copy copy)
{
    // A display field added to this list is carried both by DisplayOf and by ApplyDisplay; one
    // left out is lost when a station is kept and restored.
    copy(display.selected, station.IsSelected);
    copy(display.shown, station.IsShown);
    copy(display.showCurve, station.ShowCurve);
    copy(display.lineColor, station.LineColor);
    copy(display.symbolColor, station.SymbolColor);
    copy(display.symbol, station.Symbol);
}
} // namespace

ZWeatherStation::StationDisplay ZWeatherStation::DisplayOf(const WeatherStationRecord& station)
{
    StationDisplay display;
    // Copied outside the paired fields, so that ApplyDisplay never overwrites the id of a record.
    display.stationID = station.StationID;
    PairDisplayFields(display, station, [](auto& kept, const auto& field) { kept = field; });
    return display;
}

void ZWeatherStation::ApplyDisplay(const StationDisplay& display, WeatherStationRecord& station)
{
    // The display is const here, so a copy in the wrong direction would not compile.
    PairDisplayFields(display, station, [](const auto& kept, auto& field) { field = kept; });
}
