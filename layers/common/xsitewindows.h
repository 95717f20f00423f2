#pragma once
// The windows a site collection opens, as the subsystems that build them
// register them, and the collection's hold on the ones it keeps open: at most
// one window of each viewer kind, made on first request and reused until it
// closes. A kind without a registration is not offered (its command does
// nothing), so a collection runs before, and without, every viewer.
//
// A collection tells its viewers what changed through their typed interface
// (XSiteViewer): the steps below. A window that is no site viewer (a Piper
// diagram, a chart window) is told through its own slot of the name given,
// as is everything outside the interface (Call); a window that lacks the
// slot is simply not told.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <Qt>

#include <functional>
#include <vector>

class QDialog;
class QObject;
class XDialog;
class ZObjectData;

namespace XSiteWindows {

// The attribute table of a data object, with the signals dialogClosed() and
// FeaturePickedSignal(QString, int) and the slots Populate() and
// SelectFeatureRow(QString).
using AttributeTableFactory = std::function<XDialog*(QWidget* parent, ZObjectData* data, Qt::WindowFlags flags)>;

// The factories of one kind of collection (Collection: its tree item), with
// ViewerCount viewer kinds and ReportCount report dialogs.
template <typename Collection, int ViewerCount, int ReportCount>
struct Registry
{
    // A viewer window for the collection; it connects itself to the
    // collection's pick signal and emits dialogClosed() when it closes.
    using ViewerFactory = std::function<QWidget*(QWidget* parent, Collection* collection, Qt::WindowFlags flags)>;
    // A report dialog with the collection set; the collection calls its
    // initialize() and runs it.
    using ReportFactory = std::function<QDialog*(QWidget* parent, Collection* collection, Qt::WindowFlags flags)>;
    // The document or photo viewer of one entity (the kind numbers the
    // entity's table: 0 a well).
    using EntityViewerFactory =
        std::function<QDialog*(QWidget* parent, int width, int entityId, int kind, Qt::WindowFlags flags)>;
    // Without a registration the collection opens an AttributeTableDialog.
    using AttributeTableFactory = XSiteWindows::AttributeTableFactory;

    ViewerFactory viewers[ViewerCount];
    ReportFactory reports[ReportCount];
    EntityViewerFactory documents;
    EntityViewerFactory photos;
    AttributeTableFactory attributeTable;
};

// The open windows of one collection, one slot per viewer kind.
class WindowSet
{
public:
    explicit WindowSet(int count) : m_windows(size_t(count)) {}

    int Count() const { return int(m_windows.size()); }
    // The open window of a kind, or null (also for a kind out of range).
    QWidget* Get(int kind) const;
    void Set(int kind, QWidget* window);
    // Forgets the window of a kind and deletes it once the event loop runs
    // again: it is still inside its own dialogClosed() emission. Nothing
    // when none is open; safe to call more than once.
    void Close(int kind);
    // Every open window, in kind order.
    QList<QWidget*> Open() const;
    // Deletes the open windows now, in the order given (the rest after).
    void DeleteAll(const QList<int>& order);

private:
    std::vector<QPointer<QWidget>> m_windows;
};

// The window flags of a viewer: title, system menu, minimise, maximise, close.
Qt::WindowFlags ViewerFlags();

// The typed steps of a site viewer; a window that is none gets its slot
// named slot instead (ids, with the flag where one is given). False when
// the window is null or neither.
bool AddSites(QObject* window, const QStringList& ids, const char* slot);
bool RemoveSites(QObject* window, const QStringList& ids, bool dropData, const char* slot);
bool SetCurrentSite(QObject* window, const QString& id, bool force, const char* slot);
bool ClearCurrentSite(QObject* window, const char* slot);
bool SyncWithCollection(QObject* window, const char* slot);
bool Refresh(QObject* window, const char* slot);
bool TimePeriodChanged(QObject* window);

// Calls a slot of a window by name, when it has one; false when not.
bool Call(QObject* window, const char* slot);
bool Call(QObject* window, const char* slot, const QString& id);
bool Call(QObject* window, const char* slot, const QStringList& ids);
bool Call(QObject* window, const char* slot, const QStringList& ids, bool flag);
bool Call(QObject* window, const char* slot, const QString& id, bool flag);
// Windows that take no flag get the ids alone.
bool CallWithOptionalFlag(QObject* window, const char* slot, const QString& id, bool flag);
bool CallWithOptionalFlag(QObject* window, const char* slot, const QStringList& ids, bool flag);
// A window's current site: its property of that name, or the result of the
// getter slot (no arguments, returning QString); empty when it has neither.
QString CurrentSite(QObject* window, const char* property, const char* getter);

} // namespace XSiteWindows
