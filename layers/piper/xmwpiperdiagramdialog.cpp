#include "layers/piper/xmwpiperdiagramdialog.h"

#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/piper/xmwpiperplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "map/xmapstate.h"

namespace {

XPiperSitesDialog::Kind WellKind()
{
    XPiperSitesDialog::Kind kind;
    kind.callerId = XMwPiperDiagramDialog::kCallerId;
    kind.frame.siteWord = QStringLiteral("Well");
    kind.frame.geometryGroup = QStringLiteral("XMwPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("MwPiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected wells.");
    kind.frame.splitterSizes = {160, 700};
    kind.aliasColumn = true;
    kind.commentsWidth = 80;
    return kind;
}

} // namespace

XMwPiperDiagramDialog::XMwPiperDiagramDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XPiperSitesDialog(parent, flags, WellKind()), m_item(item)
{
    if (!item)
        return;
    connect(this, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
    connect(item, &XStationItem::WellPickedSignal, this, &XMwPiperDiagramDialog::WellPickedSlot);
    XMapState* map = XMapState::Get();
    const QString picked = map ? map->pickedFeatureID : QString();
    if (!picked.isEmpty() && Data())
        Initialize(picked);
}

XMwPiperDiagramDialog::~XMwPiperDiagramDialog() = default;

void XMwPiperDiagramDialog::Register()
{
    XStationWindows::Windows().viewers[XStationWindows::MultipleWellPiper] =
        [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XMwPiperDiagramDialog(parent, item, flags);
    };
}

ZStationData* XMwPiperDiagramDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

// --- The collection's calls ---------------------------------------------------------

bool XMwPiperDiagramDialog::AddWell(QString id)
{
    return AddSite(id);
}

bool XMwPiperDiagramDialog::RemoveWell(QString id, bool dropData)
{
    return RemoveSite(id, dropData);
}

bool XMwPiperDiagramDialog::RemoveWells(QStringList ids, bool dropData)
{
    return RemoveSites(ids, dropData);
}

bool XMwPiperDiagramDialog::SelectWellRow(QString id)
{
    return SelectSiteRow(id);
}

void XMwPiperDiagramDialog::SetCurrentWell(QString id, bool force)
{
    SetCurrentSite(id, force);
}

void XMwPiperDiagramDialog::SynchronizeWells()
{
    SynchronizeSites();
}

void XMwPiperDiagramDialog::WellPickedSlot(int wellId, int CallerID)
{
    if (Data())
        SitePicked(QString::number(wellId), CallerID);
}

DBPiperDiagramData* XMwPiperDiagramDialog::GetPiperData(QString id)
{
    return m_cache.GetPiperData(id);
}

// --- The records ----------------------------------------------------------------------

QStringList XMwPiperDiagramDialog::SiteIds() const
{
    const ZStationData* data = Data();
    return data ? data->wellDataMap.keys() : QStringList();
}

bool XMwPiperDiagramDialog::HasRecord(const QString& id) const
{
    const ZStationData* data = Data();
    return data && data->wellDataMap.contains(id);
}

bool XMwPiperDiagramDialog::IsListed(const QString& id) const
{
    const ZStationData* data = Data();
    const auto it = data ? data->wellDataMap.constFind(id) : QMap<QString, WellData>::const_iterator();
    return data && it != data->wellDataMap.constEnd() && it->IsSelected && it->IsShown;
}

int XMwPiperDiagramDialog::ListedCount() const
{
    const ZStationData* data = Data();
    if (!data)
        return 0;
    int count = 0;
    for (const WellData& well : data->wellDataMap)
        if (well.IsSelected && well.IsShown)
            ++count;
    return count;
}

PiperSiteSettings XMwPiperDiagramDialog::SettingsOf(const QString& id)
{
    ZStationData* data = Data();
    if (!data)
        return PiperSiteSettings();
    auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? PiperSiteSettings() : PiperSiteSettings::Of(*it);
}

QString XMwPiperDiagramDialog::SiteName(const QString& id) const
{
    const ZStationData* data = Data();
    return data ? data->wellDataMap.value(id).Name : QString();
}

QString XMwPiperDiagramDialog::SiteAlias(const QString& id) const
{
    const ZStationData* data = Data();
    return data ? data->wellAliasList.idToName.value(id) : QString();
}

QString XMwPiperDiagramDialog::AliasHeader() const
{
    const ZStationData* data = Data();
    if (!data)
        return QString();
    return XWellsState::Current().wellAliasSources.value(
        QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID));
}

bool XMwPiperDiagramDialog::SiteLocation(const QString& id, double* x, double* y) const
{
    const ZStationData* data = Data();
    if (!data || !data->wellDataMap.contains(id))
        return false;
    const WellData& well = data->wellDataMap[id];
    *x = well.MapX;
    *y = well.MapY;
    return true;
}

PiperOptions* XMwPiperDiagramDialog::MultiSiteOptions()
{
    ZStationData* data = Data();
    return data ? &data->multiWellPiperOptions : nullptr;
}

DBPiperDiagramData* XMwPiperDiagramDialog::FetchSamples(const QString& id)
{
    return GetPiperData(id);
}

const DBPiperDiagramData* XMwPiperDiagramDialog::KeptSamples(const QString& id) const
{
    return m_cache.Kept(id);
}

void XMwPiperDiagramDialog::DropSamples(const QString& id)
{
    m_cache.Drop(id);
}

XPiperSitesPlot* XMwPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XMwPiperPlot(parent, m_item);
}

void XMwPiperDiagramDialog::ActivateOwner()
{
    if (m_item)
        m_item->MakeCurrent();
}

PiperWorkbookVariant XMwPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::MultiWell();
}

void XMwPiperDiagramDialog::CompleteWorkbookSite(PiperWorkbookSite& site, int row) const
{
    if (XWellsState::Current().organizationID != 14)
        return;
    site.crossReferenceRow = true;
    site.crossReference = XGroundwaterState::Current().Name(XGroundwaterState::AgcyXrefIds, site.id).simplified();
    site.sheetName = site.crossReference.isEmpty() ? QStringLiteral("NA_") + QString::number(row) : site.crossReference;
}
