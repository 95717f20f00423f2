#pragma once
// The document data object of one weather-station collection: the stations
// chosen from the climate database (keyed by the station id as decimal text,
// so that they sort as text: "10" before "9"), the climate lookup lists, the
// display parameters, the filters that produced the list, the climate
// viewer's chart settings, and the climate series the viewer downloads, one
// data type at a time. Holds no widgets; what it reads of the application
// comes from XClimateState.

#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "layers/climate/cdparameters.h"
#include "layers/climate/weatherstationfiltrationoptions.h"
#include "layers/common/xsitedownloads.h"
#include "layers/common/xsiteset.h"
#include "map/xattributetablesource.h"
#include "service/dbcdtimeseriesdata.h"
#include "service/dbgetmappedlist.h"
#include "service/weatherstationrecord.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;
class QWidget;

class ZWeatherStation : public ZObjectData, public XAttributeTableSource
{
public:
    // Whether the lookup lists are fetched when the collection is made.
    enum class Lookups { FetchNow, FetchLater };
    explicit ZWeatherStation(Lookups lookups = Lookups::FetchNow);
    ~ZWeatherStation() override;

    static QString FolderKey() { return QStringLiteral("Weather Stations"); }
    static QString RecordVersion() { return QStringLiteral("1.00"); }

    // What asking the service for station records came to.
    enum class LoadResult {
        Loaded,     // the service delivered at least one of the stations
        NoneFound,  // the service answered without any of them
        Unreachable // the service could not be asked (or the fetch failed)
    };
    // The records of stations by id, as the service delivers them. The
    // default asks getWeatherStationsFromIDsGZip (DBWeatherStationTable).
    using StationFetcher =
        std::function<LoadResult(const QStringList& ids, std::vector<WeatherStationRecord>* stations)>;
    // Installs a fetcher (null: the service again) and returns the previous.
    static StationFetcher SetStationFetcher(StationFetcher fetcher);
    // The records of stations through the installed fetcher or the service,
    // leaving every collection alone.
    static LoadResult FetchStations(const QStringList& ids, std::vector<WeatherStationRecord>* stations);

    // Fetches the records of the stations into the collection, replacing
    // records of the same key; a station whose display settings were kept
    // while the service could not be reached takes them back. False, with
    // nothing changed, when the fetch failed or found none; lastLoad tells
    // which.
    bool LoadStations(const QStringList& ids);
    LoadResult lastLoad = LoadResult::Loaded;

    // Feature operations (feature id = station id as text); keys not in the
    // collection change nothing and read as not selected.
    void SetFeatureSelected(const QString& featureID, bool selected) override;
    bool IsFeatureSelected(const QString& featureID) override;
    // Stations with IsSelected set; all stations, shown or not.
    int SelectedCount() const;
    int ShownCount() const;
    int SelectedFeatureCount() override { return SelectedCount(); }
    int FeatureCount() override { return ShownCount(); }

    // Refills the series cache with that data type's series of every
    // selected station, with progress; the busy flag is set meanwhile.
    void DownloadClimateData(int dataTypeID);
    // The station's series of the data type: the cached one, or fetched now.
    // Null for a station not in the collection. A fetch that failed is
    // handed back (its status tells) but not kept, so the next request
    // tries again.
    QSharedPointer<DBCDTimeSeriesData> GetClimateData(int stationID, int dataTypeID);
    // Runs step for each id under the download progress (text, one step a
    // id, the busy flag set), as the series downloads do.
    void RunWithProgress(const QString& text, const QStringList& ids, const std::function<void(const QString& id)>& step);
    // Drops the cached series of a station that leaves the collection.
    void DropClimateData(const QString& stationKey);

    // The attribute table of the stations drawn on the map.
    void FillAttributeTable(AttributeTableModel* model) override;

    // The tab-separated export of all stations: asks for a file, writes it
    // and tells the user when it could not be written.
    void ExportData() override;
    // The export into an open device; false when a write failed.
    bool WriteExport(QIODevice* device) const;
    static QString ExportHeader();
    // One station's export line without its line end: tabs and line breaks
    // inside a field become blanks, so that the columns stay in place.
    QString ExportLine(const WeatherStationRecord& station) const;

    // Asks for a station-ID file and fills ids with the valid ids of it that
    // the climate database knows; false (with the user told why) when none.
    bool ReadStationIDFile(QStringList& ids, QWidget* parent);
    // The same for a file already chosen.
    bool ReadStationIDFile(const QString& fileName, QStringList& ids);
    // The ids of a station-ID file's lines, in order of first appearance.
    static QStringList ParseStationIDs(QIODevice* device);
    // The saved list: one id per line, each followed by CRLF, blanks left
    // out. False when the file could not be written (the user is told).
    static bool WriteStationIDList(const QString& fileName, const QStringList& ids);
    // The SQL that checks ids against the climate database.
    static QString StationCheckQuery(const QStringList& ids);

    // The document record (version "1.00", no version gates): written after
    // the folder key; read from the name on. A damaged record is refused
    // whole: the stream is marked corrupt and the collection keeps nothing
    // of it.
    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;

    // The lookup lists' SQL texts.
    static QString NetworkListSql();
    static QString DataTypeListSql();
    static QString DataTypeUnitListSql();
    static QString UnitListSql();
    // Fetches the four lookup lists, each allowed to answer from the cache,
    // and fits the legend flags to the networks.
    void FetchLookupLists();

    // The extent of the collection (map units): the base block's values.
    double& ExtentMinX() { return values[0]; }
    double& ExtentMinY() { return values[1]; }
    double& ExtentMaxX() { return values[2]; }
    double& ExtentMaxY() { return values[3]; }

    // The display settings of one station as the record keeps them.
    struct StationDisplay
    {
        QString version = QStringLiteral("1.00");
        qint32 stationID = 0;
        bool selected = false;
        bool shown = false;
        qint32 showCurve = 1;
        QColor lineColor = Qt::blue;
        QColor symbolColor = Qt::blue;
        qint32 symbol = 0;
    };

    QString reservedText;
    double reservedBounds[4] = {0, 0, 0, 0};
    QDateTime timePeriodStart;
    QDateTime timePeriodEnd;
    qint32 layer = 1000;
    qint32 labelField = 1;   // 0 none, 1 name, 2 station id, 3 network station id
    qint32 labelDisplay = 0; // 0 under the pointer, 1 zoomed in, 2 always, 3 never
    CDParameters displayParameters;
    // Pane groups: general (both panes), symbol (setting pane), one kept in
    // the record only, general (property pane), one more kept only.
    bool generalSettingGroupOpen = true;
    bool symbolGroupOpen = true;
    bool keptGroupFlag1 = true;
    bool generalPropertyGroupOpen = true;
    bool keptGroupFlag2 = true;
    bool newObject = true;
    chartOptions chartOption;
    ZPolygon2D areaPolygon;
    WeatherStationFiltrationOptions filterOptions;
    XSiteCache<DBCDTimeSeriesData> climateDataCache;
    QMap<QString, WeatherStationRecord> stations;
    DBGetMappedList networkList;
    DBGetMappedList dataTypeList;
    DBGetMappedList dataTypeUnitList;
    DBGetMappedList unitList;
    QStringList stationIDs;
    // Stations of the document whose records the service could not be
    // asked for: their settings are written back unchanged.
    QMap<QString, StationDisplay> keptStations;

private:
    // Degrees as the table and the export write them: 6 decimals, fixed.
    static QString Fixed6(double value);
    static StationDisplay DisplayOf(const WeatherStationRecord& station);
    static void ApplyDisplay(const StationDisplay& display, WeatherStationRecord& station);
    static void WriteDisplay(QDataStream& out, const StationDisplay& display);
    static void ReadDisplay(QDataStream& in, StationDisplay& display);

    XSiteDownloads m_downloads;
};
