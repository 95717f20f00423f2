#pragma once
// The NWIS site search: the area cut into strips of at most one square
// degree, one site-service request per strip ("/nwis/site/?format=mapper&
// siteType=..&hasDataTypeCd=..&bBox=w,s,e,n"), each reply's "site" elements
// (any letter case; "sno", "sna", "lat", "lng") merged into the found sites:
// a site listed once, the saved view's outline test, the cap of 50,000 with
// its warning once. A site without a number or without a readable position
// is not listed. A reply that breaks off keeps the sites read before the
// break and counts as a strip that could not be read. Replies are read on a
// worker thread and merged on the GUI thread. The site search dialog holds
// one and shows its list; the search runs headless as well.
//
// Library quillmere_nwis. Errors: area messages and the cap warning go
// through XMessageSink; a strip that fails is counted (FailureText).

#include "layers/common/xsitestripsearch.h"
#include "layers/nwis/nwissite.h"

#include <QMap>
#include <QStringList>

class QTableWidget;
class QXmlStreamAttributes;
class XSiteCollectionState;

class NWISSiteSearch : public XSiteStripSearch
{
    Q_OBJECT
public:
    // Data availability of wells: automated series, manual levels, either.
    enum DataAvailability { Automated = 0, Manual = 1, AllAbove = 2 };

    NWISSiteSearch(const XSiteCollectionState& state, QObject* parent = nullptr);
    ~NWISSiteSearch() override;

    const int siteCap = 50000;
    // 0 wells, 1 stations (which always ask for daily values).
    int siteKind = 0;
    int dataAvailability = AllAbove;
    // The "Filtered Sites" table (site number, name) when there is one.
    QTableWidget* table = nullptr;

    // A new search of the area (the combo's index and keys); with the area
    // inactive the list is only emptied.
    void applyFilters(bool areaActive, int areaIndex, const QStringList& areaKeys);

    // The site and data types the requests ask for.
    QString SiteType() const;
    QString DataType() const;
    // The request of the box.
    QUrl BoxUrl(double south, double west, double east, double north) const;

    // The sites of one reply, in reply order, at most limit + 1 of them;
    // false when the reply is no site list or breaks off (the sites before
    // the break are read).
    static bool ReadSites(const QByteArray& body, int limit, QList<NWISSite>* sites);

    QMap<QString, NWISSite> foundSites;
    // The found sites' numbers in the order listed.
    QStringList listedIds;
    // "Number of sites in this list: n"
    QString CountText() const;

signals:
    void listChanged();

protected:
    QUrl StripUrl(int strip, double south, double west, double east, double north) const override;
    bool TakeReply(const QByteArray& body) override;
    void TakeBrokenReply(const QByteArray& body) override;
    Reader OffThreadReader() override;
    bool CapReached() const override { return listedIds.size() >= siteCap; }
    void CapWarning() override;

private:
    void ClearList();
    // A site as a reply gives it: number, name and position.
    struct SiteRead;
    // The site's number and name, and its position when it is readable.
    static bool ReadSite(const QString& number, const QXmlStreamAttributes& a, SiteRead* site);
    using Rows = QVector<QPair<QString, QString>>;
    // Lists the site unless it is listed already, the list is full or it
    // lies outside the saved view's outline; false once the list is full.
    bool MergeSite(const SiteRead& read, Rows* rows);
    void AddRows(const Rows& rows);

    const XSiteCollectionState& m_state;
};
