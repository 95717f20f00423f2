/*
 * Asks for an analyte, an area and a period, and downloads the matching Portal sites before the
 * map is made. The caller sets dataObject and runs initialize, which fills the lists and
 * areaNames. Accepting copies the choices into dataObject, then DownloadSiteList starts the strip
 * search and waits for it in a local event loop. Replies gather in the search's own siteList and
 * are copied to the dialog at the end; the dialog closes only if the download was complete.
 */
#include "layers/wqp/wqp_dmdialog.h"

#include "data/xmessagesink.h"
#include "layers/common/xsiteareadialog.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/nwqmcsitesearch.h"
#include "layers/wqp/wqpservice.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/ensurewidgetonscreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

WQP_DMSiteSearch::WQP_DMSiteSearch(QObject* parent) : XSiteStripSearch(WQPService(), parent)
{
    stripsPerSquareDegree = 4;
    limits = WQPEnvelope::SettingsLimits();
    progressTitle = QStringLiteral("Downloading site list...");
}

QUrl WQP_DMSiteSearch::StripUrl(int, double south, double west, double east, double north) const
{
    // The coordinates go out with six significant digits, -105.12345 as -105.123. The analyte is
    // joined on after the arg call, because an encoded space, %20, would otherwise look like a
    // place marker.
    const QString text = QStringLiteral("/data/Station/search?zip=yes&mimeType=tsv&bBox=%1,%2,%3,%4")
                             .arg(QString::number(west, 'g', 6), QString::number(south, 'g', 6),
                                  QString::number(east, 'g', 6), QString::number(north, 'g', 6))
                         + QStringLiteral("&characteristicName=")
                         + QString::fromLatin1(QUrl::toPercentEncoding(analyte));
    // The text is already percent-encoded, so it is parsed as such. Setting it as plain text could
    // encode the percent signs again.
    return QUrl::fromEncoded((Address() + text).toLatin1(), QUrl::TolerantMode);
}

bool WQP_DMSiteSearch::TakeReply(const QByteArray& body)
{
    QVector<NWQMCSite> sites;
    QString why;
    // An unreadable reply adds no site, and the false answer tells the search that this strip gave
    // nothing usable.
    if (!NWQMCSiteSearch::ReadStations(body, limits, &sites, &why)) {
        qDebug().noquote() << "Portal station reply left out:" << why;
        return false;
    }
    for (NWQMCSite& site : sites) {
        // The cap is tested before each append, so the list never grows past siteCap. The rest of
        // the reply is dropped, yet the reply still counts as read.
        if (siteList.size() >= siteCap)
            break;
        if (InArea(site.longitude, site.latitude))
            siteList.append(std::move(site));
    }
    return true;
}

void WQP_DMSiteSearch::CapWarning()
{
    // DownloadSiteList reads this flag at its end and then answers false, so a capped list does
    // not close the dialog. The one arg call below fills both %1 markers.
    capReached = true;
    XMessageSink::Show(XMessageSink::Warning,
                       QStringLiteral("The query resulted in more than %1 sites. Only the first %1 sites have been "
                                      "retrieved.")
                           .arg(siteCap),
                       XWQPState::Current().appTitle);
}

WQP_DMDialog::WQP_DMDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("WQP_DMDialog"));
    resize(459, 290);
    setWindowTitle(QStringLiteral("NWQMC Scatter Map"));
    auto* outer = new QVBoxLayout(this);

    groupBox_2 = new QGroupBox(QStringLiteral("Data"), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* data = new QHBoxLayout(groupBox_2);
    Data = new QLabel(QStringLiteral("Analyte:"), groupBox_2);
    Data->setObjectName(QStringLiteral("Data"));
    cbDataField = new QComboBox(groupBox_2);
    cbDataField->setObjectName(QStringLiteral("cbDataField"));
    cbDataField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbDataField->setMaximumWidth(500);
    cbDataField->setMaxVisibleItems(20);
    data->addWidget(Data);
    data->addWidget(cbDataField, 1);
    outer->addWidget(groupBox_2);

    groupBox = new QGroupBox(QStringLiteral("Area"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* area = new QVBoxLayout(groupBox);
    label = new QLabel(QStringLiteral("Display data  in the following area:"), groupBox);
    label->setObjectName(QStringLiteral("label"));
    cbArea = new QComboBox(groupBox);
    cbArea->setObjectName(QStringLiteral("cbArea"));
    cbArea->setMaxVisibleItems(20);
    // These two entries must stay first and in this order. initialize keeps them and adds the
    // saved views behind them, and accept takes every index from 2 on as a saved view.
    cbArea->addItem(QStringLiteral("Current View"));
    cbArea->addItem(QStringLiteral("Project Area"));
    area->addWidget(label);
    area->addWidget(cbArea);
    outer->addWidget(groupBox);

    groupBox_3 = new QGroupBox(QStringLiteral("Time Span"), this);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto* span = new QHBoxLayout(groupBox_3);
    label_3 = new QLabel(QStringLiteral("Start Date:"), groupBox_3);
    label_3->setObjectName(QStringLiteral("label_3"));
    deStartDate = new QDateEdit(groupBox_3);
    deStartDate->setObjectName(QStringLiteral("deStartDate"));
    label_4 = new QLabel(QStringLiteral("   End Date:"), groupBox_3);
    label_4->setObjectName(QStringLiteral("label_4"));
    deEndDate = new QDateEdit(groupBox_3);
    deEndDate->setObjectName(QStringLiteral("deEndDate"));
    span->addWidget(label_3);
    span->addWidget(deStartDate);
    span->addWidget(label_4);
    span->addWidget(deEndDate);
    span->addStretch(1);
    outer->addWidget(groupBox_3);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch(1);
    pbOK = new QPushButton(QStringLiteral("&OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    outer->addLayout(buttons);

    setTabOrder(cbDataField, cbArea);
    setTabOrder(cbArea, deStartDate);
    setTabOrder(deStartDate, deEndDate);
    setTabOrder(deEndDate, pbOK);
    setTabOrder(pbOK, pbCancel);
    connect(pbOK, &QPushButton::clicked, this, &WQP_DMDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &WQP_DMDialog::reject);

    // The search is a child of the dialog and is deleted with it.
    m_search = new WQP_DMSiteSearch(this);
    m_search->progressParent = this;
}

WQP_DMDialog::~WQP_DMDialog() = default;

void WQP_DMDialog::initialize()
{
    const XWQPState& state = XWQPState::Current();
    cbDataField->clear();
    if (const NWQMCLookup* lookup = state.Lookup())
        cbDataField->addItems(lookup->characteristicNameCodes);
    // Removes the saved views of an earlier call, so initialize can run again without doubling
    // them.
    while (cbArea->count() > 2)
        cbArea->removeItem(2);
    // areaNames runs parallel to the combo box, since the current index is used with both. The
    // combo box shows a view's name while areaNames holds its guid, so two views of equal name
    // stay distinct.
    areaNames = QStringList{QStringLiteral("Current View"), QStringLiteral("Project Area")};
    for (const XSiteSavedView& view : state.SavedViews()) {
        cbArea->addItem(view.name);
        areaNames << view.guid;
    }
    if (dataObject) {
        deStartDate->setDate(dataObject->startDate.date());
        deEndDate->setDate(dataObject->endDate.date());
    }
    // The position is checked only after the saved geometry is back, as that may belong to a
    // screen no longer present.
    RestoreWidgetGeometry(this, GeometryGroup());
    EnsureWidgetOnScreen(this);
}

void WQP_DMDialog::accept()
{
    if (!dataObject)
        return;
    const XWQPState& state = XWQPState::Current();
    // Cleared first, so that the outline of an earlier choice does not linger when a plain view or
    // the project area is chosen now.
    dataObject->area = ZPolygon2D();
    XSiteAreaDialog::Box box;
    QString failure;
    ZPolygon2D outline;
    if (!XSiteAreaDialog::AreaOf(state, cbArea->currentIndex(), areaNames, &box, &outline, &failure)) {
        XMessageSink::Show(XMessageSink::Critical, failure, state.appTitle);
        return;
    }
    dataObject->westLongitude = box.minLongitude;
    dataObject->eastLongitude = box.maxLongitude;
    dataObject->southLatitude = box.minLatitude;
    dataObject->northLatitude = box.maxLatitude;
    if (cbArea->currentIndex() >= 2)
        dataObject->area = outline;
    dataObject->areaIndex = cbArea->currentIndex();
    // Must be set before the download, which takes its analyte from dataObject. The choices
    // therefore stay in dataObject even when the download is stopped.
    dataObject->analyte = cbDataField->currentText();
    // Only the dates change: the times of the period stay.
    dataObject->startDate.setDate(deStartDate->date());
    dataObject->endDate.setDate(deEndDate->date());
    if (!dataObject->startDate.time().isValid())
        dataObject->startDate.setTime(QTime(0, 0));
    if (!dataObject->endDate.time().isValid())
        dataObject->endDate.setTime(QTime(23, 59, 59));
    // On false the dialog stays open and closed is not emitted, so the user can change the choice
    // and try again.
    if (!DownloadSiteList())
        return;
    saveSettings();
    // Emitted before the dialog itself is accepted; by now dataObject and siteList are filled.
    emit closed();
    XDialog::accept();
}

bool WQP_DMDialog::DownloadSiteList()
{
    const XWQPState& state = XWQPState::Current();
    // Both lists and the flag are reset, because the search object is reused and would otherwise
    // add to the sites of the last run.
    siteList.clear();
    m_search->siteList.clear();
    m_search->capReached = false;
    m_search->analyte = dataObject ? dataObject->analyte : cbDataField->currentText();
    XSiteAreaDialog::Box box;
    QString failure;
    // The area is worked out again here because the box is needed below to tell an empty area from
    // a failed start.
    if (!XSiteAreaDialog::AreaOf(state, cbArea->currentIndex(), areaNames, &box, nullptr, &failure)) {
        XMessageSink::Show(XMessageSink::Critical, failure, state.appTitle);
        return false;
    }
    if (!m_search->Start(state, cbArea->currentIndex(), areaNames)) {
        // No strip at all: an area without size is searched as empty, and
        // the new map says that it found nothing there.
        const double wanted = std::ceil(m_search->stripsPerSquareDegree * (box.maxLongitude - box.minLongitude)
                                        * (box.maxLatitude - box.minLatitude) - 1e-9);
        // An area without size gives 0 and answers true with an empty list. If at least one strip
        // was wanted, the start itself failed and the answer is false.
        return !(wanted >= 1);
    }
    // The search may end before the loop is connected, and its signal would then be missed and the
    // wait never finish. Running is therefore asked again just before the loop starts.
    if (m_search->Running()) {
        QEventLoop loop;
        connect(m_search, &XSiteStripSearch::searchEnded, &loop, &QEventLoop::quit);
        if (m_search->Running())
            loop.exec();
    }
    // Copied even after an early end, so on a false answer siteList may hold only part of the
    // sites.
    siteList = m_search->siteList;
    // Ended before every strip answered: stopped, or the cap reached.
    return m_search->Answered() >= m_search->StripCount() && !m_search->capReached;
}

void WQP_DMDialog::cancelDownload()
{
    m_search->Stop();
}

void WQP_DMDialog::saveSettings()
{
    // Uses the same group as initialize, so the geometry is found again at the next opening.
    SaveWidgetGeometry(this, GeometryGroup());
}

void WQP_DMDialog::closeEvent(QCloseEvent* event)
{
    // The window can be closed while DownloadSiteList is still waiting, since its loop keeps
    // handling events. The search is stopped before anyone hears that the dialog has closed.
    cancelDownload();
    saveSettings();
    emit closed();
    XDialog::closeEvent(event);
}
