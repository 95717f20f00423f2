/*
 * Adapts the shared samples dialog to one surface-water station at a time. Register stores a
 * factory that the station collections call; it builds the dialog on the collection's data and
 * wires the item's pick signal to it. Picks and SetStation then pass to the base class, while
 * sample lookups go to the PiperStationRecords object handed over at construction.
 */
#include "layers/piper/xsspiperdiagramdialog.h"

#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xsspiperplot.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"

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
    : XPiperSamplesDialog(parent, flags, StationKind(), std::make_unique<PiperStationRecords>(data)), m_data(data)
{
    // Without data the dialog is left uninitialized, and StationPickedSlot drops picks for the
    // same reason.
    if (!data)
        return;
    // Called from this constructor's body, where virtual calls already reach this class's MakePlot
    // and ExportVariant; in the base constructor they would not.
    Initialize(MapPick());
}

XSsPiperDiagramDialog::~XSsPiperDiagramDialog() = default;

void XSsPiperDiagramDialog::Register()
{
    XSWStationWindows::Windows().viewers[XSWStationWindows::SingleStationPiper] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        auto* dialog = new XSsPiperDiagramDialog(parent, item->StationData(), flags);
        // The dialog is the receiver, so Qt drops the connection when either the item or the
        // dialog is destroyed.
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
    // Picks arrive as integers while sites are looked up by text, so 12 becomes "12".
    if (m_data)
        SitePicked(QString::number(stationId), CallerID);
}

DBPiperDiagramData* XSsPiperDiagramDialog::GetPiperData(QString id)
{
    return Records().Samples(id);
}

int XSsPiperDiagramDialog::SampleCount(QString id)
{
    return Records().SampleCount(id);
}

XPiperSamplesPlot* XSsPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XSsPiperPlot(parent, m_data, this);
}

PiperWorkbookVariant XSsPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::SingleStation();
}
