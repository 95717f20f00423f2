#pragma once
// The groundwater report dialog: server reports of type 1 over the checked
// well collections.

#include "layers/reports/xserverreportdialog.h"

class GWReportDialog : public XServerReportDialog
{
    Q_OBJECT
public:
    explicit GWReportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GWReportDialog() override;
};
