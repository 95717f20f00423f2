// The station collection's document record.
#include "layers/surfacewater/zswstationdata.h"

#include "data/xmessagesink.h"
#include "data/xstreamlists.h"
#include "layers/common/xsitelookupstate.h"

#include <QDataStream>
#include <QIODevice>

namespace {

using XStreamLists::AtLeast;

// A display record takes at least its version text, the id, two flags, six
// colours (four bytes each in the oldest streams) and six ints.
const qint64 kMinDisplayRecordBytes = 4 + 4 + 2 + 6 * 4 + 6 * 4;

// The loop starts past the last entry and steps back before it reads, so an empty map writes just
// its count. A map with 10 under key 1 and 30 under key 3 goes out as 2, 3, 30, 1, 10.
void WriteIntMap(QDataStream& out, const QMap<qint32, qint32>& map)
{
    // Qt's own order: the largest key first.
    out << quint32(map.size());
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        out << it.key() << it.value();
    }
}

// Leaves the map either complete or empty: a refused count returns right after the clear, and a
// stream that fails midway drops the pairs read so far. The 8 is the stored size of one pair, two
// four-byte ints.
void ReadIntMap(QDataStream& in, QMap<qint32, qint32>& map)
{
    map.clear();
    quint32 count = 0;
    if (!XStreamLists::ReadCount(in, count, 8))
        return;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 key = 0, value = 0;
        in >> key >> value;
        map.insert(key, value);
    }
    if (in.status() != QDataStream::Ok)
        map.clear();
}

// One display record as stored, so that it can be read again over the
// fetched station: the fields an old record lacks keep the fetched values.
struct StoredDisplay
{
    SWStationData scratch;
    QByteArray bytes;
};

// A record carries no length of its own, so it is parsed once into the scratch station to find
// where it ends; the device then goes back and copies that span. On a sequential device the bytes
// stay empty, which tells ApplyDisplay to work from the scratch station instead. The stream must
// end up just behind the record, where the next one starts.
StoredDisplay ReadStoredDisplay(QDataStream& in)
{
    StoredDisplay stored;
    QIODevice* device = in.device();
    const bool replayable = device && !device->isSequential();
    const qint64 start = replayable ? device->pos() : 0;
    stored.scratch.ReadDisplaySettings(in);
    if (replayable && in.status() == QDataStream::Ok) {
        const qint64 end = device->pos();
        if (device->seek(start)) {
            stored.bytes = device->read(end - start);
            if (stored.bytes.size() != end - start || !device->seek(end))
                in.setStatus(QDataStream::ReadCorruptData);
        }
    }
    return stored;
}

// Lays one stored record over a fetched station. The stream passed as like lends only its
// settings, because the bytes have to be decoded with the same version and float precision they
// were encoded with.
void ApplyDisplay(const StoredDisplay& stored, const QDataStream& like, SWStationData& station)
{
    if (stored.bytes.isEmpty()) {
        // Not replayable: the scratch record's fields, through their stored
        // form so the list of fields lives in one place.
        QByteArray bytes;
        {
            // The inner block ends the writing stream before the same bytes are read back. Both
            // temporary streams use QDataStream's default byte order, so it need not be copied
            // here.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(like.version());
            out.setFloatingPointPrecision(like.floatingPointPrecision());
            stored.scratch.WriteDisplaySettings(out);
        }
        QDataStream in(bytes);
        in.setVersion(like.version());
        in.setFloatingPointPrecision(like.floatingPointPrecision());
        station.ReadDisplaySettings(in);
        return;
    }
    QDataStream in(stored.bytes);
    in.setVersion(like.version());
    // These are raw bytes of the document, so its byte order matters too, unlike in the branch
    // above.
    in.setByteOrder(like.byteOrder());
    in.setFloatingPointPrecision(like.floatingPointPrecision());
    station.ReadDisplaySettings(in);
}

} // namespace

void ZSWStationData::Write(QDataStream& out)
{
    // Set before anything is written: Read picks its branches by this text, so it must describe
    // the layout written below. Whoever adds a field here has to raise the version and gate the
    // field in Read.
    version = RecordVersion();
    // Read starts at the name, so the type key must already have been taken from the stream when
    // Read is called.
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << symbolSize << labelMode << labelDisplay << symbolMode << displayLevel << showIndicators
        << qint8(GeneralSectionOpen() ? 1 : 0);
    streamFlowChartOptions.Serialize(out);
    effluentChartOptions.Serialize(out);
    waterParameterChartOptions.Serialize(out);
    filterOptions.Write(out);
    singleStationPiperOptions.Write(out);
    multiStationPiperOptions.Write(out);
    for (SurfaceWaterReportData& report : reportSettings)
        report.Write(out);

    // The stations in key order, those kept without being fetched among
    // them; a record without a station id is neither listed nor written.
    QMap<QString, const SWStationData*> stored;
    for (auto it = keptStations.cbegin(); it != keptStations.cend(); ++it)
        stored.insert(it.key(), &it.value());
    // Fetched stations go in second: insert replaces an entry with the same key, so a fetched
    // station wins over a kept one.
    for (auto it = stations.cbegin(); it != stations.cend(); ++it)
        stored.insert(it.key(), &it.value());
    QStringList ids;
    QList<const SWStationData*> written;
    // The two lists grow together, so the id at a position belongs to the display record at that
    // position; Read pairs them by index. The pointers refer into the two station maps, which must
    // not change until the records are written.
    for (const SWStationData* station : qAsConst(stored)) {
        if (station->SWStationID == 0)
            continue;
        ids << QString::number(station->SWStationID);
        written << station;
    }
    out << ids << qint32(ids.size());
    for (const SWStationData* station : qAsConst(written))
        station->WriteDisplaySettings(out);

    out << piperSymbols;
    WriteIntMap(out, typeShown);
    WriteIntMap(out, groupShown);
    out << chartList << chartSplitterSizes << chartShowDubious;
}

// Takes the fields in the order Write puts them, skipping those the record's version did not have
// yet. The whole record is read before any station is fetched, so the display records wait in a
// list until there are stations to lay them over.
void ZSWStationData::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag >> version;
    ZObjectData::Read(in);
    pickable = true;
    const double v = VersionNumber(version);

    in >> symbolSize >> labelMode;
    // Older records numbered the modes from 0 for the station id.
    if (v <= 1.02 + 1e-9)
        ++labelMode;
    // Holds for records before 1.06. The three fields after it have no such default here and keep
    // the value they had before the call.
    labelDisplay = 1;
    if (AtLeast(v, 1.06))
        in >> labelDisplay;
    if (AtLeast(v, 1.07))
        in >> symbolMode;
    if (AtLeast(v, 1.04))
        in >> displayLevel;
    if (AtLeast(v, 1.05))
        in >> showIndicators;
    GeneralSectionOpen() = XStreamLists::ReadFlag(in);
    streamFlowChartOptions.Deserialize(in);
    effluentChartOptions.Deserialize(in);
    waterParameterChartOptions.Deserialize(in);
    filterOptions.Read(in);
    if (AtLeast(v, 1.02)) {
        singleStationPiperOptions.Read(in);
        multiStationPiperOptions.Read(in);
    }
    if (AtLeast(v, 1.01))
        for (SurfaceWaterReportData& report : reportSettings)
            report.Read(in);

    XStreamLists::ReadStrings(in, stationIDs);
    qint32 n = 0;
    in >> n;
    const QIODevice* device = in.device();
    // Refuses a count the rest of the device cannot hold: at 58 bytes a record, 100 records need
    // at least 5800 bytes. The product is taken in 64 bits because a large count would overflow
    // 32. A sequential device cannot be checked this way, so there the loop below relies on the
    // stream status.
    if (n < 0 || (device && !device->isSequential() && qint64(n) * kMinDisplayRecordBytes > device->bytesAvailable()))
        in.setStatus(QDataStream::ReadCorruptData);
    QList<StoredDisplay> displays;
    for (qint32 t = 0; t < n && in.status() == QDataStream::Ok; ++t)
        displays << ReadStoredDisplay(in);

    in >> piperSymbols;
    ReadIntMap(in, typeShown);
    if (AtLeast(v, 1.07))
        ReadIntMap(in, groupShown);
    chartList.clear();
    // Defaults for records before 1.08, set first so that nothing from an earlier read remains.
    chartSplitterSizes = {480, 140};
    chartShowDubious = false;
    if (AtLeast(v, 1.08)) {
        in >> chartList;
        XStreamLists::ReadInts(in, chartSplitterSizes);
        in >> chartShowDubious;
    }
    stations.clear();
    keptStations.clear();
    flowNetwork.clear();
    m_classIndexValid = false;
    // The old stations are gone by now, so a damaged record leaves the collection without stations
    // and fetches none.
    if (in.status() != QDataStream::Ok)
        return;

    // The stations are fetched again; the display records go over them.
    if (!stationIDs.isEmpty() && !LoadStationRecords(stationIDs) && LastLoadFailed()) {
        // Write stores the kept stations as well, so saving after a failed load does not lose
        // them. An id without a display record gets a station that carries just the id.
        for (int t = 0; t < stationIDs.size(); ++t) {
            SWStationData kept;
            if (t < displays.size())
                kept = displays.at(t).scratch;
            else
                kept.SWStationID = stationIDs.at(t).simplified().toInt();
            keptStations.insert(stationIDs.at(t).simplified(), kept);
        }
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The stations of \"%1\" could not be loaded from the data service.\nThe "
                                          "collection keeps its %2 stations and saves them with the document.")
                               .arg(name)
                               .arg(stationIDs.size()),
                           XSiteLookupState::Current().appTitle);
        return;
    }
    if (!stations.isEmpty())
        LoadFlowNetwork(stationIDs);
    // Pairs by position, so stationIDs must not be rebuilt before this loop is done. A display
    // record whose station was not fetched is dropped.
    for (int t = 0; t < displays.size() && t < stationIDs.size(); ++t) {
        const auto it = stations.find(stationIDs.at(t).simplified());
        if (it != stations.end())
            ApplyDisplay(displays.at(t), in, *it);
    }
    m_classIndexValid = false;
    // From here the list names the stations actually held, in map order, without the ids that
    // brought no station.
    stationIDs.clear();
    for (const SWStationData& station : qAsConst(stations))
        if (station.SWStationID != 0)
            stationIDs << QString::number(station.SWStationID);
}
