/*
 * Loads the monitoring wells of a query box from the data service, keeps them in a map and hands
 * them to the legend, table, export and viewers. A load counts the wells by SQL, asks for them
 * page by page and passes each record to ReadWellRecord; stored viewer styles are then matched to
 * the wells that came. Write and ReadStored are mirror images and must change together, field by
 * field. Between a document's reading and a completed reload, m_stored holds the old lists and
 * styles, and while it is kept Write saves it instead of the wells. Level and quality retrievers
 * are fetched on request and cached only once done.
 */
#include "layers/geotracker/zgtwells.h"

#include "data/xstreamlists.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "map/attributetablemodel.h"
#include "service/dataserviceclient.h"
#include "service/dataservicegtwells.h"
#include "service/recorddefaults.h"

#include <QDataStream>
#include <QUrl>

namespace {
// The fewest bytes a style record takes: two texts' lengths, five numbers,
// a flag and four colours of eleven bytes.
constexpr qint64 kStyleBytes = 4 + 4 + 1 + 4 + 4 + 2 * 11 + 4 + 4 + 2 * 11 + 4;

// Percent encoding works on the UTF-8 bytes and gives plain ASCII, so the Latin-1 conversion loses
// nothing. A name such as "MW 1&2" becomes "MW%201%262", which keeps the ampersand from ending the
// query value.
QString Encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

ZGTWells::ZGTWells() : ZCleanupSiteData(ObjectTypeKey())
{
    typeName = QStringLiteral("Well Collection");
    name = QStringLiteral("GeoTracker Wells");
    const RecordDefaults defaults = RecordDefaults::Current();
    // These chart settings are starting values; reading a document replaces both option sets with
    // the stored ones.
    LevelChartOptions.yTitle = QStringLiteral("Groundwater Level Elevation [ft]");
    LevelChartOptions.symbolSize = defaults.groundwaterLevelSymbolSize;
    QualityChartOptions.symbolSize = XGeoTrackerState::Current().QualityChartSymbolSize();
}

ZGTWells::~ZGTWells() = default;

QString ZGTWells::CountSql(double minLon, double maxLon, double minLat, double maxLat, int minLevelCount,
                           int minQualityCount)
{
    // The two arg calls bind to the last literal alone, before the parts are joined, so the text
    // that InBox gives is not searched for place markers. Minimums of 2 and 0 end the statement
    // with "WLCount >= 2 and WQCount >= 0".
    return QStringLiteral("use [GeoTracker3]; SELECT count(*) from WellView4 where ")
           + InBox(minLon, maxLon, minLat, maxLat)
           + QStringLiteral(" and WLCount >= %1 and WQCount >= %2").arg(minLevelCount).arg(minQualityCount);
}

QString ZGTWells::WellLink(const QString& globalId, const QString& wellName)
{
    // Encoded, so that a name can add no parameter or path of its own.
    return XGeoTrackerState::Current().ReportAddress(XGeoTrackerState::GeoTracker)
           + QStringLiteral("/profile_report.asp?cmd=MWEDFResults&global_id=") + Encoded(globalId)
           + QStringLiteral("&assigned_name=") + Encoded(wellName);
}

// Takes one well from a page. The record is read into a local first, so that a broken one leaves
// the map as it was; a well whose position is refused is left out, though its bytes have been
// consumed.
void ZGTWells::ReadWellRecord(QDataStream& in)
{
    GTWellRecord well;
    well.ReadPayload(in);
    if (in.status() != QDataStream::Ok)
        return;
    if (!TakePosition(well.Latitude, well.Longitude, &well.MapX, &well.MapY))
        return;
    // The working position starts out equal to the map position that TakePosition worked out.
    well.X = well.MapX;
    well.Y = well.MapY;
    // The map holds one well per key, so a record that comes twice replaces the earlier one
    // instead of adding a second.
    Wells.insert(well.Key(), well);
}

bool ZGTWells::LoadData()
{
    // The old wells go before the first page is asked for. Records are inserted as they are read,
    // so a load that stops halfway leaves the wells that came until then.
    Wells.clear();
    const DataServiceClient::SiteBox box{minLongitude, maxLongitude, minLatitude, maxLatitude};
    // Copied into locals so that the count and the later page requests use the same minimums; the
    // page function captures these values and not the layer.
    const int minLevel = MinLevelCount, minQuality = MinQualityCount;
    const QString sql = CountSql(minLongitude, maxLongitude, minLatitude, maxLatitude, minLevel, minQuality);
    XCleanupSiteLoad load;
    load.logName = QStringLiteral("ZGTWells");
    load.progressText = QStringLiteral("Downloading GeoTracker Wells...");
    // A count of none still asks once, as the service expects.
    load.askWhenNoneCounted = true;
    load.count = XCleanupSiteLoad::CountBySql(sql);
    // A page counts as fetched only when there is a client, the service answers Ok and the payload
    // holds something; an empty payload is a failure even with an Ok answer.
    load.page = [box, minLevel, minQuality](RetrieverContext& context, int start, int size, QByteArray* payload) {
        return context.client
               && DataServiceGTWells::GetGeoTrackerWells5GZip(*context.client, context.Account(), box, minLevel,
                                                             minQuality, start, size, payload)
                      == DataServiceClient::Outcome::Ok
               && !payload->isEmpty();
    };
    load.readRecord = [this](QDataStream& in) { ReadWellRecord(in); };
    const bool complete = RunLoad(load);
    // The stored styles go to the wells that came; they are kept for the
    // next save until a reload completes (or the service lists no well).
    if (m_stored.keep) {
        // Done after an incomplete load too: the wells that did come get their styles, while
        // m_stored stays whole for the next save.
        ApplyStyles(m_stored);
        if (complete || LoadOutcome() == Outcome::NoSites)
            m_stored = StoredWells();
    }
    return complete;
}

// Gives the stored selection and curve styles to the wells now in the map. Positions, counts and
// units stay as the service sent them, and wells without a stored style keep what they have.
void ZGTWells::ApplyStyles(const StoredWells& stored)
{
    // Each well found once by its global id and name; the map is not
    // changed below, so its entries stay where the table points.
    QHash<QString, GTWellRecord*> byName;
    byName.reserve(Wells.size());
    // Two wells with the same global id and name share one entry, and the later in map order takes
    // it, as an insert replaces the earlier pointer.
    for (auto it = Wells.begin(); it != Wells.end(); ++it)
        byName.insert(it->GlobalID + QLatin1Char(':') + it->WellName, &it.value());
    for (int i = 0; i < stored.styles.size(); ++i) {
        // The three stored lists run in parallel: style 4 belongs to global id 4 and name 4.
        // QStringList::value gives an empty text past the end, so a shorter name list makes the
        // match fail rather than read out of range.
        GTWellRecord* const it = byName.value(stored.globalIDs.value(i) + QLatin1Char(':') + stored.wellNames.value(i));
        if (!it)
            continue; // a well the service no longer lists
        const GTWellRecord& s = stored.styles[i];
        it->Selected = s.Selected;
        it->GlobalID = s.GlobalID;
        it->LevelCurveOn = s.LevelCurveOn;
        it->LevelLineColor = s.LevelLineColor;
        it->LevelSymbolColor = s.LevelSymbolColor;
        it->LevelSymbol = s.LevelSymbol;
        it->QualityCurveOn = s.QualityCurveOn;
        it->QualityLineColor = s.QualityLineColor;
        it->QualitySymbolColor = s.QualitySymbolColor;
        it->QualitySymbol = s.QualitySymbol;
    }
}

// An id that is not in the map is ignored. The lookup uses find and not the index operator, which
// would add an empty well under that id.
void ZGTWells::SetFeatureSelected(const QString& featureID, bool selected)
{
    const auto it = Wells.find(featureID);
    if (it != Wells.end())
        it->Selected = selected;
}

bool ZGTWells::IsFeatureSelected(const QString& featureID)
{
    const auto it = Wells.constFind(featureID);
    return it != Wells.constEnd() && it->Selected;
}

// Counts by walking the whole map on each call, so there is no separate counter to keep in step
// when selections or wells change.
int ZGTWells::SelectedWells() const
{
    int n = 0;
    for (const GTWellRecord& w : Wells)
        n += w.Selected ? 1 : 0;
    return n;
}

int ZGTWells::SelectedCount() const
{
    return LegendEntryOn() ? SelectedWells() : 0;
}

int ZGTWells::ShownCount() const
{
    return LegendEntryOn() ? Wells.size() : 0;
}

int ZGTWells::GetLengthUnit(const QString& id) const
{
    const auto it = Wells.constFind(id);
    return it == Wells.constEnd() ? 85 : it->LengthUnit;
}

// Answers in three steps: null for an unknown well or one without levels, then the cached
// retriever, and only then a fetch.
QSharedPointer<DBGTGWLElevationData> ZGTWells::GetGWLData(const QString& id)
{
    const auto it = Wells.constFind(id);
    if (it == Wells.constEnd() || it->WLCount == 0)
        return {};
    if (LevelRetrievers.contains(id))
        return LevelRetrievers.value(id);
    // Taken out of the record before the fetch, so that the function making the retriever needs
    // neither the map nor its iterator.
    const int wellId = it->WellID, unit = GetLengthUnit(id), expected = it->WLCount;
    QSharedPointer<DBGTGWLElevationData> retriever =
        m_downloads.Fetch<DBGTGWLElevationData>(LevelRetrievers, id, false, false, [=] {
            auto* r = new DBGTGWLElevationData(wellId, unit);
            r->expectedCount = expected;
            return r;
        });
    // Only a complete fetch is kept: the next request tries a failed one again.
    if (retriever && retriever->status == dataRetriever::Done)
        LevelRetrievers.insert(id, retriever);
    // A fetch that did not finish is handed out as well, though not cached, so callers must look
    // at its status before using the data.
    return retriever;
}

// Caches on two levels, by well and then by analyte. Unlike GetGWLData it does not look the well
// up in the map: the id's own number is the well id, so "42" asks for well 42.
QSharedPointer<DBGTGWQData> ZGTWells::GetQualityRetriever(const QString& id, const QString& analyte)
{
    if (analyte.isEmpty())
        return {};
    // The index operator adds an empty inner cache for a well asked for the first time; it is
    // taken out again below when nothing was kept in it.
    XSiteCache<DBGTGWQData>& byAnalyte = QualityRetrievers[id];
    if (byAnalyte.contains(analyte))
        return byAnalyte.value(analyte);
    const int wellId = id.toInt();
    QSharedPointer<DBGTGWQData> retriever = m_downloads.Fetch<DBGTGWQData>(
        byAnalyte, analyte, false, false, [=] { return new DBGTGWQData(wellId, analyte); });
    if (retriever && retriever->status == dataRetriever::Done)
        byAnalyte.insert(analyte, retriever);
    if (byAnalyte.isEmpty())
        QualityRetrievers.remove(id);
    return retriever;
}

void ZGTWells::DropRetrievers(const QString& id)
{
    // Shared pointers handed out earlier keep their retrievers alive; the next request for this
    // well fetches again. The quality side loses its results for every analyte at once.
    XSiteDownloads::Drop(LevelRetrievers, id);
    QualityRetrievers.remove(id);
}

// Walks a copy of the keys and looks each one up again when its turn comes, so a well that has
// gone or been deselected by then answers an empty id. The retrievers are not used here:
// GetGWLData leaves the finished ones in the cache.
void ZGTWells::DownloadGWLData()
{
    const QStringList keys = Wells.keys();
    m_downloads.Download(
        QStringLiteral("Downloading groundwater level data..."), SelectedCount(), keys,
        [this](const QString& key) {
            const auto it = Wells.constFind(key);
            return it != Wells.constEnd() && it->Selected ? key.trimmed() : QString();
        },
        [this](const QString& id) { GetGWLData(id); });
}

void ZGTWells::DownloadQualityData(const QString& analyte)
{
    // Empties the cache for every well and analyte, so the results are fetched anew on each call,
    // whereas the level download reuses what is cached.
    QualityRetrievers.clear();
    const QStringList keys = Wells.keys();
    m_downloads.Download(
        QStringLiteral("Downloading data..."), SelectedCount(), keys,
        [this](const QString& key) {
            const auto it = Wells.constFind(key);
            return it != Wells.constEnd() && it->Selected ? key.trimmed() : QString();
        },
        [this, analyte](const QString& id) { GetQualityRetriever(id, analyte); });
}

QStringList ZGTWells::ExportHeader() const
{
    // The six titles must stay in the order in which ForEachExportRow lists its values.
    return {QStringLiteral("GlobalID"), QStringLiteral("WellName"), QStringLiteral("Latitude"),
            QStringLiteral("Longitude"), QStringLiteral("County"), QStringLiteral("Link to Well Details")};
}

void ZGTWells::ForEachExportRow(const std::function<void(const QStringList&)>& row) const
{
    // Goes through every well in key order, whether or not it is selected or the legend entry is
    // on.
    for (const GTWellRecord& w : Wells)
        row({w.GlobalID, w.WellName, Coordinate(w.Latitude), Coordinate(w.Longitude), w.County,
             WellLink(w.GlobalID, w.WellName)});
}

void ZGTWells::FillAttributeTable(AttributeTableModel* model)
{
    if (!model)
        return;
    const QStringList titles = {QStringLiteral("ID"),             QStringLiteral("Field Point Name"),
                                QStringLiteral("County"),         QStringLiteral("WL Value Count"),
                                QStringLiteral("WQ Value Count"), QStringLiteral("Longitude"),
                                QStringLiteral("Latitude")};
    XSiteAttributeTable::SetColumns(model, titles, false);
    model->columnToolTips = titles;
    model->columnWidths[1] = 140;
    // These column numbers count the titles from 0, so 5 is Longitude and 6 is Latitude. A title
    // added or moved means changing them, the numeric columns and the width above.
    model->latitudeColumn = 6;
    model->longitudeColumn = 5;
    model->idColumn = 0;
    model->numericColumns = {6, 5, 3, 4};
    model->cells.clear();
    // The cells form one flat list of eight values per well: a leading 0 that no title names, then
    // one value for each of the seven titles in their order.
    for (const GTWellRecord& w : Wells)
        model->cells << 0 << w.WellID << w.WellName << w.County << w.WLCount << w.WQCount << Coordinate(w.Longitude)
                     << Coordinate(w.Latitude);
}

// Writes the fields in the fixed order that ReadStored expects. A new field needs a higher version
// here and a version test there, or older documents would be read out of step.
void ZGTWells::Write(QDataStream& out)
{
    version = QStringLiteral("1.04");
    WriteHead(out);
    out << ReservedNumber << labelDisplay << qint32(0) << ReservedText;
    WriteBox(out);
    out << timePeriodStart << timePeriodEnd << layer;
    out << generalSectionOpen << symbolSectionOpen << unreadSectionFlag << wellSectionOpen << siteDataSectionOpen;
    // Two flags that hold no setting; ReadStored reads and drops them to stay in step.
    out << false << false;
    out << MinLevelCount << MinQualityCount;
    WritePolygon(out, queryPolygon);
    out << labelField;
    Parameters.version = QStringLiteral("1.00");
    // Set from the list just before writing, so the stored count agrees with the flags that
    // follow.
    Parameters.flagCount = Parameters.visible.size();
    out << Parameters.version << Parameters.symbolSizeIndex << Parameters.flagCount;
    WriteFlags(out, Parameters.visible);
    LevelChartOptions.Serialize(out);
    QualityChartOptions.Serialize(out);
    if (m_stored.keep) {
        // The wells could not be fetched again: what was stored goes back.
        out << m_stored.globalIDs << m_stored.wellNames;
        for (const GTWellRecord& style : m_stored.styles)
            style.WriteStyle(out);
        return;
    }
    QStringList globalIDs, wellNames;
    for (const GTWellRecord& w : Wells) {
        globalIDs << w.GlobalID;
        wellNames << w.WellName;
    }
    out << globalIDs << wellNames;
    // The same map walked in the same order as above, so the n-th style belongs to the n-th id and
    // name. No separate style count is written; the reader takes the number of ids.
    for (const GTWellRecord& w : Wells)
        w.WriteStyle(out);
}

void ZGTWells::Read(QDataStream& in)
{
    if (!ReadStored(in))
        return;
    // A record without stored wells ends here with an empty map and no request to the service.
    Wells.clear();
    if (!m_stored.keep)
        return;
    // A document being opened fetches its layers without a progress dialog.
    const bool progress = showProgress;
    showProgress = false;
    // The result is not needed here: after a failed load m_stored is still kept, which is what
    // Write looks at.
    LoadData();
    showProgress = progress;
}

void ZGTWells::ApplyStoredStyles()
{
    ApplyStyles(m_stored);
}

// Reads everything into locals and moves it into the layer only after the last status check, so a
// record that breaks off at its final style leaves the layer untouched.
bool ZGTWells::ReadStored(QDataStream& in)
{
    QString readVersion;
    if (!ReadHead(in, &readVersion))
        return false;
    const double number = VersionNumber(readVersion);
    qint32 reserved = 0, readLabelDisplay = 0, zero = 0;
    QString reservedText;
    in >> reserved >> readLabelDisplay >> zero >> reservedText;
    // The value is read in every version, as it takes up its bytes, but before 1.04 it is replaced
    // by 1.
    if (!XStreamLists::AtLeast(number, 1.04))
        readLabelDisplay = 1;
    Stored stored;
    ReadBox(in, stored);
    QDateTime start, end;
    in >> start >> end >> stored.layer;
    bool sections[5];
    for (bool& section : sections)
        section = XStreamLists::ReadFlag(in);
    XStreamLists::ReadFlag(in);
    XStreamLists::ReadFlag(in);
    qint32 minLevel = 0, minQuality = 0;
    // The tests follow the stream order and not the version order. A 1.02 record has the polygon
    // and the label field but no minimums, which then stay 0; a 1.00 record has none of the three.
    if (XStreamLists::AtLeast(number, 1.03))
        in >> minLevel >> minQuality;
    if (XStreamLists::AtLeast(number, 1.01))
        ReadPolygon(in, stored.polygon);
    qint32 readLabelField = 1;
    if (XStreamLists::AtLeast(number, 1.02))
        in >> readLabelField;
    QString parametersVersion;
    qint32 sizeIndex = 0, storedCount = 0; // the list's own count is the one used
    in >> parametersVersion >> sizeIndex >> storedCount;
    ReadFlags(in, stored);
    // Copies of the present options are read into, so a failure further down leaves the charts as
    // they were.
    chartOptions level = LevelChartOptions, quality = QualityChartOptions;
    level.Deserialize(in);
    quality.Deserialize(in);
    StoredWells wells;
    XStreamLists::ReadStrings(in, wells.globalIDs);
    XStreamLists::ReadStrings(in, wells.wellNames);
    quint32 styles = 0;
    if (in.status() == QDataStream::Ok) {
        styles = quint32(wells.globalIDs.size());
        // Each style record takes its bytes: a count the rest cannot hold is a damaged record.
        const QIODevice* device = in.device();
        // A style takes at least 73 bytes, so 10 wells need 730; the test comes before the list is
        // sized. Sequential devices are passed over, because they can report only the bytes that
        // have arrived so far.
        if (device && !device->isSequential() && device->bytesAvailable() < qint64(styles) * kStyleBytes)
            in.setStatus(QDataStream::ReadCorruptData);
    }
    // Read in place: a record is large, and a copy per well doubled the read.
    wells.styles.resize(int(styles));
    for (quint32 i = 0; i < styles && in.status() == QDataStream::Ok; ++i)
        wells.styles[int(i)].ReadStyle(in);
    if (in.status() != QDataStream::Ok)
        return false;

    version = readVersion;
    ReservedNumber = reserved;
    labelDisplay = readLabelDisplay;
    ReservedText = reservedText;
    timePeriodStart = start;
    timePeriodEnd = end;
    // Stored as general, symbol, the unused second, the wells' own and site
    // data; the base takes all but the wells' own.
    stored.sections[0] = sections[0];
    stored.sections[1] = sections[1];
    stored.sections[2] = sections[2];
    stored.sections[3] = sections[4];
    TakeStored(stored);
    wellSectionOpen = sections[3];
    MinLevelCount = minLevel;
    MinQualityCount = minQuality;
    labelField = readLabelField;
    Parameters.version = parametersVersion;
    Parameters.symbolSizeIndex = sizeIndex;
    Parameters.TakeVisible(stored.flags);
    Parameters.flagCount = Parameters.visible.size();
    LevelChartOptions = level;
    QualityChartOptions = quality;

    // Without ids there is nothing to give back, and an empty StoredWells makes the next Write use
    // the wells in the map.
    wells.keep = !wells.globalIDs.isEmpty();
    m_stored = wells.keep ? wells : StoredWells();
    return true;
}
