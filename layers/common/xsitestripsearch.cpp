#include "layers/common/xsitestripsearch.h"

#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionstate.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <cmath>

namespace {
bool AsciiDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

// A found-sites cell that keeps its text beside the item's data, so the
// table's sort compares two strings instead of two QVariants built from the
// item data for every comparison. The order is the base item's: for text,
// QString::localeAwareCompare. Two site numbers of plain digits collate as
// their characters do, so they are compared as such, without the collator.
class FoundSiteItem : public QTableWidgetItem
{
public:
    static constexpr int kType = QTableWidgetItem::UserType + 0x51;

    explicit FoundSiteItem(const QString& text)
        : QTableWidgetItem(text, kType), m_text(text), m_digits(AsciiDigits(text))
    {
    }

    // The base's copy constructor would give the clone the base's type.
    QTableWidgetItem* clone() const override
    {
        auto* item = new FoundSiteItem(QString());
        *item = *this;
        return item;
    }

    void setData(int role, const QVariant& value) override
    {
        QTableWidgetItem::setData(role, value);
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const QVariant shown = data(Qt::DisplayRole);
            m_isText = shown.userType() == QMetaType::QString;
            m_text = shown.toString();
            m_digits = AsciiDigits(m_text);
        }
    }

    bool operator<(const QTableWidgetItem& other) const override
    {
        if (other.type() == kType) {
            const auto& found = static_cast<const FoundSiteItem&>(other);
            if (m_isText && found.m_isText) {
                if (m_digits && found.m_digits)
                    return m_text < found.m_text;
                return QString::localeAwareCompare(m_text, found.m_text) < 0;
            }
        }
        return QTableWidgetItem::operator<(other);
    }

private:
    QString m_text;
    bool m_isText = true;
    bool m_digits = false;
};
} // namespace

XSiteStripSearch::XSiteStripSearch(const XWebClient::Service& service, QObject* parent)
    : QObject(parent), m_client(service)
{
    m_readers.setMaxThreadCount(1);
}

XSiteStripSearch::~XSiteStripSearch()
{
    // Requests still out must not call back into a search that is gone, nor
    // a read under way post to it.
    m_client.AbortAll();
    DropReads();
    m_readers.waitForDone();
    delete m_progress;
}

void XSiteStripSearch::DropReads()
{
    m_readers.clear();
}

bool XSiteStripSearch::Start(const XSiteCollectionState& state, int areaIndex, const QStringList& areaKeys)
{
    // Whatever came before is outdated: aborted, and a reply of it that is
    // already on its way is dropped.
    m_client.AbortAll();
    DropReads();
    FinishRows();
    ++m_search;
    m_running = false;
    m_stopRequested = false;
    m_answered = 0;
    m_failed = 0;
    m_strips = 0;
    m_view.outline = ZPolygon2D();
    m_hasOutline = false;

    QString failure;
    ZPolygon2D outline;
    if (!XSiteAreaDialog::AreaOf(state, areaIndex, areaKeys, &m_box, &outline, &failure)) {
        XMessageSink::Show(XMessageSink::Critical, failure, state.appTitle);
        return false;
    }
    if (areaIndex >= 2) {
        m_view.outline = outline;
        m_hasOutline = true;
    }
    const double width = m_box.maxLongitude - m_box.minLongitude;
    const double height = m_box.maxLatitude - m_box.minLatitude;
    // The corners come back from the map projection with rounding noise: an
    // area of exactly 0.5 by 0.5 degrees must not become one strip more.
    const double wanted = std::ceil(stripsPerSquareDegree * width * height - 1e-9);
    if (!(wanted >= 1))
        return false;
    if (wanted > stripLimit) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The area needs %1 requests, more than the %2 one search may send. "
                                          "Please choose a smaller area.")
                               .arg(qint64(wanted))
                               .arg(stripLimit),
                           state.appTitle);
        return false;
    }
    m_strips = int(wanted);
    m_stripWidth = width / m_strips;
    m_reader = OffThreadReader();
    m_running = true;

    if (progressParent) {
        if (!m_progress) {
            m_progress = new QProgressDialog(progressParent);
            m_progress->setWindowModality(Qt::WindowModal);
            m_progress->setAutoReset(false);
            m_progress->setAutoClose(false);
            m_progress->reset();
            m_progress->hide();
            connect(m_progress.data(), &QProgressDialog::canceled, this, &XSiteStripSearch::Stop);
        }
        m_progress->setWindowTitle(progressTitle);
        m_progress->setCancelButtonText(QCoreApplication::translate("XSiteStripSearch", "Stop"));
        m_progress->setMinimumDuration(1000);
        m_progress->setRange(0, m_strips);
        m_progress->setValue(0);
    }
    emit progressChanged(0, m_strips);
    Send();
    return true;
}

void XSiteStripSearch::Send()
{
    // All strips are asked at once; the client sends a few at a time. The
    // address and the client's limits are read once for all of them.
    const double west = m_box.minLongitude;
    const int search = m_search;
    m_address = m_client.Address();
    XWebClient::Burst burst(m_client);
    for (int strip = 0; strip < m_strips; ++strip) {
        const QUrl url = StripUrl(strip, m_box.minLatitude, west + strip * m_stripWidth,
                                  west + strip * m_stripWidth + m_stripWidth, m_box.maxLatitude);
        m_client.Get(url, [this, search](const XWebClient::Result& result) { Reply(search, result); });
    }
    m_address.clear();
}

void XSiteStripSearch::Reply(int search, const XWebClient::Result& result)
{
    if (search != m_search || !m_running || m_stopRequested)
        return;
    // A reply that broke off keeps the sites read before the break; the
    // strip still counts as one that could not be read.
    const bool broken = !result.ok && !result.timedOut && !result.tooLarge && result.httpStatus < 400
                        && !result.partialBody.isEmpty();
    if (!m_reader) {
        const bool read = result.ok && TakeReply(result.body);
        if (broken)
            TakeBrokenReply(result.partialBody);
        Answered(search, read);
        return;
    }
    if (!result.ok && !broken) {
        Answered(search, false);
        return;
    }
    // Read on the worker while the GUI thread takes the next replies; the
    // merge comes back as a queued call, in the order the reads were begun.
    const bool whole = result.ok;
    m_readers.start([this, search, whole, reader = m_reader, body = whole ? result.body : result.partialBody] {
        Merge merge = reader(body);
        QMetaObject::invokeMethod(
            this,
            [this, search, whole, merge] {
                if (search != m_search || !m_running || m_stopRequested)
                    return;
                const bool read = merge && merge();
                Answered(search, whole && read);
            },
            Qt::QueuedConnection);
    });
}

void XSiteStripSearch::Answered(int search, bool read)
{
    // What the merge told (the list changed) may have stopped this search
    // or started another.
    if (search != m_search || !m_running || m_stopRequested)
        return;
    ++m_answered;
    if (!read)
        ++m_failed;
    // A modal progress window shown handles events as its value moves: the
    // next replies' merges, Stop or a new search may run in there.
    if (m_progress)
        m_progress->setValue(m_answered);
    if (search != m_search || !m_running || m_stopRequested)
        return;
    emit progressChanged(m_answered, m_strips);
    const bool full = CapReached();
    if (full || m_answered >= m_strips) {
        End();
        if (full)
            CapWarning();
    }
}

void XSiteStripSearch::Stop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    End();
}

void XSiteStripSearch::End()
{
    m_stopRequested = true;
    m_running = false;
    m_client.AbortAll();
    DropReads();
    FinishRows();
    if (m_progress) {
        m_progress->reset();
        m_progress->hide();
    }
    emit searchEnded();
}

QString XSiteStripSearch::FailureText() const
{
    if (m_failed <= 0)
        return QString();
    return QCoreApplication::translate("XSiteStripSearch", "%1 of %2 requests could not be read.")
        .arg(m_failed)
        .arg(m_strips);
}

bool XSiteStripSearch::InArea(double longitude, double latitude) const
{
    return !m_hasOutline || m_view.Contains(longitude, latitude);
}

void XSiteStripSearch::AppendRows(QTableWidget* table, const QVector<QPair<QString, QString>>& rows)
{
    if (!table || rows.isEmpty())
        return;
    if (m_rowsTable != table) {
        FinishRows();
        m_rowsTable = table;
        m_rowsSorting = table->isSortingEnabled();
        table->setSortingEnabled(false);
    }
    int row = table->rowCount();
    table->setRowCount(row + rows.size());
    for (const auto& r : rows) {
        table->setItem(row, 0, new FoundSiteItem(r.first));
        table->setItem(row, 1, new FoundSiteItem(r.second));
        ++row;
    }
}

void XSiteStripSearch::FinishRows()
{
    if (m_rowsTable)
        m_rowsTable->setSortingEnabled(m_rowsSorting);
    m_rowsTable = nullptr;
}
