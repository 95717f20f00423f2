#pragma once
// The results of one Portal site in the sample-result viewer's "Data" table:
// one read-only row per result of the chosen characteristic and unit inside
// the chart's time range (both ends included), 15 columns.
//
// Library quillmere_wqp.

#include "map/xbasetablemodel.h"

class NWQMCTimeSeries;
class chartOptions;

class NWQMC_Model : public XBaseTableModel
{
    Q_OBJECT
public:
    explicit NWQMC_Model(QObject* parent);
    ~NWQMC_Model() override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    virtual void SetColumnTypes();
    virtual void Initialize();
    virtual void SetColumnTitles();
    bool SetupColumns() override
    {
        Initialize();
        return true;
    }

    // Rows of the series' records that match the options' time range
    // (x0..x1), characteristic (propertyCode) and unit (unit); clear first
    // drops the rows there are.
    void Fill(const NWQMCTimeSeries& series, const chartOptions& options, bool clear);

    // The value column's text: rounded to 3 decimals, 9 significant digits.
    static QString ValueText(double value);

    void Fill(void*, void*) override {}
    bool AcceptEdit(const QModelIndex&, const QVariant&) override { return false; }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }
};
