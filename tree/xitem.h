#pragma once
// Base of every entry of the object tree: folders, layer items and the small
// legend entries that list a layer's symbol groups. It fixes the operations
// every entry answers, the cascade from check boxes to map visibility, the
// walk over siblings, moving an entry, and the kind number (TypeId) by which
// the rest of the program tells entries apart.
//
// Children are walked only as FirstChild(), then NextSibling() until null;
// every child tree item of an entry is an XItem.

#include "data/zpolygon2d.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class QTreeWidget;
class VObject;
class XObjectItem;
class XvtkLogoRepresentation;
class XvtkLogoWidget;
class ZObjectData;

class XItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    // Under parent's tree item (top level of nothing when parent is null).
    XItem(XItem* parent, const QString& name);
    // A top-level item of tree.
    XItem(QTreeWidget* tree, const QString& name);
    ~XItem() override;

    virtual XObjectItem* AsObjectItem();
    virtual QTreeWidgetItem* FirstChild();
    // Group folders override it to remember the state.
    virtual void setExpanded(bool expanded);
    // Direct children only; with checkedOnly those fully checked.
    virtual int ChildCount(bool checkedOnly);
    // Shows or hides the checked children; a value already held does nothing.
    virtual void SetVisible(bool visible);
    // Run when the user removes the entry or empties its folder.
    virtual void OnRemove();
    virtual void Show(bool render) = 0;
    virtual void Hide(bool render) = 0;
    virtual int TypeId();
    virtual void AbortWork();
    virtual void ShowContextMenu();
    virtual void ShowFeatureMenu(QString featureId);
    virtual void ShowSelectionMenu();
    // Puts the entry's panes into the two docks.
    virtual void MakeCurrent();
    virtual void SelectInRectangle(double xMin, double xMax, double yMin, double yMax);
    virtual void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax);
    virtual void SelectInPolygon(ZPolygon2D polygon);
    virtual void DeselectInPolygon(ZPolygon2D polygon);
    virtual void TimePeriodChanged(int timePeriodId);

    // The name of a new entry among names: base + " #" + the first number
    // from first (the number of names when negative) that no name uses.
    static QString UniqueName(const QStringList& names, const QString& base, int first = -1);

public slots:
    virtual void AddXItem();
    virtual void ImportXItem();
    virtual void importFromFile();
    virtual void AddCustomXItem();
    virtual void SelectFeature(QString featureID);
    virtual void DeselectFeature(QString featureID);
    virtual void RemoveFeature(QString featureID);
    virtual void LogoWidgetOpacityChanged(int opacity);
    virtual void DrawOnMapLegend();
    virtual void UpdateOnMapLegend();
    virtual void DeleteOnMapLegend(bool refresh);
    void DeleteOnMapLegend() { DeleteOnMapLegend(true); }
    virtual void CreateOnMapLegend();
    virtual void ToggleOnMapLegend();
    virtual bool moveUp();
    virtual bool moveDown();

public:
    // Fully checked; partly checked counts as not checked.
    bool IsChecked() const;
    // The entry and every entry above it checked: the layer is on the map.
    bool AllAncestorsChecked() const;
    XItem* NextSibling() const;
    XItem* PreviousSibling() const;
    void SetChecked(bool checked, bool notify);
    // Checks and shows the entry and every entry above it.
    void CheckWithAncestors(bool checked);

    XItem* ParentItem() const { return m_parentItem; }
    bool IsFolder() const { return m_isFolder; }
    bool IsVisible() const { return m_visible; }
    QString Name() const { return text(0); }

    // The checked downcast of a tree item; null when it is not an entry.
    static XItem* From(QTreeWidgetItem* item);

    // Where file dialogs opened for the entry start; the user's home folder
    // at first. StartFolder() is it while it exists, else the current folder.
    QString lastFolder;
    QString StartFolder() const;

protected:
    XvtkLogoRepresentation* m_logoRepresentation = nullptr;
    XvtkLogoWidget* m_logoWidget = nullptr;
    VObject* m_visual = nullptr;
    ZObjectData* m_data = nullptr;
    bool m_isFolder = false;

private:
    void Init(const QString& name);
    bool Move(int step);

    XItem* m_parentItem = nullptr;
    bool m_visible = false;
};
