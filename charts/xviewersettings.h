#pragma once
// What a time-series viewer keeps in the settings file when it closes, in
// the group "<application version>/<viewer class>Geometry": its geometry
// ("x", "y", "width", "height"), the splitter's two sizes ("spv0", "spv1"),
// and its tables' header states ("ControlTableHorizontalHeaderState",
// "DataTableHorizontalHeaderState") under "HeaderStateVersion" 4 (written
// only with a header). Header
// states of another version are not restored.

#include <QString>

class QHeaderView;
class QSplitter;
class QWidget;

// "<class name>Geometry" of the dialog, or its property
// "viewerSettingsGroup" when it has one.
QString ViewerSettingsGroup(const QWidget* dialog);

// Any of splitter and the headers may be null.
void SaveViewerSettings(const QWidget* dialog, const QSplitter* splitter, const QHeaderView* controlHeader,
                        const QHeaderView* dataHeader);
// The header-state version alone, for a viewer that restores header states
// saved before but writes none.
void SaveViewerHeaderStateVersion(const QWidget* dialog);
// Restores what was saved: the geometry only when all four keys exist (then
// the window is brought onto a screen), the splitter only when both sizes
// exist. True when the geometry was restored.
bool RestoreViewerSettings(QWidget* dialog, QSplitter* splitter, QHeaderView* controlHeader, QHeaderView* dataHeader);
