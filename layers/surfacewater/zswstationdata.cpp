/*
 * Holds the stations of one collection and answers what the map, legend, labels and attribute
 * table ask about them. Two containers carry the state: `stations` keeps the records by id text,
 * and `stationIDs` is a list that can name an id twice or name one without a record.
 * LoadStationRecords fills the first; RemoveStations trims both. Class questions pass through
 * BuildClassIndex, a cache built on demand from symbolMode and both containers. Names and symbols
 * are looked up in XSiteLookupState::Current() at the time of each call.
 */
#include "layers/surfacewater/zswstationdata.h"

#include "layers/common/xsiteattributetable.h"
#include "layers/common/xsitelookupstate.h"
#include "layers/common/xsiteset.h"
#include "map/attributetablemodel.h"
#include "service/dbswstationstable.h"
#include "service/xservicecall.h"

// The lookup lists are read once here: each type and group code known at construction gets the
// visibility value 1. Codes that join the lists later get no entry from this constructor.
ZSWStationData::ZSWStationData()
{
    typeKey = QStringLiteral("SWStation");
    name = QStringLiteral("Station Collection");
    typeName = QStringLiteral("Monitoring Stations");
    classTag.clear();
    pickable = true;

    const auto chart = [](chartOptions& options, const char* title, const char* left) {
        options.title = QLatin1String(title);
        options.xTitle = QStringLiteral("Date");
        options.yTitle = QLatin1String(left);
        options.auxCurve = 0;
    };
    chart(streamFlowChartOptions, "Stream Flow", "Flow Rate [cfs]");
    chart(effluentChartOptions, "Effluent/Water Supply", "Flow Rate [MGD]");
    chart(waterParameterChartOptions, "Water Parameter", "Water Parameter");
    waterParameterChartOptions.yRightTitle1 = QStringLiteral("Stream Flow Rate [cfs]");
    waterParameterChartOptions.yRightTitle2 = QStringLiteral("Effluent/Water Supply Flow Rate [MGD]");

    const XSiteLookupState& state = XSiteLookupState::Current();
    for (const QString& id : state.stationTypes.codes)
        typeShown.insert(id.toInt(), 1);
    for (const QString& id : state.stationGroups.codes)
        groupShown.insert(id.toInt(), 1);
}

// Retrievers a window still holds outlive the collection's references.
ZSWStationData::~ZSWStationData() = default;

// The pointer aims into `stations`, so use it before the map is changed. Null means that no record
// is held, and each caller picks its own fallback for that.
const SWStationData* ZSWStationData::Find(const QString& stationID) const
{
    const auto it = stations.constFind(stationID);
    return it == stations.constEnd() ? nullptr : &it.value();
}

// An id without a record is ignored. The class index stays valid, because it stores class sizes
// and listing counts but no selection; GetUnselectedCountInClass reads IsSelected afresh.
void ZSWStationData::SetFeatureSelected(const QString& featureID, bool selected)
{
    const auto it = stations.find(featureID);
    if (it != stations.end())
        it->IsSelected = selected;
}

bool ZSWStationData::IsFeatureSelected(const QString& featureID)
{
    const SWStationData* station = Find(featureID);
    return station && station->IsSelected;
}

int ZSWStationData::GetSelectedCount() const
{
    return XSiteIdSet::SelectedCount(stations);
}

int ZSWStationData::GetShownCount() const
{
    return XSiteIdSet::ShownCount(stations);
}

// The class id is the station's raw type or group id. Under another mode BuildClassIndex tallies
// nothing, so the -1 never gets a size.
int ZSWStationData::ClassOf(const SWStationData& station) const
{
    switch (symbolMode) {
    case 0:
        return station.StationTypeID;
    case 1:
        return station.StationGroupID;
    default:
        return -1;
    }
}

// Const because it only refreshes mutable caches; the class queries call it before they read
// m_classSizes or m_listedTimes.
void ZSWStationData::BuildClassIndex() const
{
    // The two counts reveal stations or list entries added or removed. A change that leaves both
    // counts equal, such as a station moving to another type, shows only through
    // m_classIndexValid.
    if (m_classIndexValid && m_indexedMode == symbolMode && m_indexedCount == stations.size()
        && m_indexedListed == stationIDs.size())
        return;
    m_classSizes.clear();
    m_listedTimes.clear();
    if (symbolMode == 0 || symbolMode == 1) {
        // How often each id is listed, counted in an open-addressed table of
        // the listed ids (each slot its id's hash, first listing and count):
        // no allocation per id, and a lookup compares texts only where the
        // hashes agree.
        struct Slot
        {
            uint hash;
            int first;
            int times;
        };
        size_t capacity = 16;
        // Doubling from 16 keeps the capacity a power of two, which the mask needs, and at least
        // twice the list length. For 20 listed ids it goes 16, 32, 64. At least half the slots
        // therefore stay empty, so every probe ends.
        while (capacity < 2 * size_t(stationIDs.size()))
            capacity *= 2;
        const size_t mask = capacity - 1;
        std::vector<Slot> table(capacity, Slot{0, -1, 0});
        const auto slotOf = [&](const QString& id) -> Slot& {
            const uint hash = qHash(id);
            size_t i = hash & mask;
            // Linear probing: stops at the id's own slot or at the first empty one (first is -1),
            // wrapping round through the mask.
            while (table[i].first >= 0 && !(table[i].hash == hash && stationIDs.at(table[i].first) == id))
                i = (i + 1) & mask;
            // Also written when a held station is not listed. That does no harm: `first` stays -1,
            // so the slot still counts as empty, and its `times` is 0.
            table[i].hash = hash;
            return table[i];
        };
        for (int i = 0; i < stationIDs.size(); ++i) {
            Slot& slot = slotOf(stationIDs.at(i));
            if (slot.first < 0)
                slot.first = i;
            ++slot.times;
        }
        m_listedTimes.reserve(size_t(stations.size()));
        for (auto it = stations.constBegin(); it != stations.constEnd(); ++it) {
            ++m_classSizes[ClassOf(it.value())];
            // One entry per station in map order, 0 for a station the list does not name.
            // GetUnselectedCountInClass relies on this order to match entries by position.
            m_listedTimes.push_back(slotOf(it.key()).times);
        }
    }
    m_indexedMode = symbolMode;
    m_indexedCount = stations.size();
    m_indexedListed = stationIDs.size();
    m_classIndexValid = true;
}

// The size check spares the walk for an empty class. The walk compares the numeric SWStationID,
// not the map key.
bool ZSWStationData::StationInClass(int stationId, int classId) const
{
    if (!ClassHasStations(classId))
        return false;
    for (const SWStationData& station : stations)
        if (station.SWStationID == stationId && ClassOf(station) == classId)
            return true;
    return false;
}

bool ZSWStationData::ClassHasStations(int classId) const
{
    BuildClassIndex();
    return m_classSizes.value(classId) > 0;
}

// Returned by value, so a later rebuild of the index does not alter what the caller holds.
QHash<int, int> ZSWStationData::ClassCounts() const
{
    BuildClassIndex();
    return m_classSizes;
}

int ZSWStationData::GetUnselectedCountInClass(int classId) const
{
    // One walk over the stations in their order, each counted as often as
    // the id list names it (kept by position in that order): looking each
    // listed id up in the station map compares texts all the way down the
    // tree, and even a hash lookup per station made a large collection's
    // legend (it asks every class) cost several times the walk itself.
    BuildClassIndex();
    // Also guards the array access below: under a mode without classes both caches are empty, and
    // this return comes before m_listedTimes is indexed.
    if (!m_classSizes.contains(classId))
        return 0;
    int n = 0;
    size_t position = 0;
    for (auto it = stations.constBegin(); it != stations.constEnd(); ++it, ++position) {
        const SWStationData& station = it.value();
        // An unselected station listed twice adds 2; one that is held but not listed adds 0.
        if (!station.IsSelected && ClassOf(station) == classId)
            n += m_listedTimes[position];
    }
    return n;
}

void ZSWStationData::RemoveStations(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    // Counts how many list entries each id may still take out. With ids 5, 5 and the list 5, 7, 5,
    // 5, the first two 5s go and 7, 5 remain; the station record goes at the first mention.
    QHash<QString, int> pending;
    for (const QString& id : ids) {
        ++pending[id];
        stations.remove(id);
    }
    QStringList kept;
    kept.reserve(stationIDs.size());
    for (const QString& id : qAsConst(stationIDs)) {
        const auto it = pending.find(id);
        if (it != pending.end() && it.value() > 0) {
            --it.value();
            continue;
        }
        kept << id;
    }
    stationIDs = kept;
    InvalidateClassIndex();
}

// Three outcomes: a null image under a mode without classes, the default symbol for a code the
// list lacks, and the list's own symbol otherwise, which is null when the code has no image.
QImage ZSWStationData::ClassSymbolImage(int classId) const
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    const XSiteLookupState::LookupList* list =
        symbolMode == 0 ? &state.stationTypes : symbolMode == 1 ? &state.stationGroups : nullptr;
    if (!list)
        return QImage();
    const QString key = QString::number(classId);
    if (!list->codes.contains(key))
        return state.defaultSymbol.isNull() ? QImage(QStringLiteral(":/images/unknown.png")) : state.defaultSymbol;
    return list->symbols.value(key);
}

QString ZSWStationData::GetStationLabel(const SWStationData& station) const
{
    switch (labelMode) {
    case 1:
        return QString::number(station.SWStationID);
    case 2:
        return station.Name.simplified();
    default:
        return QString();
    }
}

QString ZSWStationData::GetStationLabelByID(const QString& stationID) const
{
    const SWStationData* station = Find(stationID);
    return station ? GetStationLabel(*station) : stationID;
}

int ZSWStationData::GetStreamFlowUnit(const QString& stationID) const
{
    // 19 for a station not held, as the viewers have always been given.
    const SWStationData* station = Find(stationID);
    return station ? station->StreamFlowUnitID : 19;
}

int ZSWStationData::GetEffluentUnit(const QString& stationID) const
{
    const SWStationData* station = Find(stationID);
    return station ? station->EffluentUnitID : 16;
}

// Each fetched record replaces the held one whole, its selection and visibility flags included.
// `stationIDs` is left alone, so the caller keeps the list in step.
bool ZSWStationData::LoadStationRecords(const QStringList& ids)
{
    DBSWStationsTable retriever;
    retriever.id = XSiteLookupState::Current().retrieverID;
    retriever.StationIDs = ids;
    retriever.run();
    // Set before the early return, so that LastLoadFailed can tell a failed call from a reply
    // without stations; both give false.
    m_lastLoadFailed = retriever.status != dataRetriever::Done;
    if (m_lastLoadFailed || retriever.Stations.empty())
        return false;
    for (const SWStationData& station : retriever.Stations)
        stations.insert(QString::number(station.SWStationID).simplified(), station);
    // Needed even when no station was added: a replaced record may carry another type or group
    // while the counts stay the same.
    m_classIndexValid = false;
    return true;
}

void ZSWStationData::LoadFlowNetwork(const QStringList& ids)
{
    QStringList simplified;
    simplified.reserve(ids.size());
    for (const QString& id : ids)
        simplified << id.simplified();
    // Cleared before the call, so a failure leaves no links of an earlier id set behind.
    flowNetwork.clear();
    const QByteArray joined = simplified.join(QLatin1Char(',')).toUtf8();
    XServiceCall call;
    QVector<DataServiceClient::FlowLink> links;
    bool answered = false;
    call.Run([&](int) {
        DataServiceClient* client = call.Client();
        // Emptied inside the body, so that each run of it starts without links from a previous
        // one.
        links.clear();
        const DataServiceClient::Outcome outcome =
            client ? client->GetFlowNetwork(call.Account(), joined, streamFlowChartOptions.showDubious ? 1 : 0, &links)
                   : DataServiceClient::Outcome::NotSent;
        answered = outcome == DataServiceClient::Outcome::Ok;
        return XServiceCall::ReadOutcome(outcome);
    });
    if (!answered)
        return;
    for (const DataServiceClient::FlowLink& link : qAsConst(links))
        if (link.present)
            flowNetwork.append(qMakePair(link.FromSWStationID, link.ToSWStationID));
}

void ZSWStationData::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const XSiteLookupState& state = XSiteLookupState::Current();
    XSiteAttributeTable::SetColumns(model, {QStringLiteral("Station ID"), QStringLiteral("Station Name"),
                                            QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                            QStringLiteral("Station Group"), QStringLiteral("Station Type"),
                                            QStringLiteral("County")});
    model->columnWidths[1] = 140;
    // View columns, the row-state cell not counted.
    model->latitudeColumn = 3;
    // Zero-based positions in the SetColumns list above: longitude comes before latitude there, so
    // reordering the titles means changing these too.
    model->longitudeColumn = 2;
    model->idColumn = 0;
    model->numericColumns = {3, 2};
    const auto nameOf = [](const XSiteLookupState::LookupList& list, int id) {
        // Ids below 1 give a blank cell without a lookup.
        return id < 1 ? QString() : list.idToName.value(QString::number(id));
    };
    model->cells.clear();
    for (const SWStationData& station : qAsConst(stations)) {
        if (!station.IsShown)
            continue;
        // Each row is eight values: the row-state cell 0, then the seven columns in title order.
        // One value more or less would shift all the rows after it.
        model->cells << 0 << station.SWStationID << station.Name << XSiteAttributeTable::Fixed(station.Longitude, 6)
                     << XSiteAttributeTable::Fixed(station.Latitude, 6) << nameOf(state.stationGroups, station.StationGroupID)
                     << nameOf(state.stationTypes, station.StationTypeID)
                     << (station.CountyID < 1 ? QString() : state.countyNames.value(QString::number(station.CountyID)));
    }
}
