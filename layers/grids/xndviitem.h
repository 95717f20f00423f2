#pragma once
// One Landsat index layer in the object tree. The item owns the layer's
// data object and visual, follows the View menu's displayed period (the
// current-step display redraws), answers map picks, zooms to the layer and
// lets the user change the images (Modify). A changed choice is loaded into
// a staging copy; the layer keeps its images, cells and picture until that
// load succeeded.
//
// Library quillmere_grids.

#include "layers/grids/xclassedgriditem.h"

#include <QDate>

#include <memory>

class QMenu;
class VNDVI;
class XLSFolder;
class ZNDVI;

class XNDVIItem : public XClassedGridItem
{
    Q_OBJECT
public:
    XNDVIItem(XLSFolder* folder, std::unique_ptr<ZNDVI> data);
    ~XNDVIItem() override;

    // A new layer from the dialog: named, loaded and drawn; invalid when
    // nothing arrived (the user is told) or the visual could not be built.
    bool Construct();
    // A layer of a document row: the displayed period aggregated and the
    // visual built.
    bool Restore();

    void OnRemove() override;
    int TypeId() override { return 118; }

    // One legend entry per colour class of the current display type.
    void BuildLegendChildren() override;

    ZNDVI* LayerData() const { return m_layer; }
    VNDVI* LayerVisual() const { return m_layerVisual; }
    XLSFolder* Folder() const { return m_folder; }

    // Loads a changed image choice (already written into the staging copy)
    // and takes it over when the load succeeded; false leaves the layer as
    // it was.
    bool TakeOverLoaded(std::unique_ptr<ZNDVI> staging);
    // A copy of the layer's record under a new identifier, for the dialog.
    std::unique_ptr<ZNDVI> StagingCopy() const;

public slots:
    void ZoomTo() override;
    void Modify();
    void ExportData() override;
    void ViewMenuDateChanged(QDate start, QDate end);

protected:
    bool OnMap() const override { return m_onMap; }
    void SetOnMap(bool on) override { m_onMap = on; }
    void AddKindMenuEntries(QMenu* menu) override;

private:
    bool Complete();
    void AggregateDisplayedPeriod();
    void RefillPropertyPane();

    XLSFolder* m_folder = nullptr;
    ZNDVI* m_layer = nullptr;          // also the item's data object
    VNDVI* m_layerVisual = nullptr;    // also the item's visual
    bool m_onMap = false;
    bool m_connected = false;
};
