/*
 * Only supplies the names, texts, size and geometry group with which the base dialog is built; it
 * adds no behaviour of its own.
 */
#include "layers/geotracker/gtsitedialog.h"

GTSiteDialog::GTSiteDialog(QWidget* parent)
    : XCleanupSiteDialog(parent, Form{QStringLiteral("GTSiteDialog"), QStringLiteral("GeoTracker Cleanup Sites"),
                                      QStringLiteral("Display cleanup sites in the following area:"), QSize(450, 275),
                                      QStringLiteral("GTDialogGeometry")})
{
}

GTSiteDialog::~GTSiteDialog() = default;
