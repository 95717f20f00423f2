#pragma once
// The stream-flow viewer of one NWIS station collection: the
// groundwater-level viewer with the stream-flow kind (one parameter, flows
// in cfs or m^3/s, the flow style group of the sites, daily values only,
// "&Close" stops the download, added stations downloaded before they are
// listed, the symbol header's choice bringing the current station to the
// front).
//
// Library quillmere_nwis.

#include "layers/nwis/xnwisgwlviewerdialog.h"

class XNWISWFViewerDialog : public XNWISGWLViewerDialog
{
    Q_OBJECT
public:
    static const Kind& FlowKind();

    XNWISWFViewerDialog(XObjectItem* owningItem, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XNWISWFViewerDialog() override;

    // The station items' viewer from now on.
    static void Register();
};
