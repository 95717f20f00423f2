#pragma once
// A GeoTracker monitoring-well layer's data: the wells of the query box (and
// outline) with at least the two minimum value counts, keyed by the text of
// their id (text order: "10" before "9"), each with its selection and its
// viewer styles; the two viewers' chart options; the level and quality
// retrievers the viewers read, kept per well (and analyte) and handed out as
// shared references; and the document record "GeoTracker Wells" 1.04 (read
// also from 1.00 to 1.03), which stores the query and each well's styles and
// fetches the wells anew when read. A reload that could not complete keeps
// the stored lists and styles, and the next save writes them back.
//
// Library quillmere_geotracker. Errors: LoadData's outcome tells "no well in
// the area" from "could not be fetched".

#include "charts/chartoptions.h"
#include "layers/common/xsitedownloads.h"
#include "layers/geotracker/gtparameters.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/zcleanupsitedata.h"
#include "service/dbgtgwlelevationdata.h"
#include "service/dbgtgwqdata.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

class ZGTWells : public ZCleanupSiteData
{
public:
    ZGTWells();
    ~ZGTWells() override;

    static QString ObjectTypeKey() { return QStringLiteral("GeoTracker Wells"); }

    QMap<QString, GTWellRecord> Wells;
    QString ReservedText;
    qint32 ReservedNumber = 0;
    qint32 MinLevelCount = 0;
    qint32 MinQualityCount = 0;
    GTParameters Parameters;
    // The fourth of the five pane sections ("Monitoring Well"); the first,
    // third and fifth are the base's general, symbol and site-data flags.
    bool wellSectionOpen = true;
    chartOptions LevelChartOptions;
    chartOptions QualityChartOptions;
    XSiteCache<DBGTGWLElevationData> LevelRetrievers;
    // By well, then by analyte.
    QHash<QString, XSiteCache<DBGTGWQData>> QualityRetrievers;

    void Write(QDataStream& out) override;
    // Reads the record after its key and fetches the wells anew; a damaged
    // record changes nothing and loads nothing.
    void Read(QDataStream& in) override;
    bool LoadData() override;
    void SetFeatureSelected(const QString& featureID, bool selected) override;
    bool IsFeatureSelected(const QString& featureID) override;
    int SelectedFeatureCount() override { return SelectedCount(); }
    int FeatureCount() override { return ShownCount(); }
    void FillAttributeTable(AttributeTableModel* model) override;

    // Selected wells; 0 while the legend entry is off.
    int SelectedCount() const;
    // Every well; 0 while the legend entry is off.
    int ShownCount() const;
    // Selected wells whatever the legend entry (what the selection cap counts).
    int SelectedWells() const;
    bool LegendEntryOn() const { return Parameters.IsVisible(0); }

    // The level retriever of a well, fetched on first request; null for a
    // well not in the layer or without levels. A fetch that failed is not
    // kept, so the next request tries again.
    QSharedPointer<DBGTGWLElevationData> GetGWLData(const QString& id);
    // The quality retriever of a well and analyte, likewise; null for an
    // empty analyte.
    QSharedPointer<DBGTGWQData> GetQualityRetriever(const QString& id, const QString& analyte);
    // 85 (feet) for a well not in the layer.
    int GetLengthUnit(const QString& id) const;
    // The selected wells' levels (results of the analyte) fetched ahead.
    void DownloadGWLData();
    void DownloadQualityData(const QString& analyte);
    // Drops the layer's references to a well's retrievers.
    void DropRetrievers(const QString& id);

    // The well's GeoTracker report page: the register's address with the
    // global id and the name as encoded query values.
    static QString WellLink(const QString& globalId, const QString& wellName);
    static QString CountSql(double minLongitude, double maxLongitude, double minLatitude, double maxLatitude,
                            int minLevelCount, int minQualityCount);
    // The record reader of the load (also for tests and benchmarks).
    void ReadWellRecord(QDataStream& in);

    // The record read into the layer without fetching: its settings, and
    // the stored wells' lists and styles kept for the next reload (and
    // save); the wells are left as they are. False, with nothing changed,
    // for a damaged record. (Read is this, then the reload.)
    bool ReadStored(QDataStream& in);
    // The stored styles given to the wells the layer holds, matched by
    // global id and name (also for benchmarks).
    void ApplyStoredStyles();

    // Whether the stored wells of the last read are kept for the next save
    // (their reload did not complete).
    bool KeepsStoredWells() const { return m_stored.keep; }

protected:
    QStringList ExportHeader() const override;
    void ForEachExportRow(const std::function<void(const QStringList&)>& row) const override;

private:
    // The lists and style records a read found, kept until a reload
    // completes.
    struct StoredWells
    {
        bool keep = false;
        QStringList globalIDs;
        QStringList wellNames;
        QVector<GTWellRecord> styles;
    };
    void ApplyStyles(const StoredWells& stored);

    StoredWells m_stored;
    XSiteDownloads m_downloads;
};
