#pragma once
// Restoring a window where it was, and bringing it back onto the desktop when
// the screens have changed since.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Leaves the top-level widget where it is when its title strip shows on some
// screen; otherwise moves it (never resizes it) to the centre of the primary
// screen, or to its left/top edge when it is wider/taller than the screen.
void EnsureWidgetOnScreen(QWidget* widget);
// The same with the screens given (the first is the primary): for tests.
void EnsureWidgetOnScreen(QWidget* widget, const QList<QRect>& screens);

// Window geometry kept in the settings file under "<application version>/"
// followed by the group (for example "DataMappingClassesDialogGeometry"),
// integer keys "x", "y", "width", "height". Restoring applies them only when
// all four exist, then calls EnsureWidgetOnScreen; it returns whether it did.
// "<application version>/<group>/": the prefix of a window's own keys.
QString WidgetSettingsPath(const QString& group);
bool RestoreWidgetGeometry(QWidget* widget, const QString& group);
void SaveWidgetGeometry(const QWidget* widget, const QString& group);
