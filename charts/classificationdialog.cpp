#include "charts/classificationdialog.h"

#include "data/xmessagesink.h"

#include <QCoreApplication>
#include <QDoubleValidator>

namespace {
QString Shown(double value)
{
    return QString::number(value, 'g', 6);
}

// Text that is not a number reads as 0.
double Read(const QLineEdit* edit)
{
    return edit->text().toDouble();
}
} // namespace

ClassificationDialog::ClassificationDialog(const ClassificationParameters& parameters, QWidget* parent)
    : QDialog(parent), m_parameters(parameters)
{
    setupUi(this);
    m_validator = new QDoubleValidator(-1e30, 1e30, 100, this);
    leMinValue->setValidator(m_validator);
    leMaxValue->setValidator(m_validator);
    for (int n = 2; n <= 49; ++n)
        cbClasses->addItem(QString::number(n));
    SelectClassCount(m_parameters.NumberOfClasses);
    leMinValue->setText(Shown(m_parameters.MinValue));
    leMaxValue->setText(Shown(m_parameters.MaxValue));
    cbUseLogScale->setChecked(m_parameters.UseLogScale);
    MinMaxChanged();

    connect(pushButton, &QPushButton::clicked, this, &ClassificationDialog::DefaultClicked);
    connect(pbOK, &QPushButton::clicked, this, &ClassificationDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &ClassificationDialog::reject);
    connect(leMinValue, &QLineEdit::editingFinished, this, &ClassificationDialog::MinMaxChanged);
    connect(leMaxValue, &QLineEdit::editingFinished, this, &ClassificationDialog::MinMaxChanged);
}

ClassificationDialog::~ClassificationDialog() = default;

void ClassificationDialog::languageChange()
{
    retranslateUi(this);
}

void ClassificationDialog::SelectClassCount(int count)
{
    cbClasses->setCurrentIndex(cbClasses->findText(QString::number(count)));
}

void ClassificationDialog::DefaultClicked()
{
    SelectClassCount(m_parameters.DefaultNumberOfClasses);
    leMinValue->setText(Shown(m_parameters.DefaultMinValue));
    leMaxValue->setText(Shown(m_parameters.DefaultMaxValue));
    cbUseLogScale->setChecked(false);
    MinMaxChanged();
}

void ClassificationDialog::MinMaxChanged()
{
    cbUseLogScale->setEnabled(Read(leMinValue) > 0 && Read(leMaxValue) > 0);
}

void ClassificationDialog::accept()
{
    const double minimum = Read(leMinValue);
    const double maximum = Read(leMaxValue);
    if (minimum > maximum) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Max. Value must be greater than Min. Value!"),
                           QCoreApplication::applicationName());
        return;
    }
    m_parameters.MinValue = minimum;
    m_parameters.MaxValue = maximum;
    m_parameters.UseLogScale = cbUseLogScale->isChecked();
    m_parameters.NumberOfClasses = cbClasses->currentIndex() >= 0 ? cbClasses->currentText().toInt() : 0;
    QDialog::accept();
}
