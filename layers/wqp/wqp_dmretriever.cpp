#include "layers/wqp/wqp_dmretriever.h"

#include "data/xmessagesink.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "layers/wqp/wqpservice.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"

#include <QDebug>
#include <QEventLoop>
#include <QMutexLocker>
#include <QProgressDialog>

#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
constexpr int kProgressStepMs = 40;

// The reader thread yields the processor to the GUI thread and the network:
// a reply read a little later costs nothing, a request sent late or a
// window that stalls does. Once per thread.
void YieldToTheWindow()
{
#ifdef Q_OS_LINUX
    static thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        (void)::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10);
    }
#endif
}
} // namespace

WQP_DMRetriever::WQP_DMRetriever(ZWQP_DM* data)
    : m_data(data), m_client(WQPService()), m_limits(WQPEnvelope::SettingsLimits())
{
    m_reader.setMaxThreadCount(1);
    m_progress = new QProgressDialog(XWQPState::Current().MainWindow(), Qt::WindowTitleHint);
    m_progress->setModal(true);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumWidth(300);
    m_progress->setMinimumDuration(0);
    m_progress->setCancelButtonText(tr("Stop"));
    m_progress->reset();
    m_progress->hide();
    connect(m_progress.data(), &QProgressDialog::canceled, this, &WQP_DMRetriever::Abort);
}

WQP_DMRetriever::~WQP_DMRetriever()
{
    m_client.AbortAll();
    m_dropWaiting = true;
    m_reader.clear();
    m_reader.waitForDone();
    delete m_progress.data();
}

QUrl WQP_DMRetriever::ResultUrl(const QString& key) const
{
    // Both are values of the query: an id's or a name's own "&", "#", "+"
    // or ";" stays in it.
    QUrl url(m_address.isEmpty() ? m_client.Address() : m_address);
    url.setPath(QStringLiteral("/data/Result/search"));
    url.setQuery(QStringLiteral("zip=yes&mimeType=tsv&siteid=") + QString::fromLatin1(QUrl::toPercentEncoding(key))
                     + QStringLiteral("&characteristicName=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(m_data ? m_data->analyte : QString())),
                 QUrl::StrictMode);
    return url;
}

void WQP_DMRetriever::Run(const QList<NWQMCSite>& sites)
{
    if (sites.isEmpty() || !m_keys.isEmpty() || !m_data)
        return;
    for (const NWQMCSite& site : sites)
        m_keys << site.siteId;
    m_aborted = false;
    m_finished = 0;
    m_failed.clear();
    m_analyte = m_data->analyte;
    m_dropWaiting = false;
    m_shown.invalidate();
    // The address setting read once for all the sites' requests.
    m_address = m_client.Address();
    m_progress->setWindowTitle(QStringLiteral("Downloading Data from NWQMC..."));
    m_progress->setRange(0, m_keys.size() >= 2 ? m_keys.size() : 0);
    m_progress->setValue(0);
    m_progress->show();
    {
        XWebClient::Burst burst(m_client);
        for (const QString& key : qAsConst(m_keys))
            m_client.Get(ResultUrl(key), [this, key](const XWebClient::Result& reply) { requestFinished(key, reply); });
    }
    m_address.clear();
    QEventLoop loop;
    m_loop = &loop;
    if (!m_aborted && m_finished < m_keys.size())
        loop.exec();
    m_loop = nullptr;
    // After Stop: the reply being read ends and is stored, the waiting ones
    // are dropped; nothing is left to store once Run has returned.
    m_dropWaiting = true;
    m_reader.clear();
    m_reader.waitForDone();
    StoreRead();
    m_progress->hide();
    if (!m_failed.isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("No results could be read from the Water Quality Portal for %1 of %2 "
                                          "sites:\n%3")
                               .arg(m_failed.size())
                               .arg(m_keys.size())
                               .arg(m_failed.mid(0, 20).join(QLatin1Char('\n'))),
                           XWQPState::Current().appTitle);
    }
}

bool WQP_DMRetriever::ReadReply(const QByteArray& body)
{
    QVector<QSharedPointer<NWQMCTimeSeries>> series;
    if (!ReadSeries(body, m_data->analyte, m_limits, &m_replyTexts, &series))
        return false;
    for (const QSharedPointer<NWQMCTimeSeries>& s : qAsConst(series))
        m_data->siteResults.insert(s->siteId, s);
    return true;
}

bool WQP_DMRetriever::ReadSeries(const QByteArray& body, const QString& analyte, const WQPEnvelope::Limits& limits,
                                 NWQMCTimeSeries::RowTexts* texts, QVector<QSharedPointer<NWQMCTimeSeries>>* series)
{
    QVector<int> columns;
    int idColumn = -1;
    bool complete = false;
    QString currentId;
    NWQMCTimeSeries* current = nullptr;
    const auto StartSeries = [&](const QString& id) {
        currentId = id;
        auto started = QSharedPointer<NWQMCTimeSeries>::create();
        started->siteId = id;
        started->siteName = id;
        current = started.data();
        series->append(started);
    };
    const auto header = [&](const QStringList& names) {
        columns = NWQMCTimeSeries::FindResultColumns(names);
        idColumn = WQPEnvelope::Column(names, QStringLiteral("MonitoringLocationIdentifier"));
        const QStringList& wanted = NWQMCTimeSeries::ResultColumns();
        // Without these a row can be neither placed nor used.
        complete = idColumn >= 0
                   && columns[wanted.indexOf(QStringLiteral("ActivityStartDate"))] >= 0
                   && columns[wanted.indexOf(QStringLiteral("ResultMeasureValue"))] >= 0
                   && columns[wanted.indexOf(QStringLiteral("CharacteristicName"))] >= 0;
    };
    const int characteristic = NWQMCTimeSeries::ResultColumns().indexOf(QStringLiteral("CharacteristicName"));
    const QByteArray wantedName = analyte.toUtf8();
    QByteArray lastId;
    const auto row = [&](const WQPEnvelope::Row& fields) {
        if (!complete)
            return;
        int size = 0;
        const char* raw = fields.Raw(idColumn, &size);
        // The id's text only when its bytes change (a reply holds one site,
        // row after row).
        if (!raw || lastId.size() != size || std::memcmp(lastId.constData(), raw, size_t(size)) != 0) {
            lastId = raw ? QByteArray(raw, size) : QByteArray();
            QString id = fields.Text(idColumn);
            if (id.contains(QLatin1Char('"')))
                id.remove(QLatin1Char('"'));
            id = id.trimmed();
            if (id != currentId && !id.isEmpty())
                StartSeries(id);
        }
        if (!current)
            return; // rows before the first id belong to no site
        const char* name = fields.Raw(columns[characteristic], &size);
        const bool plain = name && size == wantedName.size() && std::memcmp(name, wantedName.constData(), size_t(size)) == 0;
        if (!plain) {
            QString text = fields.Text(columns[characteristic]);
            text.remove(QLatin1Char('"'));
            if (text.trimmed() != analyte)
                return;
        }
        NWQMCTimeSeriesRecord record;
        if (!NWQMCTimeSeries::ReadResultRow(fields, columns, &record, texts))
            return;
        record.depthValue.clear();
        record.depthUnitCode.clear();
        record.depthReferencePoint.clear();
        current->records.append(std::move(record));
    };
    QString why;
    if (WQPEnvelope::Read(body, limits, header, row, &why) != WQPEnvelope::Status::Read) {
        qDebug().noquote() << "Portal result reply left out:" << why;
        return false;
    }
    return complete;
}

void WQP_DMRetriever::requestFinished(const QString& key, const XWebClient::Result& reply)
{
    if (m_aborted)
        return;
    if (!reply.ok) {
        Store(key, false, {});
        ShowProgress();
        return;
    }
    // The body is shared, not copied; the reply itself is the web client's.
    const QByteArray body = reply.body;
    const QString analyte = m_analyte;
    const WQPEnvelope::Limits limits = m_limits;
    m_reader.start([this, key, body, analyte, limits] {
        if (m_dropWaiting)
            return;
        YieldToTheWindow();
        Read read;
        read.key = key;
        read.ok = ReadSeries(body, analyte, limits, &m_readerTexts, &read.series);
        bool first = false;
        {
            QMutexLocker lock(&m_readLock);
            first = m_read.isEmpty();
            m_read.append(std::move(read));
        }
        // One call stores everything read until it runs.
        if (first)
            QMetaObject::invokeMethod(this, [this] { StoreRead(); }, Qt::QueuedConnection);
    });
}

void WQP_DMRetriever::StoreRead()
{
    QVector<Read> read;
    {
        QMutexLocker lock(&m_readLock);
        read.swap(m_read);
    }
    if (read.isEmpty())
        return;
    for (const Read& r : qAsConst(read))
        Store(r.key, r.ok, r.series);
    ShowProgress();
}

void WQP_DMRetriever::Store(const QString& key, bool ok, const QVector<QSharedPointer<NWQMCTimeSeries>>& series)
{
    if (ok) {
        for (const QSharedPointer<NWQMCTimeSeries>& s : series)
            m_data->siteResults.insert(s->siteId, s);
    } else {
        m_failed << key;
    }
    ++m_finished;
}

void WQP_DMRetriever::ShowProgress()
{
    if (m_aborted)
        return;
    const bool done = m_finished >= m_keys.size();
    // A modal progress dialog processes events and paints on every new
    // value: it is set at most every few hundredths of a second, not for
    // each of thousands of replies, and only after the replies of one
    // StoreRead are all stored.
    if (!done && m_shown.isValid() && m_shown.elapsed() < kProgressStepMs)
        return;
    m_shown.restart();
    if (m_progress && m_progress->maximum() > 0)
        m_progress->setValue(done ? m_progress->maximum() : qMin(m_finished, m_progress->maximum()));
    if (done) {
        emit DataRequestCompleted();
        if (m_loop)
            m_loop->quit();
    }
}

void WQP_DMRetriever::Abort()
{
    m_aborted = true;
    m_client.AbortAll();
    if (m_progress)
        m_progress->hide();
    if (m_loop)
        m_loop->quit();
}
