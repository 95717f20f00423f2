/*
 * Binds the shared site lookups to three kinds of owner. Wells and stations only hand the
 * collection template a way to reach their data object and the members that hold its map, options
 * and symbols, so their lookups run in the template, while the layer spells out its own over
 * ZPiper. The data object is asked for again on each call instead of being kept. Settings, options
 * and symbols are handed out as pointers into the live data, so a write through them changes the
 * collection itself.
 */
#include "layers/piper/pipersiterecords.h"

#include "layers/piper/xpiperitem.h"
#include "layers/piper/zpiper.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"

#include <QDebug>

#include <exception>

PiperSiteRecords::~PiperSiteRecords() = default;

// --- Wells ---------------------------------------------------------------------------

PiperWellRecords::PiperWellRecords(XStationItem* item)
    : PiperCollectionRecords([this]() -> ZStationData* { return m_item ? m_item->StationData() : nullptr; },
                             {&ZStationData::wellDataMap, &ZStationData::multiWellPiperOptions,
                              &ZStationData::singleWellPiperOptions, &ZStationData::piperSymbols}),
      m_item(item)
{
}

PiperWellRecords::~PiperWellRecords() = default;

QString PiperWellRecords::SiteAlias(const QString& id) const
{
    // m_data runs the lambda given to the base in the constructor. It reads m_item at call time,
    // and the QPointer turns null when the tree item is deleted.
    const ZStationData* data = m_data();
    return data ? data->wellAliasList.idToName.value(id) : QString();
}

QString PiperWellRecords::AliasHeader() const
{
    const ZStationData* data = m_data();
    if (!data)
        return QString();
    // The sources are keyed by the decimal text of the id, so a selected id of 3 looks up "3".
    return XWellsState::Current().wellAliasSources.value(
        QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
}

void PiperWellRecords::ActivateOwner()
{
    if (m_item)
        m_item->MakeCurrent();
}

// --- Stations ------------------------------------------------------------------------

PiperStationRecords::PiperStationRecords(ZSWStationData* data)
    : PiperCollectionRecords([data] { return data; },
                             {&ZSWStationData::stations, &ZSWStationData::multiStationPiperOptions,
                              &ZSWStationData::singleStationPiperOptions, &ZSWStationData::piperSymbols})
{
}

PiperStationRecords::~PiperStationRecords() = default;

// --- The Piper layer -----------------------------------------------------------------

PiperLayerRecords::PiperLayerRecords(XPiperItem* item) : m_item(item) {}

PiperLayerRecords::~PiperLayerRecords()
{
    // The cache is emptied by hand because members are destroyed after the body, where this try
    // block no longer covers them. An exception that left a destructor would end the program.
    try {
        m_cache.Clear();
    } catch (const std::exception&) {
        qDebug() << "PiperLayerRecords: dropping the kept samples failed!";
    }
}

ZPiper* PiperLayerRecords::Data() const
{
    return m_item ? m_item->PiperData() : nullptr;
}

QStringList PiperLayerRecords::SiteIds() const
{
    const ZPiper* data = Data();
    return data ? data->sites.keys() : QStringList();
}

bool PiperLayerRecords::HasRecord(const QString& id) const
{
    const ZPiper* data = Data();
    return data && data->sites.contains(id);
}

bool PiperLayerRecords::IsListed(const QString& id) const
{
    const ZPiper* data = Data();
    if (!data)
        return false;
    const auto site = data->sites.constFind(id);
    return site != data->sites.constEnd() && site->selected && site->shown;
}

int PiperLayerRecords::ListedCount() const
{
    ZPiper* data = Data();
    return data ? data->SelectedFeatureCount() : 0;
}

PiperSiteSettings PiperLayerRecords::SettingsOf(const QString& id)
{
    ZPiper* data = Data();
    if (!data)
        return PiperSiteSettings();
    // The mutable find detaches a shared Qt container first, so the pointers below lead into this
    // layer's own record. They last only while the site stays in the map.
    auto site = data->sites.find(id);
    if (site == data->sites.end())
        return PiperSiteSettings();
    PiperSiteSettings s;
    s.color = &site->piperColor;
    s.comments = &site->piperComments;
    s.onFlag = &site->piperOn;
    s.highlightFlag = &site->piperHighlighted;
    s.symbol = &site->piperSymbol;
    s.rampIndex = &site->spareIndex;
    return s;
}

QString PiperLayerRecords::SiteName(const QString& id) const
{
    const ZPiper* data = Data();
    if (!data)
        return QString();
    const auto site = data->sites.constFind(id);
    return site == data->sites.constEnd() ? QString() : site->siteName;
}

// x and y are written only on success, so the caller must test the result before using them.
// Neither pointer may be null.
bool PiperLayerRecords::SiteLocation(const QString& id, double* x, double* y) const
{
    const ZPiper* data = Data();
    if (!data)
        return false;
    const auto site = data->sites.constFind(id);
    if (site == data->sites.constEnd())
        return false;
    *x = site->x;
    *y = site->y;
    return true;
}

PiperOptions* PiperLayerRecords::MultiSiteOptions()
{
    ZPiper* data = Data();
    return data ? &data->multiSiteOptions : nullptr;
}

PiperOptions* PiperLayerRecords::SingleSiteOptions()
{
    ZPiper* data = Data();
    return data ? &data->singleSiteOptions : nullptr;
}

QMap<QString, PiperSymbol>* PiperLayerRecords::Symbols()
{
    ZPiper* data = Data();
    return data ? &data->symbols : nullptr;
}

void PiperLayerRecords::ActivateOwner()
{
    if (m_item)
        m_item->MakeCurrent();
}
