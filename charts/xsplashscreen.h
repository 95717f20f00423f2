#pragma once
// The start-up splash window with a status message near its bottom edge.

#include <QSplashScreen>

class XSplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    // The message that hides the progress strip.
    static const char* const kCheckingMessage;

    XSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags);

    // Stores the message and repaints at once, so it shows before the event
    // loop runs.
    void SetMessage(const QString& message);
    QString Message() const { return m_message; }
    int Progress() const { return m_progress; }
    int ProgressTotal() const { return m_total; }

protected:
    void drawContents(QPainter* painter) override;

private:
    QString m_message;
    int m_total = 100;
    int m_progress = 0;
};
