/*
 * Runs one batch of time-series downloads at a time and finds its end by counting. StartBatch
 * opens the batch and sets Remaining to the number of steps; Request then either counts a step
 * done at once or sends a request whose reply arrives in httpFinished. Both lead to StepDone,
 * which closes the batch and reports the sites without data once no step is left. Announcements
 * and the progress dialog can run other code in between, so the batch number and m_batchOpen are
 * checked again after them.
 */
#include "layers/nwis/nwistimeseriesretriever.h"

#include "data/xmessagesink.h"
#include "layers/nwis/nwiswatermlreader.h"
#include "layers/nwis/xnwisretrievecaller.h"
#include "layers/nwis/xnwisstate.h"
#include "layers/nwis/znwisdata.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QUrlQuery>

#include <algorithm>

NWISTimeSeriesRetriever::NWISTimeSeriesRetriever(ZNWISData* owner)
    : Owner(owner), m_client(XWebClient::NWIS())
{
    Progress = new QProgressDialog(XNWISState::Current().MainWindow(), Qt::WindowTitleHint);
    Progress->setModal(true);
    Progress->setMinimumWidth(300);
    Progress->setWindowTitle(QStringLiteral("NWIS"));
    Progress->setValue(0);
    // Stops the dialog's own timer, which would otherwise show it after the minimum duration
    // though no batch runs.
    Progress->reset();
    Progress->setCancelButtonText(tr("Stop"));
    connect(Progress.data(), &QProgressDialog::canceled, this, &NWISTimeSeriesRetriever::Abort);
}

NWISTimeSeriesRetriever::~NWISTimeSeriesRetriever()
{
    // The replies out go with the client, before the collection they would
    // fill.
    m_client.AbortAll();
    // The pointer is null when the main window has already deleted the dialog, and deleting null
    // does nothing.
    delete Progress.data();
}

bool NWISTimeSeriesRetriever::IsSiteNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    // Compared with '0' and '9' because QChar::isDigit would also take the digits of other
    // scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QUrl NWISTimeSeriesRetriever::RequestUrl(int kind, const QString& siteId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"),
                       kind == DailyValues ? QStringLiteral("waterml,1.1") : QStringLiteral("waterml,1.2"));
    query.addQueryItem(QStringLiteral("sites"), siteId);
    query.addQueryItem(QStringLiteral("startDT"), QStringLiteral("1900-1-1"));
    query.addQueryItem(QStringLiteral("endDT"), XNWISState::Current().Today().toString(QStringLiteral("yyyy-M-d")));
    query.addQueryItem(QStringLiteral("parameterCD"), ParameterCode);
    return m_client.Url(kind == DailyValues ? QStringLiteral("/nwis/dv/") : QStringLiteral("/nwis/gwlevels/"), query);
}

bool NWISTimeSeriesRetriever::StartBatch(QDialog* caller, const QStringList& siteIds, bool manualValuesAllowed,
                                         bool showAtOnce)
{
    // A second batch would reset the counters that the replies still out are going to count down.
    if (siteIds.isEmpty() || Pending >= 1)
        return false;
    ParameterCode.clear();
    StatisticCode.clear();
    ShowManualValues = false;
    Aborted = false;
    if (const auto* asks = dynamic_cast<const XNWISRetrieveCaller*>(caller)) {
        ParameterCode = asks->NWISParameterCode();
        ShowManualValues = manualValuesAllowed && asks->NWISShowManualValues();
    }
    // Replies carry the number of the batch that sent them, so a new number makes the older ones
    // stale.
    ++m_batch;
    m_failed.clear();
    m_empty.clear();
    m_holding.clear();
    m_batchOpen = true;
    // One step for each later Request call: 3 sites with manual values make 6. With fewer calls
    // Remaining never reaches 0 and the batch stays open.
    Remaining = siteIds.size() * (ShowManualValues ? 2 : 1);
    Pending = 0;
    if (Progress) {
        Progress->setLabelText(QStringLiteral("Downloading Data from NWIS..."));
        Progress->setCancelButtonText(tr("Stop"));
        // A maximum of 0 shows a busy bar without steps, used for a single request; StepDone then
        // leaves the bar alone.
        Progress->setMaximum(Remaining >= 2 ? Remaining : 0);
        Progress->setValue(0);
        Progress->setAutoClose(true);
        if (showAtOnce)
            Progress->show();
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return m_batchOpen && !Aborted;
}

void NWISTimeSeriesRetriever::Request(const QString& siteId, int kind)
{
    if (!m_batchOpen)
        return;
    bool loaded = false;
    // A site can have several series under its key, so all equal keys are walked. A series without
    // records counts as loaded too: the reader gives one for a reply that lists no series.
    for (auto it = Owner->Series.constFind(siteId); it != Owner->Series.constEnd() && it.key() == siteId; ++it)
        if ((*it)->Kind == kind)
            loaded = true;
    if (loaded) {
        Announce(siteId);
        StepDone();
        return;
    }
    const auto site = Owner->Sites.constFind(siteId);
    // Passed by, and counted done: stopped, a site the collection does not
    // hold (any more), or a number that is none (it would go into the
    // request as it stands).
    if (Aborted || site == Owner->Sites.constEnd() || !IsSiteNumber(siteId)) {
        StepDone();
        return;
    }
    // Copied for the reply, because the members may belong to another batch and the site may have
    // left the collection by then.
    const quint64 batch = m_batch;
    const QString parameterCode = ParameterCode;
    const QString siteName = site->SiteName;
    m_client.Get(RequestUrl(kind, siteId), [this, batch, siteId, parameterCode, siteName, kind](
                                               const XWebClient::Result& result) {
        httpFinished(batch, siteId, parameterCode, siteName, kind, result);
    });
    ++Pending;
}

void NWISTimeSeriesRetriever::httpFinished(quint64 batch, const QString& siteId, const QString& parameterCode,
                                           const QString& siteName, int kind, const XWebClient::Result& result)
{
    // Replies of a batch that was stopped were aborted with it; this one
    // belongs to no batch now (should one slip through, it stores nothing).
    if (batch != m_batch || Aborted || !m_batchOpen)
        return;
    --Pending;
    // A receiver of the announcement may delete this object; the pointer then turns null and is
    // tested before any member is touched.
    QPointer<NWISTimeSeriesRetriever> alive(this);
    if (!result.ok) {
        m_failed << siteId;
    } else {
        NWISWaterMLReader::SeriesList series;
        QString why;
        if (NWISWaterMLReader::Read(result.body, {siteId, siteName, parameterCode, kind}, &series, &why)) {
            // Must run before the loop below, which releases the pointers and leaves the list with
            // null entries.
            const bool holdsValues = std::any_of(series.cbegin(), series.cend(), [](const auto& one) {
                return one && NWISTimeSeries::HoldsValues(*one);
            });
            if (holdsValues)
                m_holding.insert(siteId);
            else
                m_empty << siteId;
            for (auto& one : series) {
                StatisticCode = one->StatisticCode;
                // Ownership passes from the reader's list to the collection's table here.
                Owner->Series.insert(siteId, QSharedPointer<NWISTimeSeries>(one.release()));
            }
            Announce(siteId);
            if (!alive || batch != m_batch || !m_batchOpen)
                return;
        } else {
            m_failed << siteId;
        }
    }
    StepDone();
}

void NWISTimeSeriesRetriever::StepDone()
{
    if (!m_batchOpen)
        return;
    Remaining = qMax(0, Remaining - 1);
    // A modal progress dialog that shows processes events as it moves on:
    // another reply may end the batch meanwhile.
    if (Progress && Progress->maximum() > 0)
        Progress->setValue(qMin(Progress->value() + 1, Progress->maximum()));
    if (!m_batchOpen || Remaining > 0 || Pending > 0)
        return;
    // Closed before the dialog is reset and the message goes out, so that a StepDone reached
    // meanwhile returns at once and the sites are told only once.
    m_batchOpen = false;
    if (Progress)
        Progress->reset();
    m_failed.removeDuplicates();
    // A site whose replies were read but held no value of the parameter
    // (neither kind), and that did not fail either.
    QStringList empty;
    // With two requests per site the replies can differ: no daily values but manual levels found
    // means the site is not empty, and one empty reply with one failed request lists it as failed
    // only.
    for (const QString& siteId : qAsConst(m_empty))
        if (!m_holding.contains(siteId) && !m_failed.contains(siteId) && !empty.contains(siteId))
            empty << siteId;
    m_empty = empty;
    QStringList told;
    if (!m_failed.isEmpty())
        told << QStringLiteral("No data could be read from NWIS for these sites:\n%1").arg(m_failed.join(QLatin1Char('\n')));
    if (!m_empty.isEmpty())
        told << QStringLiteral("NWIS holds no values of the chosen parameter for these sites:\n%1")
                    .arg(m_empty.join(QLatin1Char('\n')));
    if (!told.isEmpty())
        XMessageSink::Show(XMessageSink::Warning, told.join(QStringLiteral("\n\n")), XNWISState::Current().appTitle);
}

void NWISTimeSeriesRetriever::Abort()
{
    // Set before the requests are aborted, so that a reply handed over during the abort is dropped
    // by httpFinished and does not count Pending down.
    Aborted = true;
    m_client.AbortAll();
    Pending = 0;
    Remaining = 0;
    ++m_batch;
    // A StepDone still to come does nothing on a closed batch, so a stopped batch gives no message
    // about its sites.
    m_batchOpen = false;
    if (Progress && Progress->isVisible())
        Progress->reset();
}
