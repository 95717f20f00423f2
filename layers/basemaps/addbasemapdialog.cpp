/*
 * Checks the entries of a custom base map and remembers the window's place. The constructor
 * restores the geometry after the widgets exist; accept and reject save it before they close the
 * dialog. The values themselves stay in the widgets.
 */
#include "layers/basemaps/addbasemapdialog.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"

#include <QCoreApplication>

namespace {
QString GeometryKey()
{
    // No separator is added here, so the path has to end with its own.
    return WidgetSettingsPath(QStringLiteral("AddBaseMapDialog")) + QStringLiteral("geometry");
}
} // namespace

AddBaseMapDialog::AddBaseMapDialog(QWidget* parent) : XDialog(parent)
{
    const XMapState::WaitCursor cursor;
    setupUi(this);
    RestoreGeometry();
}

AddBaseMapDialog::~AddBaseMapDialog() = default;

void AddBaseMapDialog::RestoreGeometry()
{
    const QVariant geometry = XSettings::Value(GeometryKey());
    if (geometry.isValid())
        restoreGeometry(geometry.toByteArray());
    // Done even when nothing was stored, and after the restore, as a stored place may lie on a
    // screen that is gone.
    EnsureWidgetOnScreen(this);
}

void AddBaseMapDialog::SaveGeometry()
{
    XSettings::SetValue(GeometryKey(), saveGeometry());
}

void AddBaseMapDialog::accept()
{
    // Blanks count as text; equal zoom levels pass.
    const QString title = QCoreApplication::applicationName();
    if (leName->text().isEmpty()) {
        XMessageSink::Show(XMessageSink::Critical, tr("Name is not specified."), title);
        return;
    }
    if (leServer->text().isEmpty()) {
        XMessageSink::Show(XMessageSink::Critical, tr("Server is not specified."), title);
        return;
    }
    // A range of 5 to 5 passes, 5 to 4 is refused and the dialog stays open.
    if (sbMaxZoomLevel->value() < sbMinZoomLevel->value()) {
        XMessageSink::Show(XMessageSink::Critical,
                           tr("Max. Zoom Level must be greater or equal to the Min. Zoom Level."), title);
        return;
    }
    SaveGeometry();
    XDialog::accept();
}

void AddBaseMapDialog::reject()
{
    SaveGeometry();
    XDialog::reject();
}
