#pragma once
// The records of the climate viewer's current station in its data table:
// time, value in the user's unit, the two flags and the record's tracking
// id, read-only, only the records inside the chart's x range. The proxy
// sorts the time, value and id columns by number.

#include "layers/climate/cdviewerscaling.h"
#include "map/xbasetablemodel.h"

#include <QList>
#include <QSortFilterProxyModel>

class CDTimeSeriesRecord;

class CDTimeSeriesModel : public XBaseTableModel
{
    Q_OBJECT
public:
    CDTimeSeriesModel(QObject* parent, int dataTypeId, int unitId);
    ~CDTimeSeriesModel() override;

    bool SetupColumns() override;
    void SetColumnTitles();
    virtual void SetColumnTypes();
    virtual void SetDataType(int dataTypeId, int unitId);
    // The conversion and unit label the values are shown with.
    void SetConversion(const CDViewerScaling::Conversion& conversion) { m_conversion = conversion; }
    // The rows of a series inside x0..x1 (seconds since the reference
    // date-time, inclusive).
    virtual void Populate(const QList<CDTimeSeriesRecord>& records, double x0, double x1);

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The stored value cell: the converted value, 99999 as it is, or empty
    // text for a missing value or one flagged "M".
    static QVariant ValueCell(double value, const QByteArray& qualityFlag, const CDViewerScaling::Conversion& c);
    // Its display: empty, or rounded to 4 decimals with 12 significant digits.
    static QString ValueText(const QVariant& cell);

    int DataTypeId() const { return m_dataTypeId; }
    int UnitId() const { return m_unitId; }

    // Unused: the rows come from Populate.
    void Fill(void*, void*) override {}
    bool AcceptEdit(const QModelIndex&, const QVariant&) override { return false; }
    bool TextPairHook1(QString, QString) override { return false; }
    bool TextPairHook2(QString, QString) override { return false; }

private:
    int m_dataTypeId = -1;
    int m_unitId = -1;
    double m_missingValueMarker = 99999.0;
    bool m_setUp = false;
    CDViewerScaling::Conversion m_conversion;
};

class CDTimeSeriesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CDTimeSeriesProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
