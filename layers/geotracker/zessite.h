#pragma once
// An EnviroStor site layer's data: the sites of the query box (and outline)
// as the service lists them, the EnviroStor type table, and the document
// record "EnviroStor Site Map" 1.00 (no sites stored: a layer read from a
// document fetches them again).
//
// Library quillmere_geotracker.

#include "layers/geotracker/esparameters.h"
#include "layers/geotracker/essiterecord.h"
#include "layers/geotracker/zcleanupsitedata.h"

#include <QList>

class ZESSite : public ZCleanupSiteData
{
public:
    ZESSite();
    ~ZESSite() override;

    static QString ObjectTypeKey() { return QStringLiteral("EnviroStor Site Map"); }

    QList<ESSiteRecord> sites;
    ESParameters parameters;

    void Write(QDataStream& out) override;
    // Reads the record after its key; a damaged record leaves the stream
    // in error and the layer's own settings unchanged.
    void Read(QDataStream& in) override;
    // The sites of the box; true when every counted site arrived (at least
    // one), see LoadOutcome().
    bool LoadData() override;
    void FillAttributeTable(AttributeTableModel* model) override;

    // Code lists to descriptions (the EnviroStor lookups of the state).
    static QString ConfirmedCOCNames(const QString& codes);
    static QString PotentialCOCNames(const QString& codes);
    static QString PotentialMediaNames(const QString& codes);

    // The record reader of the load (also for tests and benchmarks).
    void ReadSiteRecord(QDataStream& in);

protected:
    QStringList ExportHeader() const override;
    void ForEachExportRow(const std::function<void(const QStringList&)>& row) const override;
};
