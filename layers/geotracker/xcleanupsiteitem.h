#pragma once
// What the EnviroStor and GeoTracker site layers' tree items share: a new
// layer named "Collection #n" and loaded after the area dialog (kept only
// when sites came; the user told whether the area has none or the sites
// could not be fetched), a layer restored from its document row (fetched
// again without progress; kept with its stored record when the service
// failed, so the next save loses nothing; left out when the service answered
// without any site), the context menu, picks, the attribute table and the
// zoom to all sites, and the type legend entries switched all at once. The
// kind gives its data object's sites, its visual, its panes, its legend
// entries and its texts.
//
// Library quillmere_geotracker.

#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteselection.h"
#include "layers/geotracker/zcleanupsitedata.h"

class QMenu;
class VCleanupSites;

class XCleanupSiteItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    ~XCleanupSiteItem() override;

    // The texts the user is given when a layer's sites do not come.
    static QString NoSitesText() { return QStringLiteral("Could not find any sites within the selected area."); }
    static QString NotFetchedText()
    {
        return QStringLiteral("The sites could not be fetched or read from the data service.");
    }
    static QString KeptText(const QString& name)
    {
        return QStringLiteral("The sites of \"%1\" could not be fetched from the data service. The layer is kept with "
                              "its area and settings; reopen the document to fetch them again.")
            .arg(name);
    }

    ZCleanupSiteData* SiteData() const { return m_sites; }
    VCleanupSites* SiteVisual() const { return m_visual; }
    // The site last picked on this layer (its index in the list), or empty.
    QString LastPickedSite() const { return m_lastPicked; }
    // Whether the layer was restored without its sites (the service failed).
    bool SitesMissing() const { return m_sitesMissing; }

    void Hide(bool render) override;
    void RemoveVisual(bool render) override;
    void ShowContextMenu() override;
    // The context menu, built anew; the caller runs and deletes it.
    QMenu* BuildContextMenu();

public slots:
    void FeaturePicked(QString recordNumber, int CallerID) override;
    void FeaturePicked(QString recordNumber) { FeaturePicked(recordNumber, -1); }
    void OpenAttributeTableSlot();
    void ZoomToAllLocations();
    void ExportData();
    virtual void ExportToShapefile() {}

protected:
    XCleanupSiteItem(XFolder* folder, const QString& text);

    // viewerCount: how many viewer kinds the layer keeps one window of.
    XCleanupSiteItem(XFolder* folder, const QString& text, int viewerCount);

    // The kind's constructor runs one of these once its members are set.
    void NewLayer(ZCleanupSiteData* data, const QString& text);
    void RestoreLayer(ZCleanupSiteData* restored);
    // The restored layer's sites fetched again; false when that did not
    // complete (its outcome tells why).
    virtual bool LoadRestored(ZCleanupSiteData* restored) { return restored->LoadData(); }
    // The user's messages of a layer without sites, by the kind.
    virtual QString NoSitesMessage() const { return NoSitesText(); }
    virtual QString NotFetchedMessage() const { return NotFetchedText(); }
    virtual QString KeptMessage(const QString& name) const { return KeptText(name); }
    // The texts of the context menu's entries that differ by kind.
    struct MenuTexts
    {
        QString exportData = QStringLiteral("Export Site Data");
        QString exportShapefile = QStringLiteral("Export Sites to Shapefile");
        QString zoom = QStringLiteral("Zoom to All Sites");
        // Whether the attribute table needs the layer shown.
        bool tableNeedsVisible = true;
    };
    virtual MenuTexts ContextMenuTexts() const { return MenuTexts(); }

    // The sites in the list, and every site's map position.
    virtual int SiteTotal() const = 0;
    virtual void AddPositions(XSiteSelection::ZoomExtent& extent) const = 0;
    // "EnviroStor Site Attributes [" and the like.
    virtual QString AttributeTitle() const = 0;

    bool BuildSiteVisual() override;
    QString PickedSite() const override { return m_lastPicked; }
    void EmitSitePicked(const QString&) override {}
    // Show and hide all: the types' flags change without a redraw each; the
    // one redraw follows.
    void SetLegendChildChecked(QTreeWidgetItem* child, bool checked) override;
    void RemovePickHighlight(bool render) override;
    void ForgetPickedSite() override { m_lastPicked.clear(); }
    // Takes the visual the kind made.
    void KeepVisual(VCleanupSites* visual) { m_visual = visual; }

private:
    ZCleanupSiteData* m_sites = nullptr;
    VCleanupSites* m_visual = nullptr;
    QString m_lastPicked;
    bool m_sitesMissing = false;
};
