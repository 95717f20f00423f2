/*
 * Adapts the shared samples dialog to one well at a time. Register stores the factory for the
 * single-well viewer, and the constructor itself connects to the tree item's pick signal. The
 * collection's data is fetched through the item whenever it is needed, not held, and sample
 * lookups go to the PiperWellRecords object made at construction.
 */
#include "layers/piper/xswpiperdiagramdialog.h"

#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xswpiperplot.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"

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
    : XPiperSamplesDialog(parent, flags, WellKind(), std::make_unique<PiperWellRecords>(item)), m_item(item)
{
    // With no item there is nothing to connect to or draw from, so the dialog stays uninitialized.
    if (!item)
        return;
    connect(item, &XStationItem::WellPickedSignal, this, &XSwPiperDiagramDialog::WellPickedSlot);
    // Initialization needs the collection's data as well as the item. It runs in this body so that
    // virtual calls reach this class's overrides.
    if (Data())
        Initialize(MapPick());
}

XSwPiperDiagramDialog::~XSwPiperDiagramDialog() = default;

void XSwPiperDiagramDialog::Register()
{
    XStationWindows::Windows().viewers[XStationWindows::SingleWellPiper] =
        [](QWidget* parent, XStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        // No pick connection is needed here because the constructor makes it; a second one would
        // deliver each pick twice.
        return new XSwPiperDiagramDialog(parent, item, flags);
    };
}

ZStationData* XSwPiperDiagramDialog::Data() const
{
    // m_item is a guarded pointer that turns null when the tree item is destroyed, so callers must
    // test the result each time and not keep it.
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
    return Records().Samples(id);
}

int XSwPiperDiagramDialog::SampleCount(QString id)
{
    return Records().SampleCount(id);
}

int XSwPiperDiagramDialog::CachedWellCount() const
{
    return Records().CachedSiteCount();
}

XPiperSamplesPlot* XSwPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XSwPiperPlot(parent, m_item, this);
}

PiperWorkbookVariant XSwPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::SingleWell();
}
