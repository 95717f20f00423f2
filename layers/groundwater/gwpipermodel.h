#pragma once
// The major-ion samples of one site, as the Piper dialogs' data tables show
// them (read-only), within the application's current time period; without
// one (none chosen, or an id the project lacks) every sample.

#include "layers/groundwater/gwrecordtablemodel.h"

class DBPiperDiagramData;
class SampleResultForPiperDiagram;

class GWPiperModel : public GWRecordTableModel
{
    Q_OBJECT
public:
    explicit GWPiperModel(QObject* parent = nullptr);
    ~GWPiperModel() override;

    void SetColumnTitles() override;
    // The window argument is not read: the current time period decides.
    void Populate(const DBPiperDiagramData* source, const void* window = nullptr);
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool UpdateRecord(const QString& columnName, const QString& value, const QString& condition) override;

    // Whether a sample falls in the current time period (every sample does
    // when there is none); the Piper plots use the same rule.
    static bool InCurrentTimePeriod(const SampleResultForPiperDiagram& sample);

protected:
    void ApplyFlag(int, const QString&, int) override {}
    int SourceWellId() const override { return 0; }
    bool HasSource() const override { return false; }
};
