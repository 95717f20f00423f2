/*
 * Runs the shared report dialog with the surface-water twin's settings.
 */
#include "layers/reports/swreportdialog.h"

SWReportDialog::SWReportDialog(QWidget* parent, Qt::WindowFlags flags)
    : XServerReportDialog(SurfaceWater(), parent, flags)
{
}

SWReportDialog::~SWReportDialog() = default;
