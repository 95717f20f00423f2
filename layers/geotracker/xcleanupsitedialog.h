#pragma once
// The area dialog of every GeoTracker and EnviroStor layer: the area goes
// into the layer's data object (box and, for a saved view, its outline);
// nothing is fetched here. The kinds' dialogs give only their form.

#include "layers/common/xsiteareadialog.h"

class ZCleanupSiteData;

class XCleanupSiteDialog : public XSiteAreaDialog
{
    Q_OBJECT
public:
    XCleanupSiteDialog(QWidget* parent, const Form& form);
    ~XCleanupSiteDialog() override;

    // Not owned; set before initialize().
    ZCleanupSiteData* siteData = nullptr;

protected:
    const XSiteCollectionState& AreaState() const override;
    ZPolygon2D& AreaOutline() override;
    void TakeBox(const Box& box) override;

private:
    ZPolygon2D m_withoutData;
};
