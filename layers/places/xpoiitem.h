#pragma once
// One place collection in the tree: its markers on the map, its two panes,
// its places dialog while open. Places are added on the map at the cursor
// (the address looked up for a user who may geocode), picked, removed,
// zoomed to, and drawn into the on-map legend; every change ends in a
// rebuild of the markers.

#include "tree/xobjectitem.h"

#include <QPointer>
#include <QString>

#include <memory>

class POIRecord;
class QMenu;
class VPOI;
class XPlacesWindow;
class XPOIFolder;
class XPOIPropertyTable;
class XPOISettingTable;
class ZPOI;

class XPOIItem : public XObjectItem
{
    Q_OBJECT
public:
    // A new collection gets the next free "Place Collection #n"; a
    // document's keeps its name, flags and legend.
    enum Origin { New, FromDocument };
    XPOIItem(XPOIFolder* folder, std::unique_ptr<ZPOI> data, Origin origin);
    ~XPOIItem() override;

    int TypeId() override { return 130; }
    void SetVisible(bool visible) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void RemoveVisual(bool render) override;
    void MakeCurrent() override;
    void ShowContextMenu() override;
    void ShowFeatureMenu(QString featureId) override;
    void ShowSelectionMenu() override;
    // Places take no part in the map's selection.
    void SelectInRectangle(double, double, double, double) override {}
    void DeselectInRectangle(double, double, double, double) override {}
    void SelectInPolygon(ZPolygon2D) override {}
    void DeselectInPolygon(ZPolygon2D) override {}

    // The menus as the item builds them; the caller runs and deletes them.
    // The feature menu is null for an empty id.
    QMenu* MakeContextMenu();
    QMenu* MakeFeatureMenu(const QString& featureId);
    QMenu* MakeMapMenu();

    ZPOI* Places() const { return m_places; }
    VPOI* Markers() const;
    XPOISettingTable* SettingTable() const;
    XPOIPropertyTable* PropertyTable() const;
    XPlacesWindow* PlacesWindow() const;
    QString CurrentId() const { return m_currentId; }
    void SetCurrentId(const QString& id) { m_currentId = id; }

    // A place at a map point, as "Add Place Here" makes it: the point's
    // latitude and longitude, and for a user who may geocode its address
    // (the question asked when there is none). False when nothing is added.
    bool AddPlaceAt(double x, double y);

    using XObjectItem::FeaturePicked;

public slots:
    void FeaturePicked(QString featureId, int a) override;
    void RemoveFeature(QString featureID) override;
    void SelectFeature(QString) override {}
    void DeselectFeature(QString) override {}
    void DrawOnMapLegend() override;
    void PickPlace(QString id);
    void ManagePlaces();
    void ZoomToAllPlaces();
    void removePlace();
    void AddPlaceAtCursor();
    void PropertyChanged(int index, POIRecord* place);
    void PlacesDialogClosed();
    void NameChanged(QString oldName, QString newName);

signals:
    void featurePickedSignal(QString id);

private:
    void MakePanes();

    ZPOI* m_places = nullptr;
    XPlacesWindow* m_dialog = nullptr;
    QPointer<QWidget> m_dialogWidget;
    QString m_currentId;
};
