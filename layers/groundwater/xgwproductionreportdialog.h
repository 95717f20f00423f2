#pragma once
// "Export Groundwater Production Data": the production periods of a well
// collection's exported wells that begin or end within a reporting period,
// one sheet per well.

#include "layers/groundwater/xgwperiodreportdialog.h"

class XGWProductionReportDialog : public XGWPeriodReportDialog
{
    Q_OBJECT
public:
    XGWProductionReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XGWProductionReportDialog() override;

protected:
    int LastTitleColumn() const override { return 5; }
    bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                    QStringList* unconverted) override;
};
