/*
 * Shows the samples of one site of a Piper layer by giving the shared samples dialog its
 * layer-specific parts: settings, sample records, label text, plot and export variant. A pick on
 * the layer arrives in FeaturePickedSlot and goes on to the base's SitePicked, while a pick that
 * already exists at opening is passed to Initialize by the constructor. The layer's data is looked
 * up through the owner at each use and not stored, so methods must expect it to be null.
 */
#include "layers/piper/xindividualsitepiperdiagramdialog.h"

#include "charts/xtablewidget.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/vpiper.h"
#include "layers/piper/xindividualsitepiperplot.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "map/xmapstate.h"


namespace {
// A free function because its result is an argument of the base constructor, which runs before
// this class's own members exist.
XPiperSamplesDialog::Kind LayerKind()
{
    XPiperSamplesDialog::Kind kind;
    kind.frame.siteWord = QStringLiteral("Well");
    kind.frame.geometryGroup = QStringLiteral("XIndividualSitePiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("PiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected samples.");
    kind.frame.splitterSizes = {180, 680};
    kind.ignoredCallerId = XIndividualSitePiperDiagramDialog::kCallerId;
    kind.commentsWidth = 100;
    kind.symbolHeader = false;
    kind.colorHeader = XPiperSamplesDialog::SampleIdColumn;
    kind.labelWithoutSamples = true;
    return kind;
}
} // namespace

XIndividualSitePiperDiagramDialog::XIndividualSitePiperDiagramDialog(QWidget* parent, XPiperItem* owner,
                                                                     Qt::WindowFlags flags)
    : XPiperSamplesDialog(parent, flags, LayerKind(), std::make_unique<PiperLayerRecords>(owner)), m_owner(owner)
{
    // Without a layer there is nothing to follow: no signal is connected and Initialize is not
    // called.
    if (!owner)
        return;
    // Connected before the current pick is looked up and whatever that gives, since a dialog
    // opened without a pick depends on this signal to be built.
    connect(owner, &XPiperItem::FeaturePickedSignal, this, &XIndividualSitePiperDiagramDialog::FeaturePickedSlot);
    const QString picked = XPiperWindows::LayerPick(owner);
    if (!picked.isEmpty())
        Initialize(picked);
}

XIndividualSitePiperDiagramDialog::~XIndividualSitePiperDiagramDialog() = default;

void XIndividualSitePiperDiagramDialog::Register()
{
    // Stores a factory in the shared window table, so the layer code can open the dialog without
    // including its header. A later registration replaces this one.
    XPiperWindows::Windows().singleSite = [](QWidget* parent, XPiperItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XIndividualSitePiperDiagramDialog(parent, item, flags);
    };
}

ZPiper* XIndividualSitePiperDiagramDialog::Data() const
{
    // The QPointer turns null when the layer item is destroyed, so callers get null here instead
    // of a dangling pointer.
    return m_owner ? m_owner->PiperData() : nullptr;
}

QString XIndividualSitePiperDiagramDialog::SampleIdOfRow(int row) const
{
    // The table may be null, the row out of range or the cell without an item; each case ends in
    // an empty text. With three rows, -1 and 3 are both out of range.
    const QTableWidgetItem* item =
        m_controlTable && row >= 0 && row < m_controlTable->rowCount() ? m_controlTable->item(row, SampleIdColumn)
                                                                       : nullptr;
    return item ? item->text() : QString();
}

int XIndividualSitePiperDiagramDialog::CountSelectedRows() const
{
    // Stays 0 while there is no table. Each row adds at most one, as only its "Sample ID" cell is
    // tested.
    int count = 0;
    if (m_controlTable)
        for (int r = 0; r < m_controlTable->rowCount(); ++r)
            count += CellSelected(r, SampleIdColumn) ? 1 : 0;
    return count;
}

void XIndividualSitePiperDiagramDialog::FeaturePickedSlot(QString SiteID, int CallerID)
{
    // A pick that arrives when the layer has no data is dropped before the base dialog sees it.
    if (Data())
        SitePicked(SiteID, CallerID);
}

void XIndividualSitePiperDiagramDialog::ShowSiteData(QString id, bool force)
{
    SetSite(id, force);
}

DBPiperDiagramData* XIndividualSitePiperDiagramDialog::GetSiteSamples(QString id)
{
    return Records().Samples(id);
}

// The plot calls this through its sampleCount callback, so the count comes from the same records
// that supply the samples.
int XIndividualSitePiperDiagramDialog::SampleCount(QString id)
{
    return Records().SampleCount(id);
}

void XIndividualSitePiperDiagramDialog::ControlTableClicked(int, int) {}

QString XIndividualSitePiperDiagramDialog::LabelText(const QString& id) const
{
    // A site the layer does not hold reads as a well without a name.
    return XPiperPlot::SiteLabel(Data(), id, Records().SiteName(id));
}

XPiperSamplesPlot* XIndividualSitePiperDiagramDialog::MakePlot(QWidget* parent)
{
    // The plot receives the dialog as well as the layer, because it asks the dialog for sample
    // counts.
    return new XIndividualSitePiperPlot(parent, m_owner, this);
}

PiperWorkbookVariant XIndividualSitePiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::LayerSingleSite();
}
