// Project data initialisation and project switching: the lookup lists and
// project tables the rest of the program reads while a project is open.
#include "app/gappdata.h"
#include "map/xgeocoder.h"

#include "app/userdata.h"
#include "data/xmessagesink.h"
#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "layers/surfacewater/zswstationdata.h"
#include "service/dbgridtypetable.h"
#include "service/dbgwlbytimeperioddata.h"
#include "service/dbmaptable.h"
#include "service/dbproject.h"
#include "service/dbunitconversiontable.h"
#include "service/retrieverprogress.h"
#include "service/xserviceprefetch.h"
#include "service/xutility_service.h"

#include <QCoreApplication>

#include <optional>

namespace {
// The two tables behind every picture path; a symbol list's stored copy depends on them as well as
// on its own table.
const QString kRF[] = {QStringLiteral("ReferenceFile"), QStringLiteral("ReferenceFileType")};
// The join of a symbol list's rows to their pictures.
const QString kW = QStringLiteral(" where ws.ReferenceFileID = rf.ReferenceFileID and rf.FileTypeID = rft.FileTypeID ");
// The list every cached list's freshness is judged by.
const QString kTableStatusSql = QStringLiteral("SELECT TableName, LastUpdate from TableStatus");

// A list the initialisation fetches at every run, asked ahead as its step
// asks it.
void FetchAhead(XServicePrefetch& ahead, const QString& sql)
{
    // The request runs later on another thread, so it takes its own copy of the text. The list is
    // a throwaway: what counts is that the request has been made, and the member list is filled by
    // its own step.
    ahead.Add([sql] {
        DBGetMappedList list;
        list.sql = sql;
        list.run(false);
    });
}
} // namespace

// Builds each list's target, query, cache key and source tables as data; nothing is fetched here.
// InitializeProjectData picks the entries by row number, counted from 1 to 44, with extra work
// after rows 8, 39 and 41, so inserting, removing or moving an entry means changing the row
// numbers there.
QList<GAppData::LookupList> GAppData::LookupLists()
{
    // Goes into the alias source query and into its cache key, giving m_DBWellAliasSourceList_79
    // for project 79, so that projects do not read each other's list. Without a user it is 0.
    const QString project = QString::number(userData ? userData->projectID : 0);
    const QStringList rf = {kRF[0], kRF[1]};
    // Sets the symbols flag, which RunLookupList takes as proof that the pointer is a
    // DBGetMappedListWithSymbol. Taking that type as the parameter keeps a plain list from getting
    // the flag here.
    auto symbols = [&](DBGetMappedListWithSymbol* list, const char* key, const QString& table, const QString& sql) {
        return LookupList{list, true, QString::fromLatin1(key), sql, QStringList{table} + rf, true};
    };
    // A false useCache marks a list that is fetched at every initialisation although it has a key;
    // rows 20 and 24 use it.
    auto plain = [](DBGetMappedList* list, const char* key, const QString& sql, const QStringList& tables,
                    bool useCache = true) {
        return LookupList{list, false, QString::fromLatin1(key), sql, tables, useCache};
    };
    // Filled in through arg(value, 0, 10), meaning no padding and base 10: type 6 gives where
    // UnitTypeID = 6.
    const QString unitsOfType = QStringLiteral("SELECT UnitID, Abbreviation from [Unit] where UnitTypeID = %1 order by UnitID");
    const QString standards = QStringLiteral("SELECT WQStandardID, [Name] from WQStandard where MatrixID = %1 order by [Name]");
    // These queries switch to another database with their own use clause. Their entries have no
    // cache key and no tables, so the results are not stored.
    const QString enviroStor = QStringLiteral("use geotracker3; select Valid_Value, Value_description from EnviroStorLookup "
                                              "where Table_Name = 'Sites' and Field_Name = '%1'");
    const QStringList analyteUnit = {QStringLiteral("Analyte"), QStringLiteral("Unit")};
    return {
        symbols(&m_DBAccessModeListX, "m_DBAccessModeListX", QStringLiteral("AccessMode"),
                QStringLiteral("select am.AccessModeID, am.[Name], rft.Path + rf.StoredFileName from AccessMode as am, "
                               "ReferenceFile as rf, ReferenceFileType as rft  ")
                    + QStringLiteral(" where am.ReferenceFileID = rf.ReferenceFileID and rf.FileTypeID = rft.FileTypeID ")
                    + QStringLiteral(" order by AccessModeID")),
        plain(&m_DBHorizontalDatumList, "m_DBHorizontalDatumList",
              QStringLiteral("SELECT DatumId, Name from HorizontalDatum order by Name"), {QStringLiteral("HorizontalDatum")}),
        plain(&m_DBVerticalDatumList, "m_DBVerticalDatumList",
              QStringLiteral("SELECT DatumId, Name from VerticalDatum order by Name"), {QStringLiteral("VerticalDatum")}),
        plain(&m_DBOrganizationList, "m_DBOrganizationList", QStringLiteral("select OrganizationID, [Name] from Organization"),
              {QStringLiteral("Organization")}),
        plain(&m_DBWellProductionMethodList, "m_DBWellProductionMethodList",
              QStringLiteral("select WellProductionMethodID, [Name] from WellProductionMethod"),
              {QStringLiteral("WellProductionMethod")}),
        plain(&m_DBReferenceFileTypeList, "m_DBReferenceFileTypeList",
              QStringLiteral("select FileTypeId, [Name] from ReferenceFileType"), {QStringLiteral("ReferenceFileType")}),
        LookupList{&m_DBWellAliasSourceList, false, QStringLiteral("m_DBWellAliasSourceList_") + project,
                   QStringLiteral("SELECT was.WellAliasSourceID, was.Name as sName from ProjectWellAliasSource as pwa, "
                                  "WellAliasSource as was where ProjectID = ")
                       + project + QStringLiteral(" and pwa.WellAliasSourceID = was.WellAliasSourceID order by sName"),
                   {QStringLiteral("ProjectWellAliasSource"), QStringLiteral("WellAliasSource")}, true},
        plain(&m_DBSWStationAliasSourceList, "m_DBSWStationAliasSourceList",
              QStringLiteral("select SWStationAliasSourceID, SourceName from SWStationAliasSource order by SourceName"),
              {QStringLiteral("SWStationAliasSource")}),
        plain(&m_DBAnalysisTypeList, "m_DBAnalysisTypeList",
              QStringLiteral("SELECT AnalysisTypeID, Name from AnalysisType order by Name"), {QStringLiteral("AnalysisType")}),
        plain(&m_DBGWBasinList, "m_DBGWBasinList",
              QStringLiteral("SELECT GroundwaterBasinId, Name from GroundwaterBasin order by Name"),
              {QStringLiteral("GroundwaterBasin")}),
        plain(&m_DBWellOwnerList, "m_DBWellOwnerList",
              QStringLiteral("select o.OrganizationId, o.Name from Organization as o, WellSite as ws where "
                             "ws.OwnerOrganizationId = o.OrganizationId group by o.OrganizationId, o.Name order by o.Name"),
              {QStringLiteral("Organization"), QStringLiteral("WellSite")}),
        symbols(&m_DBWellStatusList, "m_DBWellStatusList", QStringLiteral("WellStatus"),
                QStringLiteral("select ws.WellStatusId, ws.[Name], rft.Path + rf.StoredFileName from WellStatus as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        plain(&m_DBWellActivityList, "m_DBWellActivityList",
              QStringLiteral("SELECT WellActivityId, Name from WellActivity order by Name"), {QStringLiteral("WellActivity")}),
        symbols(&m_DBWellSiteUseList, "m_DBWellSiteUseList", QStringLiteral("WellSiteUse"),
                QStringLiteral("select ws.WellsiteUseID, ws.[Name], rft.Path + rf.StoredFileName from WellSiteUse as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        symbols(&m_DBWellSiteTypeList, "m_DBWellSiteTypeList", QStringLiteral("WellSiteType"),
                QStringLiteral("select ws.WellsiteTypeID, ws.[Name], rft.Path + rf.StoredFileName from WellSiteType as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft  ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        symbols(&m_DBMeasurementFrequencyList, "m_DBMeasurementFrequencyList", QStringLiteral("Frequency"),
                QStringLiteral("select ws.FrequencyID, ws.[Name], rft.Path + rf.StoredFileName from Frequency as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        plain(&m_DBCountyList, "m_DBCountyList",
              QStringLiteral("select c.CountyID, (c.Name + ', ' + s.Abbreviation) as [Name] from County as c, State as s "
                             "where s.StateID = c.stateid order by [Name]"),
              {QStringLiteral("County"), QStringLiteral("State")}),
        plain(&m_DBQualifierList, "m_DBQualifierList",
              QStringLiteral("SELECT ResultQualifierID, Qualifier from ResultQualifier order by Qualifier"),
              {QStringLiteral("ResultQualifier")}),
        plain(&m_DBQualifierNameList, "m_DBQualifierNameList",
              QStringLiteral("SELECT ResultQualifierID, [Name] from ResultQualifier"), {QStringLiteral("ResultQualifier")}),
        plain(&m_DBWQUnitList2, "m_DBWQUnitList2",
              QStringLiteral("SELECT UnitID, Abbreviation from [Unit] where UnitTypeID = %1 or UnitTypeID = %2 order by UnitID")
                  .arg(5, 0, 10)
                  .arg(9, 0, 10),
              {QStringLiteral("Unit")}, false),
        plain(&m_DBWQStandardList, "m_DBWQStandardList", standards.arg(1, 0, 10), {QStringLiteral("WQStandard")}),
        plain(&m_DBSoilStandardList, "m_DBSoilStandardList", standards.arg(3, 0, 10), {QStringLiteral("WQStandard")}),
        plain(&m_DBSpeedUnitList, "m_DBSpeedUnitList", unitsOfType.arg(10, 0, 10), {QStringLiteral("Unit")}),
        plain(&m_DBLengthUnitList, "m_DBLengthUnitList",
              QStringLiteral("SELECT UnitID, Abbreviation from [Unit] where UnitID in (85, 86, 92, 93, 94, 95, 96, 97, 98, 105) "
                             "order by UnitID"),
              {QStringLiteral("Unit")}, false),
        plain(&m_DBVolumeUnitList, "m_DBVolumeUnitList", unitsOfType.arg(6, 0, 10), {QStringLiteral("Unit")}),
        plain(&m_DBFlowUnitList, "m_DBFlowUnitList", unitsOfType.arg(4, 0, 10), {QStringLiteral("Unit")}),
        plain(&m_DBAnalyteUnitList, "m_DBAnalyteUnitList", QStringLiteral("SELECT UnitID, Name from Analyte order by UnitID"),
              {QStringLiteral("Analyte")}),
        plain(&m_DBAnalyteList, "m_DBAnalyteList", QStringLiteral("SELECT AnalyteID, Name from Analyte order by Name"),
              {QStringLiteral("Analyte")}),
        plain(&m_DBAnalyteIDUnitNameList, "m_DBAnalyteIDUnitNameList",
              QStringLiteral("SELECT a.AnalyteID, u.Abbreviation from Analyte as a, Unit as u where u.UnitID = a.UnitID "),
              analyteUnit),
        plain(&m_DBAnalyteID_SoilUnitNameList, "m_DBAnalyteID_SoilUnitNameList",
              QStringLiteral("SELECT a.AnalyteID, u.Abbreviation from Analyte as a, Unit as u where u.UnitID = a.UnitIDSoil "),
              analyteUnit),
        plain(&m_DBAnalyteID_AirUnitNameList, "m_DBAnalyteID_AirUnitNameList",
              QStringLiteral("SELECT a.AnalyteID, u.Abbreviation from Analyte as a, Unit as u where u.UnitID = a.UnitIDAir "),
              analyteUnit),
        plain(&m_DBAGCYIDList, "m_DBAGCYIDList",
              QStringLiteral("select wellid, alias from wellalias where WellAliasSourceID = 6 order by wellid"),
              {QStringLiteral("WellAlias")}),
        plain(&m_DBAGCYXREFIDList, "m_DBAGCYXREFIDList",
              QStringLiteral("select wellid, alias from wellalias where WellAliasSourceID = 12 order by wellid"),
              {QStringLiteral("WellAlias")}),
        symbols(&m_DBStationTypeList, "m_DBStationTypeList", QStringLiteral("StationType"),
                QStringLiteral("select ws.StationTypeID, ws.[Name], rft.Path + rf.StoredFileName from StationType as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        symbols(&m_DBStationGroupList2, "m_DBStationGroupList2", QStringLiteral("StationGroup"),
                QStringLiteral("select ws.StationGroupID, ws.[Name], rft.Path + rf.StoredFileName from StationGroup as ws, "
                               "ReferenceFile as rf, ReferenceFileType as rft ")
                    + kW + QStringLiteral(" order by ws.[Name]")),
        LookupList{&m_DBSymbolList1, true, QStringLiteral("m_DBSymbolList1"),
                   QStringLiteral("select ReferenceFileID, FileName, rft.Path + rf.StoredFileName from ReferenceFile as rf, "
                                  "ReferenceFileType as rft  ")
                       + QStringLiteral(" where rf.FileTypeID = rft.FileTypeID and rft.[Name] = 'Symbols'")
                       + QStringLiteral(" order by FileName"),
                   rf, true},
        plain(&m_DBFlowMeasurementTypeList, "m_DBFlowMeasurementTypeList",
              QStringLiteral("SELECT FlowMeasurementTypeID, Name from FlowMeasurementType order by Name"),
              {QStringLiteral("FlowMeasurementType")}),
        plain(&m_DBXYMethodList, "m_DBXYMethodList", QStringLiteral("SELECT XYMethodID, Name from XYMethod order by Name"),
              {QStringLiteral("XYMethod")}),
        plain(&m_MeasurementMethodList, "m_MeasurementMethodList",
              QStringLiteral("SELECT MeasurementMethodID, Name from MeasurementMethod order by Name"),
              {QStringLiteral("MeasurementMethod")}),
        plain(&m_DBManagementZoneList, "m_DBManagementZoneList",
              QStringLiteral("SELECT ManagementZoneID, Name from ManagementZone order by Name"),
              {QStringLiteral("ManagementZone")}),
        plain(&m_DBGeophysicalLogTypeList, "m_DBGeophysicalLogTypeList",
              QStringLiteral("SELECT GeophysicalLogTypeId, Name + ' [' + Unit + ']'  from GeophysicalLogType order by "
                             "GeophysicalLogTypeId"),
              {QStringLiteral("GeophysicalLogType")}),
        LookupList{&m_DBEnviroStorConfirmedList, false, QString(), enviroStor.arg(QLatin1String("CONFIRMED_COC")), {}, true},
        LookupList{&m_DBEnviroStorPotentialList, false, QString(), enviroStor.arg(QLatin1String("POTENTIAL_COC")), {}, true},
        LookupList{&m_DBEnviroStorMediaList, false, QString(), enviroStor.arg(QLatin1String("POTENTIAL_MEDIA_AFFECTED")),
                   {}, true},
    };
}

// Handles waiting events after each step, so the bar can be redrawn during the long
// initialisation; without a widget nothing happens.
void GAppData::StepProgress()
{
    if (progressWidget) {
        progressWidget->Step(1);
        progressWidget->ProcessEvents();
    }
}

// Points the list at its query and store, then runs it. The lists are members that live on across
// project switches, so key and store are set on both branches and nothing is left over from the
// previous run.
void GAppData::RunLookupList(const LookupList& entry, bool step)
{
    DBGetMappedList* list = entry.list;
    list->sql = entry.sql;
    if (entry.key.isEmpty()) {
        // No key, no store: fetched at every initialisation.
        list->cacheKey.clear();
        list->cache = nullptr;
    } else {
        // The table list is set, not appended to, so a list run again does
        // not register its tables twice.
        list->tables = entry.tables;
        // The database name leads the key because the same list differs between databases. The
        // read-ahead in InitializeProjectData builds its keys in the same way, and the two must
        // stay alike.
        list->cacheKey = QString::fromLatin1(databaseName) + QLatin1Char('_') + entry.key;
        list->cache = cacheStore;
    }
    // The cast makes the call go to the symbol list's own run. The useCache setting is not passed
    // on there, so it has no effect on such lists.
    if (entry.symbols)
        static_cast<DBGetMappedListWithSymbol*>(list)->run();
    else
        list->run(entry.useCache);
    if (step)
        StepProgress();
}

// A service function that has been set takes the place of XUtility. SwitchProject asks its
// questions through this method and Content, so both have to be set to redirect it fully.
QString GAppData::StringValue(const QString& sql)
{
    return service.stringValue ? service.stringValue(sql) : XUtility::GetStringValue(sql);
}

QStringList GAppData::Content(const QString& sql, int nValues)
{
    return service.content ? service.content(sql, nValues) : XUtility::GetContent(sql, nValues, true);
}

// Refills the project's lists and tables on the calling thread in a fixed order, while helper
// threads send the requests that are certain to be needed. The project id in userData and
// databaseName must be right beforehand, as queries and cache keys are made from them.
void GAppData::InitializeProjectData()
{
    // A function set here takes over the whole job: none of the lists below is touched and no
    // progress is shown.
    if (service.projectData) {
        service.projectData();
        return;
    }
    // A service out of reach fails the rest at once: the lists keep what they
    // hold and the user hears of it once.
    const XServiceOutage::Scope outage;
    bool cursorShown = XUtility::SetWaitCursor();
    if (progressWidget) {
        // The steps below advance the bar 55 times: 13 up to the grid types, 38 for rows 4 to 41,
        // three more after row 8 and one after row 41. A new step has to fit into the 60 as well.
        progressWidget->SetRange(0, 60);
        progressWidget->SetValue(0);
        progressWidget->SetText(QStringLiteral("Initializing Project Data"));
        progressWidget->Show();
        progressWidget->ProcessEvents();
    }

    // What is fetched at every initialisation, cache or not, is asked ahead
    // on threads of their own, in the order of the steps below, while the
    // steps read the cached lists; each step then reads the reply to its own
    // request (XServicePrefetch), so the service gets the same requests as
    // the steps make, only sooner. The table-status list goes first.
    const QList<LookupList> lists = LookupLists();
    // Optional, so that it can stay empty without a user and be ended at a chosen point, after the
    // last step that may read a reply.
    std::optional<XServicePrefetch> ahead;
    if (userData) {
        ahead.emplace();
        FetchAhead(*ahead, kTableStatusSql);
        // Copies for the helper threads, which then need not read userData while this thread may
        // be using it.
        const QString userName = userData->userName;
        const QString password = userData->password;
        // The table loads asked ahead work on local objects that are dropped afterwards. The
        // member tables are filled by the steps on this thread, so the helpers do not touch them.
        ahead->Add([] {
            DBUnitConversionTable units;
            units.Load();
        });
        ahead->Add([userName, password] { XUtility::GetGeocodingAccountData(userName, password); });
        ahead->Add([] {
            DBProject projects;
            projects.run();
        });
        ahead->Add([] {
            DBMapTable photos;
            photos.run();
        });
        ahead->Add([] {
            DBGridTypeTable gridTypes;
            gridTypes.run(false);
        });
        // Picks the plain lists that are fetched despite their key, rows 20 and 24. Their step
        // calls run(false), just as FetchAhead does.
        for (const LookupList& entry : lists) {
            if (!entry.symbols && !entry.useCache)
                FetchAhead(*ahead, entry.sql);
        }
        // The loop above misses rows 42 to 44 because their useCache is true; with no key they are
        // fetched every time anyway. Rows count from 1, so row 42 is lists.at(41).
        for (int row = 42; row <= 44; ++row)
            FetchAhead(*ahead, lists.at(row - 1).sql);
        // Copied as well, because the station query is built on the helper thread.
        const QList<int> rights = userData->roleIDs;
        const int user = userData->userID;
        const int organization = userData->organizationID;
        ahead->Add([rights, user, organization] {
            bool answered = false;
            XUtility::GetContent(ZSWStationData::AccessibleStationsQuery(rights, user, organization), 1, true,
                                 &answered);
        });
    }

    // The cached lists are read from the store in one go rather than one
    // transaction each, while the table-status list is on its way; those
    // that are always fetched too, to be compared with what comes.
    QStringList cachedKeys;
    // Of the 44 lists 41 have a key; the three without one have nothing in the store to read.
    for (const LookupList& entry : lists) {
        if (!entry.key.isEmpty())
            cachedKeys.append(QString::fromLatin1(databaseName) + QLatin1Char('_') + entry.key);
    }
    // Not named again, but it has to live while the steps run; made in an inner block it would be
    // gone before the lists ask the store.
    const dataRetriever::ReadAhead cached(cacheStore, QStringLiteral("Objects"), cachedKeys);

    // Run before the cached lists because their freshness is judged by its result. It gets neither
    // key nor store of its own: a stored copy of the update times would hide a change.
    m_DBTableStatusList.sql = kTableStatusSql;
    m_DBTableStatusList.cacheKey.clear();
    m_DBTableStatusList.cache = nullptr;
    m_DBTableStatusList.run(true);
    StepProgress();

    m_DBUnitConversionTable.cache = cacheStore;
    m_DBUnitConversionTable.Load();
    StepProgress();

    // This is row 1. Rows 2 and 3 follow the coordinate systems, and the loop further down starts
    // at row 4.
    RunLookupList(lists.at(0), true);

    const QStringList account = XUtility::GetGeocodingAccountData(userData->userName, userData->password);
    // Both values or none: a shorter answer leaves the account as it was.
    if (account.size() >= 2) {
        geocodingAccount[0] = account.at(0);
        geocodingAccount[1] = account.at(1);
        // The service our own data service names is one the program asks.
        XGeocoder::SetAccountHost(account.at(0));
    }
    StepProgress();
    // Has to be loaded before the map table, which is given a pointer to it below.
    m_DBCoordinateSystemTable.cache = cacheStore;
    m_DBCoordinateSystemTable.run();
    StepProgress();

    RunLookupList(lists.at(1), true);
    RunLookupList(lists.at(2), true);
    // The coordinate conversions find the project's systems and datum codes
    // in these two lists from now on.
    XUtility::SetCoordinateSystemLookup(
        [this](int id, XUtility::CoordinateSystemRecord* record) {
            // The function keeps this object's pointer and searches the member table at each call,
            // so a later project's systems are found without registering again. In turn the object
            // must exist as long as the function can be called. An unknown id returns false and
            // leaves the record as it was.
            const CoordinateSystemRecord* system = m_DBCoordinateSystemTable.Find(id);
            if (!system)
                return false;
            // Two separate types with the same field names, hence the copy one by one; a field
            // added to both has to be added here too.
            record->CoordinateSystemId = system->CoordinateSystemId;
            record->ProjectionID = system->ProjectionID;
            record->DatumID = system->DatumID;
            record->ZoneNumber = system->ZoneNumber;
            record->FalseEasting = system->FalseEasting;
            record->FalseNorthing = system->FalseNorthing;
            record->Hemisphere = system->Hemisphere;
            return true;
        },
        [this](int datumId) { return m_DBHorizontalDatumList.idToName.value(QString::number(datumId)); });

    m_DBProject.run();
    StepProgress();
    m_DBMapTable.cache = cacheStore;
    m_DBMapTable.coordinateSystems = &m_DBCoordinateSystemTable;
    m_DBMapTable.run();
    StepProgress();
    m_DBShapefileTable.cache = cacheStore;
    m_DBShapefileTable.run();
    StepProgress();
    // Loaded before anything below asks for the current period: the check of the id,
    // CurrentTimePeriod and the levels after row 8 all depend on it.
    m_DBTimePeriod.cache = cacheStore;
    m_DBTimePeriod.run();
    StepProgress();
    // The Report menu's commands follow the list fetched here.
    m_DBReportTable.cache = cacheStore;
    m_DBReportTable.run();
    StepProgress();
    // A period of the previous project is no period of this one.
    if (!m_DBTimePeriod.timePeriods.isEmpty() && m_DBTimePeriod.IndexOfTimePeriod(currentTimePeriodID) < 0)
        currentTimePeriodID = m_DBTimePeriod.timePeriods.first().TimePeriodID;
    // The levels of the period are asked once the period is known, before
    // the calls of the steps after theirs.
    TimePeriod period;
    // CurrentTimePeriod may change currentTimePeriodID, so the id is copied after the call and not
    // before. With no periods nothing is asked ahead.
    if (ahead && CurrentTimePeriod(&period)) {
        const int periodId = currentTimePeriodID;
        ahead->Add(
            [periodId] {
                DBGWLByTimePeriodData levels;
                levels.timePeriodId = periodId;
                levels.run();
            },
            true);
    }
    m_DBGridTypeTable.run(false);
    StepProgress();

    // Rows count from 1, as in LookupLists. The extra work is tied to the row it follows, which
    // keeps the steps in the order in which their requests were asked ahead.
    for (int row = 4; row <= 41; ++row) {
        RunLookupList(lists.at(row - 1), true);
        if (row == 8) {
            LoadCurrentPeriodLevels();
            StepProgress();
            m_DBOpenStreetMapTable.run();
            StepProgress();
            StepProgress();
        } else if (row == 39) {
            // A list kept from before (its fetch failed) has its entry already.
            const DBGetMappedList& methods = m_MeasurementMethodList;
            // The empty test comes first because last() needs an element. A freshly fetched list
            // gets the pair 0 and All at its end; one kept from earlier already ends with it and
            // would otherwise gain a second.
            if (methods.ids.isEmpty() || methods.ids.last() != QLatin1String("0")
                || methods.names.last() != QLatin1String("All"))
                m_MeasurementMethodList.AddEntry(QStringLiteral("0"), QStringLiteral("All"));
        } else if (row == 41) {
            m_DBAnalyteGroup.cache = cacheStore;
            m_DBAnalyteGroup.run();
            StepProgress();
        }
    }
    // Passing false leaves the bar where it is, so these three rows are not among its steps.
    for (int row = 42; row <= 44; ++row)
        RunLookupList(lists.at(row - 1), false);

    // The stations the user may see, against which station-ID files are
    // checked; null while the service has not answered.
    delete accessibleStationIDs;
    // The previous list has just been deleted, so the pointer is replaced on both branches, by
    // null when there is no user.
    accessibleStationIDs = userData ? ZSWStationData::GetAccessibleStationIDs(userData->roleIDs, userData->userID,
                                                                              userData->organizationID)
                                    : nullptr;
    // The station query was the last step with a request asked ahead, so the helper is ended only
    // here.
    ahead.reset();

    XUtility::Wait(100);
    if (progressWidget) {
        progressWidget->Hide();
        progressWidget->SetValue(0);
        progressWidget->SetRange(0, 0);
        progressWidget->ShowMainBar(false);
    }
    // Takes the value that SetWaitCursor returned, so the two calls belong together; a return
    // added between them would leave the wait cursor showing.
    XUtility::RestoreCursor(&cursorShown);
    outage.TellUser(appTitle);
}

// Moves the session to a project. Within the same database that is just a new project id and a
// reload; for another one the user's row and roles are fetched there first, and userData changes
// only if a row comes back. userData must be set.
void GAppData::SwitchProject(int databaseID, int projectID)
{
    const XServiceOutage::Scope outage;
    if (databaseID != userData->databaseID) {
        const QString name =
            StringValue(QStringLiteral("Use Quillmere; select [name] from [database] where [databaseid] = ")
                        + QString::number(databaseID));
        // Stays empty when the database has no name, so that case takes the same way out as a user
        // without a row.
        QStringList rows;
        if (!name.trimmed().isEmpty())
            rows = Content(QStringLiteral("use ") + name
                               + QStringLiteral("; select UserId, FirstName, LastName, UserName, [Password], "
                                                "OrganizationID from [User] where IsAuthorized = 1 and UserName = ")
                               + XUtility::QuotedLiteral(userData->userName) + QStringLiteral(" and [Password] = ")
                               + XUtility::QuotedLiteral(userData->password),
                           6);
        if (rows.isEmpty()) {
            // A service out of reach says nothing about the user's rights.
            if (!outage.TellUser(appTitle))
                XMessageSink::Show(XMessageSink::Warning,
                                   QStringLiteral("The user may not access the selected database. \n\n"), appTitle);
            // Leaves before anything is changed: the user, database and project in force stay, and
            // no lists are reloaded.
            return;
        }
        // The fields stand in the order selected: 0 the id, 1 and 2 the names, 3 the user name, 4
        // the password, 5 the organization. value() gives an empty string for a missing field,
        // where at() would need it to exist.
        const QStringList fields = rows.first().split(QLatin1Char('\t'));
        bool isNumber = false;
        // Settles whether the id is a number before it goes into the role query; if not, no roles
        // are fetched and the user ends up with none.
        const QString userId = XUtility::IntegerLiteral(fields.value(0).trimmed(), &isNumber);
        QStringList roles;
        if (isNumber)
            roles = Content(QStringLiteral("use ") + name
                                + QStringLiteral("; select userroleid from userInRole where userid = ") + userId,
                            1);
        userData->userID = fields.value(0).trimmed().toInt();
        userData->fullName = fields.value(1) + QLatin1Char(' ') + fields.value(2);
        userData->userName = fields.value(3);
        userData->password = fields.value(4);
        // An empty organization becomes 0, which is what toInt returns for text that is no number.
        userData->organizationID = fields.value(5).trimmed().toInt();
        userData->databaseID = databaseID;
        // Cleared first because the roles are appended; otherwise those held in the previous
        // database would carry over.
        userData->roleIDs.clear();
        for (const QString& role : roles)
            userData->roleIDs.append(role.trimmed().toInt());
        // Has to come before InitializeProjectData, which puts this name in front of the cache
        // keys; with the old name it would look up the previous database's lists.
        databaseName = name.toLatin1();
    }
    // Set before the reload, because LookupLists takes the project id from userData.
    userData->projectID = projectID;
    InitializeProjectData();
    XUtility::WriteRunTimeLog(QStringLiteral("GAppData::SwitchProject-> switched to databaseID: ")
                              + QString::number(databaseID) + QStringLiteral("; ProjectID: ")
                              + QString::number(projectID));
    outage.TellUser(appTitle);
}
