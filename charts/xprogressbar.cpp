#include "charts/xprogressbar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>

namespace {
QProgressBar* MakeBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setFixedSize(200, 14);
    bar->setTextVisible(false);
    return bar;
}

void ProcessNonInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

XProgressBar::XProgressBar(QWidget* parent)
    : QWidget(parent),
      m_primaryLabel(new QLabel(QStringLiteral("Reading: "), this)),
      m_primaryBar(MakeBar(this)),
      m_secondaryLabel(new QLabel(QStringLiteral("test"), this)),
      m_secondaryBar(MakeBar(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(3);
    layout->addWidget(m_primaryLabel);
    layout->addWidget(m_primaryBar);
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addWidget(m_secondaryLabel);
    layout->addWidget(m_secondaryBar);
    layout->addItem(new QSpacerItem(10, 12, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_secondaryLabel->hide();
    m_secondaryBar->hide();
}

XProgressBar::~XProgressBar() = default;

void XProgressBar::SetProgress(int value, int maximum)
{
    m_primaryBar->setMaximum(maximum);
    m_primaryBar->setValue(value);
    m_primaryBar->repaint();
}

void XProgressBar::SetValue(int value)
{
    m_primaryBar->setValue(value);
    m_primaryBar->repaint();
}

void XProgressBar::SetMaximum(int maximum)
{
    m_primaryBar->setMaximum(maximum);
    m_primaryBar->repaint();
}

void XProgressBar::StepProgress(int step)
{
    if (m_primaryBar->minimum() == m_primaryBar->maximum())
        return;
    m_primaryBar->setValue(m_primaryBar->value() + step);
    m_primaryBar->repaint();
    QCoreApplication::processEvents();
}

void XProgressBar::SetSecondaryMaximum(int maximum)
{
    m_secondaryBar->setMaximum(maximum);
    m_secondaryBar->repaint();
}

void XProgressBar::SetSecondaryProgress(int value, int maximum)
{
    m_secondaryBar->setMaximum(maximum);
    m_secondaryBar->setValue(value);
    m_secondaryBar->repaint();
}

void XProgressBar::SetSecondaryValue(int value)
{
    m_secondaryBar->setValue(value);
    m_secondaryBar->repaint();
}

void XProgressBar::StepSecondaryProgress(int step)
{
    if (m_secondaryBar->minimum() == m_secondaryBar->maximum())
        return;
    m_secondaryBar->setValue(m_secondaryBar->value() + step);
    m_secondaryBar->repaint();
    ProcessNonInput();
}

void XProgressBar::ShowPrimary(bool show)
{
    m_primaryLabel->setVisible(show);
    m_primaryBar->setVisible(show);
    ProcessNonInput();
}

void XProgressBar::ShowSecondary(bool show)
{
    m_secondaryLabel->setVisible(show);
    m_secondaryBar->setVisible(show);
    ProcessNonInput();
}

void XProgressBar::ShowMainBar(bool show)
{
    m_primaryBar->setVisible(show);
}

void XProgressBar::SetText(const QString& text)
{
    m_primaryLabel->setText(text);
    m_primaryLabel->repaint();
    m_primaryBar->show();
    ProcessNonInput();
}

void XProgressBar::SetSecondaryText(const QString& text)
{
    m_secondaryLabel->setText(text);
    m_secondaryLabel->repaint();
    ProcessNonInput();
}

void XProgressBar::ProcessEvents()
{
    ProcessNonInput();
}

void XProgressBar::hide()
{
    ShowSecondary(false);
    QWidget::hide();
    setWindowModality(Qt::NonModal);
    m_primaryBar->setValue(0);
    m_primaryBar->setMaximum(0);
}

void XProgressBar::updateProgress(int step, int totalStep, QString label)
{
    show();
    m_primaryBar->show();
    m_primaryLabel->setText(label);
    m_primaryBar->setMaximum(totalStep);
    m_primaryBar->setValue(step);
    m_primaryBar->repaint();
}

void XProgressBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}
