#pragma once
// A GeoTracker permitted-UST layer's data: the facilities of the query box
// (and outline) in reply order, addressed by their index, and the document
// record "GeoTracker Permitted UST Map" 1.03 (read also from 1.00 to 1.02;
// no facilities stored), written and read by the very code of the cleanup
// sites' record. Nothing is selectable.
//
// Library quillmere_geotracker.

#include "layers/geotracker/gtparameters.h"
#include "layers/geotracker/gtustrecord.h"
#include "layers/geotracker/zcleanupsitedata.h"

#include <QList>

class ZGTUST : public ZCleanupSiteData
{
public:
    ZGTUST();
    ~ZGTUST() override;

    static QString ObjectTypeKey() { return QStringLiteral("GeoTracker Permitted UST Map"); }

    QList<GTUSTRecord> USTs;
    qint32 ReservedNumber = 0;
    GTParameters Parameters;

    void Write(QDataStream& out) override;
    // Reads the record after its key and does not load; a damaged record
    // leaves the stream in error and the layer's settings unchanged.
    void Read(QDataStream& in) override;
    bool LoadData() override;
    void FillAttributeTable(AttributeTableModel* model) override;

    static QString CountSql(double minLongitude, double maxLongitude, double minLatitude, double maxLatitude);
    // The record reader of the load (also for tests and benchmarks).
    void ReadFacilityRecord(QDataStream& in);

protected:
    QStringList ExportHeader() const override;
    void ForEachExportRow(const std::function<void(const QStringList&)>& row) const override;
};
