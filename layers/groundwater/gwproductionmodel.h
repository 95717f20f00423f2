#pragma once
// The production periods of one well, as the production viewer's data table
// shows them; Dubious (right 14) is flagged here.

#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBGWProductionData;
class chartOptions;

class GWProductionModel : public GWRecordTableModel
{
    Q_OBJECT
public:
    explicit GWProductionModel(QObject* parent = nullptr);
    ~GWProductionModel() override;

    void SetColumnTitles() override;
    // A period is listed when its start or its end lies in the options' time
    // window (both ends inclusive); one that straddles the window is not.
    void Populate(const QSharedPointer<DBGWProductionData>& source, const chartOptions& window);

    QSharedPointer<DBGWProductionData> Source() const { return m_source; }

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
    bool HasSource() const override { return !m_source.isNull(); }

private:
    QSharedPointer<DBGWProductionData> m_source;
};
