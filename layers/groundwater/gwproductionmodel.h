#pragma once
// The production periods of one well, as the production viewer's data table
// shows them; Dubious (right 14) is flagged here.

#include "layers/common/xsourcedtablemodel.h"
#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBGWProductionData;
class chartOptions;

class GWProductionModel : public XSourcedTableModel<GWRecordTableModel, DBGWProductionData>
{
    Q_OBJECT
public:
    explicit GWProductionModel(QObject* parent = nullptr);
    ~GWProductionModel() override;

    void SetColumnTitles() override;
    // A period is listed when its start or its end lies in the options' time
    // window (both ends inclusive); one that straddles the window is not.
    void Populate(const QSharedPointer<DBGWProductionData>& source, const chartOptions& window);

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
};
