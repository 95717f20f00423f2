#pragma once
// The water-level measurements of one well, as the level viewer's data table
// shows them; Dubious (right 14) and EDD (right 15) are flagged here.

#include "layers/common/xsourcedtablemodel.h"
#include "layers/groundwater/gwrecordtablemodel.h"

#include <QSharedPointer>

class DBGWLElevationData;
class chartOptions;

class GWLevelModel : public XSourcedTableModel<GWRecordTableModel, DBGWLElevationData>
{
    Q_OBJECT
public:
    explicit GWLevelModel(QObject* parent = nullptr);
    ~GWLevelModel() override;

    void SetColumnTitles() override;
    // Rebuilds the rows from the well's levels within the options' time
    // window (both ends inclusive); the model shares the retriever.
    void Populate(const QSharedPointer<DBGWLElevationData>& source, const chartOptions& window);
    // Checks or clears EDD on the row of that record; nothing when no row
    // holds it.
    void SetEDDCheckState(int recordId, int checkState);

protected:
    void ApplyFlag(int recordId, const QString& databaseColumn, int flag) override;
    int SourceWellId() const override;
};
