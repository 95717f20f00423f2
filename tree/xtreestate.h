#pragma once
// What the object tree reads and changes of the application state beyond
// what the map state (XMapState: canvas handles, render-each-change, the
// pick) holds: the flags its passes set and obey, the group folders'
// remembered states, and the few outside steps it triggers (the Report menu,
// the View menu's selection tool, the run-time log, questions). The
// application installs its own; without one the tree keeps these itself, and
// the document flags go to the installed document state, so the tree runs in
// tests without a main window.
//
// Library quillmere_tree (over quillmere_map).
//
// Errors: an operation that can fail returns false (or null) and, where the
// caller needs the reason, gives it through a QString* why. Nothing below the
// tree throws by design; what the standard library may still throw in a
// folder or entry action is caught by XTreeGuard, which ends the action and
// tells the user (XMessageSink) and the log (XRunTimeLogSink).

#include <QString>
#include <QStringList>

class QWidget;
class VObject;
class XObjectDockWindow;
class XObjectList;
class XPropertyDockWindow;
class XSettingDockWindow;
class ZObjectData;

class XTreeState
{
public:
    // The folders whose expanded and checked states the document's global
    // data keeps (the application maps them onto its own record): the group
    // folders, the caption folder and the views folder.
    enum FolderFlag {
        QMGroupFlag, GTGroupFlag, NWISGroupFlag, NWQMCGroupFlag, CaptionFolderFlag, ViewFolderFlag, FolderFlagCount
    };

    XTreeState();
    XTreeState(const XTreeState&) = delete;
    XTreeState& operator=(const XTreeState&) = delete;
    virtual ~XTreeState();

    // The installed state, or one the tree keeps for itself.
    static XTreeState& Current();
    // Installs a state (null removes it) and returns the previous one.
    static XTreeState* Install(XTreeState* state);

    // A layer pass runs (or a download processes events): clicks do not
    // fill panes, "remove all" waits.
    virtual bool IsBusy() const;
    virtual void SetBusy(bool busy);
    // A document or the default configuration is being read: check-box
    // changes do not reach the map.
    virtual bool IsLoading() const;
    virtual void SetDocumentModified();
    // The stop-loading flag as a plain store, and through the state's setter
    // (which passes it on to running tile loads).
    virtual void ClearStopLoadingFlag();
    virtual void SetStopLoading(bool stop);

    virtual QString AppTitle() const;
    // Parent of message boxes; may be null.
    virtual QWidget* MainWindow() const;
    // A question with "&Yes" and "&No", "&No" the default; true for "&Yes".
    virtual bool AskYesNo(const QString& question);

    // The remembered expanded and checked flags of a group folder.
    virtual bool& ExpandedFlag(FolderFlag flag);
    virtual bool& CheckedFlag(FolderFlag flag);

    // The map pick cleared (its feature id and visual forgotten, the
    // property dock emptied, the highlight taken off the map); the second
    // only when that visual holds the pick.
    virtual void ClearPickedFeature();
    virtual void ClearPickedFeatureOf(VObject* visual, bool render);
    // The cell that the canvas's cell picker reported with the last pick.
    virtual int PickedCellId() const;
    // A data object whose pending tile requests are to be dropped.
    virtual void DiscardData(ZObjectData* data);

    // Outside steps.
    virtual void UpdateReportActions();
    virtual void WriteRunTimeLog(const QString& message);
    // The map update timer, restarted as the main window's StartUpdateTimer
    // does (only once the main window is ready), and restarted at once.
    virtual void StartUpdateTimer(int milliseconds, bool singleShot);
    virtual void RestartUpdateTimer(int milliseconds);
    // The View menu's selection tool; disabling it while checked returns the
    // map to the pan tool and the default interactor style.
    virtual void SetSelectionToolEnabled(bool enabled);
    // The canvas's captions, made again after an entry went.
    virtual void RebuildCaptions();

    // The site collections on the published tree: the tree texts and the
    // data-object ids of the children of the well folders (wells, GeoTracker
    // wells, NWIS wells, in that order) and of the station folders
    // (surface-water stations, NWIS stations), all or only the checked ones.
    // Names and ids stay parallel: an entry without a data object is in
    // neither list.
    virtual QStringList GetWellCollectionNames(bool checkedOnly) const;
    virtual QStringList GetWellObjects(bool checkedOnly) const;
    virtual QStringList GetSWStationCollectionNames(bool checkedOnly) const;
    virtual QStringList GetSWStationObjects(bool checkedOnly) const;

    // Set by the pick command's probe; set by the item that finds a feature.
    bool picked = false;
    // Set while the interactor styles probe under the moving mouse.
    bool hoverProbe = false;

    // Published by the tree and its docks as they are made (not owned).
    XObjectList* tree = nullptr;
    XObjectDockWindow* objectDock = nullptr;
    XSettingDockWindow* settingDock = nullptr;
    XPropertyDockWindow* propertyDock = nullptr;

private:
    bool m_busy = false;
    bool m_loading = false;
    bool m_documentModified = false;
    bool m_stopLoading = false;
    bool m_expanded[FolderFlagCount] = {};
    bool m_checked[FolderFlagCount] = {};
};
