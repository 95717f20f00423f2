#pragma once
// The results of one analyte at one station as the surface-water quality
// viewer's data table shows them: inside the chart's time window, of the
// chosen method unless "0", dubious rows only for right 14, which alone may
// check "Dubious". The model shares the retriever it shows, so the
// collection's next fetch of the station cannot pull it away; the viewer
// hands it each new fetch of its station.

#include "layers/common/xsourcedtablemodel.h"
#include "layers/surfacewater/swrecordtablemodel.h"

#include <QSharedPointer>

class DBSWQData;
class chartOptions;

class QMSWQModel : public XSourcedTableModel<SWRecordTableModel, DBSWQData>
{
    Q_OBJECT
public:
    explicit QMSWQModel(QObject* parent = nullptr);
    ~QMSWQModel() override;

    void SetColumnTitles() override;
    void LoadRecords(const QSharedPointer<DBSWQData>& source, const chartOptions& options);
    // Empties the table (model reset) and lets the retriever go.
    void Clear();

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
};
