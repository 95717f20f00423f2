/*
 * Gives the shared cleanup-site dialog its EnviroStor title, prompt and size; the behaviour comes
 * from the base class XCleanupSiteDialog.
 */
#include "layers/geotracker/essitedialog.h"

ESSiteDialog::ESSiteDialog(QWidget* parent)
    : XCleanupSiteDialog(parent, Form{QStringLiteral("ESSiteDialog"), QStringLiteral("EnviroStor Sites"),
                                      QStringLiteral("Display sites in the following area:"), QSize(437, 275),
                                      QStringLiteral("ESDialogGeometry")})
{
}

ESSiteDialog::~ESSiteDialog() = default;
