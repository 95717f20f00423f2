/*
 * Saves and restores a viewer's geometry, splitter sizes and table header states. Saving and
 * restoring both build the names of the splitter and header settings with Key, which nests the
 * viewer's group under the application version, so the two must keep using the same names. Header
 * states go with a version number and are restored only when it matches.
 */
#include "charts/xviewersettings.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QVariant>

namespace {
// Restoring demands an exact match, so changing this number makes header states saved under the
// old one be ignored.
constexpr int kHeaderStateVersion = 4;

QString Key(const QWidget* dialog, const char* name)
{
    // The same group path as the geometry keys.
    const QString version = QCoreApplication::applicationVersion();
    // With no application version set and a class named XViewer, "spv0" becomes
    // "0.0/XViewerGeometry/spv0".
    return (version.isEmpty() ? QStringLiteral("0.0") : version) + QLatin1Char('/') + ViewerSettingsGroup(dialog)
         + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

QString ViewerSettingsGroup(const QWidget* dialog)
{
    // A viewer class that serves several kinds names each kind's group.
    const QVariant own = dialog->property("viewerSettingsGroup");
    // The property is used as it stands, without "Geometry" appended.
    if (own.isValid() && !own.toString().isEmpty())
        return own.toString();
    return QLatin1String(dialog->metaObject()->className()) + QStringLiteral("Geometry");
}

void SaveViewerSettings(const QWidget* dialog, const QSplitter* splitter, const QHeaderView* controlHeader,
                        const QHeaderView* dataHeader)
{
    if (!dialog)
        return;
    SaveWidgetGeometry(dialog, ViewerSettingsGroup(dialog));
    // A splitter with fewer than two panes is skipped, as sizes.at(1) would be out of range.
    if (splitter && splitter->count() >= 2) {
        const QList<int> sizes = splitter->sizes();
        XSettings::SetValue(Key(dialog, "spv0"), sizes.at(0));
        XSettings::SetValue(Key(dialog, "spv1"), sizes.at(1));
    }
    // A viewer that keeps no header states writes no version either.
    if (controlHeader || dataHeader)
        XSettings::SetValue(Key(dialog, "HeaderStateVersion"), kHeaderStateVersion);
    if (controlHeader)
        XSettings::SetValue(Key(dialog, "ControlTableHorizontalHeaderState"), controlHeader->saveState());
    if (dataHeader)
        XSettings::SetValue(Key(dialog, "DataTableHorizontalHeaderState"), dataHeader->saveState());
}

void SaveViewerHeaderStateVersion(const QWidget* dialog)
{
    if (dialog)
        XSettings::SetValue(Key(dialog, "HeaderStateVersion"), kHeaderStateVersion);
}

bool RestoreViewerSettings(QWidget* dialog, QSplitter* splitter, QHeaderView* controlHeader, QHeaderView* dataHeader)
{
    if (!dialog)
        return false;
    const bool placed = RestoreWidgetGeometry(dialog, ViewerSettingsGroup(dialog));
    const QVariant spv0 = XSettings::Value(Key(dialog, "spv0"));
    const QVariant spv1 = XSettings::Value(Key(dialog, "spv1"));
    if (splitter && spv0.isValid() && spv1.isValid())
        splitter->setSizes({spv0.toInt(), spv1.toInt()});
    bool ok = false;
    // A missing or non-numeric value sets ok to false, and the header states are then left alone.
    const int version = XSettings::Value(Key(dialog, "HeaderStateVersion")).toInt(&ok);
    if (ok && version == kHeaderStateVersion) {
        const QVariant control = XSettings::Value(Key(dialog, "ControlTableHorizontalHeaderState"));
        const QVariant data = XSettings::Value(Key(dialog, "DataTableHorizontalHeaderState"));
        if (controlHeader && control.isValid())
            controlHeader->restoreState(control.toByteArray());
        if (dataHeader && data.isValid())
            dataHeader->restoreState(data.toByteArray());
    }
    // The result speaks of the geometry alone; splitter and headers may have been restored even
    // when it is false.
    return placed;
}
