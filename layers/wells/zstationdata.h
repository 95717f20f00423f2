#pragma once
// The document data object of one well collection: its wells (keyed by the
// well id as decimal text), how they are grouped, labelled and drawn, the
// saved settings of the viewers it opens, per-well retrievers of downloaded
// data and the cross-section baselines drawn over it. Holds no widgets;
// the signed-in user, lookup lists and unit table come from XWellsState.

#include "charts/chartoptions.h"
#include "charts/combochart.h"
#include "charts/piperoptions.h"
#include "charts/pipersymbol.h"
#include "data/zobjectdata.h"
#include "layers/common/xsitedownloads.h"
#include "layers/wells/crosssectionbaseline.h"
#include "layers/wells/crosssectionoption.h"
#include "layers/common/wellaliaslist.h"
#include "layers/wells/wellfiltrationoptions.h"
#include "layers/wells/wellreportdata.h"
#include "map/xattributetablesource.h"
#include "service/welldata.h"
#include "service/wellperforationdata.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DBGWLElevationData;
class DBGWProductionData;
class DBGWQData;
class DBWellEfficiencyData;
class DBWellPerforationData;
class dataRetriever;
class QWidget;

class ZStationData : public ZObjectData, public XAttributeTableSource
{
public:
    ZStationData();
    ~ZStationData() override;

    // Fetches the wells of the ids and keeps them (a well already held is
    // replaced), then the aliases of the chosen alias source. False, with
    // nothing changed, when the fetch failed or found no well.
    bool LoadStationData(const QStringList& StationIDs);

    QString GetWellLabel(const WellData& well) const;
    // The label of a well of the collection; the id itself for another.
    QString GetWellLabelById(const QString& wellId) const;

    // Lookup names and codes by kind: 0 status, 1 measurement frequency,
    // 2 well-site use, 3 well-site type, 4 access mode.
    static QString GetWellLookupName(int code, int kind);
    // The titles of a well's own columns wherever wells are listed (the
    // attribute table, the viewers' and the chart window's wells tables):
    // "Well ID", the collection's alias source (none without a collection),
    // "Well Name" through "Max Perforated\nDepth" with the length unit tag.
    static QStringList WellColumnTitles(const ZStationData* data);
    static int GetWellLookupId(const QString& name, int kind);

    int GetWellLengthUnitId(const QString& wellId) const;
    int GetWellVolumeUnitId(const QString& wellId) const;
    double GetWellLengthUnitFactor(const QString& wellId) const;
    // Factor from the well's length unit to the user's unit system's (85
    // feet, 86 metres); 1.0 for another unit system or equal units.
    static double LengthUnitFactor(const WellData& well);
    // The same for a stored length or volume unit id (volumes: 103 acre-ft,
    // 99 cubic metres). A pair the conversion table lacks gives 1.0, so the
    // values stay in their stored unit, and *converted false (else true):
    // the caller tells the user which wells were left so.
    static double LengthUnitFactor(int unitId, bool* converted);
    static double VolumeUnitFactor(int unitId, bool* converted = nullptr);

    // Legend groups by the current legendField.
    bool GroupHasWells(int code) const;
    bool IsWellInLegendGroup(int wellId, int code) const;
    void GetGroupStyle(int code, QString& name, double& red, double& green, double& blue, int& symbol) const;
    QImage GetGroupSymbolImage(int code) const;
    // The code of a well in the current legendField; -1 outside 0 to 4.
    int LegendCode(const WellData& well) const;
    // The same in a given legend field.
    static int CodeInField(const WellData& well, int field);

    // Feature operations (feature id = well id as text).
    void SetFeatureSelected(const QString& featureID, bool selected) override;
    bool IsFeatureSelected(const QString& featureID) override;
    int GetSelectedCount() const;
    int GetShownCount() const;
    int CountUnselectedInGroup(int code) const;
    // The base's names of the three counts.
    int SelectedFeatureCount() override { return GetSelectedCount(); }
    int FeatureCount() override { return GetShownCount(); }
    int FeatureCountInClass(double classValue) override { return CountUnselectedInGroup(int(classValue)); }
    void FillAttributeTable(AttributeTableModel* model) override;

    // Per-well retrievers (zstationdata_caches.cpp): one per well and kind,
    // fetched once while the collection lives. Shared, so a viewer that keeps
    // the pointer it got keeps its records across a reload or a water-quality
    // download, which only drop the collection's own reference.
    QSharedPointer<DBGWLElevationData> GetGWLElevationData(const QString& wellId, bool reload);
    QSharedPointer<DBGWProductionData> GetGWProductionData(const QString& wellId, bool reload);
    // Keyed by the well alone. With reload the result is not cached: the
    // caller holds the only reference.
    QSharedPointer<DBGWQData> GetGWQData(const QString& wellId, const QString& analyteId, bool reload);
    QSharedPointer<DBWellEfficiencyData> GetWellEfficiencyData(const QString& wellId);
    void CacheWellPerforations(const QString& wellId);
    bool LoadPerforationData(const QStringList& wellIds);
    // Bulk downloads of every selected well, with progress.
    void DownloadGWLevelData();
    void DownloadGWProductionData();
    void DownloadWellEfficiencyData();
    // With fetched, the well's retrievers that ran to the end are handed
    // there instead of being released, so a caller about to read the same
    // results need not ask the service again.
    void DownloadGWQData(const QString& analyteId, XSiteCache<DBGWQData>* fetched = nullptr);
    // Ends the running bulk download after the current well (whose fetch is
    // stopped too; a stopped fetch is not kept). Safe to call from the events
    // a download processes.
    void StopDownload();
    bool DownloadRunning() const { return m_downloads.Running(); }

    // Cross-section baselines.
    bool CreateDefaultBaseline();
    CrossSectionBaseline* FindBaseline(const QString& id);
    QString GetBaselineIdOfCell(int cell) const;
    void UpdateBaselineWells();
    void UpdateBaselineExtent();

    // Removing and changing wells (the shown flag plays no part): ids in
    // the order of the well records.
    QStringList SelectedWellIds() const;
    QStringList UnselectedWellIds() const;
    // The wells whose code in the current legendField is code.
    QStringList GroupWellIds(int code) const;
    // Every occurrence of each id leaves the well-id list, and its record
    // goes; ids the collection does not hold change nothing.
    void EraseWells(const QStringList& ids);
    // A new list of wells against the well-id list: the ids of the list
    // (in list order) that the new one lacks, and the entries of the new one
    // (simplified, blanks skipped, in its order) that the list lacks. Both
    // sides compare simplified.
    void CompareWellList(const QStringList& newList, QStringList* removed, QStringList* added) const;
    // Loads the ids and appends them to the well-id list; false, adding
    // nothing, when the load failed. Nothing to do for an empty list.
    bool AddWells(const QStringList& ids);
    // Records the shown flag of the group named name in field (0 to 4) and
    // derives every well's shown flag from that field's groups (a well whose
    // code has no name in the lookup list is hidden). Returns the selected
    // wells of that group.
    QStringList SetGroupShown(int field, const QString& name, bool shown);

    // Baseline editing. The shown baseline that owns a pickable cell and the
    // cell's position in its vertex list; null (and -1) when none does.
    CrossSectionBaseline* BaselineOfCell(int cell, int* vertex);
    bool HasShownBaseline() const;
    // One polyline per shown baseline, every vertex-list entry in order.
    QList<QList<ZPoint2D>> ShownBaselinePolylines() const;

    // The collection's extent (map units): the base block's first four
    // values, minimum x and y, maximum x and y.
    double& ExtentMinX() { return values[0]; }
    double& ExtentMinY() { return values[1]; }
    double& ExtentMaxX() { return values[2]; }
    double& ExtentMaxY() { return values[3]; }

    // The well the owning tree item holds as picked; empty when none. Set by
    // the item.
    std::function<QString()> pickedWell;

    float wellSymbolSize = 7;
    qint32 legendField = 0;
    qint32 labelField = 1;
    qint32 labelDisplay = 0;
    qint32 drawOrder = 500;
    qint32 labelSize = 1;
    // Per legend field: group display name -> 1 shown, 0 hidden.
    QMap<QString, qint32> groupVisibility[5];
    bool wellSiteSectionOpen = true;
    bool wellDataSectionOpen = true;
    chartOptions wellEfficiencyChartOptions;
    chartOptions waterLevelChartOptions;
    chartOptions waterQualityChartOptions;
    chartOptions productionChartOptions;
    QStringList wellIdList;
    WellFiltrationOptions wellFiltrationOptionsData;
    WellAliasList wellAliasList;
    QSharedPointer<DBWellPerforationData> perforationRetriever;
    QMap<QString, WellData> wellDataMap;
    // Retrievers per well id.
    XSiteCache<DBWellEfficiencyData> efficiencyCache;
    XSiteCache<DBGWLElevationData> levelCache;
    XSiteCache<DBGWProductionData> productionCache;
    XSiteCache<DBGWQData> qualityCache;
    QMap<QString, QList<WellPerforationData>> perforationMap;
    QList<CrossSectionBaseline> baselines;
    qint32 baselineLineWeight = 4;
    bool showBaselineVertices = true;
    bool baselinesVisible = true;
    bool showIndicators = true;
    qint32 baselineOpacity = 95;
    QList<qint32> chartsSplitterSizes = {480, 140};
    bool chartsShowDubious = false;
    bool chartsShowDynamicWL = true;

    // --- The document record -------------------------------------------
    // Writes the record (version "1.23"): the folder key and texts, the base
    // block, the display settings, the viewers', reports' and import
    // dialog's records, the wells' ids and style blocks, the Piper symbols,
    // the legend groups' visibility, the cross-section options and
    // baselines and the chart window's charts.
    void write(QDataStream& out);
    // Reads a record of any version from 1.0, after the folder key. The whole
    // record is read before anything is asked of the data service: a record
    // that breaks off leaves the stream failed, and the caller drops the
    // collection. Then the accessible wells are fetched and get their style
    // blocks; a well the service no longer returns loses its block. When the
    // fetch fails, or no well is known to be accessible, the stored ids and
    // style blocks are kept (keptWells) and written back by the next save.
    QDataStream& read(QDataStream& in);
    void Write(QDataStream& out) override { write(out); }
    void Read(QDataStream& in) override { read(in); }
    // Removes the ids of wellIdList (and their wells) that the signed-in user
    // may not access and returns how many; an empty accessible list makes
    // every well inaccessible. With messages on, one message names them all.
    int CheckWellAccess(bool showMessages);
    // The "General" section of the setting pane is open.
    bool& GeneralSectionOpen() { return sectionState12; }

    // --- Well-ID files --------------------------------------------------
    // Asks for a file of well ids or of one alias source's aliases and
    // imports it (ImportWellIdFile); true when at least one well was
    // imported. The collection itself is not changed.
    bool importFromFile(QStringList& ImportedWellID, QWidget* parentWidget);
    // The identifier kinds the file dialog offers: "QM Well ID", then the
    // project's alias sources; each as "<kind> (*.*)".
    static QStringList WellIdFileFilters();
    // Reads the file as ids of kind (see WellIdFileFilters, without the
    // pattern), translates aliases, keeps the wells the user may access and
    // that exist on the server: the well-id kind replaces ImportedWellID,
    // an alias kind appends to it. False, with a warning, when the file
    // cannot be read or yields no well.
    static bool ImportWellIdFile(const QString& fileName, const QString& kind, QStringList& ImportedWellID);

    PiperOptions singleWellPiperOptions;
    PiperOptions multiWellPiperOptions;
    QMap<QString, PiperSymbol> piperSymbols;
    WellReportData levelReportData;        // water-level, production and efficiency reports
    WellReportData qualityReportData;      // water-quality report
    WellReportData constructionReportData; // well-construction report
    CrossSectionOption crossSectionOptions;
    QList<ComboChart> comboCharts;
    // Stored wells the collection could not load (the fetch failed or no
    // well was known to be accessible), keyed like wellDataMap: not shown,
    // but written back with their style blocks.
    QMap<QString, WellData> keptWells;
    // Set by the owning item while its groundwater chart window is open:
    // stores the window's charts, splitter sizes and flags into the
    // collection before it is written.
    std::function<void()> storeChartSettings;

private:
    const WellData* FindWell(const QString& wellId) const;
    // GetGWQData, the retriever judging its cache entry against serverStamp
    // when that is set.
    QSharedPointer<DBGWQData> FetchGWQData(const QString& wellId, const QString& analyteId, bool reload,
                                           const QString& serverStamp);
    // The LastUpdateGWQ stamps of the wells, asked for in a few queries; a
    // well the service did not answer for (or with no time) is left out.
    QHash<QString, QString> GWQServerStamps(const QStringList& wellIds) const;
    // The bulk download loop: getter per selected well, with progress.
    void DownloadSelected(const QString& text, const std::function<void(const QString&)>& getter);
    // The per-well retrievers' runs and the bulk downloads.
    XSiteDownloads m_downloads;
};
