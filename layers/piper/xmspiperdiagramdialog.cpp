/*
 * Fits the shared multiple-site Piper dialog to a surface-water station collection. The
 * constructor passes the base its settings and a record source over the collection's data, then
 * builds the dialog; most station slots just forward to the base's site calls. Register supplies
 * the factory that also wires the dialog to the collection's tree item, so picks travel both ways,
 * each with the id of its caller.
 */
#include "layers/piper/xmspiperdiagramdialog.h"

#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xmspiperplot.h"
#include "layers/surfacewater/xswstationitem.h"
#include "layers/surfacewater/xswstationwindows.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"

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
    : XPiperSitesDialog(parent, flags, StationKind(), std::make_unique<PiperStationRecords>(data)), m_data(data)
{
    // Without a collection the dialog stays unbuilt, and StationPickedSlot drops picks for the
    // same reason.
    if (!data)
        return;
    // Called here and not left to the base constructor: only in this body are m_data and overrides
    // such as MakePlot in force. It runs whatever MapPick returns.
    Initialize(MapPick());
}

XMsPiperDiagramDialog::~XMsPiperDiagramDialog() = default;

void XMsPiperDiagramDialog::Register()
{
    XSWStationWindows::Windows().viewers[XSWStationWindows::MultipleStationPiper] =
        [](QWidget* parent, XSWStationItem* item, Qt::WindowFlags flags) -> QWidget* {
        // The item must not be null, as its data and signals are used at once. Both connections
        // are made after construction, so a pick announced while the dialog is being built does
        // not reach the item.
        auto* dialog = new XMsPiperDiagramDialog(parent, item->StationData(), flags);
        connect(item, &XSWStationItem::FeaturePickedSignal, dialog, &XMsPiperDiagramDialog::StationPickedSlot);
        // A text-based connection is matched only at run time. If either signature changes, the
        // code still compiles but the dialog's picks no longer arrive.
        connect(dialog, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
        return dialog;
    };
}

// This and the following station slots only rename the base dialog's site calls; a change of
// behaviour belongs in the base and then affects wells too.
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

// Picks carry a number while the dialog keys its sites by text, so 1207 is looked up as "1207".
void XMsPiperDiagramDialog::StationPickedSlot(int StationID, int CallerID)
{
    if (m_data)
        SitePicked(QString::number(StationID), CallerID);
}

DBPiperDiagramData* XMsPiperDiagramDialog::GetStationData(QString id)
{
    return Records().Samples(id);
}

XPiperSitesPlot* XMsPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XMsPiperPlot(parent, m_data);
}

QString XMsPiperDiagramDialog::SiteLabelText(const QString& id) const
{
    // Line breaks and repeated blanks in a name would spoil the one-line label. Id 12 with the
    // name " Mill  Creek " gives "Station ID = [12]  Station Name = [Mill Creek]"; an empty name
    // leaves out the whole second part.
    const QString name = Records().SiteName(id).simplified();
    return QStringLiteral("Station ID = [") + id + QStringLiteral("]") + QStringLiteral("  ") +
           (name.isEmpty() ? QString() : QStringLiteral("Station Name = [") + name + QStringLiteral("]"));
}

PiperWorkbookVariant XMsPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::MultiStation();
}
