/*
 * Works through a list of site ids one request at a time. RequestData opens a run, RequestSite
 * passes over cached and unknown ids until it sends a request, and requestFinished stores the
 * reply and calls RequestSite again; EndRun closes the run. The run number m_run ties it together:
 * it changes at the start and end of a run, so replies and progress steps that arrive late are
 * recognised and dropped. A non-empty pendingSites is what marks a run as going on.
 */
#include "layers/wqp/nwqmc_timeseriesretriever.h"

#include "data/xmessagesink.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/wqpservice.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"

#include <QDebug>
#include <QProgressDialog>
#include <QTimer>

NWQMC_TimeSeriesRetriever::NWQMC_TimeSeriesRetriever(ZNWQMCData* owner)
    : limits(WQPEnvelope::SettingsLimits()), m_owner(owner), m_client(WQPService())
{
    progressDialog = new QProgressDialog(XWQPState::Current().MainWindow(), Qt::WindowTitleHint);
    progressDialog->setModal(true);
    progressDialog->setAutoClose(true);
    progressDialog->setMinimumWidth(300);
    progressDialog->setCancelButtonText(tr("Stop"));
    progressDialog->setValue(0);
    // A new QProgressDialog starts a timer that shows it unasked; reset stops it, so the dialog
    // waits for RequestData.
    progressDialog->reset();
    connect(progressDialog.data(), &QProgressDialog::canceled, this, &NWQMC_TimeSeriesRetriever::Abort);
}

NWQMC_TimeSeriesRetriever::~NWQMC_TimeSeriesRetriever()
{
    // The reply callbacks capture this, so the requests are aborted before the object goes. The
    // dialog may have gone already with the main window; its QPointer is then null and the delete
    // does nothing.
    m_client.AbortAll();
    delete progressDialog.data();
}

QUrl NWQMC_TimeSeriesRetriever::ResultUrl(const QString& siteId) const
{
    // The id is a value of the query: its own "&", "#" or "+" stays in it.
    QUrl url(m_client.Address());
    url.setPath(QStringLiteral("/data/Result/search"));
    // The id is encoded once, by hand, and StrictMode takes the query as encoded text: A&1+2 is
    // sent as A%261%2B2.
    url.setQuery(QStringLiteral("zip=yes&mimeType=tsv&siteid=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(siteId)),
                 QUrl::StrictMode);
    return url;
}

void NWQMC_TimeSeriesRetriever::RequestData(QWidget* caller, const QStringList& siteIds)
{
    if (siteIds.isEmpty() || Running())
        return;
    viewer = caller;
    bool anyMissing = false;
    for (const QString& id : siteIds)
        if (!m_owner->resultCache.contains(id)) {
            anyMissing = true;
            break;
        }
    // With everything cached the signal comes before RequestData returns, and DataAvailable is not
    // sent for the sites.
    if (!anyMissing) {
        emit DataRequestCompleted();
        return;
    }
    ++m_run;
    pendingSites = siteIds;
    aborted = false;
    m_failed.clear();
    m_asked.clear();
    if (progressDialog) {
        progressDialog->setWindowTitle(QStringLiteral("Downloading Data from NWQMC..."));
        // Reset first: a dialog shown before would process events as its
        // value is set.
        progressDialog->reset();
        // A maximum of 0 makes the bar a busy indicator, used for a single site; Advance then has
        // nothing to move.
        progressDialog->setMaximum(siteIds.size() > 1 ? siteIds.size() : 0);
        progressDialog->setValue(0);
        progressDialog->show();
    }
    m_progressValue = 0;
    RequestSite();
}

void NWQMC_TimeSeriesRetriever::RequestSite()
{
    const quint64 run = m_run;
    QPointer<NWQMC_TimeSeriesRetriever> alive(this);
    while (!pendingSites.isEmpty()) {
        const QString id = pendingSites.first();
        if (progressDialog)
            progressDialog->setLabelText(QStringLiteral("SiteID = %1").arg(id));
        if (m_owner->resultCache.contains(id)) {
            pendingSites.removeFirst();
            Advance();
            emit DataAvailable(id);
            // A receiver may have stopped the run, started another or
            // removed the collection.
            if (!alive || run != m_run)
                return;
            continue;
        }
        const auto site = m_owner->sites.constFind(id);
        // A repeated id whose first reply failed is not in the cache; m_asked keeps it from being
        // requested again.
        if (site == m_owner->sites.constEnd() || m_asked.contains(id)) {
            pendingSites.removeFirst();
            continue;
        }
        m_asked.insert(id);
        // Copied now, since the collection may change before the reply arrives.
        const QString name = site->siteName;
        m_ticket = m_client.Get(ResultUrl(id), [this, run, id, name](const XWebClient::Result& reply) {
            requestFinished(run, id, name, reply);
        });
        return;
    }
    EndRun();
}

void NWQMC_TimeSeriesRetriever::requestFinished(quint64 run, const QString& siteId, const QString& siteName,
                                                const XWebClient::Result& reply)
{
    // Checked before m_ticket is cleared, so that a late reply cannot wipe the ticket of a newer
    // run's request.
    if (run != m_run)
        return;
    m_ticket = 0;
    bool read = false;
    if (reply.ok) {
        auto series = QSharedPointer<NWQMCTimeSeries>::create();
        series->siteId = siteId;
        series->siteName = siteName;
        QString why;
        read = NWQMCTimeSeries::ReadResults(reply.body, limits, series.data(), &why);
        if (read)
            m_owner->resultCache.insert(siteId, series);
        else
            qDebug().noquote() << "Portal result reply of" << siteId << "left out:" << why;
    }
    if (!read)
        m_failed << siteId;
    pendingSites.removeOne(siteId);
    Advance();
    if (pendingSites.isEmpty() || aborted)
        EndRun();
    else
        RequestSite();
}

void NWQMC_TimeSeriesRetriever::Advance()
{
    if (!progressDialog || progressDialog->maximum() <= 0)
        return;
    // A modal progress dialog processes events as it moves on: moved from
    // the event loop itself, where no step of the run is under way.
    ++m_progressValue;
    QPointer<QProgressDialog> dialog = progressDialog;
    const int value = m_progressValue;
    const quint64 run = m_run;
    // The dialog is the timer's context: the destructor deletes it, which cancels the call, so the
    // captured this is still alive whenever the step runs. The visibility test matters because
    // setValue can bring a hidden dialog back.
    QTimer::singleShot(0, dialog, [this, dialog, value, run] {
        if (dialog && run == m_run && dialog->isVisible())
            dialog->setValue(qMin(value, dialog->maximum()));
    });
}

void NWQMC_TimeSeriesRetriever::EndRun()
{
    // The run is closed before the signal goes out, so a receiver may start the next one from its
    // slot. That would clear m_failed, hence the copy; a receiver may also delete this object,
    // hence the guard.
    ++m_run;
    pendingSites.clear();
    if (progressDialog)
        progressDialog->reset();
    const QStringList failed = m_failed;
    QPointer<NWQMC_TimeSeriesRetriever> alive(this);
    emit DataRequestCompleted();
    if (!alive || failed.isEmpty())
        return;
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("No results could be read from the Water Quality Portal for these sites:\n%1")
                           .arg(failed.join(QLatin1Char('\n'))),
                       XWQPState::Current().appTitle);
}

void NWQMC_TimeSeriesRetriever::Abort()
{
    // Raised before the request is aborted, so that a reply delivered during the abort ends the
    // run instead of asking for the next site.
    aborted = true;
    if (m_ticket) {
        m_client.Abort(m_ticket);
        m_ticket = 0;
    }
    if (Running())
        EndRun();
    else if (progressDialog)
        progressDialog->reset();
    aborted = false;
}
