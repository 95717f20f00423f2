#include "layers/piper/xmspiperdiagramdialog.h"

#include "layers/piper/xmspiperplot.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "map/xmapstate.h"

namespace {
XPiperSitesDialog::Kind StationKind()
{
    XPiperSitesDialog::Kind kind;
    kind.frame.siteWord = QStringLiteral("Station");
    kind.frame.geometryGroup = QStringLiteral("XMsPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("PiperDiagram");
    kind.frame.splitterSizes = {160, 700};
    kind.callerId = XMsPiperDiagramDialog::kCallerId;
    kind.aliasColumn = false;
    kind.commentsWidth = 80;
    // The delegate spells code 6 right; the header's chooser keeps the
    // dialogs' shared list.
    kind.delegateNames = XPiperDialogFrame::SymbolNamesOf(false);
    kind.symbolChooserTitle = QStringLiteral("Curve Symbol");
    kind.addSetsReady = true;
    return kind;
}
} // namespace

XMsPiperDiagramDialog::XMsPiperDiagramDialog(QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags)
    : XPiperSitesDialog(parent, flags, StationKind()), m_data(data)
{
    if (!data)
        return;
    XMapState* map = XMapState::Get();
    const QString picked = map ? map->pickedFeatureID : QString();
    if (!picked.isEmpty())
        Initialize(picked);
}

XMsPiperDiagramDialog::~XMsPiperDiagramDialog() = default;

void XMsPiperDiagramDialog::Register()
{
    XSWStationWindows::Windows().viewers[XSWStationWindows::MultipleStationPiper] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        auto* dialog = new XMsPiperDiagramDialog(parent, item->StationData(), flags);
        connect(item, &XSWStationItem::FeaturePickedSignal, dialog, &XMsPiperDiagramDialog::StationPickedSlot);
        connect(dialog, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
        return dialog;
    };
}

bool XMsPiperDiagramDialog::AddStation(QString id)
{
    return AddSite(id);
}

bool XMsPiperDiagramDialog::RemoveStation(QString id, bool dropSamples)
{
    return RemoveSite(id, dropSamples);
}

bool XMsPiperDiagramDialog::RemoveStations(QStringList ids, bool dropSamples)
{
    return RemoveSites(ids, dropSamples);
}

bool XMsPiperDiagramDialog::SelectStationRow(QString id)
{
    return SelectSiteRow(id);
}

void XMsPiperDiagramDialog::SetCurrentStation(QString id, bool force)
{
    SetCurrentSite(id, force);
}

void XMsPiperDiagramDialog::SynchronizeStations()
{
    SynchronizeSites();
}

bool XMsPiperDiagramDialog::HasStation(QString id)
{
    return HasSiteRow(id);
}

void XMsPiperDiagramDialog::StationPickedSlot(int StationID, int CallerID)
{
    if (m_data)
        SitePicked(QString::number(StationID), CallerID);
}

DBPiperDiagramData* XMsPiperDiagramDialog::GetStationData(QString id)
{
    return m_cache.GetPiperData(id);
}

QStringList XMsPiperDiagramDialog::SiteIds() const
{
    return m_data ? m_data->stations.keys() : QStringList();
}

bool XMsPiperDiagramDialog::HasRecord(const QString& id) const
{
    return m_data && m_data->stations.contains(id);
}

bool XMsPiperDiagramDialog::IsListed(const QString& id) const
{
    if (!m_data)
        return false;
    const auto it = m_data->stations.constFind(id);
    return it != m_data->stations.constEnd() && it->IsSelected && it->IsShown;
}

int XMsPiperDiagramDialog::ListedCount() const
{
    int count = 0;
    if (m_data)
        for (const SWStationData& station : m_data->stations)
            count += station.IsSelected && station.IsShown ? 1 : 0;
    return count;
}

PiperSiteSettings XMsPiperDiagramDialog::SettingsOf(const QString& id)
{
    if (!m_data)
        return PiperSiteSettings();
    auto it = m_data->stations.find(id);
    return it == m_data->stations.end() ? PiperSiteSettings() : PiperSiteSettings::Of(*it);
}

QString XMsPiperDiagramDialog::SiteName(const QString& id) const
{
    return m_data ? m_data->stations.value(id).Name : QString();
}

bool XMsPiperDiagramDialog::SiteLocation(const QString& id, double* x, double* y) const
{
    if (!m_data || !m_data->stations.contains(id))
        return false;
    const SWStationData& station = m_data->stations[id];
    *x = station.MapX;
    *y = station.MapY;
    return true;
}

PiperOptions* XMsPiperDiagramDialog::MultiSiteOptions()
{
    return m_data ? &m_data->multiStationPiperOptions : nullptr;
}

DBPiperDiagramData* XMsPiperDiagramDialog::FetchSamples(const QString& id)
{
    return GetStationData(id);
}

const DBPiperDiagramData* XMsPiperDiagramDialog::KeptSamples(const QString& id) const
{
    return m_cache.Kept(id);
}

void XMsPiperDiagramDialog::DropSamples(const QString& id)
{
    m_cache.Drop(id);
}

XPiperSitesPlot* XMsPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XMsPiperPlot(parent, m_data);
}

QString XMsPiperDiagramDialog::SiteLabelText(const QString& id) const
{
    const QString name = SiteName(id).simplified();
    return QStringLiteral("Station ID = [") + id + QStringLiteral("]") + QStringLiteral("  ") +
           (name.isEmpty() ? QString() : QStringLiteral("Station Name = [") + name + QStringLiteral("]"));
}

PiperWorkbookVariant XMsPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::MultiStation();
}
