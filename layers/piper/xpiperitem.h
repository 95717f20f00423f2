#pragma once
// One Piper map layer in the object tree: its data object (ZPiper) and
// visual (VPiper), its menus, the map's selection tools and the site and
// selection commands over its sites (the limit of selected sites with its
// warnings), removal of sites, the zoom to the layer and the map picks.

#include "layers/common/xshapefilewriter.h"
#include "layers/common/xsitecollectionitem.h"

#include <QString>
#include <QStringList>

class VPiper;
class XPiperFolder;
class ZPiper;

class XPiperItem : public XSiteCollectionItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 120;
    static constexpr int kSelectionLimit = 500;

    // A new layer of loaded sites, named "Collection #n".
    XPiperItem(XPiperFolder* folder, ZPiper* data);
    // A layer restored from a document row.
    XPiperItem(XPiperFolder* folder, ZPiper* restored, bool restoredFlag);
    ~XPiperItem() override;

    ZPiper* PiperData() const { return m_piper; }
    VPiper* PiperVisual() const { return m_visual; }
    QString ContextSiteId() const { return m_contextSiteId; }
    QString CurrentSiteId() const { return m_currentSiteId; }

    int TypeId() override { return kTypeId; }
    // One legend entry per site type the layer has, checked as stored.
    void BuildLegendChildren() override;
    // Sites leaving the open diagram (and the map pick); with erase, the
    // layer too.
    void RemoveSites(const QStringList& ids, bool refresh, bool erase) override;
    // Sites going back into the open diagram.
    void AddSitesToDiagram(const QStringList& ids);
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString featureId) override;
    void FeaturePicked(QString featureId, int callerId) override;

    // Selects the shown, unselected sites whose haversine distance from the
    // centre (map coordinates) is below metres, within the limit; false,
    // selecting nothing, when the centre has no geographic position.
    bool SelectWithinRadius(double x, double y, double metres);

    // The menus as built, for their callers (and tests).
    QMenu* BuildItemMenu();
    QMenu* BuildSiteMenu(const QString& featureId);
    QMenu* BuildSelectionMenu() override;

    // The shapefile of the shown sites: layer "station", in key order.
    static QList<XShapefileWriter::Field> ShapefileFields();
    bool WriteShapefile(const QString& path,
                        const QString& projectionFile = XShapefileWriter::ProgramProjectionFile()) const;

signals:
    void FeaturePickedSignal(QString siteId, int callerId);

public slots:
    void SelectFeature(QString featureId) override;
    void DeselectFeature(QString featureId) override;
    void RemoveFeature(QString featureId) override;
    void RemoveSite();
    void RemoveSiteById(const QString& id);
    void DeselectAll();
    void SelectSite();
    void UnselectSite();
    void SelectAll();
    // Asks for the radius around the picked site or the pointer, selects
    // and shows the search circle.
    void SelectWellswithinRadius();
    void RemoveDisplayedSites();
    void ZoomToAllLocations();
    void ZoomToSelectedLocations();
    void ExportStationsToShapefile();
    // The diagrams open once their dialogs are registered; until then
    // nothing.
    void DisplayPiperDiagram();
    void DisplayIndividualSitePiperDiagram();
    void PiperViewerClosed();
    void InvidualSitePiperViewerClosed();

protected:
    QString PickedSite() const override { return m_currentSiteId; }
    QString LogPrefix() const override { return QStringLiteral("XPiperItem::"); }
    void ForgetPickedSite() override { m_currentSiteId.clear(); }
    void MakeSiteVisual() override;
    bool BuildSiteVisual() override;
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;

private:
    void Init(XPiperFolder* folder, ZPiper* data);
    // The open multi-site diagram, or null.
    QObject* Diagram() const;
    // Opens (once) the diagram of a kind and shows it.
    QWidget* OpenDiagram(int kind, const QString& titlePrefix, const char* closedSlot);
    // Selects the shown, unselected sites an area takes, within the limit.
    void SelectInArea(const XSiteSelection::Area& inside) override;
    void DeselectInArea(const XSiteSelection::Area& inside) override;
    void Zoom(bool selectedOnly);
    void Redraw();

    XPiperFolder* m_folder = nullptr;
    ZPiper* m_piper = nullptr;
    VPiper* m_visual = nullptr;
    QString m_contextSiteId;
    QString m_currentSiteId;
};
