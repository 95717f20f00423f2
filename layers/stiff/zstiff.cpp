/*
 * Holds the settings and samples of one map and fills them from the service in two steps: first
 * the places, wells for dataType 0 and stations for 1, then the samples of those places in a
 * single query. LoadData runs both, but asks for the places only while locationsLoaded is false.
 * Each sample gets its check results as flags when it is read, and ShownSamples uses them to
 * choose what is drawn. Write and Read store the settings and the place ids but no samples, so a
 * restored map needs LoadData before it has patterns.
 */
#include "layers/stiff/zstiff.h"

#include "data/xserviceoutage.h"
#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "data/zpolygon2dstream.h"
#include "layers/piper/xpiperstiffstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/wellaccessconditions.h"
#include "layers/wells/xwellsstate.h"

#include <QDataStream>

// Before C++17 a static constexpr array that is used through its address needs this definition
// outside the class, or linking fails.
constexpr double ZStiff::patternHeights[7];
constexpr double ZStiff::widthFactors[6];

namespace {

// The analytes of the value columns, in column order, with their aliases.
struct Column
{
    int analyte;
    const char* alias;
};
// The order is shared with ReadSampleRow: entry i arrives as field i + 3, after place id, sample
// id and date. Alkalinity is field 3 and NO3N field 15, which makes 16 fields. A change here needs
// the same change there and in the column count LoadData asks for.
const Column kColumns[] = {{1, "Alkalinity"}, {7, "Calcium"},   {21, "Magnesium"}, {32, "Potassium"}, {36, "Sodium"},
                           {47, "Sulfate"},   {49, "Chloride"}, {9, "Carbonate"},  {4, "Bicarbonate"}, {62, "Silica"},
                           {65, "Fluoride"},  {38, "TDS"},      {25, "NO3N"}};

// The ids a stored list keeps: integers the user may see, as decimal text.
QStringList VisibleIds(const QStringList& stored, bool everything, const QList<int>& visible)
{
    QStringList ids;
    for (const QString& text : stored) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        // The number is written out afresh, so " 12 " becomes "12" and "a1" is dropped. The ids
        // are later joined into SQL text and compared as strings, and both need this plain form.
        if (ok && (everything || visible.contains(id)))
            ids << QString::number(id);
    }
    return ids;
}

} // namespace

ZStiff::ZStiff()
{
    typeKey = name = typeName = QStringLiteral("Stiff Pattern Map");
    classTag.clear();
    version = QStringLiteral("1.00");
    pickable = true;
    // A new map starts with the default span of the shared Piper and Stiff state, and Read
    // replaces it for a stored map.
    XPiperStiffState::Current().DefaultSpan(&startTime, &endTime);
}

ZStiff::~ZStiff() = default;

QString ZStiff::WellSampleAccessCondition()
{
    return BuildSampleAccessCondition();
}

QString ZStiff::StationSampleAccessCondition()
{
    return ZSWStationData::BuildSampleAccessCondition();
}

QString ZStiff::WellsInAreaQuery() const
{
    // All four place queries return id, name, longitude and latitude in this order, since
    // LoadLocations reads them with the same code.
    return QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, wellsite "
                          "as ws where ws.WellSiteId = w.WellSiteId and ")
           + BuildWellAccessCondition() + QStringLiteral(" and  ")
           + XPiperStiffState::BoxCondition(QStringLiteral("ws.Longitude"), QStringLiteral("ws.Latitude"), *this);
}

QString ZStiff::StationsInAreaQuery() const
{
    return QStringLiteral("select distinct sws.swstationid, sws.name, sws.longitude, sws.latitude from swstation as "
                          "sws where  ")
           + XPiperStiffState::BoxCondition(QStringLiteral("sws.Longitude"), QStringLiteral("sws.Latitude"), *this)
           + QStringLiteral(" and ") + ZSWStationData::BuildStationAccessCondition();
}

QString ZStiff::WellsByIdQuery(const QStringList& ids)
{
    // The list must not be empty, because "in ( )" is not valid SQL. TakeStoredIds stops that case
    // before the query is built.
    return QStringLiteral("select distinct w.wellid, w.wellname, ws.longitude, ws.latitude from well as w, wellsite "
                          "as ws where ws.WellSiteId = w.WellSiteId and w.wellid in ")
           + QStringLiteral(" (") + ids.join(QLatin1Char(',')) + QStringLiteral(" )");
}

QString ZStiff::StationsByIdQuery(const QStringList& ids)
{
    return QStringLiteral("select distinct w.swstationid, w.name, w.longitude, w.latitude from swstation as w where "
                          "w.swstationid in ")
           + QStringLiteral(" (") + ids.join(QLatin1Char(',')) + QStringLiteral(" )");
}

void ZStiff::LoadLocations(const QString& sql)
{
    QStringList rows;
    queryFailed = !XPiperStiffState::Current().Rows(sql, 4, &rows);
    // A failed query keeps the ids the map has (a stored map keeps its
    // stations for the next try and for the document).
    if (queryFailed) {
        locationsLoaded = false;
        return;
    }
    stationIds.clear();
    stationLocations.clear();
    stationNames.clear();
    for (const QString& row : qAsConst(rows)) {
        XPiperStiffState::SiteRow found;
        bool idOk = false;
        // The map's polygon goes along, and a row that is refused, or whose id is no integer, is
        // left out of all three containers. This keeps ids, places and names in step.
        if (!XPiperStiffState::ReadSiteRow(row, area, &found))
            continue;
        const int id = found.id.toInt(&idOk);
        if (!idOk)
            continue;
        stationIds << QString::number(id);
        stationLocations.insert(id, ZPoint2D(found.x, found.y));
        stationNames.insert(id, found.name);
    }
    // Set even when no row came back, so an area without places is not queried again.
    locationsLoaded = true;
}

void ZStiff::LoadWellsInArea()
{
    if (!locationsLoaded)
        LoadLocations(WellsInAreaQuery());
}

void ZStiff::LoadStationsInArea()
{
    if (!locationsLoaded)
        LoadLocations(StationsInAreaQuery());
}

bool ZStiff::TakeStoredIds(const QStringList& ids)
{
    // Tells LoadData to ask by id again, and not by area, if the query that follows fails. The ids
    // are stored before that query for the same reason.
    storedIds = true;
    stationIds = ids;
    if (!ids.isEmpty())
        return true;
    stationLocations.clear();
    stationNames.clear();
    // An empty list needs no query and counts as loaded. The false result tells the caller to skip
    // LoadLocations.
    locationsLoaded = true;
    return false;
}

void ZStiff::LoadWellsById(const QStringList& ids)
{
    if (TakeStoredIds(ids))
        LoadLocations(WellsByIdQuery(ids));
}

void ZStiff::LoadStationsById(const QStringList& ids)
{
    if (TakeStoredIds(ids))
        LoadLocations(StationsByIdQuery(ids));
}

// Builds one batch of two statements. The first collects in @SampleIDs the samples that lie in the
// span, belong to the map's places and have all nine ions. The second returns one row for each of
// them with the 13 value columns. Wells and stations differ only in table and column names.
// stationIds must not be empty, since it fills an "in" list.
QString ZStiff::SampleQuery() const
{
    const bool wells = dataType == 0;
    const QString S = startTime.toString(QStringLiteral("MM/dd/yyyy"));
    // The query text carries dates without times, so an end of 05/31 alone would stop at that
    // day's midnight. One day more, 06/01, brings in the samples taken during the last day.
    const QString E = endTime.addDays(1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString results = wells ? QStringLiteral("sampleresult") : QStringLiteral("swsampleresult");
    // In the first statement s is the sample table, in the second it is @SampleIDs with other
    // column names. The link from result to sample is therefore written twice, here and as
    // valueLink.
    const QString sampleLink = wells ? QStringLiteral("sr.sampleid = s.sampleid") : QStringLiteral("sr.swsampleid = s.id");
    QString sql = QStringLiteral("DECLARE @ND_Option INT; SET @ND_Option = %1; ")
                      .arg(XPiperStiffState::Current().NonDetectOption());
    sql += wells ? QStringLiteral("DECLARE @SampleIDs table (WellID int NOT NULL, SampleID int not null, SampleDate "
                                  "datetime not null);")
                 : QStringLiteral("DECLARE @SampleIDs table (StationID int NOT NULL, SampleID int not null, "
                                  "SampleDate datetime not null);");
    sql += QStringLiteral("Insert into @SampleIDs ");
    if (wells)
        sql += QStringLiteral("select s.wellid, s.sampleid, s.SampleDate from [sample] as s, sampleresult as sr, well "
                              "as w ");
    else
        sql += QStringLiteral("select s.SwStationID, s.id, s.SampleDate from [swsample] as s, swsampleresult as sr, "
                              "swstation as sws ");
    sql += QStringLiteral("where s.sampledate between '%1' and '%2' and ").arg(S, E);
    sql += wells ? QStringLiteral(" s.sampleid = sr.sampleid and s.wellid = w.wellid and sr.AnalyteId in (1, 4, 7, 9, "
                                  "21, 32, 36, 47, 49) and ")
                 : QStringLiteral(" s.id = sr.swsampleid and s.swstationid = sws.swstationid and sr.AnalyteId in (1, "
                                  "4, 7, 9, 21, 32, 36, 47, 49) and ");
    sql += wells ? WellSampleAccessCondition() : StationSampleAccessCondition();
    sql += QStringLiteral(" and ")
           + (wells ? QStringLiteral("w.WellID in (") : QStringLiteral("sws.SwStationID in ("))
           + stationIds.join(QLatin1Char(',')) + QStringLiteral(") ");
    // The join with the results gives a sample one row for each matching analyte, and grouping
    // folds them into one.
    sql += wells ? QStringLiteral("group by s.wellid, s.sampleid, s.sampledate ")
                 : QStringLiteral("group by s.SwStationID, s.id, s.sampledate ");
    QStringList having;
    // One condition for each ion, joined with "and": a sample that lacks a single one is left out,
    // so a pattern never has a missing corner. A detection limit alone is enough. Silica,
    // fluoride, TDS and nitrate are not required.
    for (int analyte : {1, 4, 9, 7, 21, 32, 36, 47, 49})
        having << QStringLiteral("exists (select * from %1 as sr where sr.analyteid = %2 and %3 and sr.IsDubious != 1 "
                                 "and (convertedResultValue is not null or convertedDetectionLimit is not null))")
                      .arg(results)
                      .arg(analyte)
                      .arg(sampleLink);
    sql += QStringLiteral("having  ") + having.join(QStringLiteral(" and ")) + QLatin1Char(' ');
    sql += wells ? QStringLiteral("order by s.wellid, s.sampledate ASC;")
                 : QStringLiteral("order by s.SwStationID, s.sampledate ASC;");

    sql += wells ? QStringLiteral("Select S.WellID, S.SampleID, S.SampleDate, ")
                 : QStringLiteral("Select S.StationID, S.SampleID, S.SampleDate, ");
    // One result row per analyte: the first not marked dubious, by its id,
    // so every column reads the same row and a dubious value never shows.
    const QString valueLink = wells ? QStringLiteral("sr.sampleID = s.sampleID") : QStringLiteral("sr.swsampleid = s.sampleID");
    const QString resultId = wells ? QStringLiteral("sr.SampleResultID") : QStringLiteral("sr.ID");
    QStringList columns;
    for (const Column& c : kColumns) {
        // Each arg() call fills the lowest place numbers still open: first %1 and %2, then %3,
        // then %4 and %5. The calls cannot be reordered.
        auto value = [&](const QString& expression) {
            return QStringLiteral("(select top 1 %1 from %2 sr where sr.AnalyteID = %3 and %4 and sr.IsDubious != 1 "
                                  "order by %5)")
                .arg(expression, results)
                .arg(c.analyte)
                .arg(valueLink, resultId);
        };
        // A result without a value is replaced according to the non-detect option. For a detection
        // limit of 10, option 0 gives about 7.07, option 1 gives 5 and any other option gives 0.
        const QString result = value(QStringLiteral("ConvertedResultValue"));
        columns << QStringLiteral("case when %1 is not null then %1 when @ND_Option = 0 then %2 when @ND_Option = 1 "
                                  "then %3 else 0 end as %4")
                       .arg(result, value(QStringLiteral("ConvertedDetectionLimit / 1.4142135")),
                            value(QStringLiteral("ConvertedDetectionLimit / 2.0")), QLatin1String(c.alias));
    }
    sql += columns.join(QStringLiteral(", ")) + QLatin1Char(' ');
    sql += QStringLiteral("from  ") + QStringLiteral("@SampleIDs as s ");
    // Grouped by well or station in ascending date, whatever order the
    // service keeps a table variable's rows in.
    sql += wells ? QStringLiteral("order by s.WellID, s.SampleDate, s.SampleID")
                 : QStringLiteral("order by s.StationID, s.SampleDate, s.SampleID");
    return sql;
}

bool ZStiff::ReadSampleRow(const QString& row, SampleResultForStiffDiagram* sample) const
{
    const QStringList f = row.split(QLatin1Char('\t'));
    // A short row is refused before any field is read, and LoadData then leaves that sample out.
    if (f.size() < 16)
        return false;
    // Text that is no number reads as 0.
    auto number = [&](int i) { return f[i].trimmed().toDouble(); };
    auto optional = [&](int i, double empty) { return f[i].trimmed().isEmpty() ? empty : number(i); };
    SampleResultForStiffDiagram& s = *sample;
    s.stationId = f[0].trimmed().toInt();
    s.sampleId = f[1].trimmed().toInt();
    bool ok = false;
    s.sampleDate = XUtility::DateTimeToSeconds(XUtility::ParseDateTime(f[2].trimmed(), &ok));
    s.alkalinity = number(3);
    s.calcium = number(4);
    s.magnesium = number(5);
    s.potassium = number(6);
    s.sodium = number(7);
    s.sulfate = number(8);
    s.chloride = number(9);
    s.carbonate = number(10);
    s.bicarbonate = number(11);
    // The sample query does not demand these four, so their fields may be empty. Silica, fluoride
    // and nitrate then count as 0, while TDS becomes -1 to keep a missing measurement apart from a
    // measured 0.
    s.silica = optional(12, 0);
    s.fluoride = optional(13, 0);
    s.tds = optional(14, -1);
    s.nitrateN = optional(15, 0);
    // Both checks work on the values of the sample, so they come after all of these are set.
    s.ionBalanceOk = s.IonBalancePasses(ionBalanceTolerance);
    s.tdsBalanceOk = s.TdsBalancePasses(tdsBalanceTolerance);
    // The places must have been loaded before the samples. A station that is not among them gets
    // the point (0, 0) and an empty name.
    const ZPoint2D location = stationLocations.value(s.stationId, ZPoint2D(0, 0));
    s.x = location.x;
    s.y = location.y;
    s.stationName = stationNames.value(s.stationId);
    s.drawn = true;
    return true;
}

bool ZStiff::LoadData()
{
    // One action against the service: when it does not answer, the first
    // query waits the short bound and the others fail at once.
    const XServiceOutage::Scope outage;
    // The old samples go first, so none survive a failed load. The result is false both for a
    // failure and for a span without samples, and queryFailed tells the two apart.
    samples.clear();
    queryFailed = false;
    if (dataType != 0 && dataType != 1)
        return false;
    bool cursor = XUtility::SetWaitCursor();
    if (!locationsLoaded) {
        // A copy, because the load functions overwrite stationIds while they work from the list
        // they are given.
        const QStringList stored = stationIds;
        if (storedIds && dataType == 0)
            LoadWellsById(stored);
        else if (storedIds)
            LoadStationsById(stored);
        else if (dataType == 0)
            LoadWellsInArea();
        else
            LoadStationsInArea();
    }
    // Without ids the query would hold an empty "in" list, and after a failed place query the
    // samples would have no locations.
    if (!stationIds.isEmpty() && !queryFailed) {
        QStringList rows;
        queryFailed = !XPiperStiffState::Current().Rows(SampleQuery(), 16, &rows);
        for (const QString& row : qAsConst(rows)) {
            SampleResultForStiffDiagram sample;
            if (ReadSampleRow(row, &sample))
                samples << sample;
        }
    }
    XUtility::RestoreCursor(&cursor);
    return !samples.isEmpty();
}

// Must run after each change of ionBalanceTolerance. It works on the samples held and needs no
// query.
void ZStiff::UpdateIonBalanceFlags()
{
    for (SampleResultForStiffDiagram& s : samples)
        s.ionBalanceOk = s.IonBalancePasses(ionBalanceTolerance);
}

void ZStiff::UpdateTdsBalanceFlags()
{
    for (SampleResultForStiffDiagram& s : samples)
        s.tdsBalanceOk = s.TdsBalancePasses(tdsBalanceTolerance);
}

bool ZStiff::PassesChecks(const SampleResultForStiffDiagram& sample) const
{
    // A check that is switched off lets a sample through whatever its flag says. The flags stay up
    // to date meanwhile, so switching it on again takes effect at once.
    return (!checkIonBalance || sample.ionBalanceOk) && (!checkTdsBalance || sample.tdsBalanceOk);
}

// Returns indexes into samples, valid until that list changes. It remembers only the last accepted
// station, so it relies on the query's order by station and date. With stations 5, 5, 5, 8 and a
// first sample that fails a check, the result is 1 and 3.
QVector<int> ZStiff::ShownSamples() const
{
    QVector<int> shown;
    // Needed because lastStation starts at 0, which could otherwise be mistaken for a station with
    // that id already shown.
    bool accepted = false;
    int lastStation = 0;
    for (int i = 0; i < samples.size(); ++i) {
        const SampleResultForStiffDiagram& s = samples.at(i);
        // A station that showed a sample shows no later one; one whose
        // sample fails a check goes on to its next.
        if ((accepted && s.stationId == lastStation) || !PassesChecks(s))
            continue;
        accepted = true;
        lastStation = s.stationId;
        shown << i;
    }
    return shown;
}

void ZStiff::RemoveStation(int id)
{
    const QString text = QString::number(id);
    // LoadLocations writes the ids as plain decimal text, so this comparison finds them. With the
    // id gone, later loads and the saved document leave the station out too.
    stationIds.removeAll(text);
    stationLocations.remove(id);
    stationNames.remove(id);
    // Runs from the end, so a removal does not shift samples still to be visited. Samples behind a
    // removed one get a lower index, and record numbers taken earlier no longer fit.
    for (int i = samples.size() - 1; i >= 0; --i)
        if (samples[i].stationId == id)
            samples.removeAt(i);
}

void ZStiff::Write(QDataStream& out)
{
    version = QStringLiteral("1.00");
    // The order and types from here on are the document format, and Read has to follow them
    // exactly. Adding or moving a value makes stored maps unreadable unless Read can tell the
    // versions apart.
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
    out << dataType << areaOption << minLongitude << maxLongitude << minLatitude << maxLatitude << startTime << endTime
        << layer << mainLabel << secondaryLabel << displayLabel << color << sizeIndex << shapeIndex
        << ionBalanceTolerance << tdsBalanceTolerance << checkIonBalance << checkTdsBalance << centerAxis;
    // All flags are written without a count, so the lengths of both arrays are part of the format.
    for (bool open : settingGroupExpanded)
        out << open;
    for (bool open : propertyGroupExpanded)
        out << open;
    WritePolygon(out, area);
    out << stationIds;
}

// Starts at the name: the type key that Write puts first must already have been taken from the
// stream.
void ZStiff::Read(QDataStream& in)
{
    in >> name >> typeName >> classTag >> version;
    ZObjectData::Read(in);
    // Comes after the base class has read its part, so it holds whatever was stored.
    pickable = true;
    in >> dataType >> areaOption >> minLongitude >> maxLongitude >> minLatitude >> maxLatitude >> startTime >> endTime
        >> layer >> mainLabel >> secondaryLabel >> displayLabel;
    XStreamLists::ReadColor(in, color);
    in >> sizeIndex >> shapeIndex >> ionBalanceTolerance >> tdsBalanceTolerance;
    checkIonBalance = XStreamLists::ReadFlag(in);
    checkTdsBalance = XStreamLists::ReadFlag(in);
    centerAxis = XStreamLists::ReadFlag(in);
    for (bool& open : settingGroupExpanded)
        open = XStreamLists::ReadFlag(in);
    for (bool& open : propertyGroupExpanded)
        open = XStreamLists::ReadFlag(in);
    ReadPolygon(in, area);
    QStringList stored;
    XStreamLists::ReadStrings(in, stored);
    // After a broken or short stream the ids cannot be relied on, so no query is sent. The
    // settings read up to then stay.
    if (in.status() != QDataStream::Ok)
        return;
    const XWellsState& user = XWellsState::Current();
    // With both rights a user keeps all stored ids, otherwise only those in the list of accessible
    // ones. The places are queried right here; if that fails, the ids stay and LoadData tries
    // again.
    if (dataType == 0)
        LoadWellsById(VisibleIds(stored, user.HasRight(33) && user.HasRight(34), user.accessibleWellIds));
    else
        LoadStationsById(VisibleIds(stored, user.HasRight(43) && user.HasRight(44), user.accessibleStationIds));
}
