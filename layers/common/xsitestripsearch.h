#pragma once
// The area searches of the public site services (NWIS, the Water Quality
// Portal): the area (current view, project or saved view, XSiteAreaDialog::
// AreaOf) cut into longitude strips, one request per strip through the
// service's web client (at most a few out at once, each within the time-out
// and size limit of the settings), replies taken in any order until every strip has
// answered, the cap is reached or the user stops. Each new search outdates
// and aborts every request of the one before, so a late reply never joins
// the new list. A strip whose reply fails (network error, time-out, a bound
// passed, a body the kind cannot read) is left out and counted. Progress
// shows in a window-modal dialog with Stop once the search lasts a second.
// Each kind gives its strip density, its request and its reply reader. A
// kind may read its replies on a worker thread (OffThreadReader): the GUI
// thread then only merges what was read, while the next replies come and
// are read; replies are still taken one at a time, in the order they came.
//
// Library quillmere_sites. Errors: an area that cannot be told or is too
// large shows its message through XMessageSink; nothing throws.

#include "data/zpolygon2d.h"
#include "layers/common/xsiteareadialog.h"
#include "layers/common/xsitesavedview.h"
#include "service/xwebclient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QVector>

#include <functional>

class QProgressDialog;
class QTableWidget;
class QWidget;
class XSiteCollectionState;

class XSiteStripSearch : public QObject
{
    Q_OBJECT
public:
    explicit XSiteStripSearch(const XWebClient::Service& service, QObject* parent = nullptr);
    ~XSiteStripSearch() override;

    // --- What a kind sets --------------------------------------------------
    double stripsPerSquareDegree = 1; // n = ceil(density x width x height)
    int stripLimit = 2000;            // more strips: refused, asking for a smaller area
    QWidget* progressParent = nullptr; // null: no progress dialog (headless)
    QString progressTitle;

    // Starts a new search over the area of the combo index. False (nothing
    // sent) when the area cannot be told (message), is too large (message)
    // or has no size (silently).
    bool Start(const XSiteCollectionState& state, int areaIndex, const QStringList& areaKeys);
    // Stop: no further request; requests out are aborted and their replies
    // dropped; the sites received stay.
    void Stop();

    // Rows (id, name) added to the end of the found-sites table. Its sorting
    // is suspended until the search ends (or FinishRows), when the rows are
    // sorted once: the cost follows the sites, not replies x sites. The
    // rows' items order as the table's own do (locale-aware text), without
    // building a QVariant for each comparison.
    void AppendRows(QTableWidget* table, const QVector<QPair<QString, QString>>& rows);
    // The found-sites table's sorting back on as it was (sorting it once);
    // the search's start and end run it.
    void FinishRows();

    bool Running() const { return m_running; }
    bool stopRequested() const { return m_stopRequested; }
    int StripCount() const { return m_strips; }
    double StripWidth() const { return m_stripWidth; }
    const XSiteAreaDialog::Box& Area() const { return m_box; }
    int Answered() const { return m_answered; }
    int FailedStrips() const { return m_failed; }
    // "" or "2 of 24 requests could not be read."
    QString FailureText() const;
    // Whether a geodetic point ("WGE") passes the saved view's outline test
    // (always true for the current view and the project area).
    bool InArea(double longitude, double latitude) const;

signals:
    void progressChanged(int value, int maximum);
    // Once per search, when every strip answered, the cap was reached or
    // the user stopped.
    void searchEnded();

protected:
    // The request of strip i (west edge west + i x width).
    virtual QUrl StripUrl(int strip, double south, double west, double east, double north) const = 0;
    // A reply of the running search; false when it could not be read.
    virtual bool TakeReply(const QByteArray& body) = 0;

    // Reading a reply apart from merging it. A reader runs on a worker
    // thread, one reply at a time in the order they came, and must touch
    // nothing of the search but what it captured by value; the merge it
    // returns runs on the GUI thread, only while the reply's search is the
    // running one, and says whether the reply could be read (for a reply
    // that broke off the strip counts as failed whatever it says).
    using Merge = std::function<bool()>;
    using Reader = std::function<Merge(const QByteArray& body)>;
    // Taken when a search starts. None (the default): TakeReply and
    // TakeBrokenReply on the GUI thread as each reply comes.
    virtual Reader OffThreadReader() { return Reader(); }
    // A reply that broke off: what came before the break (the strip counts
    // as failed whatever this keeps). Nothing here.
    virtual void TakeBrokenReply(const QByteArray& body) { Q_UNUSED(body); }
    // Whether the list is full; no further request is sent then and the
    // search ends.
    virtual bool CapReached() const = 0;
    // The search ended because the cap was reached (once per search).
    virtual void CapWarning() {}

    // The service's address: read once when a search starts, for all of its
    // requests.
    QString Address() const { return m_address.isEmpty() ? m_client.Address() : m_address; }

private:
    void Send();
    void Reply(int search, const XWebClient::Result& result);
    // A reply of the search taken: read (or not) and merged.
    void Answered(int search, bool read);
    void End();
    // Drops the reads not begun yet; a read under way ends unmerged.
    void DropReads();

    XWebClient m_client;
    Reader m_reader; // of the running search, when the kind has one
    QThreadPool m_readers; // one thread: replies read in the order they came
    QString m_address; // of the running search's requests
    QPointer<QTableWidget> m_rowsTable; // its sorting suspended while rows come
    bool m_rowsSorting = false;
    int m_search = 0; // the running search's number; older replies are dropped
    QPointer<QProgressDialog> m_progress;
    XSiteAreaDialog::Box m_box;
    XSiteSavedView m_view; // the saved view's outline, for the reply test
    bool m_hasOutline = false;
    bool m_running = false;
    bool m_stopRequested = false;
    int m_strips = 0;
    double m_stripWidth = 0;
    int m_nextStrip = 0;
    int m_answered = 0;
    int m_failed = 0;
};
