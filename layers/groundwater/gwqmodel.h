#pragma once
// The results of one analyte at one well, as the water-quality viewer's data
// table shows them; Dubious (right 14) is flagged here.

#include "layers/common/xsourcedtablemodel.h"
#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBGWQData;
class chartOptions;

class GWQModel : public XSourcedTableModel<GWRecordTableModel, DBGWQData>
{
    Q_OBJECT
public:
    explicit GWQModel(QObject* parent = nullptr);
    ~GWQModel() override;

    void SetColumnTitles() override;
    // The results within the options' time window (both ends inclusive) and,
    // unless its measurement-method choice (itemId) is "0", of that method.
    void Populate(const QSharedPointer<DBGWQData>& source, const chartOptions& window);

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
};
