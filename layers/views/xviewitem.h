#pragma once
// One saved view in the tree: its outline on the map, zoom to it, add the
// current map area to it, reshape it by its vertex handles, remove corners
// and parts. Its setting pane holds name, opacity, colour and handles.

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

public slots:
    void FeaturePicked(QString featureId, int callerId) override;
    void ZoomTo();
    void removeVertex();
    void removePart();
    void appendCurrentView();

private:
    ZViewData* m_view = nullptr;
    int m_pickedVertex = -1;
};
