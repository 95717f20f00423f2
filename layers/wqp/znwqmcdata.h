#pragma once
// A Water Quality Portal site collection: the monitoring sites the site
// search found and the user chose, the filters of that search, the display
// settings of the collection's glyph layer (shown site types, symbol,
// labels, depth), the chart settings of its sample-result viewer, and,
// never saved, the results downloaded for its sites with the retriever that
// downloads them. Document record "1.01": the "1.00" layout with the names
// of the site types after the sites, so a type's shown flag follows its
// name when the Portal's list changes between save and open ("1.00"
// records are read by position).
//
// Library quillmere_wqp. Errors: Read leaves the stream in error on a cut
// or damaged record and the collection unchanged; the export tells the user
// through XMessageSink.

#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "layers/wqp/nwqmcfiltrationoptions.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "map/xattributetablesource.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class NWQMC_TimeSeriesRetriever;

class ZNWQMCData : public ZObjectData, public XAttributeTableSource
{
public:
    ZNWQMCData();
    ~ZNWQMCData() override;

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;
    // The sites come from the search, not from the data service.
    bool LoadData() override { return true; }
    void SetFeatureSelected(const QString& siteId, bool selected) override;
    bool IsFeatureSelected(const QString& siteId) override;
    // Sites selected and of a shown type.
    int SelectedFeatureCount() override;
    // Sites of a shown type, wherever they lie.
    int FeatureCount() override;
    void FillAttributeTable(AttributeTableModel* model) override;
    void ExportData() override;

    bool HasSite(const QString& siteId) const { return sites.contains(siteId); }
    // The site's type index in the Portal's list (NWQMCLookup::SiteTypeIndex;
    // -1 without a list).
    static int SiteTypeIndex(const QString& siteType);
    // Whether sites of the type index are shown (false for an index the
    // flags do not hold).
    bool IsTypeShown(int typeIndex) const;
    bool IsSiteTypeShown(const NWQMCSite& site) const { return IsTypeShown(SiteTypeIndex(site.siteType)); }
    // Lays the shown flags onto a site-type list by name: a type the flags
    // name keeps its flag, a new one is shown. Nothing for an empty list.
    void AlignSiteTypes(const QStringList& siteTypeCodes);
    // The export's bytes: the header and every site of a shown type.
    bool WriteExport(QIODevice* device) const;

    chartOptions viewerChartOptions;
    QList<bool> siteTypeShown;
    // The site type each flag of siteTypeShown belongs to.
    QStringList siteTypeShownNames;
    std::unique_ptr<NWQMC_TimeSeriesRetriever> resultRetriever;
    NWQMCFiltrationOptions filtrationOptions;
    QMap<QString, NWQMCSite> sites;
    // Downloaded results by site id; shared with the viewers that show them.
    QHash<QString, QSharedPointer<NWQMCTimeSeries>> resultCache;
    QList<int> presentSiteTypes;
    qint32 symbolType = 4;
    qint32 symbolSize = 7;
    qint32 reservedOption = 0;
    qint32 labelField = 1;   // 0 none, 1 site name, 2 site id, 3 site type, 4 organization id, 5 organization name
    qint32 labelDisplay = 0; // 0 on mouse-over, 1 when zoomed in, 2 always, 3 never
    qint32 layer = 1000;
    bool settingsGeneralOpen = true;
    bool propertiesSiteDataOpen = true;

private:
    void ExportRows(const std::function<void(const QStringList&)>& line) const;
};
