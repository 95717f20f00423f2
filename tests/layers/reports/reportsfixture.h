#pragma once
// The collections and report lists the report dialogs work on in a test:
// well and station collection items in a bare object tree, and a reports
// state whose report list is the test's own.

#include "layers/reports/xreportsstate.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "tree/xfolder.h"
#include "tree/xobjectitem.h"
#include "tree/xobjectlist.h"

#include <QUrl>

#include <memory>
#include <tuple>

namespace reportstest {

// One member: id, shown, selected.
using Member = std::tuple<int, bool, bool>;

class WellCollectionItem : public XObjectItem
{
public:
    WellCollectionItem(XItem* parent, const QString& text, bool checked, const QList<Member>& wells,
                       int aliasSource = 6)
        : XObjectItem(parent, text)
    {
        auto data = std::make_unique<ZStationData>();
        data->name = text;
        data->wellFiltrationOptionsData.SelectedWellAliasID = aliasSource;
        for (const auto& [id, shown, selected] : wells) {
            WellData well;
            well.WellID = id;
            well.IsShown = shown;
            well.IsSelected = selected;
            data->wellDataMap.insert(QString::number(id), well);
        }
        SetData(std::move(data));
        setText(0, text);
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
};

class StationCollectionItem : public XObjectItem
{
public:
    StationCollectionItem(XItem* parent, const QString& text, bool checked, const QList<Member>& stations)
        : XObjectItem(parent, text)
    {
        auto data = std::make_unique<ZSWStationData>();
        data->name = text;
        for (const auto& [id, shown, selected] : stations) {
            SWStationData station;
            station.SWStationID = id;
            station.IsShown = shown;
            station.IsSelected = selected;
            data->stations.insert(QString::number(id), station);
        }
        SetData(std::move(data));
        setText(0, text);
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
};

// A report of the test's list: name, type and need flags (wells, stations,
// dates, alias source, groundwater analytes, surface-water analytes).
inline ReportData Report(const QString& name, int type, int wells, int stations, int dates, int alias, int gwAnalytes,
                         int swAnalytes)
{
    ReportData r;
    r.GUID = QStringLiteral("GUID-") + name;
    r.ReportName = name;
    r.ReportPath = QStringLiteral("/Test/") + name;
    r.ReportType = type;
    r.NeedWells = wells;
    r.NeedStations = stations;
    r.NeedDatetime = dates;
    r.NeedAliasSourceID = alias;
    r.NeedAnalyteIDsGW = gwAnalytes;
    r.NeedAnalyteIDsSW = swAnalytes;
    r.comments = QStringLiteral("About ") + name;
    return r;
}

// The reports state of the dialog tests: fetching gives the list below and
// keeps the settings in step with it as the report list does (an entry per
// report, none for others).
class ReportsState : public XReportsState
{
public:
    QList<ReportData> offered;
    bool serviceAnswers = true;
    // Fetch the list from the data service instead (the default state's way).
    bool fromService = false;
    // What the desktop and the save dialog were asked, and the save
    // dialog's answer (empty: cancelled).
    QList<QUrl> opened;
    QStringList saveFilters;
    QString saveAnswer;
    int fetches = 0;
    bool period = true;
    QDate periodStart{2022, 7, 1};
    QDate periodEnd{2022, 10, 31};

    bool FetchReports() override
    {
        ++fetches;
        if (fromService)
            return XReportsState::FetchReports();
        reports.Reports.clear();
        reports.ReportGUIDs.clear();
        if (!serviceAnswers)
            return false;
        reports.Reports = offered;
        for (const ReportData& r : offered) {
            reports.ReportGUIDs.insert(r.ReportName, r.GUID);
            if (!settings.contains(r.GUID)) {
                ReportSetting s;
                s.text1 = r.GUID;
                s.spareInt = 1;
                settings.insert(r.GUID, s);
            }
        }
        return true;
    }
    bool OpenUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QString SaveFileName(QWidget*, const QString& caption, const QString& filter, const QString&) override
    {
        saveFilters << caption + QLatin1Char('|') + filter;
        return saveAnswer;
    }
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override
    {
        if (!period)
            return false;
        *start = QDateTime(periodStart, QTime(0, 0));
        *end = QDateTime(periodEnd, QTime(23, 59, 59));
        return true;
    }
};

// The tree, both collection folders and the two states, installed while it
// lives.
class Fixture
{
public:
    Fixture()
    {
        tree = std::make_unique<XObjectList>();
        wellsFolder = tree->Folder(XObjectList::StationFolderRow);
        stationsFolder = tree->Folder(XObjectList::SWStationFolderRow);
        wells.wellsFolder = wellsFolder;
        wells.wellAliasSources = {{QStringLiteral("6"), QStringLiteral("State well number")},
                                  {QStringLiteral("12"), QStringLiteral("Agency id")}};
        wells.wellAliasSourceOrder = QStringList{QStringLiteral("12"), QStringLiteral("6")};
        state.stationsFolder = stationsFolder;
        state.databaseName = QStringLiteral("Quillmere");
        m_previousWells = XWellsState::Install(&wells);
        m_previousReports = XReportsState::Install(&state);
    }
    ~Fixture()
    {
        XReportsState::Install(m_previousReports);
        XWellsState::Install(m_previousWells);
        wells.wellsFolder = nullptr;
        tree.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::unique_ptr<XObjectList> tree;
    XFolder* wellsFolder = nullptr;
    XFolder* stationsFolder = nullptr;
    XWellsState wells;
    ReportsState state;

private:
    XWellsState* m_previousWells = nullptr;
    XReportsState* m_previousReports = nullptr;
};

} // namespace reportstest
