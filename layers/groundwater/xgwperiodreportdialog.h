#pragma once
// The well reports over dated records of the production chart's period
// ("Export Groundwater Production Data", "Export Well Efficiency Data"):
// a form of the reporting period, "View Export File" and the two buttons,
// dates written as days, the options kept in the collection's level report
// options and the period opened with the production chart's time axis. A
// report adds its titles and table.

#include "layers/groundwater/xgwreportdialog.h"

class XGWPeriodReportDialog : public XGWReportDialog
{
    Q_OBJECT
public:
    ~XGWPeriodReportDialog() override;

protected:
    // Builds the form; gridName names its grid layout when not empty.
    XGWPeriodReportDialog(QWidget* parent, Qt::WindowFlags flags, const QString& objectName, const QSize& size,
                          const Titles& titles, const QString& gridName = QString());

    Spreadsheet::Format* MakeDateFormat(Spreadsheet::Book* book) override;
    WellReportData& ReportOptions(ZStationData& data) const override;
    const chartOptions& DefaultWindow(const ZStationData& data) const override;
};
