#pragma once
// The Portal's site search: the area cut into strips of 4 per square degree,
// one station search per strip ("/data/Station/search?zip=yes&mimeType=tsv&
// bBox=w,s,e,n" with the active filters), each reply read as the zipped
// delimited envelope into NWQMCSite records and merged into the found sites
// (first wins, the saved view's outline test, the cap of 50,000 with its
// warning once). The site search dialog holds one and shows its list; the
// search runs headless as well. Filter values are percent-encoded one by
// one, the ";" between them kept, so a value's own "+", "&", "#" or ";"
// stays in the value.
//
// Library quillmere_wqp. Errors: area messages and the cap warning go
// through XMessageSink; a strip that fails is counted (FailureText).

#include "layers/common/xsitestripsearch.h"
#include "layers/wqp/nwqmcsite.h"
#include "layers/wqp/wqpenvelope.h"

#include <QMap>
#include <QStringList>

class QTableWidget;
class XSiteCollectionState;

class NWQMCSiteSearch : public XSiteStripSearch
{
    Q_OBJECT
public:
    // The dialog's area and filters: each list filter with its "Active" box
    // and the entries selected in list order.
    struct Filters
    {
        bool useArea = true;
        int areaIndex = 0;
        QStringList areaNames; // "Current View", "Project Area", the saved views' GUIDs
        bool useCharacteristicNames = false;
        QStringList characteristicNames;
        bool useCharacteristicTypes = false;
        QStringList characteristicTypes;
        bool useSiteTypes = false;
        QStringList siteTypes;
        bool useProviders = false;
        QStringList providers;
        bool useSampleMedia = false;
        QStringList sampleMedia;
    };

    explicit NWQMCSiteSearch(const XSiteCollectionState& state, QObject* parent = nullptr);
    ~NWQMCSiteSearch() override;

    // Settings "WQP/Address" and the web bounds, read at construction.
    QString address;
    WQPEnvelope::Limits limits;
    const int siteCap = 50000;
    // The "Filtered Sites" table (site id, site name) when there is one.
    QTableWidget* table = nullptr;

    // A new search with these filters; with the area box off the list is
    // just emptied.
    void applyFiltersClicked(const Filters& filters);
    void cancelDownload() { Stop(); }
    QUrl requestStrip(int strip, double south, double west, double north) const;
    // One strip's reply body; false when it could not be read.
    bool requestFinished(const QByteArray& body);

    QMap<QString, NWQMCSite> foundSites;
    // The found sites' ids in the order listed.
    QStringList listedIds;
    // "Number of sites in this list: n"
    QString CountText() const;

    // One station reply read into sites (the keep rule applied), in reply
    // order; false when the envelope or its header could not be read.
    static bool ReadStations(const QByteArray& body, const WQPEnvelope::Limits& limits, QVector<NWQMCSite>* sites,
                             QString* why = nullptr);

signals:
    void listChanged();

protected:
    QUrl StripUrl(int strip, double south, double west, double east, double north) const override;
    bool TakeReply(const QByteArray& body) override { return requestFinished(body); }
    bool CapReached() const override { return listedIds.size() >= siteCap; }
    void CapWarning() override;

private:
    void ClearList();

    const XSiteCollectionState& m_state;
    Filters m_filters;
};
