#pragma once
// The pump and efficiency tests of one well, as the well-efficiency viewer's
// data table shows them (fixed units); Dubious (right 14) is flagged here.

#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBWellEfficiencyData;
class chartOptions;

class WellEfficiencyModel : public GWRecordTableModel
{
    Q_OBJECT
public:
    explicit WellEfficiencyModel(QObject* parent = nullptr);
    ~WellEfficiencyModel() override;

    void SetColumnTitles() override;
    void Populate(const QSharedPointer<DBWellEfficiencyData>& source, const chartOptions& window);

    QSharedPointer<DBWellEfficiencyData> Source() const { return m_source; }

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
    bool HasSource() const override { return !m_source.isNull(); }

private:
    QSharedPointer<DBWellEfficiencyData> m_source;
};
