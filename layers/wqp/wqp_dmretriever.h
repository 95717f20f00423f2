#pragma once
// The download of a scatter map's results: one result search per site of
// the map ("/data/Result/search?zip=yes&mimeType=tsv&siteid=<id>&
// characteristicName=<analyte>", both values percent-encoded), all asked at
// once and sent by the Portal's web client a few at a time, each within its
// time-out. Each reply is read whole, without processing events, into one
// NWQMCTimeSeries per MonitoringLocationIdentifier of its rows (rows of
// another characteristic skipped, records in reply order) and stored in the
// map's siteResults, a later series of an id replacing an earlier one. Run
// blocks its caller, with a progress dialog and Stop, until every site has
// answered or the user stops; what arrived stays.
//
// Library quillmere_wqpmaps. Errors: a reply that fails, is no ZIP or lacks
// a needed column adds nothing; such sites are counted (FailedCount) and
// named once at the end through XMessageSink.

#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/wqpenvelope.h"
#include "service/xwebclient.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QSharedPointer>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QVector>

#include <atomic>

class QEventLoop;
class ZWQP_DM;

class WQP_DMRetriever : public QObject
{
    Q_OBJECT
public:
    explicit WQP_DMRetriever(ZWQP_DM* data);
    ~WQP_DMRetriever() override;

    // Downloads the results of every site (a site listed twice is asked
    // twice); returns when all have answered or the user stopped. A
    // retriever runs once.
    void Run(const QList<NWQMCSite>& sites);
    // The result search of one site.
    QUrl ResultUrl(const QString& key) const;
    // One reply's rows into series stored in the map; false when the reply
    // is not a readable envelope or lacks a needed column.
    bool ReadReply(const QByteArray& body);
    // One reply's rows as series of the analyte, in the order they start;
    // false as ReadReply. Touches no retriever or map: any thread may call
    // it, with texts of its own (shared by the replies it reads: a run's
    // units, methods and laboratories are made once).
    static bool ReadSeries(const QByteArray& body, const QString& analyte, const WQPEnvelope::Limits& limits,
                           NWQMCTimeSeries::RowTexts* texts, QVector<QSharedPointer<NWQMCTimeSeries>>* series);

    const QStringList& RequestKeys() const { return m_keys; }
    int Finished() const { return m_finished; }
    int FailedCount() const { return m_failed.size(); }
    bool Aborted() const { return m_aborted; }
    QProgressDialog* Progress() const { return m_progress; }

public slots:
    // Stop: the requests still out are aborted (their callbacks never run,
    // so no reply is let go while it is read); Run returns.
    void Abort();

signals:
    void DataRequestCompleted();

private:
    // A reply read on the reader thread, waiting for the GUI thread.
    struct Read
    {
        QString key;
        bool ok = false;
        QVector<QSharedPointer<NWQMCTimeSeries>> series;
    };
    void requestFinished(const QString& key, const XWebClient::Result& reply);
    // Stores the replies read so far, in arrival order.
    void StoreRead();
    void Store(const QString& key, bool ok, const QVector<QSharedPointer<NWQMCTimeSeries>>& series);
    void ShowProgress();

    ZWQP_DM* m_data;
    XWebClient m_client;
    QString m_analyte;
    QString m_address; // the Portal's, while Run asks for the requests
    // One thread: the replies are read in the order they came.
    QThreadPool m_reader;
    NWQMCTimeSeries::RowTexts m_readerTexts; // the reader thread's
    NWQMCTimeSeries::RowTexts m_replyTexts;  // ReadReply's
    std::atomic<bool> m_dropWaiting{false};
    QMutex m_readLock;
    QVector<Read> m_read; // under m_readLock
    QElapsedTimer m_shown;
    WQPEnvelope::Limits m_limits;
    QStringList m_keys;
    QStringList m_failed;
    QPointer<QProgressDialog> m_progress;
    QEventLoop* m_loop = nullptr;
    bool m_aborted = false;
    int m_finished = 0;
};
