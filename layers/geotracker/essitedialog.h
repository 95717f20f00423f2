#pragma once
// The area question of a new EnviroStor site layer.

#include "layers/geotracker/xcleanupsitedialog.h"

class ESSiteDialog : public XCleanupSiteDialog
{
    Q_OBJECT
public:
    explicit ESSiteDialog(QWidget* parent = nullptr);
    ~ESSiteDialog() override;
};
