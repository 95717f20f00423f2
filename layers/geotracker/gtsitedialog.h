#pragma once
// The area question of a new GeoTracker layer (its geometry group shared by every GeoTracker layer asking it).

#include "layers/geotracker/xcleanupsitedialog.h"

class GTSiteDialog : public XCleanupSiteDialog
{
    Q_OBJECT
public:
    explicit GTSiteDialog(QWidget* parent = nullptr);
    ~GTSiteDialog() override;
};
