// The document record of a weather-station collection.
#include "layers/climate/zweatherstation.h"

#include "data/xstreamlists.h"

#include <QDataStream>
#include <QIODevice>

#include <functional>
#include <vector>

namespace {

// A display-settings record takes at least this many bytes: a version text
// (its length word), the id, two flags, the curve switch, two colours and
// the symbol.
constexpr qint64 kMinDisplayBytes = 4 + 4 + 1 + 1 + 4 + 11 + 11 + 4;
// An id text takes its length word and is followed by its display record.
constexpr qint64 kMinStationBytes = 4 + kMinDisplayBytes;

// A QDataStream keeps its first error until the status is reset, so one test after a run of reads
// covers the whole run.
bool Ok(const QDataStream& in)
{
    return in.status() == QDataStream::Ok;
}

} // namespace

// The field order is the file format: ReadDisplay takes the fields in the same order, and
// kMinDisplayBytes adds up their smallest sizes. A change to one needs a change to all three.
void ZWeatherStation::WriteDisplay(QDataStream& out, const StationDisplay& display)
{
    out << display.version << display.stationID << display.selected << display.shown << display.showCurve
        << display.lineColor << display.symbolColor << display.symbol;
}

void ZWeatherStation::ReadDisplay(QDataStream& in, StationDisplay& display)
{
    in >> display.version >> display.stationID;
    display.selected = XStreamLists::ReadFlag(in);
    display.shown = XStreamLists::ReadFlag(in);
    in >> display.showCurve;
    XStreamLists::ReadColor(in, display.lineColor);
    XStreamLists::ReadColor(in, display.symbolColor);
    in >> display.symbol;
}

// Not const, since it stamps the current record version into the object before writing. Fields
// carry no tags, so Read has to follow this order exactly. It begins at name: whoever calls it has
// already taken typeKey off the stream.
void ZWeatherStation::Write(QDataStream& out)
{
    version = RecordVersion();
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << labelDisplay << reservedText;
    for (double bound : reservedBounds)
        out << bound;
    out << timePeriodStart << timePeriodEnd << layer;
    out << generalSettingGroupOpen << symbolGroupOpen << keptGroupFlag1 << generalPropertyGroupOpen
        << keptGroupFlag2;
    // Two fixed flags hold their place in the record; Read consumes both and drops the values.
    out << false << false;
    // Lists are stored as a 32-bit count followed by their elements; Read passes 16 as the size of
    // one point, for its x and y.
    out << quint32(areaPolygon.vertices.size());
    for (const ZPoint2D& point : qAsConst(areaPolygon.vertices))
        out << point.x << point.y;
    out << quint32(areaPolygon.partStarts.size());
    for (qint32 start : qAsConst(areaPolygon.partStarts))
        out << start;
    out << labelField;
    displayParameters.version = QStringLiteral("1.00");
    out << displayParameters.version << displayParameters.symbolSizeIndex << displayParameters.legendEntryCount;
    out << quint32(displayParameters.legendEntryVisible.size());
    for (bool visible : qAsConst(displayParameters.legendEntryVisible))
        out << visible;
    chartOption.Serialize(out);
    filterOptions.Write(out);

    // Every station the collection holds and every one it keeps unloaded,
    // in key order: the two maps merged as they are walked.
    const auto walk = [this](const std::function<void(const QString&, const StationDisplay*,
                                                      const WeatherStationRecord*)>& visit) {
        // Both maps are sorted by key, so one pass over the two iterators gives the union without
        // building a third map. With kept A, C and held B, C the visits are A (kept), B (held), C
        // (held), and the count is 3.
        auto kept = keptStations.constBegin();
        auto held = stations.constBegin();
        while (kept != keptStations.constEnd() || held != stations.constEnd()) {
            // The kept entry goes first when the held ones are used up or its key is smaller. The
            // end tests come before the key comparison so that no end iterator is read.
            if (held == stations.constEnd() || (kept != keptStations.constEnd() && kept.key() < held.key())) {
                visit(kept.key(), &kept.value(), nullptr);
                ++kept;
                continue;
            }
            if (kept != keptStations.constEnd() && kept.key() == held.key())
                ++kept; // a held station's own settings win
            visit(held.key(), nullptr, &held.value());
            ++held;
        }
    };
    // The three walks must see the same entries in the same order: first the count, then all keys,
    // then all display records. Read pairs the i-th key with the i-th display record by position
    // alone.
    quint32 count = 0;
    walk([&count](const QString&, const StationDisplay*, const WeatherStationRecord*) { ++count; });
    out << count;
    walk([&out](const QString& key, const StationDisplay*, const WeatherStationRecord*) { out << key; });
    walk([&out](const QString&, const StationDisplay* kept, const WeatherStationRecord* held) {
        // Exactly one of the two pointers is set at each visit; a held station's settings are
        // gathered from the station itself.
        WriteDisplay(out, kept ? *kept : DisplayOf(*held));
    });
}

// This class's own fields are read into locals first and copied to the members only once the
// stream has proved good to the end. The stations are then fetched by the stored keys, since the
// record holds their display settings but not their data.
void ZWeatherStation::Read(QDataStream& in)
{
    QString readName, readTypeName, readClassTag, readVersion;
    in >> readName >> readTypeName >> readClassTag >> readVersion;
    if (!Ok(in))
        return;
    ZObjectData::Read(in);

    qint32 readLabelDisplay = 0, readLayer = 0, readLabelField = 0;
    QString readReservedText;
    double bounds[4] = {0, 0, 0, 0};
    QDateTime start, end;
    in >> readLabelDisplay >> readReservedText;
    for (double& bound : bounds)
        in >> bound;
    in >> start >> end >> readLayer;
    bool groups[5];
    for (bool& group : groups)
        group = XStreamLists::ReadFlag(in);
    // Reads past the two fixed flags that Write puts here; without these calls every later field
    // would be read two bytes early.
    XStreamLists::ReadFlag(in);
    XStreamLists::ReadFlag(in);

    ZPolygon2D polygon;
    XStreamLists::ReadList<ZPoint2D>(in, polygon.vertices, 16, [](QDataStream& s, ZPoint2D& p) { s >> p.x >> p.y; });
    XStreamLists::ReadInts(in, polygon.partStarts);
    in >> readLabelField;

    QString parametersVersion;
    qint32 sizeIndex = 0, entryCount = 0;
    in >> parametersVersion >> sizeIndex >> entryCount;
    QList<bool> legend;
    XStreamLists::ReadList<bool>(in, legend, 1, [](QDataStream& s, bool& v) { v = XStreamLists::ReadFlag(s); });

    // Deserializing into a copy leaves the current chart options alone if a later part of the
    // record fails.
    chartOptions chart = chartOption;
    chart.Deserialize(in);
    WeatherStationFiltrationOptions filters;
    filters.Read(in);

    quint32 stored = 0;
    // A stored station takes at least 44 bytes: 4 for the length word of its key and 40 for its
    // display record.
    XStreamLists::ReadCount(in, stored, kMinStationBytes);
    QStringList keys;
    keys.reserve(int(stored));
    for (quint32 i = 0; i < stored && Ok(in); ++i) {
        QString id;
        in >> id;
        keys << id.trimmed();
    }
    // The vector is sized only when all the keys were read, so a failed stream allocates no
    // display records.
    std::vector<StationDisplay> displays(Ok(in) ? stored : 0);
    for (StationDisplay& display : displays) {
        ReadDisplay(in, display);
        if (!Ok(in))
            break;
    }
    // Nothing of a damaged record is taken.
    if (!Ok(in))
        return;

    name = readName;
    typeName = readTypeName;
    classTag = readClassTag;
    version = readVersion;
    labelDisplay = readLabelDisplay;
    reservedText = readReservedText;
    for (int i = 0; i < 4; ++i)
        reservedBounds[i] = bounds[i];
    timePeriodStart = start;
    timePeriodEnd = end;
    layer = readLayer;
    generalSettingGroupOpen = groups[0];
    symbolGroupOpen = groups[1];
    keptGroupFlag1 = groups[2];
    generalPropertyGroupOpen = groups[3];
    keptGroupFlag2 = groups[4];
    areaPolygon = polygon;
    labelField = readLabelField;
    displayParameters.version = parametersVersion;
    displayParameters.symbolSizeIndex = sizeIndex;
    displayParameters.legendEntryVisible = legend;
    // The count follows the list actually read, not the separately stored entryCount, so the two
    // members agree before the legend is fitted to the networks.
    displayParameters.legendEntryCount = legend.size();
    displayParameters.FitLegendEntries(networkList.ids.size());
    chartOption = chart;
    filterOptions = filters;

    if (!keys.isEmpty())
        LoadStations(keys);
    // The test for empty keys matters because LoadStations is then not called and lastLoad says
    // nothing about this record.
    if (lastLoad == LoadResult::Unreachable && !keys.isEmpty()) {
        // The stations stay the collection's until the service can be asked.
        for (int i = 0; i < keys.size(); ++i)
            if (!stations.contains(keys[i]))
                keptStations.insert(keys[i], displays[size_t(i)]);
        stationIDs << keys;
        return;
    }
    // The stored keys come in the map's order: walk both, looking a key up
    // only where the orders part.
    auto next = stations.begin();
    for (int i = 0; i < keys.size(); ++i) {
        // With stored keys A, B, C and stations A, C delivered, A matches and next moves to C. B
        // differs from C, the lookup fails and next stays, so C matches again without a lookup.
        auto it = next != stations.end() && next.key() == keys[i] ? next : stations.find(keys[i]);
        if (it == stations.end())
            continue; // no longer delivered: its settings go with it
        ApplyDisplay(displays[size_t(i)], *it);
        stationIDs << keys[i];
        next = it + 1;
    }
}
