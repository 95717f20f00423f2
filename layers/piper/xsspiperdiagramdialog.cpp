#include "layers/piper/xsspiperdiagramdialog.h"

#include "layers/piper/piperrecordfields.h"
#include "layers/piper/xsspiperplot.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "map/xmapstate.h"

namespace {
XPiperSamplesDialog::Kind StationKind()
{
    XPiperSamplesDialog::Kind kind;
    kind.frame.siteWord = QStringLiteral("Station");
    kind.frame.geometryGroup = QStringLiteral("XSsPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("PiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected samples.");
    kind.frame.splitterSizes = {180, 680};
    kind.ignoredCallerId = XSsPiperDiagramDialog::kCallerId;
    kind.commentsWidth = 100;
    kind.symbolHeader = false;
    return kind;
}
} // namespace

XSsPiperDiagramDialog::XSsPiperDiagramDialog(QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags)
    : XPiperSamplesDialog(parent, flags, StationKind()), m_data(data)
{
    if (!data)
        return;
    XMapState* map = XMapState::Get();
    const QString picked = map ? map->pickedFeatureID : QString();
    if (!picked.isEmpty())
        Initialize(picked);
}

XSsPiperDiagramDialog::~XSsPiperDiagramDialog() = default;

void XSsPiperDiagramDialog::Register()
{
    XSWStationWindows::Windows().viewers[XSWStationWindows::SingleStationPiper] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        auto* dialog = new XSsPiperDiagramDialog(parent, item->StationData(), flags);
        connect(item, &XSWStationItem::FeaturePickedSignal, dialog, &XSsPiperDiagramDialog::StationPickedSlot);
        return dialog;
    };
}

void XSsPiperDiagramDialog::SetStation(QString id, bool force)
{
    SetSite(id, force);
}

void XSsPiperDiagramDialog::StationPickedSlot(int stationId, int CallerID)
{
    if (m_data)
        SitePicked(QString::number(stationId), CallerID);
}

DBPiperDiagramData* XSsPiperDiagramDialog::GetPiperData(QString id)
{
    return m_cache.GetPiperData(id);
}

int XSsPiperDiagramDialog::SampleCount(QString id)
{
    return m_cache.SampleCount(id);
}

bool XSsPiperDiagramDialog::HasSite(const QString& id) const
{
    return m_data && m_data->stations.contains(id);
}

QString XSsPiperDiagramDialog::SiteName(const QString& id) const
{
    return m_data ? m_data->stations.value(id).Name : QString();
}

int* XSsPiperDiagramDialog::RampIndexOf(const QString& id)
{
    if (!m_data)
        return nullptr;
    auto it = m_data->stations.find(id);
    return it == m_data->stations.end() ? nullptr : PiperSiteSettings::Of(*it).rampIndex;
}

PiperOptions* XSsPiperDiagramDialog::SingleSiteOptions()
{
    return m_data ? &m_data->singleStationPiperOptions : nullptr;
}

QMap<QString, PiperSymbol>* XSsPiperDiagramDialog::Symbols()
{
    return m_data ? &m_data->piperSymbols : nullptr;
}

DBPiperDiagramData* XSsPiperDiagramDialog::FetchSamples(const QString& id)
{
    return GetPiperData(id);
}

int XSsPiperDiagramDialog::CountSamples(const QString& id)
{
    return SampleCount(id);
}

XPiperSamplesPlot* XSsPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XSsPiperPlot(parent, m_data, this);
}

PiperWorkbookVariant XSsPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::SingleStation();
}
