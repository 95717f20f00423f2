#pragma once
// The data table of an NWIS viewer: the values of the current site's series
// inside the chart's time window, one row per value, in five columns (site
// number, site name, statistic code, time, value) whose value title and
// factor follow the user's unit system. The level and flow tables
// (NWISGWLModel, NWISFlowModel) differ only by their quantity. Missing
// values (the series' no-data value, or a value that is no number) are left
// out, as the chart leaves them out.
//
// Library quillmere_nwis. Errors: nothing throws.

#include "layers/nwis/nwisdisplayunits.h"
#include "map/xbasetablemodel.h"

class NWISTimeSeries;
class NWISTimeSeriesRecord;
class chartOptions;

class NWISSeriesModel : public XBaseTableModel
{
    Q_OBJECT
public:
    enum Column { SiteIdColumn = 0, SiteNameColumn, StatisticCodeColumn, DateTimeColumn, ValueColumn, ColumnCount };

    ~NWISSeriesModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool SetupColumns() override;
    // The rows come from SetData.
    void Fill(void*, void*) override {}
    bool AcceptEdit(const QModelIndex&, const QVariant&) override { return false; }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }

    // Every column shown as stored.
    void ResetColumnKinds();
    // The five titles, the value's for the user's unit system.
    void SetHeaderTitles();
    // The series' values inside the options' time window (x0 to x1), after
    // the rows shown when clear is false.
    void SetData(const NWISTimeSeries& series, const chartOptions& options, bool clear);

    NWISDisplayUnits::Quantity Quantity() const { return m_quantity; }
    // Whether a record is a measurement: not the series' no-data value and
    // a finite number.
    static bool IsMeasured(const NWISTimeSeries& series, const NWISTimeSeriesRecord& record);

protected:
    NWISSeriesModel(QObject* parent, NWISDisplayUnits::Quantity quantity);

private:
    NWISDisplayUnits::Quantity m_quantity;
    // The missing-factor message is told once per table.
    bool m_toldMissingFactor = false;
};
