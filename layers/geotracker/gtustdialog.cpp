/*
 * Builds the base dialog from this layer's own texts and size, and sets window flags only when
 * some are given, so the default keeps the base's flags.
 */
#include "layers/geotracker/gtustdialog.h"

GTUSTDialog::GTUSTDialog(QWidget* parent, Qt::WindowFlags flags)
    : XCleanupSiteDialog(parent, Form{QStringLiteral("GTUSTDialog"), QStringLiteral("GeoTracker Permitted UST Facilities"),
                                      QStringLiteral("Display permitted UST in the following area:"), QSize(437, 275),
                                      QStringLiteral("GTDialogGeometry")})
{
    if (flags)
        setWindowFlags(flags);
}

GTUSTDialog::~GTUSTDialog() = default;
