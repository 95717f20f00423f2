#pragma once
// The data object of a Portal scatter map: one characteristic's results at
// the Portal sites of an area, reduced over a period to one set of
// statistics per site (average, minimum, maximum and count of the results in
// the chosen unit, or in every unit), classed by value. It keeps the query
// (characteristic, area, period), the sites the query dialog found, the
// results downloaded for them, the statistics in the order of the sites, the
// classes and what the panes and the layer read, and streams all of it into
// documents (a restored map never downloads again).
//
// Library quillmere_wqpmaps. The application is reached through XWQPState.
// Errors: nothing throws; a stream that breaks inside a list empties that
// list and stays in error; what the user must read goes to XMessageSink.

#include "charts/classificationparameters.h"
#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "layers/shapefiles/datamappingrecord.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <QVector>

#include <limits>
#include <memory>
#include <vector>

class QIODevice;
class WQP_DMRetriever;

class ZWQP_DM : public ZObjectData
{
public:
    ZWQP_DM();
    ~ZWQP_DM() override;

    static QString TypeKey() { return QStringLiteral("WQP Data Map"); }
    static QString AllUnits() { return QStringLiteral("All"); }

    // Downloads the results of every site and computes the statistics;
    // false when no site has any in the period.
    bool LoadData() override;
    // Rebuilds the records and the value ranges from the results; false,
    // with the classes untouched, when no site has results in the period and
    // unit.
    bool ComputeSiteStatistics();
    // The smallest and largest of a statistic (0 average, 1 minimum, 2
    // maximum) over the records; false without records.
    bool GetValueRange(int statistic, double& minimum, double& maximum) const;
    // The visible class holding the value (a value on an inner break in the
    // lower class, the top break in the last), else -1.
    int GetClassIndex(double value) const;
    void ClearSiteResults();
    // Record i's value of the statistic that colours and sizes the symbols.
    double RecordValue(int i) const;
    // The unit with the most results in the period at the sites of the
    // last statistics ("All" when none).
    QString MostCommonUnit() const;

    // Asks for a file ("Save", "Tab-separated files (*.tsv)") and writes it.
    void ExportData() override;
    bool WriteExport(QIODevice* device) const;

    int SelectedFeatureCount() override { return 0; }
    int FeatureCount() override { return 0; }

    void Write(QDataStream& out) override;
    void Read(QDataStream& in) override;

    // The series and result blocks of the record.
    static void WriteSeries(QDataStream& out, const NWQMCTimeSeries& series);
    static void ReadSeries(QDataStream& in, NWQMCTimeSeries& series);
    static void WriteStatistics(QDataStream& out, const DataMappingRecord& record);
    static void ReadStatistics(QDataStream& in, DataMappingRecord& record);

    QList<NWQMCSite> sites;
    QHash<QString, QSharedPointer<NWQMCTimeSeries>> siteResults;
    QList<DataMappingRecord> records;
    ClassificationParameters classification;
    ZPolygon2D area;
    QString analyte;
    bool settingsGeneralOpen = true;
    bool settingsTimeSpanOpen = true;
    bool settingsSymbolOpen = true;
    bool settingsSpareOpen = true;
    qint32 reservedOption1 = 0;
    qint32 valueStatistic = 0;
    qint32 reservedOption2 = 0;
    qint32 areaIndex = 0;
    qint32 layer = 1000;
    qint32 labelField = 0;
    qint32 labelDisplay = 0;
    QString unit = AllUnits();
    QStringList units;
    double westLongitude = 0;
    double eastLongitude = 0;
    double southLatitude = 0;
    double northLatitude = 0;
    QDateTime startDate;
    QDateTime endDate;
    std::unique_ptr<WQP_DMRetriever> retriever;
    bool closing = false;

private:
    // One site's results in the period, in every unit together and in each
    // unit of `units` (by its place there), summed in the series' order.
    struct Sums
    {
        int count = 0;
        double sum = 0;
        double minimum = std::numeric_limits<double>::max();
        double maximum = -std::numeric_limits<double>::max();
        void Add(double v);
    };
    struct SiteSums
    {
        int site = 0; // in `sites`
        double x = 0, y = 0;
        Sums all;
        QVector<Sums> byUnit;
    };
    // One pass over the results of the sites with a map position: their
    // sums, the units met appended to `units`.
    void SumSiteResults();
    // The records and value ranges of `unit` from the sums.
    bool MakeRecords();

    std::vector<SiteSums> m_sums; // sites in order of their ids' first place
};
