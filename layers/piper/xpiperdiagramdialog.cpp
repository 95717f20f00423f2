/*
 * Ties the shared multi-site dialog to one Piper map layer. The constructor connects picks in both
 * directions and builds the window at once if the layer already has a pick; otherwise a later pick
 * arrives through FeaturePickedSlot. The single add and the removals repaint the diagram only when
 * the base class reports a change, while AddSites loads all samples first and repaints once.
 * Samples come from the records object, which LoadSites fills ahead of use.
 */
#include "layers/piper/xpiperdiagramdialog.h"

#include "charts/xtablewidget.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/pipersiterecords.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "service/retrieverprogress.h"

#include <QCoreApplication>

namespace {
XPiperSitesDialog::Kind LayerKind()
{
    XPiperSitesDialog::Kind kind;
    kind.callerId = XPiperDiagramDialog::kCallerId;
    kind.frame.siteWord = QStringLiteral("Site");
    // This text is part of the settings keys, so changing it makes a stored window geometry
    // unreachable.
    kind.frame.geometryGroup = QStringLiteral("XPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("PiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected sites.");
    // Left and right widths; the splitter scales them to the room it has, and RestoreGeometry
    // replaces them when a full geometry is stored.
    kind.frame.splitterSizes = {160, 700};
    kind.commentsWidth = 80;
    kind.headerToolTips = {
        {XPiperSitesDialog::HighlightColumn, QStringLiteral("Check this box of a well to highlight its samples.")},
        {XPiperSitesDialog::IdColumn,
         QStringLiteral("This column displays either Well ID or Surface Water Station ID\nWell ID starts with "
                        "'W'\nSurface Water Station ID starts with 'S'")},
        {XPiperSitesDialog::IdColumn + 1,
         QStringLiteral("This column displays the names of Wells or Surface Water Stations")}};
    kind.selectFirstText = QStringLiteral("Select a well first!");
    kind.optionsWord = QStringLiteral("Well/Station");
    return kind;
}

// Lets widgets repaint during a long load but holds back clicks and keys, so that the user cannot
// change the sites halfway through.
void ProcessEventsOnly()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

XPiperDiagramDialog::XPiperDiagramDialog(QWidget* parent, XPiperItem* item, Qt::WindowFlags flags)
    : XPiperSitesDialog(parent, flags, LayerKind(), std::make_unique<PiperLayerRecords>(item)), m_item(item)
{
    if (!item)
        return;
    // The string form is matched at run time only: a renamed signal or slot still compiles, and
    // the connection is then simply not made.
    connect(this, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
    connect(item, &XPiperItem::FeaturePickedSignal, this, &XPiperDiagramDialog::FeaturePickedSlot);
    const QString picked = XPiperWindows::LayerPick(item);
    // Here, unlike in the base constructor, virtual calls already reach this class's overrides,
    // such as MakePlot and LoadSites.
    if (!picked.isEmpty() && Data())
        Initialize(picked);
}

XPiperDiagramDialog::~XPiperDiagramDialog() = default;

void XPiperDiagramDialog::Register()
{
    XPiperWindows::Windows().multiSite = [](QWidget* parent, XPiperItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XPiperDiagramDialog(parent, item, flags);
    };
}

ZPiper* XPiperDiagramDialog::Data() const
{
    // The pointer turns null when the layer item is deleted, so callers have to test the result.
    return m_item ? m_item->PiperData() : nullptr;
}

// --- The layer's calls --------------------------------------------------------------

bool XPiperDiagramDialog::AddSite(QString id)
{
    const bool added = XPiperSitesDialog::AddSite(id);
    if (added)
        RepaintDiagram();
    return added;
}

void XPiperDiagramDialog::AddSites(QStringList ids)
{
    // Before the window is built the ids are dropped, not kept for later.
    if (!IsBuilt() || !m_controlTable)
        return;
    // The rows appear at once, when all exist.
    m_controlTable->hide();
    ProcessEventsOnly();
    LoadSites(ids);
    // The qualified call bypasses this class's own AddSite, which repaints after each success: 50
    // new ids cost one repaint below instead of 50.
    for (const QString& id : qAsConst(ids))
        XPiperSitesDialog::AddSite(id);
    m_controlTable->update();
    RepaintDiagram();
    m_controlTable->show();
    ProcessEventsOnly();
}

bool XPiperDiagramDialog::RemoveSite(QString id, bool dropSamples)
{
    const bool removed = XPiperSitesDialog::RemoveSite(id, dropSamples);
    if (removed)
        RepaintDiagram();
    return removed;
}

bool XPiperDiagramDialog::RemoveSites(QStringList ids, bool dropSamples)
{
    const bool removed = XPiperSitesDialog::RemoveSites(ids, dropSamples);
    if (removed)
        RepaintDiagram();
    return removed;
}

bool XPiperDiagramDialog::SelectSiteRow(QString id)
{
    return XPiperSitesDialog::SelectSiteRow(id);
}

bool XPiperDiagramDialog::HasSite(QString id) const
{
    return HasSiteRow(id);
}

void XPiperDiagramDialog::SetCurrentSite(QString id, bool force)
{
    XPiperSitesDialog::SetCurrentSite(id, force);
}

void XPiperDiagramDialog::FeaturePickedSlot(QString SiteID, int CallerID)
{
    if (Data())
        SitePicked(SiteID, CallerID);
}

DBPiperDiagramData* XPiperDiagramDialog::GetPiperData(QString id)
{
    return Records().Samples(id);
}

void XPiperDiagramDialog::LoadSites(const QStringList& ids)
{
    WaitCursor wait;
    // A single id loads under the wait cursor alone; the progress window needs two or more.
    const bool several = ids.size() > 1;
    RetrieverProgress* progress = several ? XSiteItemHost::Progress() : nullptr;
    if (progress) {
        // A window that is already visible keeps its text and main bar during the loop; only the
        // secondary bar is taken over.
        if (!progress->IsVisible()) {
            progress->SetText(QStringLiteral("Downloading data..."));
            progress->Show();
            progress->ShowMainBar(false);
        }
        progress->ShowSecondary(true);
        progress->SetSecondaryRange(0, ids.size());
    }
    for (const QString& id : ids) {
        if (progress) {
            progress->SetSecondaryText(QStringLiteral("Well/Station ID %1:").arg(id));
            progress->StepSecondary(1);
            // The new text and step have to be painted before the fetch below, which may block
            // until the site's samples are there.
            ProcessEventsOnly();
        }
        // Called only for its effect: the samples stay in the records, where the diagram and the
        // rows find them later.
        GetPiperData(id);
    }
    if (progress) {
        progress->ShowSecondary(false);
        progress->Hide();
        progress->ShowMainBar(false);
    }
    ProcessEventsOnly();
}

QString XPiperDiagramDialog::SiteLabelText(const QString& id) const
{
    // An id that is no site of the layer reads as a well without a name.
    return XPiperPlot::SiteLabel(Data(), id, Records().SiteName(id).simplified());
}

XPiperSitesPlot* XPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XPiperPlot(parent, m_item);
}

PiperWorkbookVariant XPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::LayerMultiSite();
}
