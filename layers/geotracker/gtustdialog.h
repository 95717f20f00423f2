#pragma once
// The area question of a new permitted-UST layer; its geometry group is the
// cleanup-site dialog's ("GTDialogGeometry").

#include "layers/geotracker/xcleanupsitedialog.h"

class GTUSTDialog : public XCleanupSiteDialog
{
    Q_OBJECT
public:
    explicit GTUSTDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~GTUSTDialog() override;
};
