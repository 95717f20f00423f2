#include "tree/xslidercontrol.h"

#include "tree/cellwidgetlayout.h"
#include "tree/xslider.h"

#include <QHBoxLayout>
#include <QLCDNumber>
#include <QPalette>
#include <QVariant>

#include <cmath>

namespace {
// Digits for the read-out: ceil(log10(maximum) + 0.5) in single precision,
// so 9 and 10 take 2, 99 and 100 take 3. At least one digit: a maximum below
// 1 has no logarithm to speak of.
int ReadOutDigits(int maximum)
{
    if (maximum < 1)
        return 1;
    const float logarithm = std::log10(static_cast<float>(maximum));
    return qMax(1, static_cast<int>(std::ceil(logarithm + 0.5f)));
}
} // namespace

XSliderControl::XSliderControl(QWidget* table, int row_, int column_, int minimum_, int maximum_, int value_)
    : QWidget(table)
    , minimum(minimum_)
    , maximum(maximum_)
    , initialValue(value_)
    , row(row_)
    , column(column_)
{
    const int height = CellControlHeight(this);
    cellLayout = MakeCellLayout(this);

    lcd = new QLCDNumber(this);
    lcd->setFixedWidth(static_cast<int>(height * 2.5));
    lcd->setFixedHeight(height);
    lcd->setDigitCount(ReadOutDigits(maximum));
    lcd->setProperty("value", initialValue);
    lcd->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Solid digits: the outlined segments read badly at the cell's height.
    lcd->setSegmentStyle(QLCDNumber::Flat);
    QPalette palette = lcd->palette();
    palette.setColor(QPalette::WindowText, Qt::darkGreen);
    palette.setColor(QPalette::Text, Qt::darkGreen);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Base})
        palette.setColor(role, Qt::black);
    lcd->setPalette(palette);
    lcd->setAutoFillBackground(true); // the black shows only when the read-out fills its own background

    slider = new XSlider(this);
    slider->setFixedHeight(height);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(initialValue);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);

    cellLayout->addWidget(lcd);
    cellLayout->addWidget(slider);

    connect(slider, &QSlider::valueChanged, lcd, QOverload<int>::of(&QLCDNumber::display));
    connect(slider, &QSlider::valueChanged, this, &XSliderControl::sliderValueChanged);
    connect(slider, &XSlider::mouseButtonReleased, this, &XSliderControl::sliderReleased);
    // A key or the wheel leaves no release behind; without this the value
    // shown would never reach the table.
    connect(slider, &XSlider::steppedWithoutMouseButton, this, &XSliderControl::sliderReleased);
    if (table && table->metaObject()->indexOfSignal("cellChanged(int,int)") >= 0)
        connect(this, SIGNAL(cellChanged(int, int)), table, SIGNAL(cellChanged(int, int)));
}

float XSliderControl::value() const
{
    return static_cast<float>(slider->value());
}

void XSliderControl::setValue(float value)
{
    slider->setValue(static_cast<int>(value));
}

void XSliderControl::setEnabled(bool enabled)
{
    lcd->setEnabled(enabled);
    slider->setEnabled(enabled);
}

void XSliderControl::sliderReleased()
{
    emit valueChanged(slider->value());
    emit cellChanged(row, column);
}

void XSliderControl::sliderValueChanged(int value)
{
    emit sliderMoved(value);
}
