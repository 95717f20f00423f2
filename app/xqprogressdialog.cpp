/*
 * Wraps a window-modal QProgressDialog that counts from 0 to the maximum in the options; SetValue
 * moves it on and WasCanceled reports the user's choice.
 */
#include "app/xqprogressdialog.h"

#include <QProgressDialog>
#include <QWidget>

XQProgressDialog::XQProgressDialog(const Options& options)
    : m_dialog(new QProgressDialog(options.label, options.cancelButton ? QStringLiteral("Cancel") : QString(), 0,
                                   options.maximum, qobject_cast<QWidget*>(options.parent)))
{
    m_dialog->setWindowTitle(options.title);
    m_dialog->setWindowModality(Qt::WindowModal);
    if (!options.cancelButton)
        m_dialog->setCancelButton(nullptr);
    if (options.fixedWidth > 0)
        m_dialog->setFixedWidth(options.fixedWidth);
    m_dialog->setMinimumDuration(options.minimumDurationMs);
    // With both off, reaching the maximum neither resets nor hides the dialog.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Reaching the minimum starts the clock for the minimum duration.
    m_dialog->setValue(0);
    if (options.minimumDurationMs <= 0)
        m_dialog->show();
}

XQProgressDialog::~XQProgressDialog()
{
    delete m_dialog;
}

void XQProgressDialog::SetLabel(const QString& text)
{
    m_dialog->setLabelText(text);
    // Draws the new text now, without waiting for the event loop.
    m_dialog->repaint();
}

void XQProgressDialog::SetValue(int value)
{
    // On a modal dialog this also processes pending events, so a Cancel click registers and other
    // slots may run inside the call.
    m_dialog->setValue(value);
}

bool XQProgressDialog::WasCanceled() const
{
    return m_dialog->wasCanceled();
}

void XQProgressDialog::Hide()
{
    m_dialog->hide();
}

std::unique_ptr<XProgressDialog> XQProgressDialog::Make(const Options& options)
{
    return std::make_unique<XQProgressDialog>(options);
}
