#pragma once
// The download of a Portal site collection's sample results, one site at a
// time ("/data/Result/search?zip=yes&mimeType=tsv&siteid=<id>", the id
// percent-encoded), each reply read into one NWQMCTimeSeries of the
// collection's result cache. A site cached already is announced in its turn
// (DataAvailable) and not asked again; a site the collection lacks is passed
// by. RequestData starts a run and returns: the run goes on in the event
// loop and ends with DataRequestCompleted, every time (all sites handled,
// stopped, or nothing to fetch), so no caller waits in a loop of its own
// while a viewer or the collection may go. Progress shows in a dialog with
// Stop; Stop (Abort) aborts the reply in flight and ends the run at once.
// A reply that cannot be read gives its site no results and leaves the
// cache as it was; the end of the run names such sites once.
//
// Library quillmere_wqp. Errors: messages through XMessageSink.

#include "layers/wqp/wqpenvelope.h"
#include "service/xwebclient.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QProgressDialog;
class QWidget;
class ZNWQMCData;

class NWQMC_TimeSeriesRetriever : public QObject
{
    Q_OBJECT
public:
    explicit NWQMC_TimeSeriesRetriever(ZNWQMCData* owner);
    ~NWQMC_TimeSeriesRetriever() override;

    // Starts a run for the sites not yet cached; nothing while a run goes
    // on or for an empty list. Returns at once.
    virtual void RequestData(QWidget* caller, const QStringList& siteIds);
    bool Running() const { return !pendingSites.isEmpty(); }
    // The result search of a site.
    QUrl ResultUrl(const QString& siteId) const;
    // The sites of the last run whose reply could not be read.
    QStringList FailedSites() const { return m_failed; }

    bool aborted = false;
    // The widget that started the latest run; the item clears it when its
    // viewer closes. Nothing in the download reads it.
    QPointer<QWidget> viewer;
    // Sites of the run still to be handled, in the given order.
    QStringList pendingSites;
    // "WQP/ReplyLimit" and "WQP/EntryLimit".
    WQPEnvelope::Limits limits;
    QPointer<QProgressDialog> progressDialog;

public slots:
    // Aborts the reply in flight and ends the run; the series cached stay.
    virtual void Abort();

signals:
    // A site of the run was found cached already.
    void DataAvailable(QString SiteID);
    // The run has ended.
    void DataRequestCompleted();

private:
    // Handles pending sites until one is sent or the run ends.
    void RequestSite();
    void requestFinished(quint64 run, const QString& siteId, const QString& siteName,
                         const XWebClient::Result& reply);
    void Advance();
    void EndRun();

    ZNWQMCData* m_owner;
    XWebClient m_client;
    quint64 m_run = 0;
    quint64 m_ticket = 0; // the reply in flight, 0 when none
    int m_progressValue = 0;
    QStringList m_failed;
    QSet<QString> m_asked; // sites asked in this run: each once
};
