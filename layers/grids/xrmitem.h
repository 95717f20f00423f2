#pragma once
// One gridded map in the object tree. The item owns the layer's data object
// and visual, follows the View menu's displayed period (aggregating the
// period's steps and redrawing where the display shows the current step),
// answers map picks, zooms to the grid and drops the layer's cached steps
// when it is removed. The other gridded kinds derive from it and bring
// their own data object and visual (MakeVisual).
//
// Library quillmere_grids.

#include "layers/grids/xclassedgriditem.h"

#include <QDate>

#include <memory>

class QMenu;
class VRM;
class XRMFolder;
class XRMPropertyTable;
class XRMSettingTable;
class ZRM;

class XRMItem : public XClassedGridItem
{
    Q_OBJECT
public:
    // Links the data object (filled by the raster map dialog or read from a
    // document row); Construct or Restore then makes the layer.
    XRMItem(XRMFolder* folder, std::unique_ptr<ZRM> data);
    ~XRMItem() override;

    // A new map: named after its grid type, downloaded and drawn. The item
    // stays invalid when nothing arrived (the user is told) or the visual
    // could not be built.
    virtual bool Construct();
    // A map of a document row whose record was read: the displayed period's
    // steps aggregated and the visual built. knownTypes is false when the
    // project's grid-type list could not be read; the map is then kept.
    virtual bool Restore(bool knownTypes);

    void OnRemove() override;
    int TypeId() override { return 117; }

    // One legend entry per colour class of the current display type.
    void BuildLegendChildren() override;

    ZRM* GridData() const { return m_grid; }
    XRMSettingTable* GridSettingPane() const;
    XRMPropertyTable* GridPropertyPane() const;
    VRM* GridVisual() const { return m_gridVisual; }
    XRMFolder* Folder() const { return m_folder; }


public slots:
    void ZoomTo() override;
    void ExportData() override;
    virtual void ViewMenuDateChanged(QDate start, QDate end);

protected:
    // The kind's visual of its data object.
    virtual std::unique_ptr<VRM> MakeVisual();
    // The kind's setting and property panes (under the docks of the tree
    // state); the item keeps them.
    virtual void MakePanes();
    // Classes, visual, panes and the period connection of a loaded layer.
    bool Complete();
    // A new layer whose data arrived: the displayed period, its classes,
    // the layer made, shown and checked.
    bool CompleteNew();
    // The project's grid type of this map is known.
    bool GridTypeInProject() const;
    bool OnMap() const override;
    void SetOnMap(bool on) override;
    // A restored layer aggregates the displayed period.
    virtual bool AggregatesOnRestore() const { return true; }

    XRMFolder* m_folder = nullptr;
    ZRM* m_grid = nullptr;       // also the item's data object
    VRM* m_gridVisual = nullptr; // also the item's visual
};
