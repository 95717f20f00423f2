#pragma once
// What the map asks of the tree item that owns a visual or an on-map legend.
// The map holds its owner through this interface, so a pick, a feature key
// or a press on a legend reaches the item straight from the map; the tree's
// layer items implement it.

#include <QString>

class vtkProp;

class XMapItem
{
public:
    // The picked prop of the item's visual: its label on a hover probe, a
    // selection on a click.
    virtual void PickProp(vtkProp* prop) = 0;
    virtual void ShowFeatureMenu(QString featureId) = 0;
    // The feature keys on a picked feature.
    virtual void SelectFeature(QString featureID) = 0;
    virtual void DeselectFeature(QString featureID) = 0;
    virtual void RemoveFeature(QString featureID) = 0;
    // A press on the item's legend: the item shows its panes unless it is
    // the tree's current entry already.
    virtual void MakeLegendCurrent() = 0;
    // While the item's legend is moved or resized: a normalised edge (0 top,
    // 1 right, 2 bottom, 3 left) is set to the same edge of another shown
    // legend within tolerance pixels; true when it snapped.
    virtual bool SnapLegendEdgeToOthers(int edge, double* value, double tolerance) = 0;
    // A baseline handle of the item's visual: its menu (context pick), and
    // the pick after a click or a drop. Items without baselines ignore both.
    virtual void ShowBaselineMenu(int /*cellId*/) {}
    virtual void BaselinePicked(int /*cellId*/) {}

protected:
    ~XMapItem() = default;
};
