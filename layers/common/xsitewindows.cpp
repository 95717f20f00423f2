/*
 * Holds a collection's viewer windows by kind and passes the collection's changes on to them. The
 * windows sit in guarded pointers that turn null when a window is destroyed elsewhere. A change
 * goes through the XSiteViewer interface where the window has one and otherwise through Call,
 * whose overloads differ in the argument types they hand to Invoke.
 */
#include "layers/common/xsitewindows.h"

#include "layers/common/xsiteviewer.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace XSiteWindows {

QWidget* WindowSet::Get(int kind) const
{
    return kind >= 0 && kind < Count() ? m_windows[size_t(kind)].data() : nullptr;
}

// Only the pointer changes: a window already held for the kind is neither closed nor deleted, and
// a kind out of range is ignored.
void WindowSet::Set(int kind, QWidget* window)
{
    if (kind >= 0 && kind < Count())
        m_windows[size_t(kind)] = window;
}

void WindowSet::Close(int kind)
{
    if (kind < 0 || kind >= Count())
        return;
    // Copying the pointer and emptying the slot first makes Get return null at once, although the
    // window lives on until the event loop runs. A second Close then finds nothing to delete.
    QPointer<QWidget> window = m_windows[size_t(kind)];
    m_windows[size_t(kind)] = nullptr;
    if (window)
        window->deleteLater();
}

QList<QWidget*> WindowSet::Open() const
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            open << window.data();
    return open;
}

// A kind named twice is deleted once, as its slot is null by then. With four kinds and the order
// 2, 0 the windows go in the order 2, 0, 1, 3.
void WindowSet::DeleteAll(const QList<int>& order)
{
    for (int kind : order) {
        if (kind < 0 || kind >= Count())
            continue;
        delete m_windows[size_t(kind)].data();
        m_windows[size_t(kind)] = nullptr;
    }
    for (QPointer<QWidget>& window : m_windows) {
        delete window.data();
        window = nullptr;
    }
}

Qt::WindowFlags ViewerFlags()
{
    return Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
}

namespace {
// Only a window that has the slot is called: asking one without it would
// only write a warning.
template <typename... Args>
bool Invoke(QObject* window, const char* slot, const char* types, Args... args)
{
    if (!window)
        return false;
    // indexOfMethod compares normalized text, so the parts are joined and normalized first:
    // RemoveSites with "QStringList,bool" is looked up as RemoveSites(QStringList,bool).
    const QByteArray signature = QMetaObject::normalizedSignature(QByteArray(slot) + '(' + types + ')');
    if (window->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    // The direct call runs the slot before returning, while the values behind the arguments still
    // exist. True means that the slot ran, not what it returned.
    return QMetaObject::invokeMethod(window, slot, Qt::DirectConnection, args...);
}
} // namespace

bool Call(QObject* window, const char* slot)
{
    return Invoke(window, slot, "");
}

bool Call(QObject* window, const char* slot, const QString& id)
{
    return Invoke(window, slot, "QString", Q_ARG(QString, id));
}

bool Call(QObject* window, const char* slot, const QStringList& ids)
{
    return Invoke(window, slot, "QStringList", Q_ARG(QStringList, ids));
}

bool Call(QObject* window, const char* slot, const QStringList& ids, bool flag)
{
    return Invoke(window, slot, "QStringList,bool", Q_ARG(QStringList, ids), Q_ARG(bool, flag));
}

bool Call(QObject* window, const char* slot, const QString& id, bool flag)
{
    return Invoke(window, slot, "QString,bool", Q_ARG(QString, id), Q_ARG(bool, flag));
}

bool CallWithOptionalFlag(QObject* window, const char* slot, const QString& id, bool flag)
{
    // The form with the flag is tried first, and the short circuit keeps a window that has both
    // forms from being called twice.
    return Call(window, slot, id, flag) || Call(window, slot, id);
}

bool CallWithOptionalFlag(QObject* window, const char* slot, const QStringList& ids, bool flag)
{
    return Call(window, slot, ids, flag) || Call(window, slot, ids);
}

// For a site viewer the slot name is not used, and true says only that the call was made.
bool AddSites(QObject* window, const QStringList& ids, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->AddSites(ids);
        return true;
    }
    return Call(window, slot, ids);
}

bool RemoveSites(QObject* window, const QStringList& ids, bool dropData, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->RemoveSites(ids, dropData);
        return true;
    }
    return Call(window, slot, ids, dropData);
}

bool SetCurrentSite(QObject* window, const QString& id, bool force, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->SetCurrentSite(id, force);
        return true;
    }
    return Call(window, slot, id, force);
}

bool ClearCurrentSite(QObject* window, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->ClearCurrentSite();
        return true;
    }
    return Call(window, slot);
}

bool SyncWithCollection(QObject* window, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->SyncWithCollection();
        return true;
    }
    return Call(window, slot);
}

bool Refresh(QObject* window, const char* slot)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->Refresh();
        return true;
    }
    return Call(window, slot);
}

bool TimePeriodChanged(QObject* window)
{
    if (XSiteViewer* viewer = XSiteViewer::Of(window)) {
        viewer->TimePeriodChanged();
        return true;
    }
    return Call(window, "TimePeriodChanged");
}

QString CurrentSite(QObject* window, const char* property, const char* getter)
{
    if (!window)
        return QString();
    // The value is invalid when the window has no such property. A property holding an empty
    // string counts as an answer, so the getter is not asked.
    const QVariant value = window->property(property);
    if (value.isValid())
        return value.toString();
    QString id;
    const QByteArray signature = QByteArray(getter) + "()";
    if (window->metaObject()->indexOfMethod(signature.constData()) >= 0 &&
        QMetaObject::invokeMethod(window, getter, Qt::DirectConnection, Q_RETURN_ARG(QString, id)))
        return id;
    return QString();
}

} // namespace XSiteWindows
