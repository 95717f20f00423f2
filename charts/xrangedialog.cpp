/*
 * Lets the user edit a value range as text and hands it back through the public Min and Max. setup
 * copies the members into the fields, editing touches only the fields, and accept parses them and
 * writes the members back. Because textChanged is connected to MinMaxChanged, setting a field from
 * code also updates the log scale check box.
 */
#include "charts/xrangedialog.h"

#include "data/xmessagesink.h"
#include "store/xdocumentstate.h"

namespace {

QString Number(double value) { return QString::number(value, 'g', 6); }

void Warn(const QString& text)
{
    const XDocumentState* state = XDocumentState::Installed();
    XMessageSink::Show(XMessageSink::Warning, text, state ? state->appTitle : QStringLiteral("Quillmere Explorer"));
}

} // namespace

XRangeDialog::XRangeDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    connect(buttonOk, &QPushButton::clicked, this, &XRangeDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pb_Default, &QPushButton::clicked, this, &XRangeDialog::defaultClicked);
    connect(leMin, &QLineEdit::textChanged, this, &XRangeDialog::MinMaxChanged);
    connect(leMax, &QLineEdit::textChanged, this, &XRangeDialog::MinMaxChanged);
}

void XRangeDialog::setup()
{
    leMin->setText(Number(Min));
    leMax->setText(Number(Max));
    // Comes after both setText calls, which can run MinMaxChanged and enable the box: with Min 0
    // and Max 10, the text 10 enables it and this test turns it off.
    if (Min <= 0 || Max <= 0)
        useLogScale->setEnabled(false);
}

void XRangeDialog::defaultClicked()
{
    leMin->setText(Number(DefaultMin));
    leMax->setText(Number(DefaultMax));
}

void XRangeDialog::MinMaxChanged(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    useLogScale->setEnabled(ok && value > 0);
}

void XRangeDialog::languageChange()
{
    retranslateUi(this);
}

void XRangeDialog::accept()
{
    // A field that is not a number is said so, rather than read as 0.
    bool minOk = false;
    bool maxOk = false;
    const double min = leMin->text().trimmed().toDouble(&minOk);
    const double max = leMax->text().trimmed().toDouble(&maxOk);
    if (!minOk) {
        Warn(tr("Min must be a number.\n\n"));
        return;
    }
    if (!maxOk) {
        Warn(tr("Max must be a number.\n\n"));
        return;
    }
    if (min > max) {
        Warn(tr("Min must be <= Max.\n\n"));
        return;
    }
    // Reached only when the checks above passed, so a refused entry leaves the old range in place;
    // equal ends such as 5 and 5 pass.
    Min = min;
    Max = max;
    QDialog::accept();
}
