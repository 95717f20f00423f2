#pragma once
// Where a Piper dialog finds its sites: the records of a well collection, of
// a surface-water station collection or of a Piper map layer, the options
// and symbol map the collection keeps for its diagrams, and the samples the
// dialog has fetched (one PiperSampleCache per dialog). The multi-site and
// the single-site dialog of a collection read the same records, so each
// kind of collection is written here once and both dialog shapes take it.
//
// Every lookup answers empty (false, null, 0) once the collection's data
// object is gone or the id names no site of it.

#include "charts/pipersymbol.h"
#include "layers/piper/pipersamplecache.h"
#include "layers/piper/piperrecordfields.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class PiperOptions;
class SWStationData;
class WellData;
class XPiperItem;
class XStationItem;
class ZPiper;
class ZStationData;
class ZSWStationData;

class PiperSiteRecords
{
public:
    virtual ~PiperSiteRecords();

    // Every site of the collection, in ascending order of the id texts.
    virtual QStringList SiteIds() const = 0;
    virtual bool HasRecord(const QString& id) const = 0;
    // Selected and shown in the collection.
    virtual bool IsListed(const QString& id) const = 0;
    virtual int ListedCount() const = 0;
    // The fields of the site's record a diagram row edits; invalid without one.
    virtual PiperSiteSettings SettingsOf(const QString& id) = 0;
    virtual QString SiteName(const QString& id) const = 0;
    // The wells' alias of a site and the name of the alias source; empty
    // for the other kinds.
    virtual QString SiteAlias(const QString& /*id*/) const { return QString(); }
    virtual QString AliasHeader() const { return QString(); }
    virtual bool SiteLocation(const QString& id, double* x, double* y) const = 0;
    virtual PiperOptions* MultiSiteOptions() = 0;
    virtual PiperOptions* SingleSiteOptions() = 0;
    // The per-sample symbols of the single-site diagram.
    virtual QMap<QString, PiperSymbol>* Symbols() = 0;
    // The owning tree item becomes the current item.
    virtual void ActivateOwner() {}

    // The samples: fetched on the first request and kept (null for an id
    // that names no site), looked up without fetching, dropped.
    virtual DBPiperDiagramData* Samples(const QString& id) = 0;
    virtual const DBPiperDiagramData* KeptSamples(const QString& id) const = 0;
    virtual void DropSamples(const QString& id) = 0;
    // The samples the site's retriever holds, fetching them first.
    virtual int SampleCount(const QString& id) = 0;
    // How many sites' samples are kept.
    virtual int CachedSiteCount() const = 0;
};

// The samples part over one of the caches.
template <class Cache>
class PiperCachedSiteRecords : public PiperSiteRecords
{
public:
    DBPiperDiagramData* Samples(const QString& id) override { return m_cache.GetPiperData(id); }
    const DBPiperDiagramData* KeptSamples(const QString& id) const override { return m_cache.Kept(id); }
    void DropSamples(const QString& id) override { m_cache.Drop(id); }
    int SampleCount(const QString& id) override { return m_cache.SampleCount(id); }
    int CachedSiteCount() const override { return m_cache.Size(); }

protected:
    // The cache with its lookup that never fetches.
    class KeptCache : public Cache
    {
    public:
        using PiperSampleCacheBase::Kept;
    };
    KeptCache m_cache;
};

// The well and station collections: a map of records keyed by the bare
// site number, each record with Name, MapX/MapY, IsSelected/IsShown and the
// diagram block PiperSiteSettings reads; the data object names its map,
// options and symbols.
template <class Data, class Record, class Cache>
class PiperCollectionRecords : public PiperCachedSiteRecords<Cache>
{
public:
    struct Fields
    {
        QMap<QString, Record> Data::*sites;
        PiperOptions Data::*multiSiteOptions;
        PiperOptions Data::*singleSiteOptions;
        QMap<QString, PiperSymbol> Data::*symbols;
    };

    QStringList SiteIds() const override
    {
        const Data* data = m_data();
        return data ? (data->*m_fields.sites).keys() : QStringList();
    }
    bool HasRecord(const QString& id) const override
    {
        const Data* data = m_data();
        return data && (data->*m_fields.sites).contains(id);
    }
    bool IsListed(const QString& id) const override
    {
        const Record* record = Find(id);
        return record && record->IsSelected && record->IsShown;
    }
    int ListedCount() const override
    {
        int count = 0;
        if (const Data* data = m_data())
            for (const Record& record : data->*m_fields.sites)
                count += record.IsSelected && record.IsShown ? 1 : 0;
        return count;
    }
    PiperSiteSettings SettingsOf(const QString& id) override
    {
        Record* record = Find(id);
        return record ? PiperSiteSettings::Of(*record) : PiperSiteSettings();
    }
    QString SiteName(const QString& id) const override
    {
        const Record* record = Find(id);
        return record ? record->Name : QString();
    }
    bool SiteLocation(const QString& id, double* x, double* y) const override
    {
        const Record* record = Find(id);
        if (!record)
            return false;
        *x = record->MapX;
        *y = record->MapY;
        return true;
    }
    PiperOptions* MultiSiteOptions() override
    {
        Data* data = m_data();
        return data ? &(data->*m_fields.multiSiteOptions) : nullptr;
    }
    PiperOptions* SingleSiteOptions() override
    {
        Data* data = m_data();
        return data ? &(data->*m_fields.singleSiteOptions) : nullptr;
    }
    QMap<QString, PiperSymbol>* Symbols() override
    {
        Data* data = m_data();
        return data ? &(data->*m_fields.symbols) : nullptr;
    }

protected:
    PiperCollectionRecords(std::function<Data*()> data, const Fields& fields)
        : m_data(std::move(data)), m_fields(fields)
    {
    }

    Record* Find(const QString& id) const
    {
        Data* data = m_data();
        if (!data)
            return nullptr;
        auto& sites = data->*m_fields.sites;
        const auto it = sites.find(id);
        return it == sites.end() ? nullptr : &*it;
    }

    std::function<Data*()> m_data;
    Fields m_fields;
};

// A well collection's wells, through its tree item (which may go first).
class PiperWellRecords : public PiperCollectionRecords<ZStationData, WellData, PiperWellSampleCache>
{
public:
    explicit PiperWellRecords(XStationItem* item);
    ~PiperWellRecords() override;

    QString SiteAlias(const QString& id) const override;
    QString AliasHeader() const override;
    void ActivateOwner() override;

private:
    QPointer<XStationItem> m_item;
};

// A station collection's stations, on its data object (which outlives the
// dialog).
class PiperStationRecords : public PiperCollectionRecords<ZSWStationData, SWStationData, PiperStationSampleCache>
{
public:
    explicit PiperStationRecords(ZSWStationData* data);
    ~PiperStationRecords() override;
};

// A Piper map layer's wells and stations ("W"/"S" + number), through its
// tree item. The colour-ramp index is the site's spare index.
class PiperLayerRecords : public PiperCachedSiteRecords<PiperLayerSampleCache>
{
public:
    explicit PiperLayerRecords(XPiperItem* item);
    // Drops the kept samples; a failure there is logged, never thrown.
    ~PiperLayerRecords() override;

    QStringList SiteIds() const override;
    bool HasRecord(const QString& id) const override;
    bool IsListed(const QString& id) const override;
    int ListedCount() const override;
    PiperSiteSettings SettingsOf(const QString& id) override;
    QString SiteName(const QString& id) const override;
    bool SiteLocation(const QString& id, double* x, double* y) const override;
    PiperOptions* MultiSiteOptions() override;
    PiperOptions* SingleSiteOptions() override;
    QMap<QString, PiperSymbol>* Symbols() override;
    void ActivateOwner() override;

    ZPiper* Data() const;

private:
    QPointer<XPiperItem> m_item;
};
