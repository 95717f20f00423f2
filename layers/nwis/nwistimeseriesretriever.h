#pragma once
// The download of an NWIS collection's time series from the NWIS water
// services: a batch asks, one site per request, for the daily values of the
// caller's parameter code(s) and, for wells when the caller shows them, the
// manually measured levels; each reply is read into the collection's series
// table (ZNWISData::Series) and the site announced (DataAvailable, declared
// by each kind). A site whose series of a kind is stored already is not
// asked again and is announced at once. Progress shows in a dialog with
// Stop; Stop (Abort) ends the batch for real: the requests out are aborted
// and no reply of it is ever stored. A reply that cannot be read stores
// nothing of its site; the batch's end names such sites to the user once,
// and with them the sites whose replies held no value at all.
//
// Library quillmere_nwis. Errors: failed requests give no series and no
// signal; messages go through XMessageSink.

#include "service/xwebclient.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QProgressDialog;
class ZNWISData;

class NWISTimeSeriesRetriever : public QObject
{
    Q_OBJECT
public:
    enum RequestKind { DailyValues = 0, ManualValues = 1 };

    explicit NWISTimeSeriesRetriever(ZNWISData* owner);
    ~NWISTimeSeriesRetriever() override;

    // Starts a batch for the sites (nothing while an earlier batch still
    // waits for replies). The caller, when it implements
    // XNWISRetrieveCaller, gives the parameter code and the manual-values
    // choice.
    virtual void Retrieve(QDialog* caller, const QStringList& siteIds) = 0;
    // A mark the collection item sets; nothing reads it.
    virtual void SetTag(int tag) { Tag = tag; }

    // A site number as NWIS writes them: digits only, 1 to 15 of them.
    static bool IsSiteNumber(const QString& text);
    // The address of a request of the kind for the site (the start date
    // 1900-1-1, today as yyyy-M-d, ParameterCode).
    QUrl RequestUrl(int kind, const QString& siteId) const;
    // The sites of the last batch that got no series: their reply could not
    // be read, or the request failed.
    QStringList FailedSites() const { return m_failed; }
    // The sites of the last (ended) batch whose replies were read but held
    // no value: the service has no series of the parameter there.
    QStringList EmptySites() const { return m_empty; }

    bool Aborted = false;
    // Requests of the batch not yet answered or passed by.
    int Remaining = 0;
    // Requests sent and not yet answered.
    int Pending = 0;
    QString ParameterCode;
    // The statistic code of the series last stored in the batch.
    QString StatisticCode;
    bool ShowManualValues = false;
    qint32 Tag = 0;
    ZNWISData* Owner = nullptr;
    // Owned (or gone with the main window that parents it).
    QPointer<QProgressDialog> Progress;

public slots:
    // Ends the batch: requests out are aborted, sites not asked yet are
    // passed by, the counters go to 0; the series stored stay.
    virtual void Abort();

protected:
    // Begins a batch: the caller's choices, the counters, the progress.
    // False when nothing is to be done.
    bool StartBatch(QDialog* caller, const QStringList& siteIds, bool manualValuesAllowed, bool showAtOnce);
    // One request of the kind for the site, or the site counted as done
    // (stored already, stopped, not in the collection, not a site number).
    void Request(const QString& siteId, int kind);
    // Emits the kind's DataAvailable.
    virtual void Announce(const QString& siteId) = 0;

private:
    void httpFinished(quint64 batch, const QString& siteId, const QString& parameterCode, const QString& siteName,
                      int kind, const XWebClient::Result& result);
    // One request of the batch is done: the counter and the progress, and
    // at the end of the batch the sites that failed, told once.
    void StepDone();

    XWebClient m_client;
    quint64 m_batch = 0;
    QStringList m_failed;
    QStringList m_empty;
    QSet<QString> m_holding;
    bool m_batchOpen = false;
};
