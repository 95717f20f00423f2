#pragma once
// The surface-water report dialog: server reports of type 2 over the
// checked surface-water station collections.

#include "layers/reports/xserverreportdialog.h"

class SWReportDialog : public XServerReportDialog
{
    Q_OBJECT
public:
    explicit SWReportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SWReportDialog() override;
};
