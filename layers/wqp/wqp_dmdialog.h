#pragma once
// The query of a new Portal scatter map: one characteristic ("Analyte"),
// an area (the current view, the project area or a saved view) and a span
// of dates. OK writes them into the map's data object and searches the
// Portal for the sites of that characteristic in the area, four strips a
// square degree, each strip's sites listed in reply order (a site two
// strips return is listed twice); the dialog closes only when the search
// ends without being stopped. Each OK outdates and aborts the requests of
// the one before. An area too small for a strip is accepted with no sites.
// The place and size are kept with the data-map dialog's.
//
// Library quillmere_wqpmaps. Errors: area failures and the site cap's
// warning go through XMessageSink; the dialog then stays open.

#include "layers/common/xsitestripsearch.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/wqpenvelope.h"
#include "map/xdialog.h"

#include <QList>
#include <QProgressDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class ZWQP_DM;

// The dialog's site search: the station search of each strip with only the
// characteristic as filter.
class WQP_DMSiteSearch : public XSiteStripSearch
{
    Q_OBJECT
public:
    explicit WQP_DMSiteSearch(QObject* parent = nullptr);

    QString analyte;
    const int siteCap = 50000;
    QList<NWQMCSite> siteList;
    WQPEnvelope::Limits limits;
    bool capReached = false;

protected:
    QUrl StripUrl(int strip, double south, double west, double east, double north) const override;
    bool TakeReply(const QByteArray& body) override;
    bool CapReached() const override { return siteList.size() >= siteCap; }
    void CapWarning() override;
};

class WQP_DMDialog : public XDialog
{
    Q_OBJECT
public:
    explicit WQP_DMDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WQP_DMDialog() override;

    static QString GeometryGroup() { return QStringLiteral("DataMappingDialogGeometry"); }

    // The map being set up (not owned); set before initialize().
    ZWQP_DM* dataObject = nullptr;
    QStringList areaNames;
    QList<NWQMCSite> siteList;

    // True when the search ended without being stopped.
    bool DownloadSiteList();
    WQP_DMSiteSearch* Search() const { return m_search; }

    QGroupBox* groupBox_2 = nullptr;
    QLabel* Data = nullptr;
    QComboBox* cbDataField = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbArea = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel* label_3 = nullptr;
    QDateEdit* deStartDate = nullptr;
    QLabel* label_4 = nullptr;
    QDateEdit* deEndDate = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

signals:
    void closed();

public slots:
    void initialize();
    void accept() override;
    void cancelDownload();
    void saveSettings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WQP_DMSiteSearch* m_search = nullptr;
};
