#include "charts/xprogressbar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <climits>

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
      m_secondaryBar(MakeBar(this)),
      m_stopButton(new QPushButton(QStringLiteral("Stop"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(3);
    layout->addWidget(m_primaryLabel);
    layout->addWidget(m_primaryBar);
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addWidget(m_secondaryLabel);
    layout->addWidget(m_secondaryBar);
    layout->addWidget(m_stopButton);
    layout->addItem(new QSpacerItem(10, 12, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_secondaryLabel->hide();
    m_secondaryBar->hide();
    m_stopButton->hide();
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
    ProcessPending();
}

void XProgressBar::ShowPrimary(bool show)
{
    m_primaryLabel->setVisible(show);
    m_primaryBar->setVisible(show);
    ProcessPending();
}

void XProgressBar::ShowSecondary(bool show)
{
    m_secondaryLabel->setVisible(show);
    m_secondaryBar->setVisible(show);
    ProcessPending();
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
    ProcessPending();
}

void XProgressBar::SetSecondaryText(const QString& text)
{
    m_secondaryLabel->setText(text);
    m_secondaryLabel->repaint();
    ProcessPending();
}

void XProgressBar::ProcessEvents()
{
    ProcessPending();
}

void XProgressBar::ProcessPending()
{
    // While a fetch offers Stop, the button takes its click between two
    // steps of the work; the rest of the program's input waits, as in a
    // pause.
    if (!m_offeredStop || m_pausing || !QCoreApplication::instance()) {
        ProcessNonInput();
        return;
    }
    m_pausing = true;
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
    m_pausing = false;
}

bool XProgressBar::PauseWithStop(qint64 milliseconds)
{
    if (!QCoreApplication::instance() || m_pausing)
        return false;
    m_pausing = true;
    bool stopped = false;
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection stop = connect(m_stopButton, &QPushButton::clicked, &loop, [&] {
        stopped = true;
        loop.quit();
    });
    m_stopButton->show();
    // Input for anything but the button waits until the work is back in
    // the main loop, as it does while the work runs.
    QCoreApplication::instance()->installEventFilter(this);
    QElapsedTimer timer;
    timer.start();
    for (qint64 left = milliseconds; left > 0 && !stopped; left = milliseconds - timer.elapsed()) {
        wake.start(int(qMin<qint64>(left, INT_MAX)));
        if (loop.exec() != 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    disconnect(stop);
    // A fetch that offers Stop keeps the button.
    if (!m_offeredStop)
        m_stopButton->hide();
    m_pausing = false;
    return !stopped;
}

void XProgressBar::OfferStop(const std::function<void()>& stop)
{
    disconnect(m_offeredStop);
    m_offeredStop = QMetaObject::Connection();
    if (!stop) {
        m_stopButton->hide();
        return;
    }
    m_offeredStop = connect(m_stopButton, &QPushButton::clicked, this, [stop] { stop(); });
    m_stopButton->show();
}

bool XProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_pausing || !watched->isWidgetType() || watched == m_stopButton)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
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
