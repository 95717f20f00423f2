#pragma once
// An NWIS collection: one map layer of public NWIS sites, groundwater wells
// (ZNWISWellData) or stream-flow stations (ZNWISStationData). It holds the
// sites the user chose in the site search with their display settings, the
// search settings, the chart settings of the layer's viewer, the label,
// layer-order and legend settings, and, never saved, the series downloaded
// for its sites with the retriever that downloads them. Document record
// "1.03" (read from 1.00 on; newer versions in the 1.03 layout).
//
// Library quillmere_nwis. Errors: Read leaves the stream in error on a cut
// or damaged record and the collection unchanged; the export tells the user
// through XMessageSink.

#include "charts/chartoptions.h"
#include "data/zobjectdata.h"
#include "layers/nwis/nwisfiltrationoptions.h"
#include "layers/nwis/nwissite.h"
#include "layers/nwis/nwistimeseries.h"
#include "map/xattributetablesource.h"

#include <QIODevice>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

class NWISTimeSeriesRetriever;

class ZNWISData : public ZObjectData, public XAttributeTableSource
{
public:
    enum Kind { Wells = 0, Stations = 1 };

    ~ZNWISData() override;

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;
    // The sites come from the search, not from the data service.
    bool LoadData() override { return true; }
    void SetFeatureSelected(const QString& siteId, bool selected) override;
    bool IsFeatureSelected(const QString& siteId) override;
    int SelectedFeatureCount() override { return SelectedCount(); }
    int FeatureCount() override { return ShownCount(); }
    void FillAttributeTable(AttributeTableModel* model) override;
    void ExportData() override;

    // Sites both selected and of a class that is shown.
    int SelectedCount() const;
    // Sites of a class that is shown.
    int ShownCount() const;
    bool HasSite(const QString& siteId) const { return Sites.contains(siteId); }

    // The export's bytes: the header and every site in number order.
    bool WriteExport(QIODevice* device) const;

    QList<bool> LegendVisibility;
    chartOptions ChartOptions;
    std::unique_ptr<NWISTimeSeriesRetriever> Retriever;
    NWISFiltrationOptions FiltrationOptions;
    QMap<QString, NWISSite> Sites;
    // Every downloaded series, all kinds, several per site; shared with the
    // viewers that show them.
    QMultiHash<QString, QSharedPointer<NWISTimeSeries>> Series;
    qint32 SiteKind = Wells;
    qint32 ReservedInt = 0;
    qint32 LabelField = 1; // 0 none, 1 site name, 2 site number
    qint32 LabelMode = 0;  // 0 on mouse-over, 1 when zoomed in, 2 always, 3 never
    qint32 Layer = 1000;
    bool GeneralExpanded = true;
    bool PropertiesExpanded = true;

protected:
    // One export line per site, in number order.
    void ExportRows(const std::function<void(const QStringList&)>& line) const;
    // The kinds' constructors: type key, chart titles and symbol size.
    ZNWISData(const QString& objectTypeKey, Kind kind);
};
