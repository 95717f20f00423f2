#pragma once
// One saved view in the tree: its outline on the map, zoom to it, add the
// current map area to it, reshape it by its vertex handles, remove corners
// and parts, select or deselect the wells and stations inside it, export it
// as a shapefile. Its setting pane holds name, opacity, colour and handles.

#include "tree/xobjectitem.h"

#include <memory>

class QMenu;
class VView;
class XViewFolder;
class ZViewData;

class XViewItem : public XObjectItem
{
    Q_OBJECT
public:
    // A new view gets the next free "View #n"; a document's keeps its name
    // and states.
    enum Origin { New, FromDocument };
    XViewItem(XViewFolder* folder, std::unique_ptr<ZViewData> data, Origin origin);
    ~XViewItem() override;

    int TypeId() override { return 115; }
    void SetVisible(bool visible) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void MakeCurrent() override;
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString featureId) override;
    QMenu* MakeContextMenu();
    // The feature menu of a picked handle (its vertex index as text); null
    // when it would be empty.
    QMenu* MakeFeatureMenu(const QString& featureId);

    ZViewData* ViewData() const { return m_view; }
    VView* ViewVisual() const;
    int PickedVertex() const { return m_pickedVertex; }
    // Writes the polygon, every part with all its vertices (corners and
    // handles), as a polygon shapefile; false when the writer failed (it
    // has told the user).
    bool ExportToShapefile(const QString& path) const;
    // The collection entry whose data object has this id, looked for in the
    // wells, surface-water stations, GeoTracker wells, NWIS wells and NWIS
    // stations folders in turn; null when none has it.
    XItem* FindCollection(const QString& id) const;

    // The checked well and station collections (tree texts and data-object
    // ids), as they were when the feature menu last opened.
    QStringList wellCollectionNames;
    QStringList wellCollectionIds;
    QStringList stationCollectionNames;
    QStringList stationCollectionIds;

public slots:
    void FeaturePicked(QString featureId, int callerId) override;
    void ZoomTo();
    void removeVertex();
    void removePart();
    void appendCurrentView();
    void selectEverythingWithinView();
    void deselectEverythingWithinView();
    void selectSitesWithinView();
    void deselectSitesWithinView();
    void exportToShapefile();

private:
    void RefreshCollectionLists();
    // Every listed collection, or the one the user chooses, selects (or
    // deselects) its sites inside the polygon; then the map is refreshed.
    void SelectInViewForAll(bool select);
    void SelectInViewForChosen(bool select);
    void SelectInView(const QString& collectionId, bool select) const;

    ZViewData* m_view = nullptr;
    int m_pickedVertex = -1;
};
