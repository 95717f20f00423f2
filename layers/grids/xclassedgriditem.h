#pragma once
// What the tree items of the class-coloured grid layers share: showing and
// hiding the visual, the context menu, map picks and the remembered picked
// cell, zooming to an extent and the class entries switched on or off
// together. Each kind brings its data object (offering XClassedGridData),
// its visual and where it keeps whether the visual is on the map.
//
// Library quillmere_grids.

#include "map/xmapstate.h"
#include "tree/xobjectitem.h"

class QMenu;

class XClassedGridItem : public XObjectItem
{
    Q_OBJECT
public:
    XClassedGridItem(XItem* parent, const QString& name);
    ~XClassedGridItem() override;

    void SetVisible(bool on) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void RemoveVisual(bool render) override;
    void ShowContextMenu() override;
    QMenu* MakeContextMenu();
    void MakeCurrent() override;

    QString LastPickedCell() const { return m_lastPickedCell; }

    // One legend entry per class, checked as stored.
    virtual void BuildLegendChildren() = 0;
    // The layer drawn in its classes anew: the visual rebuilt, the legend
    // entries and the on-map legend made again; with reshowPick the cell the
    // map has picked of this layer shown again.
    void RedrawClasses(bool reshowPick);

    // The camera's parallel scale that shows an extent of w by h map units
    // under the view scale factors: about 1000 units for a small grid.
    static double ZoomScale(double w, double h, double fx, double fy);

public slots:
    void FeaturePicked(QString featureId, int a) override;
    virtual void ZoomTo() = 0;
    virtual void ExportData() = 0;
    virtual void showAllItems();
    virtual void hideAllItems();

protected:
    // The map's wait cursor while it lives.
    using WaitCursor = XMapState::WaitCursor;

    // Whether the visual is in the map's renderer.
    virtual bool OnMap() const = 0;
    virtual void SetOnMap(bool on) = 0;
    // The kind's own menu entries, after "Zoom to".
    virtual void AddKindMenuEntries(QMenu* menu);
    // Every class entry on or off as one change: the entries do not react.
    void SetAllClasses(bool on);
    // A new layer's data loaded; false, the user told, when the area and
    // time span hold none. told, when given, is the load's own word that it
    // has already told the user why it failed, or that the user stopped it:
    // nothing more is said then.
    bool LoadNewData(ZObjectData* data, const bool* told = nullptr);
    // Flies to the centre of a map extent (Zoom to).
    void ZoomToExtent(double xmin, double ymin, double xmax, double ymax);

    QString m_lastPickedCell;
};
