#pragma once
// Base of the tree item of every site collection (wells, surface-water and
// weather stations, cleanup sites, monitoring wells, NWIS and Water Quality
// Portal sites). What every kind does alike is here: the open windows it
// keeps (at most one per viewer kind, XSiteWindows), showing and hiding the
// collection with its windows, the rebuild of its visuals, the legend
// children shown or hidden all at once, becoming current with its picked
// site, the hand-over of the map pick to a new window, the unique name of a
// new collection, the report and entity-viewer runs and the attribute
// table's closing. The kind adds its data object, its visual, its menus,
// its windows and its texts.

#include "layers/common/xsitewindows.h"
#include "tree/xobjectitem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QTreeWidgetItem;
class VObject;

class XSiteCollectionItem : public XObjectItem
{
    Q_OBJECT
public:
    // viewerCount: how many viewer kinds the collection keeps one window of.
    XSiteCollectionItem(XItem* parent, const QString& text, int viewerCount);
    ~XSiteCollectionItem() override;

    // The check box: the data object keeps it; the collection is shown when
    // it and all its ancestors are checked.
    void SetVisible(bool checked) override;
    // The visual back on the map with the open windows, or off with them.
    void Show(bool render) override;
    void Hide(bool render) override;
    void RemoveVisual(bool render) override;
    // The visuals rebuilt from the data object and back on the map when the
    // collection is visible.
    void Rebuild(bool render) override;
    // The panes go to the docks and the collection's picked site to the
    // property pane and the map pick.
    void MakeCurrent() override;

    // The open window of a viewer kind, or null.
    QWidget* SiteWindow(int kind) const { return m_windows.Get(kind); }
    bool IsBeingDestroyed() const { return m_destroying; }

    // The item's name for a new collection among the folder's children:
    // base + " #" + the first number from the children's count that no
    // child's text uses.
    static QString UniqueName(const QStringList& childNames, const QString& base);

protected slots:
    void showAllItems();
    void hideAllItems();
    void AttributeTableDialogClosed();

protected:
    // The collection's id of its picked site (empty when none).
    virtual QString PickedSite() const = 0;
    // Tells the open windows of a new pick (the kind's pick signal).
    virtual void EmitSitePicked(const QString& /*id*/) {}
    // The map's pick marks drawn again after the pick changed hands.
    virtual void RemovePickHighlight(bool /*render*/) {}
    // A visual drawn with the sites (a well collection's baselines); null
    // when the kind has none. Owned by the kind.
    virtual VObject* CompanionVisual() const { return nullptr; }
    // A legend entry checked or unchecked without its windows' follow-up.
    virtual void SetLegendChildChecked(QTreeWidgetItem* child, bool checked);
    // "XStationItem::" and the like: the run-time log's prefix.
    virtual QString LogPrefix() const = 0;

    void WriteLog(const QString& command) const;
    // The tree takes every change of an entry as a click on its box; the
    // name is no such click.
    void SetTextQuietly(const QString& text);
    // When the map has a picked site, the kind's pick signal and
    // PointPickedSignal carry it, so a new window starts on it.
    void HandOverPick();

    QList<QWidget*> OpenSiteWindows() const { return m_windows.Open(); }
    void SetSiteWindow(int kind, QWidget* window) { m_windows.Set(kind, window); }
    // Forgets and deletes the window of a kind once its closing signal has
    // returned; nothing when none is open.
    void CloseSiteWindow(int kind) { m_windows.Close(kind); }
    // Deletes the open windows now, in that order (the rest after).
    void DeleteSiteWindows(const QList<int>& order) { m_windows.DeleteAll(order); }
    // A new window of a kind from the factory (with the main window as
    // parent and the viewer flags), non-modal, titled prefix + name + "]";
    // null when the factory gives none.
    QWidget* MakeSiteWindow(int kind, const std::function<QWidget*(QWidget*, Qt::WindowFlags)>& make,
                            const QString& titlePrefix);
    // A report dialog: initialize(), run modally, the log entry, deleted.
    void RunReport(QDialog* dialog, const QString& command);
    // The document or photo viewer of a site, run modally; false when there
    // is none to run (no site, no factory).
    bool RunEntityViewer(const std::function<QDialog*(QWidget*, int, int, int, Qt::WindowFlags)>& factory,
                         int width, const QString& siteId, int kind);
    // The collection's name for window titles.
    QString CollectionName();

private:
    XSiteWindows::WindowSet m_windows;

protected:
    bool m_destroying = false;
};
