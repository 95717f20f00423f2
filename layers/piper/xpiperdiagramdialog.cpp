#include "layers/piper/xpiperdiagramdialog.h"

#include "charts/xtablewidget.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/piper/pipermajorionworkbook.h"
#include "layers/piper/xpiperitem.h"
#include "layers/piper/xpiperplot.h"
#include "layers/piper/xpiperwindows.h"
#include "layers/piper/zpiper.h"
#include "service/retrieverprogress.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

namespace {
XPiperSitesDialog::Kind LayerKind()
{
    XPiperSitesDialog::Kind kind;
    kind.callerId = XPiperDiagramDialog::kCallerId;
    kind.frame.siteWord = QStringLiteral("Site");
    kind.frame.geometryGroup = QStringLiteral("XPiperDiagramDialogGeometry");
    kind.frame.printName = QStringLiteral("PiperDiagram");
    kind.frame.rampToolTip = QStringLiteral("Assign colors to selected sites.");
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

void ProcessEventsOnly()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

XPiperDiagramDialog::XPiperDiagramDialog(QWidget* parent, XPiperItem* item, Qt::WindowFlags flags)
    : XPiperSitesDialog(parent, flags, LayerKind()), m_item(item)
{
    if (!item)
        return;
    connect(this, SIGNAL(FeaturePickedSignal(QString, int)), item, SLOT(FeaturePicked(QString, int)));
    connect(item, &XPiperItem::FeaturePickedSignal, this, &XPiperDiagramDialog::FeaturePickedSlot);
    const QString picked = XPiperWindows::LayerPick(item);
    if (!picked.isEmpty() && Data())
        Initialize(picked);
}

XPiperDiagramDialog::~XPiperDiagramDialog()
{
    try {
        m_cache.Clear();
    } catch (const std::exception&) {
        qDebug() << "XPiperDiagramDialog destruction failed!";
    }
}

void XPiperDiagramDialog::Register()
{
    XPiperWindows::Windows().multiSite = [](QWidget* parent, XPiperItem* item, Qt::WindowFlags flags) -> QWidget* {
        return new XPiperDiagramDialog(parent, item, flags);
    };
}

ZPiper* XPiperDiagramDialog::Data() const
{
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
    if (!IsBuilt() || !m_controlTable)
        return;
    // The rows appear at once, when all exist.
    m_controlTable->hide();
    ProcessEventsOnly();
    LoadSites(ids);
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
    return m_cache.GetPiperData(id);
}

void XPiperDiagramDialog::LoadSites(const QStringList& ids)
{
    WaitCursor wait;
    const bool several = ids.size() > 1;
    RetrieverProgress* progress = several ? XSiteItemHost::Progress() : nullptr;
    if (progress) {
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
            ProcessEventsOnly();
        }
        GetPiperData(id);
    }
    if (progress) {
        progress->ShowSecondary(false);
        progress->Hide();
        progress->ShowMainBar(false);
    }
    ProcessEventsOnly();
}

// --- The records ----------------------------------------------------------------------

QStringList XPiperDiagramDialog::SiteIds() const
{
    const ZPiper* data = Data();
    return data ? data->sites.keys() : QStringList();
}

bool XPiperDiagramDialog::HasRecord(const QString& id) const
{
    const ZPiper* data = Data();
    return data && data->sites.contains(id);
}

bool XPiperDiagramDialog::IsListed(const QString& id) const
{
    const ZPiper* data = Data();
    if (!data)
        return false;
    const auto site = data->sites.constFind(id);
    return site != data->sites.constEnd() && site->selected && site->shown;
}

int XPiperDiagramDialog::ListedCount() const
{
    ZPiper* data = Data();
    return data ? data->SelectedFeatureCount() : 0;
}

PiperSiteSettings XPiperDiagramDialog::SettingsOf(const QString& id)
{
    ZPiper* data = Data();
    if (!data)
        return PiperSiteSettings();
    auto site = data->sites.find(id);
    if (site == data->sites.end())
        return PiperSiteSettings();
    PiperSiteSettings s;
    s.color = &site->piperColor;
    s.comments = &site->piperComments;
    s.onFlag = &site->piperOn;
    s.highlightFlag = &site->piperHighlighted;
    s.symbol = &site->piperSymbol;
    s.rampIndex = &site->spareIndex;
    return s;
}

QString XPiperDiagramDialog::SiteName(const QString& id) const
{
    const ZPiper* data = Data();
    if (!data)
        return QString();
    const auto site = data->sites.constFind(id);
    return site == data->sites.constEnd() ? QString() : site->siteName;
}

QString XPiperDiagramDialog::SiteLabelText(const QString& id) const
{
    // An id that is no site of the layer reads as a well without a name.
    return XPiperPlot::SiteLabel(Data(), id, SiteName(id).simplified());
}

bool XPiperDiagramDialog::SiteLocation(const QString& id, double* x, double* y) const
{
    const ZPiper* data = Data();
    if (!data)
        return false;
    const auto site = data->sites.constFind(id);
    if (site == data->sites.constEnd())
        return false;
    *x = site->x;
    *y = site->y;
    return true;
}

PiperOptions* XPiperDiagramDialog::MultiSiteOptions()
{
    ZPiper* data = Data();
    return data ? &data->multiSiteOptions : nullptr;
}

DBPiperDiagramData* XPiperDiagramDialog::FetchSamples(const QString& id)
{
    return GetPiperData(id);
}

const DBPiperDiagramData* XPiperDiagramDialog::KeptSamples(const QString& id) const
{
    return m_cache.Kept(id);
}

void XPiperDiagramDialog::DropSamples(const QString& id)
{
    m_cache.Drop(id);
}

XPiperSitesPlot* XPiperDiagramDialog::MakePlot(QWidget* parent)
{
    return new XPiperPlot(parent, m_item);
}

PiperWorkbookVariant XPiperDiagramDialog::ExportVariant() const
{
    return PiperWorkbookVariant::LayerMultiSite();
}

void XPiperDiagramDialog::ActivateOwner()
{
    if (m_item)
        m_item->MakeCurrent();
}
