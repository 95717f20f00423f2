#include "layers/piper/xswpiperdiagramdialog.h"

#include "layers/piper/piperrecordfields.h"
#include "layers/piper/xswpiperplot.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "map/xmapstate.h"

namespace {
XPiperSamplesDialog::Kind WellKind()
{
    XPiperSamplesDialog::Kind kind;
    kind.frame.siteWord = QStringLiteral("Well");
    kind.frame.geometryGroup = QStringLiteral("XSwPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("SwPiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected samples.");
    kind.frame.splitterSizes = {180, 680};
    kind.ignoredCallerId = XSwPiperDiagramDialog::kIgnoredCallerId;
    kind.commentsWidth = 80;
    kind.symbolHeader = true;
    return kind;
}
} // namespace

XSwPiperDiagramDialog::XSwPiperDiagramDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags)
    : XPiperSamplesDialog(parent, flags, WellKind()), m_item(item)
{
    if (!item)
        return;
    connect(item, &XStationItem::WellPickedSignal, this, &XSwPiperDiagramDialog::WellPickedSlot);
    XMapState* map = XMapState::Get();
    const QString picked = map ? map->pickedFeatureID : QString();
    if (!picked.isEmpty() && Data())
        Initialize(picked);
}

XSwPiperDiagramDialog::~XSwPiperDiagramDialog() = default;

void XSwPiperDiagramDialog::Register()
{
    XStationWindows::Windows().viewers[XStationWindows::SingleWellPiper] =
        [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XSwPiperDiagramDialog(parent, item, flags);
    };
}

ZStationData* XSwPiperDiagramDialog::Data() const
{
    return m_item ? m_item->StationData() : nullptr;
}

void XSwPiperDiagramDialog::SetWell(QString id, bool force)
{
    SetSite(id, force);
}

void XSwPiperDiagramDialog::WellPickedSlot(int wellId, int CallerID)
{
    if (Data())
        SitePicked(QString::number(wellId), CallerID);
}

DBPiperDiagramData* XSwPiperDiagramDialog::GetPiperData(QString id)
{
    return m_cache.GetPiperData(id);
}

int XSwPiperDiagramDialog::SampleCount(QString id)
{
    return m_cache.SampleCount(id);
}

bool XSwPiperDiagramDialog::HasSite(const QString& id) const
{
    const ZStationData* data = Data();
    return data && data->wellDataMap.contains(id);
}

QString XSwPiperDiagramDialog::SiteName(const QString& id) const
{
    const ZStationData* data = Data();
    return data ? data->wellDataMap.value(id).Name : QString();
}

QString XSwPiperDiagramDialog::AliasPart(const QString& id) const
{
    const ZStationData* data = Data();
    const QString alias = data ? data->wellAliasList.idToName.value(id).simplified() : QString();
    if (alias.isEmpty())
        return QString();
    return XWellsState::Current().wellAliasSources.value(
               QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID)) +
           QStringLiteral(" = [") + alias + QStringLiteral("]");
}

int* XSwPiperDiagramDialog::RampIndexOf(const QString& id)
{
    ZStationData* data = Data();
    if (!data)
        return nullptr;
    auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : PiperSiteSettings::Of(*it).rampIndex;
}

PiperOptions* XSwPiperDiagramDialog::SingleSiteOptions()
{
    ZStationData* data = Data();
    return data ? &data->singleWellPiperOptions : nullptr;
}

QMap<QString, PiperSymbol>* XSwPiperDiagramDialog::Symbols()
{
    ZStationData* data = Data();
    return data ? &data->piperSymbols : nullptr;
}

DBPiperDiagramData* XSwPiperDiagramDialog::FetchSamples(const QString& id)
{
    return GetPiperData(id);
}

int XSwPiperDiagramDialog::CountSamples(const QString& id)
{
    return SampleCount(id);
}

XPiperSamplesPlot* XSwPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XSwPiperPlot(parent, m_item, this);
}

void XSwPiperDiagramDialog::ActivateOwner()
{
    if (m_item)
        m_item->MakeCurrent();
}

PiperWorkbookVariant XSwPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::SingleWell();
}

QString XSwPiperDiagramDialog::AliasHeaderName() const
{
    const ZStationData* data = Data();
    return data ? XWellsState::Current().wellAliasSources.value(
                      QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID))
                : QString();
}

QString XSwPiperDiagramDialog::AliasText(const QString& id) const
{
    const ZStationData* data = Data();
    return data ? data->wellAliasList.idToName.value(id).simplified() : QString();
}
