#pragma once
// The object-tree entry of one EnviroStor site layer, under its folder: it
// owns the layer's data object and map visual; what both cleanup-site kinds
// do alike is the shared item's.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsiteitem.h"

class VESSite;
class ZESSite;

class XESSiteItem : public XCleanupSiteItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 121;

    // A new layer whose area the dialog wrote: named, loaded and built; the
    // folder deletes it when it is not valid.
    XESSiteItem(XFolder* folder, ZESSite* data, QString text);
    // A layer whose data object read its document record.
    XESSiteItem(XFolder* folder, ZESSite* restored, QString text, bool restoredFromDocument);
    ~XESSiteItem() override;

    int TypeId() override { return kTypeId; }
    // A layer already holding the map pick keeps its panes as they are.
    void MakeCurrent() override;

    ZESSite* Sites() const { return m_data; }
    VESSite* VisualES() const { return m_view; }

public slots:
    void ExportToShapefile() override;

    void BuildLegendChildren() override;

protected:
    void MakeSiteVisual() override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    int SiteTotal() const override;
    void AddPositions(XSiteSelection::ZoomExtent& extent) const override;
    QString AttributeTitle() const override { return QStringLiteral("EnviroStor Site Attributes ["); }
    QString LogPrefix() const override { return QStringLiteral("XESSiteItem::"); }

private:
    ZESSite* m_data = nullptr;
    VESSite* m_view = nullptr;
};
