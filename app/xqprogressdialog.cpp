#include "app/xqprogressdialog.h"

#include <QProgressDialog>
#include <QWidget>

XQProgressDialog::XQProgressDialog(const Spec& spec)
    : m_dialog(new QProgressDialog(spec.label, spec.cancelButton ? QStringLiteral("Cancel") : QString(), 0,
                                   spec.maximum, qobject_cast<QWidget*>(spec.parent)))
{
    m_dialog->setWindowTitle(spec.title);
    m_dialog->setWindowModality(Qt::WindowModal);
    if (!spec.cancelButton)
        m_dialog->setCancelButton(nullptr);
    if (spec.fixedWidth > 0)
        m_dialog->setFixedWidth(spec.fixedWidth);
    m_dialog->setMinimumDuration(spec.minimumDurationMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    if (spec.minimumDurationMs <= 0)
        m_dialog->show();
}

XQProgressDialog::~XQProgressDialog()
{
    delete m_dialog;
}

void XQProgressDialog::SetLabel(const QString& text)
{
    m_dialog->setLabelText(text);
    m_dialog->repaint();
}

void XQProgressDialog::SetValue(int value)
{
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

std::unique_ptr<XProgressDialog> XQProgressDialog::Make(const Spec& spec)
{
    return std::make_unique<XQProgressDialog>(spec);
}
