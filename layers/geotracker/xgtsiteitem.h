#pragma once
// The object-tree entry of one GeoTracker site layer, under its folder: it
// owns the layer's data object and map visual; what both cleanup-site kinds
// do alike is the shared item's.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsiteitem.h"

class VGTSite;
class ZGTSite;

class XGTSiteItem : public XCleanupSiteItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 122;

    // A new layer whose area the dialog wrote: named, loaded and built; the
    // folder deletes it when it is not valid.
    XGTSiteItem(XFolder* folder, ZGTSite* data, QString text);
    // A layer whose data object read its document record.
    XGTSiteItem(XFolder* folder, ZGTSite* restored, QString text, bool restoredFromDocument);
    ~XGTSiteItem() override;

    int TypeId() override { return kTypeId; }

    ZGTSite* Sites() const { return m_data; }
    VGTSite* VisualGT() const { return m_view; }

public slots:
    void ExportToShapefile() override;

    void BuildLegendChildren() override;

protected:
    void MakeSiteVisual() override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    int SiteTotal() const override;
    void AddPositions(XSiteSelection::ZoomExtent& extent) const override;
    QString AttributeTitle() const override { return QStringLiteral("GeoTracker Site Attributes ["); }
    QString LogPrefix() const override { return QStringLiteral("XGTSiteItem::"); }

private:
    ZGTSite* m_data = nullptr;
    VGTSite* m_view = nullptr;
};
