#pragma once
// The level records of one GeoTracker monitoring well as the level viewer's
// data table shows them: nine read-only columns titled in the user's unit
// system, one row per record within the chart's time range (both ends
// included), dates and lengths turned into texts only when shown. Lengths
// are stored already in the user's unit (times the well's factor).
//
// The record's fields behind the columns:
//   0 "GWL Measurement Date"   MeasurementDateTime (ms since 1900-01-01)
//   1 "GWL Elevation"          GWLElevation
//   2 "Depth (RP to GWL)"      DTW
//   3 "Well Activity"          WellActivity
//   4 "GS Datum"               VerticalDatum
//   5 "GS Elevation"           GSElevation
//   6 "Riser height"           RiserHeight
//   7 "GS Survey Date"         SurveyDate (ms since 1900-01-01)
//   8 "DataTrackingID"         DataTrackingID
//
// Library quillmere_geotracker. Errors: nothing throws.

#include "map/xbasetablemodel.h"

#include <QSharedPointer>

class DBGTGWLElevationData;
class chartOptions;

class GTGWLModel : public XBaseTableModel
{
    Q_OBJECT
public:
    enum { ColumnCount = 9 };

    explicit GTGWLModel(QObject* parent = nullptr);
    ~GTGWLModel() override;

    bool InitColumns();
    void SetHeaderTitles();
    void SetColumnKinds();
    // The rows of the records whose measurement lies within the options'
    // x range, every length times factor; the model keeps the retriever.
    void LoadRecords(const QSharedPointer<DBGTGWLElevationData>& records, const chartOptions& options,
                     double factor = 1.0);
    QSharedPointer<DBGTGWLElevationData> Records() const { return m_records; }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The table of the base: the columns are InitColumns', the rows
    // LoadRecords'; no edit is accepted.
    bool SetupColumns() override { return InitColumns(); }
    void Fill(void*, void*) override {}
    bool AcceptEdit(const QModelIndex&, const QVariant&) override { return false; }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }

    // "[m]" in unit system 2, else "[ft]".
    static QString LengthTag();

private:
    bool m_initialised = false;
    QSharedPointer<DBGTGWLElevationData> m_records;
};
