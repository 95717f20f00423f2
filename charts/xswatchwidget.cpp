/*
 * Shows a colour sample in a frame beside a "..." button, sized to fit a table cell. Both paint
 * methods work by giving the frame a new palette, whose background brush fills it, so each call
 * replaces what the one before had set.
 */
#include "charts/xswatchwidget.h"

#include "tree/cellwidgetlayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int StripeWidth = 20;
}

XSwatchWidget::XSwatchWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    const int height = CellControlHeight(this);
    QHBoxLayout* layout = MakeCellLayout(this);

    swatch = new QFrame(this);
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    swatch->setLineWidth(1);
    swatch->setMidLineWidth(0);
    swatch->setAutoFillBackground(true);
    swatch->setFixedHeight(height);

    m_button = new QPushButton(QStringLiteral("..."), this);
    m_button->setFixedSize(height, height);

    layout->addWidget(swatch);
    layout->addWidget(m_button);
}

// Draws the colours as equal vertical stripes and stretches them to the frame's present size:
// three colours make an image 60 pixels wide, which is then scaled to the frame's width.
void XSwatchWidget::PaintStripes(const QList<QColor>& colors)
{
    const int height = swatch->height();
    QImage image(StripeWidth * colors.size(), height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // An empty list gives an image of width 0, which is null; a painter cannot draw on it, and it
    // is passed on without scaling.
    if (!image.isNull()) {
        QPainter p(&image);
        for (int i = 0; i < colors.size(); ++i) {
            p.setPen(QPen(colors.at(i), 1, Qt::SolidLine));
            for (int x = StripeWidth * i; x < StripeWidth * (i + 1); ++x)
                p.drawLine(x, 1, x, height);
        }
    }
    const QImage scaled = image.isNull()
        ? image
        : image.scaled(swatch->width(), swatch->height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette;
    palette.setBrush(swatch->backgroundRole(), QBrush(QPixmap::fromImage(scaled)));
    swatch->setPalette(palette);
}

void XSwatchWidget::PaintPlain(const QColor& color)
{
    QPalette palette;
    palette.setColor(swatch->backgroundRole(), color);
    swatch->setPalette(palette);
}
