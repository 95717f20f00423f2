#pragma once
// One Landsat index layer in the object tree. The item owns the layer's
// data object and visual, follows the View menu's displayed period (the
// current-step display redraws), answers map picks, zooms to the layer and
// lets the user change the images (Modify). A changed choice is loaded into
// a staging copy; the layer keeps its images, cells and picture until that
// load succeeded.
//
// Library quillmere_grids.

#include "tree/xobjectitem.h"

#include <QDate>

#include <memory>

class QMenu;
class VNDVI;
class XLSFolder;
class ZNDVI;

class XNDVIItem : public XObjectItem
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

    void SetVisible(bool on) override;
    void OnRemove() override;
    void Show(bool render) override;
    void Hide(bool render) override;
    int TypeId() override { return 118; }
    void ShowContextMenu() override;
    QMenu* MakeContextMenu();
    void MakeCurrent() override;
    void RemoveVisual(bool render);

    // One legend entry per colour class of the current display type.
    void BuildLegendChildren();

    ZNDVI* LayerData() const { return m_layer; }
    VNDVI* LayerVisual() const { return m_layerVisual; }
    XLSFolder* Folder() const { return m_folder; }
    QString LastPickedCell() const { return m_lastPickedCell; }

    // Loads a changed image choice (already written into the staging copy)
    // and takes it over when the load succeeded; false leaves the layer as
    // it was.
    bool TakeOverLoaded(std::unique_ptr<ZNDVI> staging);
    // A copy of the layer's record under a new identifier, for the dialog.
    std::unique_ptr<ZNDVI> StagingCopy() const;

public slots:
    void FeaturePicked(QString featureId, int a) override;
    void ZoomTo();
    void Modify();
    void ExportData();
    void showAllItems();
    void hideAllItems();
    void ViewMenuDateChanged(QDate start, QDate end);

private:
    bool Complete();
    void AggregateDisplayedPeriod();
    void SetAllClasses(bool on);
    void RefillPropertyPane();

    XLSFolder* m_folder = nullptr;
    ZNDVI* m_layer = nullptr;          // also the item's data object
    VNDVI* m_layerVisual = nullptr;    // also the item's visual
    QString m_lastPickedCell;
    bool m_onMap = false;
    bool m_connected = false;
};
