#pragma once
// "Export Stream Flow Data" / "Export Effluent/Water Supply Data": the flow
// records of a station collection's reported stations for a period, one
// sheet per station, in the user's unit system. One dialog serves both
// flow types (1 stream flow, 2 effluent and water supply); both keep the
// collection's first report options.

#include "layers/surfacewater/xswreportdialog.h"

class XFlowReportDialog : public XSWReportDialog
{
    Q_OBJECT
public:
    XFlowReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XFlowReportDialog() override;

    int FlowType() const { return m_flowType; }
    // The flow type initialize() without an argument opens with.
    void SetFlowType(int flowType) { m_flowType = flowType; }
    // "[m^3/sec]"; in unit system 1 "[cfs]" for flow type 1, else "[MGD]".
    static QString UnitText(int flowType);

public slots:
    void initialize() override { initialize(m_flowType); }
    void initialize(int flowtypeid);
    void languageChange() override;

protected:
    bool CanExport() override;
    void StoreOptions() override;
    QString ExportNotice() const override;
    void WriteStationSheet(Spreadsheet::Sheet* sheet, const SWStationData& station, const Formats& formats,
                           QStringList* unconverted) override;

private:
    int m_flowType = 1;
    QStringList m_failedStations;
};
