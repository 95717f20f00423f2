#pragma once
// What a site collection asks of the viewer windows it keeps open: sites
// added to and removed from the viewer, the viewer's current site set or
// cleared, the viewer brought in line with the collection's selection,
// redrawn, and told that the project's time period changed. A viewer class
// derives from this beside its widget base and names it with
// Q_INTERFACES(XSiteViewer); the collection reaches it through Of(window),
// so a window that is no site viewer is simply not asked. What else a
// collection tells a window (its own row, label, chart or diagram steps)
// goes through XSiteWindows::Call by the window's slot name.
//
// Library quillmere_sites. Errors: nothing throws.

#include <QObject>
#include <QString>
#include <QStringList>

class XSiteViewer
{
public:
    virtual ~XSiteViewer() = default;

    // Lists the sites (ids as text) and plots those the collection shows.
    virtual void AddSites(const QStringList& ids) = 0;
    // Takes the sites off the viewer; with dropData their downloaded records
    // go too. The viewer is redrawn by Refresh.
    virtual void RemoveSites(const QStringList& ids, bool dropData) = 0;
    // Makes a site the viewer's current one; force fetches its records again.
    virtual void SetCurrentSite(const QString& id, bool force) = 0;
    // The collection has no current site any more.
    virtual void ClearCurrentSite() = 0;
    // Lists exactly the collection's selected and shown sites.
    virtual void SyncWithCollection() = 0;
    // Redraws the viewer's chart as it stands.
    virtual void Refresh() = 0;
    // The project's current time period changed.
    virtual void TimePeriodChanged() = 0;

    // The caller id of the picks the collection passes on through
    // SetCurrentSite: no viewer's own.
    enum { CollectionCallerId = -1 };

    // The viewer behind a window, or null when the window is none (or null).
    static XSiteViewer* Of(QObject* window);
};

#define XSiteViewer_iid "org.quillmere.Explorer.XSiteViewer/1.0"
Q_DECLARE_INTERFACE(XSiteViewer, XSiteViewer_iid)
