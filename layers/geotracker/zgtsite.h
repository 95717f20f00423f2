#pragma once
// A GeoTracker cleanup-site layer's data: the sites of the query box (and
// outline) as the service lists them, the GeoTracker type table, which of
// open and closed sites the layer shows, and the document record
// "GeoTracker Site Map" 1.03 (read also from 1.00 to 1.02 and under the key
// "GeoTracker Map"; no sites stored), whose writer and reader serve every
// GeoTracker layer of this record's form.
//
// Library quillmere_geotracker.

#include "layers/geotracker/gtparameters.h"
#include "layers/geotracker/gtsiterecord.h"
#include "layers/geotracker/zcleanupsitedata.h"

#include <QList>

class ZGTSite : public ZCleanupSiteData
{
public:
    ZGTSite();
    ~ZGTSite() override;

    static QString ObjectTypeKey() { return QStringLiteral("GeoTracker Site Map"); }
    static QString OlderObjectTypeKey() { return QStringLiteral("GeoTracker Map"); }

    // Which sites the layer shows.
    enum SiteDisplay { AllSites = 0, ClosedSitesOnly = 1, OpenSitesOnly = 2 };

    QList<GTSiteRecord> sites;
    qint32 siteDisplay = OpenSitesOnly;
    GTParameters parameters;

    // The type's name for 0 to 5; empty text for any other index.
    static QString TypeName(int index);
    // Whether the display choice shows a site of that state.
    bool Shows(const GTSiteRecord& site) const;

    void Write(QDataStream& out) override;
    // Reads the record after its key; a damaged record leaves the stream
    // in error and the layer's own settings unchanged.
    void Read(QDataStream& in) override;
    bool LoadData() override;
    void FillAttributeTable(AttributeTableModel* model) override;

    // The count SQL of a box, its bounds written as the very numbers the
    // page requests carry.
    static QString CountSql(double minLongitude, double maxLongitude, double minLatitude, double maxLatitude);
    // The record reader of the load (also for tests and benchmarks); a type
    // outside 0 to 5 is read as type 4 and counted.
    void ReadSiteRecord(QDataStream& in);
    int UnknownTypesRead() const { return m_unknownTypes; }

protected:
    QStringList ExportHeader() const override;
    void ForEachExportRow(const std::function<void(const QStringList&)>& row) const override;

private:
    int m_unknownTypes = 0;
};
