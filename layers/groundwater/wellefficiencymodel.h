#pragma once
// The pump and efficiency tests of one well, as the well-efficiency viewer's
// data table shows them (fixed units); Dubious (right 14) is flagged here.

#include "layers/common/xsourcedtablemodel.h"
#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBWellEfficiencyData;
class chartOptions;

class WellEfficiencyModel : public XSourcedTableModel<GWRecordTableModel, DBWellEfficiencyData>
{
    Q_OBJECT
public:
    explicit WellEfficiencyModel(QObject* parent = nullptr);
    ~WellEfficiencyModel() override;

    void SetColumnTitles() override;
    void Populate(const QSharedPointer<DBWellEfficiencyData>& source, const chartOptions& window);

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
};
