#pragma once
// The object-tree entry of one monitoring-well layer, under the "Monitoring
// Wells" folder. It owns the layer's data object and map visual and the two
// GeoTracker viewers it opened (at most one level and one quality window);
// it is where the layer's wells are selected (one well, all, a box, a
// polygon, a radius; never more than the program's cap), removed and
// exported. Every change reaches the open viewers through the slots they
// declare, called by name, so a viewer not built yet is simply not told; a
// well picked on the map reaches them through WellPickedSignal. What it
// shares with the other GeoTracker layers is the shared item's.
//
// The viewers are registered by the subsystem that builds them; until then
// "Groundwater Level Time Series" and "Groundwater Parameter Time Series" do
// nothing.
//
// Library quillmere_geotracker.

#include "layers/common/xsitewindows.h"
#include "layers/geotracker/xcleanupsiteitem.h"

#include <QStringList>

class QMenu;
class VGTWells;
class ZGTWells;

class XGTWellItem : public XCleanupSiteItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 124;
    enum ViewerKind { LevelViewer = 0, QualityViewer = 1, ViewerKinds = 2 };
    using Windows = XSiteWindows::Registry<XGTWellItem, ViewerKinds, 1>;
    // The factories the viewers' subsystems register.
    static Windows& Registry();

    XGTWellItem(XFolder* folder, ZGTWells* data, QString text);
    XGTWellItem(XFolder* folder, ZGTWells* restored, QString text, bool restoredFromDocument);
    ~XGTWellItem() override;

    int TypeId() override { return kTypeId; }

    static QString NoWellsText() { return QStringLiteral("Could not find any wells within the selected area."); }
    static QString WellsNotFetchedText()
    {
        return QStringLiteral("The wells could not be fetched or read from the data service.");
    }
    static QString WellsKeptText(const QString& name)
    {
        return QStringLiteral("The wells of \"%1\" could not be fetched from the data service. The layer is kept with "
                              "its area, wells and settings; reopen the document to fetch them again.")
            .arg(name);
    }

    ZGTWells* Wells() const { return m_data; }
    VGTWells* VisualWells() const { return m_view; }
    QString CurrentWellId() const { return m_currentWellId; }
    void SetCurrentWellId(const QString& id) { m_currentWellId = id; }

    QMenu* BuildFeatureMenu(const QString& featureId) override;
    QMenu* BuildSelectionMenu() override;

    void SelectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
    void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
    void SelectInPolygon(ZPolygon2D polygon) override;
    void DeselectInPolygon(ZPolygon2D polygon) override;

    // One well out of the open viewers (with its records) and the layer.
    void RemoveOneWell(const QString& key, bool refresh);
    // Wells out of the open viewers and, with erase, out of the layer.
    void RemoveWellList(const QStringList& keys, bool refresh, bool erase);
    // The unselected wells strictly closer than metres (haversine on the
    // sphere) to a map point, in key order; centred false (and none) when
    // the point has no geodetic position. selected, when given, counts the
    // wells selected already.
    QStringList WellsWithinRadius(double centreX, double centreY, double metres, bool* centred,
                                  int* selected = nullptr) const;

signals:
    void WellPickedSignal(int wellid, int CallerID);

public slots:
    void FeaturePicked(QString recordNumber, int CallerID) override;
    void FeaturePicked(QString recordNumber) { FeaturePicked(recordNumber, -1); }
    void WLViewerClosed();
    void WQViewerClosed();
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    void DeselectWell();
    void SelectWell();
    void RemoveWell();
    void SelectWellswithinRadius();
    void SelectAll();
    void DeselectAll();
    void RemoveSelectedWells();
    void DisplayWaterLevel();
    void DisplayWaterQuality();
    void ExportToShapefile() override;

public:
    // The layer's setting pane in the setting dock.
    XPropertyTableWidget* CreateSettingPane(QWidget* dock) override;
    // The picked feature's pane in the property dock.
    XPropertyTableWidget* CreatePropertyPane(QWidget* dock) override;
    // Every rebuild refreshes the setting pane's counts.
    void Rebuild(bool render) override;
    void UpdateCounts() override;
    // The layer's one legend entry over its first display flag.
    void BuildLegendChildren() override;

protected:
    void MakeSiteVisual() override;
    // The wells' own visual (not a cleanup-site one) is built.
    bool BuildSiteVisual() override;
    int SiteTotal() const override;
    void AddPositions(XSiteSelection::ZoomExtent& extent) const override;
    QString AttributeTitle() const override { return QStringLiteral("GeoTracker Well Attributes ["); }
    QString LogPrefix() const override { return QStringLiteral("XGTWellItem::"); }
    QString NoSitesMessage() const override { return NoWellsText(); }
    QString NotFetchedMessage() const override { return WellsNotFetchedText(); }
    QString KeptMessage(const QString& name) const override { return WellsKeptText(name); }
    MenuTexts ContextMenuTexts() const override;
    bool LoadRestored(ZCleanupSiteData* restored) override;
    QString PickedSite() const override { return m_currentWellId; }
    void EmitSitePicked(const QString& id) override { emit WellPickedSignal(id.toInt(), -1); }
    void ForgetPickedSite() override { m_currentWellId.clear(); }

private:
    void SelectIn(const XSiteSelection::Area& area, const QString& warning);
    void DeselectIn(const XSiteSelection::Area& area);
    void OpenViewer(int kind, const QString& titlePrefix, const char* closedSlot, const QString& command);
    // The viewers' captions and data tables emptied where they showed one of
    // the wells.
    void ForgetInViewers(const QStringList& keys);
    void Warn(const QString& text) const;

    ZGTWells* m_data = nullptr;
    VGTWells* m_view = nullptr;
    QString m_currentWellId;
};
