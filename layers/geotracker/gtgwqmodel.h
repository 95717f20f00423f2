#pragma once
// The data table of the GeoTracker quality viewer: the results of the
// current well for the chosen parameter whose time lies in the chart's time
// window (both ends inside), of every unit; the chart draws one unit only.
// Six read-only columns; a row is its state cell and six values, so cell
// (row, column) is row x 7 + column + 1.
//
// The record's names differ from the columns': "GWQ Log Date" is
// GTGWQRecord::MeasurementDateTime (milliseconds since 1900-01-01 00:00),
// "Test Result" is ParValue and "Analysis Method" is AnalysisMethodCode.
//
// Library quillmere_geotracker.

#include "map/xbasetablemodel.h"

class DBGTGWQData;
class chartOptions;

class GTGWQModel : public XBaseTableModel
{
    Q_OBJECT
public:
    explicit GTGWQModel(QObject* parent);
    ~GTGWQModel() override;

    // The retriever loaded last (not owned).
    DBGTGWQData* Source = nullptr;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void ResetColumnKinds();
    bool SetupColumns() override;
    // The retriever's results within the options' time window (x0 to x1,
    // seconds), in the retriever's order; null empties the table.
    void LoadRecords(DBGTGWQData* retriever, const chartOptions* options);

    void Fill(void* records, void* range) override;
    bool AcceptEdit(const QModelIndex&, const QVariant&) override { return false; }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }
};
