#include "penstylepixmap.h"

#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <memory>

QPixmap* CreatePenStylePixmap(int penStyle, int width, int height)
{
    auto* pixmap = new QPixmap(width, height);
    pixmap->fill(Qt::white);
    QPainter painter(pixmap);
    QPen pen(Qt::black, 0, Qt::PenStyle(penStyle));
    painter.setPen(pen);
    painter.drawLine(width / 10, height / 2, width * 9 / 10, height / 2);
    return pixmap;
}

void FillPenStyleCombo(QComboBox* combo)
{
    constexpr int width = 75, height = 15;
    combo->clear();
    combo->setIconSize(QSize(width, height));
    for (int style = 1; style <= 5; ++style) {
        const std::unique_ptr<QPixmap> picture(CreatePenStylePixmap(style, width, height));
        combo->addItem(QIcon(*picture), QString());
    }
}
