#pragma once
// Base of every layer item of the object tree. The item owns its layer's data
// object and visual and the windows it opened (viewers, dialogs, the
// attribute table); deleting the item takes the visual off the map and
// deletes all of them, so a derived item only makes them. It also keeps the
// layer's setting and property panes, draws the on-map legend image, and
// turns map picks into the current tree entry.

#include "map/xdialog.h"
#include "map/xmapitem.h"
#include "tree/xitem.h"
#include "tree/xpropertytablewidget.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>

class QImage;
class QTimer;
class QWidget;
class vtkProp;

class XObjectItem : public XItem, public XMapItem
{
    Q_OBJECT
public:
    XObjectItem(XItem* parent, const QString& name);
    ~XObjectItem() override;

    XObjectItem* AsObjectItem() override;
    // Also keeps the check box in the data object, which the document saves.
    void SetVisible(bool visible) override;
    // Shows the item's setting and property panes in the two docks (a dock
    // without a pane from the item shows its empty table).
    void MakeCurrent() override;
    void Show(bool render) override;
    void Hide(bool render) override;

    // Deletes every legend entry; the remaining count (0).
    virtual int DeleteChildren();
    virtual QString ObjectId();
    virtual void Rebuild(bool render);
    virtual void RemoveVisual(bool render);
    virtual void UpdateLegendEntries();
    virtual ZObjectData* Data();
    void PickProp(vtkProp* prop) override;
    // With the attribute table open: keeps its settings and builds its rows
    // again from the data object.
    virtual void RefreshAttributeTable();
    virtual void RefreshSettingPane();

    // The legend picture for a name and the entries (icon, text) it lists,
    // at double resolution; the item's DrawOnMapLegend paints it from its
    // checked children.
    static QImage PaintLegend(const QString& name, const QList<QPair<QPixmap, QString>>& entries, int legendWidth);
    // At most this many entries are drawn.
    static constexpr int kMaxLegendEntries = 40;

    // The map's side of the item (XMapItem); the feature calls keep the
    // bodies of XItem unless a layer overrides them.
    void ShowFeatureMenu(QString featureId) override;
    void MakeLegendCurrent() override;
    bool SnapLegendEdgeToOthers(int edge, double* value, double tolerance) override;

public slots:
    void SelectFeature(QString featureID) override;
    void DeselectFeature(QString featureID) override;
    void RemoveFeature(QString featureID) override;
    virtual void FeaturePicked(QString featureId, int a);
    void FeaturePicked(QString featureId) { FeaturePicked(featureId, -1); }
    void LogoWidgetOpacityChanged(int opacity) override;
    void DrawOnMapLegend() override;
    void UpdateOnMapLegend() override;
    void DeleteOnMapLegend(bool refresh) override;
    void CreateOnMapLegend() override;
    void ToggleOnMapLegend() override;
    // Runs Rebuild(true); the update timer's timeout.
    void Update();

signals:
    void PointPickedSignal(QString);

public:
    bool IsValid() const { return m_valid; }
    void SetObjectId(const QString& id) { m_objectId = id; }
    VObject* Visual() const { return m_visual; }
    XPropertyTableWidget* PropertyPane() const { return m_propertyPane; }
    XPropertyTableWidget* SettingPane() const { return m_settingPane; }
    QTimer* UpdateTimer() const { return m_updateTimer; }
    // An on-map legend widget is being moved or resized.
    virtual bool LegendWidgetActive() const;

    // Windows the item opened; they are deleted with the item unless they
    // went before.
    void AdoptWindow(QWidget* window);
    XDialog* AttributeTable() const { return m_attributeTable; }
    void SetAttributeTable(XDialog* table);

protected:
    // The item takes ownership of its data object and visual.
    void SetData(std::unique_ptr<ZObjectData> data);
    void SetVisual(std::unique_ptr<VObject> visual);
    // Panes belong to the item; the docks only show them.
    void SetPanes(XPropertyTableWidget* settingPane, XPropertyTableWidget* propertyPane);
    void SetValid(bool valid) { m_valid = valid; }
    // The check of a layer without child entries: the data object's switch
    // set, then the visual shown when the entry and every folder above it
    // are checked, else hidden.
    void SwitchLayer(bool on);

public:
    // The check box and expanded state the data object keeps, applied to
    // the entry (an item made of a document record).
    void ApplyStoredStates();

protected:

    bool m_valid = false;
    QString m_objectId;

private:
    void RenderOverlay();
    // The legend widget on (on the overlay renderer) or off.
    void SwitchLegendWidget(bool on);

    QPointer<XPropertyTableWidget> m_propertyPane;
    QPointer<XPropertyTableWidget> m_settingPane;
    QTimer* m_updateTimer = nullptr;
    QPointer<XDialog> m_attributeTable;
    QList<QPointer<QWidget>> m_windows;
};
