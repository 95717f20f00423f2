#pragma once
// "Export Groundwater Level Data": the water levels of a well collection's
// exported wells within a reporting period, one sheet per well.

#include "layers/groundwater/xgwreportdialog.h"

class XGroundwaterLevelReportDialog : public XGWReportDialog
{
    Q_OBJECT
public:
    XGroundwaterLevelReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XGroundwaterLevelReportDialog() override;

protected:
    int LastTitleColumn() const override { return 4; }
    WellReportData& ReportOptions(ZStationData& data) const override;
    bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                    QStringList* unconverted) override;
};
