/*
 * Keeps a window's position and size in the settings and pulls the window back when its title
 * strip would show on no screen. Restoring reads four stored numbers, applies them and then runs
 * the on-screen check; saving writes the same four keys under the same prefix.
 */
#include "map/ensurewidgetonscreen.h"

#include "data/xsettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void EnsureWidgetOnScreen(QWidget* widget, const QList<QRect>& screens)
{
    if (!widget || screens.isEmpty())
        return;
    const QRect frame = widget->frameGeometry();
    const int titleHeight = widget->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QRect strip(frame.x(), frame.y(), frame.width(), titleHeight);
    for (const QRect& screen : screens) {
        // An overlap of one pixel is enough, so a window hanging mostly off a screen stays where
        // it is.
        if (!screen.intersected(strip).isEmpty())
            return;
    }
    const QRect primary = screens.first();
    const QRect client = widget->geometry();
    // On a 1920 x 1080 primary an 800 x 600 client area gives dx = 960 - 400 = 560 and dy = 540 -
    // 300 = 240.
    const int dx = qMax(0, primary.width() / 2 - client.width() / 2);
    const int dy = qMax(0, primary.height() / 2 - client.height() / 2);
    widget->move(primary.left() + dx, primary.top() + dy);
}

void EnsureWidgetOnScreen(QWidget* widget)
{
    QList<QRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary goes in first because the other overload centres on the first entry.
    if (primary)
        screens.append(primary->geometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append(screen->geometry());
    }
    EnsureWidgetOnScreen(widget, screens);
}

QString WidgetSettingsPath(const QString& group)
{
    const QString version = QCoreApplication::applicationVersion();
    return (version.isEmpty() ? QStringLiteral("0.0") : version) + QLatin1Char('/') + group + QLatin1Char('/');
}

namespace {
QString GroupPath(const QString& group)
{
    return WidgetSettingsPath(group);
}
} // namespace

bool RestoreWidgetGeometry(QWidget* widget, const QString& group)
{
    if (!widget)
        return false;
    const QString path = GroupPath(group);
    const QVariant x = XSettings::Value(path + QStringLiteral("x"));
    const QVariant y = XSettings::Value(path + QStringLiteral("y"));
    const QVariant width = XSettings::Value(path + QStringLiteral("width"));
    const QVariant height = XSettings::Value(path + QStringLiteral("height"));
    // Checked before anything is applied, so a partly stored geometry leaves the widget untouched.
    if (!x.isValid() || !y.isValid() || !width.isValid() || !height.isValid())
        return false;
    widget->move(x.toInt(), y.toInt());
    widget->resize(width.toInt(), height.toInt());
    EnsureWidgetOnScreen(widget);
    return true;
}

void SaveWidgetGeometry(const QWidget* widget, const QString& group)
{
    if (!widget)
        return;
    const QString path = GroupPath(group);
    // x() and y() count the window frame, as move() does; width() and height() leave it out, as
    // resize() does.
    XSettings::SetValue(path + QStringLiteral("x"), widget->x());
    XSettings::SetValue(path + QStringLiteral("y"), widget->y());
    XSettings::SetValue(path + QStringLiteral("width"), widget->width());
    XSettings::SetValue(path + QStringLiteral("height"), widget->height());
}
