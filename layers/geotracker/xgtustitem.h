#pragma once
// The object-tree entry of one permitted-UST layer, under its folder: it
// owns the layer's data object and map visual; a pick shows the facility
// without a rebuild; no selection and no viewers. What it shares with the
// cleanup-site layers is the shared item's.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsiteitem.h"

class VGTUST;
class ZGTUST;

class XGTUSTItem : public XCleanupSiteItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 123;

    // A new layer whose area the dialog wrote: named, loaded and built; the
    // folder deletes it when it is not valid.
    XGTUSTItem(XFolder* folder, ZGTUST* data, QString text);
    // A layer whose data object read its document record.
    XGTUSTItem(XFolder* folder, ZGTUST* restored, QString text, bool restoredFromDocument);
    ~XGTUSTItem() override;

    int TypeId() override { return kTypeId; }

    static QString NoTanksText() { return QStringLiteral("Could not find any UST sites within the selected area."); }
    static QString TanksNotFetchedText()
    {
        return QStringLiteral("The permitted UST facilities could not be fetched or read from the data service.");
    }

    ZGTUST* Tanks() const { return m_data; }
    VGTUST* VisualUST() const { return m_view; }

public slots:
    void ExportToShapefile() override;

public:
    // The layer's setting pane in the setting dock.
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    // The picked feature's pane in the property dock.
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    // The layer's one legend entry over its first display flag.
    void BuildLegendChildren() override;

protected:
    void MakeSiteVisual() override;
    int SiteTotal() const override;
    void AddPositions(XSiteSelection::ZoomExtent& extent) const override;
    QString AttributeTitle() const override { return QStringLiteral("GeoTracker UST Attributes ["); }
    QString LogPrefix() const override { return QStringLiteral("XGTUSTItem::"); }
    QString NoSitesMessage() const override { return NoTanksText(); }
    QString NotFetchedMessage() const override { return TanksNotFetchedText(); }
    MenuTexts ContextMenuTexts() const override;

private:
    ZGTUST* m_data = nullptr;
    VGTUST* m_view = nullptr;
};
