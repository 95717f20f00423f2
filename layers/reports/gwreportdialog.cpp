/*
 * Fixes the shared server report dialog to its groundwater form.
 */
#include "layers/reports/gwreportdialog.h"

GWReportDialog::GWReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XServerReportDialog(Groundwater(), parent, flags)
{
}

GWReportDialog::~GWReportDialog() = default;
