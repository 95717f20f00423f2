#pragma once
// The document data object of one surface-water station collection: its
// stations (keyed by the station id as decimal text, so in text order),
// how they are classed, labelled and drawn, the saved settings of the
// viewers, Piper windows, station dialog, reports and chart window, and the
// per-station retrievers of downloaded flows and water parameters. Holds no
// widgets; the signed-in user and the lookup lists come from XSiteLookupState.
//
// Library quillmere_surfacewater (a layer kind; over quillmere_sites).
//
// Errors: nothing throws. A step that can fail returns false (or an empty
// value); what the user must read goes to XMessageSink.

#include "charts/chartoptions.h"
#include "charts/combochart.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "data/zobjectdata.h"
#include "layers/common/xsitedownloads.h"
#include "layers/surfacewater/surfacewaterreportdata.h"
#include "layers/surfacewater/swstationfiltrationoptions.h"
#include "map/xattributetablesource.h"
#include "service/swstationdata.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class DBSWFlowData;
class DBSWQData;
class QWidget;

class ZSWStationData : public ZObjectData, public XAttributeTableSource
{
public:
    ZSWStationData();
    ~ZSWStationData() override;

    // --- Stations, selection and classes -------------------------------
    void SetFeatureSelected(const QString& featureID, bool selected) override;
    bool IsFeatureSelected(const QString& featureID) override;
    // Stations both selected and shown; shown stations.
    int GetSelectedCount() const;
    int GetShownCount() const;
    // Entries of stationIDs (an id listed twice counts twice) whose station
    // is in the class, is held and is not selected.
    int GetUnselectedCountInClass(int classId) const;
    int SelectedFeatureCount() override { return GetSelectedCount(); }
    int FeatureCount() override { return GetShownCount(); }
    int FeatureCountInClass(double classValue) override { return GetUnselectedCountInClass(int(classValue)); }
    void FillAttributeTable(AttributeTableModel* model) override;

    // Class membership by symbolMode (0 station type, 1 station group; no
    // class under another mode); the class sizes come from an index of the
    // stations.
    bool StationInClass(int stationId, int classId) const;
    bool ClassHasStations(int classId) const;
    // The class of a station under the current mode; -1 under another mode.
    int ClassOfStation(const SWStationData& station) const { return ClassOf(station); }
    // The number of stations in each class of the current mode.
    QHash<int, int> ClassCounts() const;
    // The class's symbol from the type or group list; ":/images/unknown.png"
    // (the state's default symbol) for a class the list lacks.
    QImage ClassSymbolImage(int classId) const;
    // Code that changes `stations` or a station's type or group directly
    // calls this before the next class question.
    void InvalidateClassIndex() { m_classIndexValid = false; }

    // The stations of the ids leave the id list (first occurrence each) and
    // the station map, in one pass over the list.
    void RemoveStations(const QStringList& ids);

    // Labels by labelMode: 1 the station id, 2 the name, otherwise none.
    QString GetStationLabel(const SWStationData& station) const;
    // The label of a station of the collection; the id itself for another.
    QString GetStationLabelByID(const QString& stationID) const;

    // Fetches the stations of the ids (getStationsFromIDs, 100 ids a call)
    // and keeps them, a held station replaced. False, with nothing changed,
    // when the fetch failed or found no station.
    bool LoadStationRecords(const QStringList& ids);
    // Why the last LoadStationRecords gave false: true when the service
    // failed (rather than answering without stations).
    bool LastLoadFailed() const { return m_lastLoadFailed; }
    // The links between the stations of the ids; empty when the call failed.
    void LoadFlowNetwork(const QStringList& ids);

    // The station's flow units; 19 and 16 for a station not held.
    int GetStreamFlowUnit(const QString& stationID) const;
    int GetEffluentUnit(const QString& stationID) const;

    // --- Downloaded records ----------------------------------------------
    // Shared with the caller: a retriever the collection drops (a replace,
    // a bulk download) stays valid for every window that still holds it.
    // A failed fetch is kept like a good one (its status tells).
    QSharedPointer<DBSWFlowData> GetFlowData(const QString& stationID);
    // Without replace, the retriever held for the station when it was made
    // for this analyte, otherwise a new one that the collection holds in its
    // place (one analyte per station is held); with replace the held one is
    // dropped first. An empty analyte id gives null and caches nothing.
    QSharedPointer<DBSWQData> GetSWQData(const QString& stationID, const QString& analyteID, bool replace);
    // Every selected station, with progress; the user can stop between two.
    void DownloadFlowDataOfSelected();
    void DownloadWaterParameterDataOfSelected(const QString& analyteID);
    void StopDownload() { m_downloads.Stop(); }
    bool DownloadRunning() const { return m_downloads.Running(); }

    // --- Document record (zswstationdata_record.cpp) ----------------------
    static QString RecordVersion() { return QStringLiteral("1.08"); }
    // Writes the record "1.08" (sets version): texts, base block, display
    // settings, options, station ids with one display record each, Piper
    // symbols, class visibility and the chart window's state.
    void Write(QDataStream& out) override;
    // Reads a record of any version from 1.00, after the type key. The whole
    // record is read first; then the stations are fetched again. A station
    // the service no longer returns leaves the collection; when the fetch
    // itself fails the stored ids and display records are kept
    // (keptStations), written back by the next save, and the user is told.
    // A record that breaks off leaves the stream failed.
    void Read(QDataStream& in) override;

    // --- Access (zswstationdata_access.cpp) -------------------------------
    // The conditions over SWStation (alias sws) and, for samples, the sample
    // (s) and result (sr) tables, from the signed-in user's numbers only.
    static QString BuildStationAccessCondition();
    static QString BuildSampleAccessCondition();
    static QString BuildStationAccessCondition(const QList<int>& rights, int userId, int organizationId);
    static QString BuildSampleAccessCondition(const QList<int>& rights, int userId, int organizationId);
    // The distinct stations the signed-in user may see, in reply order; a
    // new list owned by the caller. Null when the query failed.
    static QList<int>* GetAccessibleStationIDs();
    static QList<int>* GetAccessibleStationIDs(const QList<int>& rights, int userId, int organizationId);
    // The query GetAccessibleStationIDs sends.
    static QString AccessibleStationsQuery(const QList<int>& rights, int userId, int organizationId);

    // --- Files (zswstationdata_import.cpp) --------------------------------
    // Asks for a file of station ids and reads it (ReadStationIDFile).
    bool ImportStationIDs(QStringList& ids, QWidget* parent);
    // The accessible ids of the file replace the list's contents; false,
    // with a warning, when the file cannot be read or yields none.
    static bool ReadStationIDFile(const QString& fileName, QStringList& ids);
    // Asks for a file and writes the stations as tab-separated text.
    void ExportData() override;
    // The tab-separated text of the stations, CRLF line ends.
    QString ExportText() const;
    bool WriteExportFile(const QString& fileName) const;

    bool& GeneralSectionOpen() { return sectionState12; }

    // --- Members -----------------------------------------------------------
    QList<QPair<int, int>> flowNetwork; // (from station, to station)
    float symbolSize = 7.0f;
    qint32 labelMode = 2;    // 0 none, 1 station id, 2 station name
    qint32 labelDisplay = 0; // 0 on hover, 1 zoomed in, 2 always, 3 never
    qint32 displayLevel = 600;
    bool showIndicators = true;
    qint32 symbolMode = 0; // 0 station type, 1 station group
    chartOptions streamFlowChartOptions;
    chartOptions effluentChartOptions;
    chartOptions waterParameterChartOptions;
    QStringList stationIDs;
    PiperOptions singleStationPiperOptions;
    PiperOptions multiStationPiperOptions;
    QMap<qint32, qint32> typeShown;
    QMap<qint32, qint32> groupShown;
    SWStationFiltrationOptions filterOptions;
    QMap<QString, SWStationData> stations;
    QMap<QString, PiperSymbol> piperSymbols;
    SurfaceWaterReportData reportSettings[3];
    XSiteCache<DBSWFlowData> flowCache;
    XSiteCache<DBSWQData> waterParameterCache;
    QList<ComboChart> chartList;
    QList<qint32> chartSplitterSizes = {480, 140};
    bool chartShowDubious = false;
    // The collection's picked station (its id as text, empty for none), as
    // the station item keeps it; unset while no item holds the collection.
    std::function<QString()> pickedStation;
    // Stored stations the collection could not fetch (the service failed):
    // not shown, but written back with their display records.
    QMap<QString, SWStationData> keptStations;

private:
    const SWStationData* Find(const QString& stationID) const;
    int ClassOf(const SWStationData& station) const;
    void BuildClassIndex() const;
    void DownloadSelected(const QString& text, const std::function<void(const QString&)>& getter);

    XSiteDownloads m_downloads;
    bool m_lastLoadFailed = false;
    // Class id -> how many stations the class holds under the current mode.
    mutable QHash<int, int> m_classSizes;
    // How many entries of stationIDs name each station, in the order of the
    // station map, so that a count walks the map without a lookup.
    mutable std::vector<int> m_listedTimes;
    mutable bool m_classIndexValid = false;
    mutable int m_indexedMode = -1;
    mutable int m_indexedCount = -1;
    mutable int m_indexedListed = -1;
};
