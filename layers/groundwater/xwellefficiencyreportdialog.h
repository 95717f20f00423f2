#pragma once
// "Export Well Efficiency Data": the pump-efficiency tests of a well
// collection's exported wells within a reporting period, one sheet per well.

#include "layers/groundwater/xgwperiodreportdialog.h"

class XWellEfficiencyReportDialog : public XGWPeriodReportDialog
{
    Q_OBJECT
public:
    XWellEfficiencyReportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XWellEfficiencyReportDialog() override;

protected:
    int LastTitleColumn() const override { return 4; }
    int LastWideColumn() const override { return 15; }
    // Labelled in feet: a well stored in another length unit is converted
    // to feet, so the label holds.
    void WriteElevationRows(Spreadsheet::Sheet* sheet, int* row, const WellData& well, const Formats& formats,
                            QStringList* unconverted) override;
    bool WriteTable(Spreadsheet::Sheet* sheet, int row, const WellData& well, const Formats& formats,
                    QStringList* unconverted) override;
};
