/*
 * Turns the groundwater-level viewer into the stream-flow viewer by handing its constructor
 * another Kind, a set of texts, switches and factories, and overrides none of its behaviour here.
 * Register puts a factory for this dialog into the slot XNWISItem keeps for station collections.
 */
#include "layers/nwis/xnwiswfviewerdialog.h"

#include "layers/nwis/nwisflowmodel.h"
#include "layers/nwis/nwisflowproxymodel.h"
#include "layers/nwis/xnwisitem.h"
#include "layers/nwis/xnwisplot.h"
#include "layers/nwis/znwisdata.h"

const XNWISGWLViewerDialog::Kind& XNWISWFViewerDialog::FlowKind()
{
    // Built on first use and kept from then on, so the reference stays valid. The values go in by
    // position: a member added to or moved in Kind must be matched here.
    static const Kind kind{
        NWISDisplayUnits::Flow,
        QStringLiteral("NWIS Stations"),
        QStringLiteral("Stream Flow Time Series ["),
        QStringLiteral("XNWISWFViewerDialogGeometry"),
        QStringLiteral("Pick a site first!"),
        {{QStringLiteral("Stream flow"), QStringLiteral("00060,00061")}},
        false,
        true,
        true,
        true,
        [](QWidget* parent, XObjectItem* item) -> XNWISPlot* { return new XNWISWFPlot(parent, item); },
        [](QObject* parent) -> NWISSeriesModel* { return new NWISFlowModel(parent); },
        [](QObject* parent) -> QSortFilterProxyModel* { return new NWISFlowProxyModel(parent); }};
    return kind;
}

XNWISWFViewerDialog::XNWISWFViewerDialog(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags)
    : XNWISGWLViewerDialog(FlowKind(), owningItem, parent, flags)
{
}

XNWISWFViewerDialog::~XNWISWFViewerDialog() = default;

void XNWISWFViewerDialog::Register()
{
    // Captures nothing, as parent and item come with each call; the assignment replaces whatever
    // the slot held before.
    XNWISItem::RegisteredViewer(ZNWISData::Stations) = [](QWidget* parent, XNWISItem* item, Qt::WindowFlags flags) {
        return new XNWISWFViewerDialog(item, parent, flags);
    };
}
