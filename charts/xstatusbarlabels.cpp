/*
 * Lays out three read-out labels, pushed to the right by an expanding spacer. The three setters
 * share SetLabelText, which reveals a label on its first text and repaints it at once.
 */
#include "charts/xstatusbarlabels.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {
QLabel* MakeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A hidden widget takes no room in the layout, so a label without text leaves no gap of its
    // own.
    label->hide();
    return label;
}
} // namespace

XStatusBarLabels::XStatusBarLabels(QWidget* mainWindow)
    : QWidget(mainWindow), m_elevation(MakeLabel(this)), m_lngLat(MakeLabel(this)), m_utm(MakeLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(3);
    layout->addItem(new QSpacerItem(10, 12, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_elevation);
    layout->addSpacing(9);
    layout->addWidget(m_lngLat);
    layout->addSpacing(9);
    layout->addWidget(m_utm);
}

void XStatusBarLabels::SetLabelText(QLabel* label, const QString& text)
{
    if (label->isHidden()) {
        label->show();
        // Lets the layout place the new label before it is painted; user input is held back so
        // that a mouse move cannot re-enter the setter.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Trims the ends and joins runs of spaces, so " 10  m " shows as "10 m".
    label->setText(text.simplified());
    label->repaint();
}

void XStatusBarLabels::SetElevationText(const QString& text)
{
    SetLabelText(m_elevation, text);
}

void XStatusBarLabels::SetLngLatText(const QString& text)
{
    SetLabelText(m_lngLat, text);
}

void XStatusBarLabels::SetUTMText(const QString& text)
{
    SetLabelText(m_utm, text);
}

QString XStatusBarLabels::GetElevationText() const
{
    return m_elevation->text();
}
