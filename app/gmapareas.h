#pragma once
// The areas the site import dialogs filter by, read from the application:
// the saved views of the tree's "Views" folder and the current project's
// extent.

#include "layers/common/xsitesavedview.h"

#include <QList>

class GAppData;

// The saved views in tree order; none without a tree.
QList<XSiteSavedView> GSavedMapViews();
// The current project's extent corners (map units); false when the project
// record is not known.
bool GProjectExtent(GAppData& app, double* x0, double* y0, double* x1, double* y1);
