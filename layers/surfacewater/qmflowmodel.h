#pragma once
// The flow records of one station as the flow viewer's data table shows
// them: the viewer's flow type inside its chart's time window, converted
// with the station's own unit factor (the one the chart and the flow report
// use), dubious rows only for right 14, which alone may check "Dubious".

#include "layers/common/xsourcedtablemodel.h"
#include "layers/surfacewater/swrecordtablemodel.h"

#include <QSharedPointer>

class DBSWFlowData;
class chartOptions;

class QMFlowModel : public XSourcedTableModel<SWRecordTableModel, DBSWFlowData>
{
    Q_OBJECT
public:
    // The flow type comes from a parent with the property "flowType" (the
    // flow viewer); another owner sets it (nothing is listed while it is 0).
    explicit QMFlowModel(QObject* parent = nullptr);
    ~QMFlowModel() override;

    void SetFlowType(int flowType) { m_flowType = flowType; }
    int FlowType() const { return m_flowType; }

    void SetColumnTitles() override;
    void SetHeaders() { SetColumnTitles(); }
    // Rebuilds the rows; the model shares the retriever, so a station the
    // collection drops meanwhile stays valid here.
    void LoadRecords(const QSharedPointer<DBSWFlowData>& source, const chartOptions& window);

    // The factor from the station's stored unit of the flow type to the
    // display unit of the unit system (1.0 and *converted false when the
    // conversion table lacks the pair, as the flow report does).
    static double UnitFactor(int streamFlowUnit, int effluentUnit, int flowType, int unitSystem,
                             bool* converted = nullptr);
    static double UnitFactor(const DBSWFlowData& data, int flowType, bool* converted = nullptr);

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;

private:
    int m_flowType = 0;
};
