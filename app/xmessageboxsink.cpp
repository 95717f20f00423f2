/*
 * Installs a handler that shows each message in a modal QMessageBox matching its kind.
 */
#include "app/xmessageboxsink.h"

#include "data/xmessagesink.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

void InstallMessageBoxSink(QWidget* parent)
{
    // Turns null when the window is destroyed, so later messages open without a parent instead of
    // through a dangling pointer.
    QPointer<QWidget> owner(parent);
    XMessageSink::SetHandler([owner](XMessageSink::Kind kind, const QString& title, const QString& text) {
        switch (kind) {
        case XMessageSink::Information:
            QMessageBox::information(owner, title, text);
            break;
        case XMessageSink::Warning:
            QMessageBox::warning(owner, title, text);
            break;
        case XMessageSink::Critical:
            QMessageBox::critical(owner, title, text);
            break;
        }
    });
}
