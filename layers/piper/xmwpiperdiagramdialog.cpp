/*
 * Fits the shared multiple-site Piper dialog to a well collection's tree item. The constructor
 * connects picks in both directions and builds the dialog if the item has data; the well slots
 * then forward to the base's site calls. Data is fetched from the item at each use and not stored.
 * For one organization the workbook export also gets a cross reference and a sheet name per well.
 */
#include "layers/piper/xmwpiperdiagramdialog.h"

#include "layers/groundwater/xgroundwaterstate.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xmwpiperplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "layers/piper/pipermajorionworkbook.h"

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
    : XPiperSitesDialog(parent, flags, WellKind(), std::make_unique<PiperWellRecords>(item)), m_item(item)
{
    // With no item there is nothing to connect or show, so the dialog stays unbuilt.
    if (!item)
        return;
    // Both connections come before Initialize, so a pick announced while the dialog is being built
    // can already reach the item. This one is matched by its text at run time, so a changed
    // signature would break it without a compile error.
    connect(this, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
    connect(item, &XStationItem::WellPickedSignal, this, &XMwPiperDiagramDialog::WellPickedSlot);
    // An item without data leaves the dialog connected but unbuilt.
    if (Data())
        Initialize(MapPick());
}

XMwPiperDiagramDialog::~XMwPiperDiagramDialog() = default;

void XMwPiperDiagramDialog::Register()
{
    // The factory only constructs the dialog, because the constructor makes the connections
    // itself.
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

// The flag and the result pass through unchanged, as in the other well calls here; the shared base
// does the work for wells and stations alike.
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
    // Picks are dropped while the item has no data. Otherwise the number becomes the text key used
    // for sites, 85 turning into "85".
    if (Data())
        SitePicked(QString::number(wellId), CallerID);
}

DBPiperDiagramData* XMwPiperDiagramDialog::GetPiperData(QString id)
{
    return Records().Samples(id);
}

XPiperSitesPlot* XMwPiperDiagramDialog::MakePlot(QWidget* parent)
{
    // The plot is given the tree item, not the data object.
    return new XMwPiperPlot(parent, m_item);
}

PiperWorkbookVariant XMwPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::MultiWell();
}

void XMwPiperDiagramDialog::CompleteWorkbookSite(PiperWorkbookSite& site, int row) const
{
    // For other organizations the site is left just as the caller filled it.
    if (XWellsState::Current().organizationID != 14)
        return;
    site.crossReferenceRow = true;
    // Simplified before use, so a reference made only of blanks counts as empty and takes the
    // fallback name below.
    site.crossReference = XGroundwaterState::Current().Name(XGroundwaterState::AgcyXrefIds, site.id).simplified();
    // The row number keeps the fallback names apart: wells without a reference in rows 3 and 7 get
    // the sheets "NA_3" and "NA_7".
    site.sheetName = site.crossReference.isEmpty() ? QStringLiteral("NA_") + QString::number(row) : site.crossReference;
}
