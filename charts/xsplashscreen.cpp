/*
 * Paints a status message and a thin progress strip over the splash picture; SetMessage stores the
 * text and forces the repaint that brings it to drawContents.
 */
#include "charts/xsplashscreen.h"

#include <QPainter>

const char* const XSplashScreen::kCheckingMessage = "Checking for updates...";

XSplashScreen::XSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags) : QSplashScreen(pixmap, flags) {}

void XSplashScreen::SetMessage(const QString& message)
{
    m_message = message;
    // Emitted by hand because the text does not go through QSplashScreen::showMessage.
    emit messageChanged(message);
    repaint();
}

void XSplashScreen::drawContents(QPainter* painter)
{
    const QRect r = rect();
    const int w = r.width();
    const int h = r.height();
    painter->setPen(QColor(0, 125, 0));
    painter->drawText(QRect(6, h - 58, w - 10, h), Qt::AlignLeft, m_message);
    if (m_message == QLatin1String(kCheckingMessage))
        return;
    const QColor yellow(255, 255, 0);
    painter->setPen(QPen(yellow, 1, Qt::SolidLine));
    painter->setBrush(yellow);
    // Float division keeps the fraction: 50 of 100 on a window 412 wide would give 200.
    const int width = int(float(m_progress) / float(m_total) * float(w - 12));
    painter->drawRect(4, h - 43, width, 3);
}
