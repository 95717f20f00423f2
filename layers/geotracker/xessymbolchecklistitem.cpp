/*
 * Connects a legend entry to the visibility flags inside the layer's ESParameters and paints its
 * triangle picture. Null parameters give a null flag list, with which the base class ignores check
 * changes.
 */
#include "layers/geotracker/xessymbolchecklistitem.h"

#include "layers/geotracker/esparameters.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

XESSymbolCheckListItem::XESSymbolCheckListItem(int type, XSiteCollectionItem* owner, ESParameters* parameters,
                                               const QString& label)
    : XCleanupSymbolCheckListItem(type, owner, parameters ? &parameters->visible : nullptr, label)
{
}

XESSymbolCheckListItem::~XESSymbolCheckListItem() = default;

QPixmap XESSymbolCheckListItem::Swatch(int type)
{
    QPixmap swatch(17, 15);
    swatch.fill(Qt::white);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(ESParameters::TypeColor(type));
    QPainterPath triangle;
    // The corners (7,1), (14,13) and (1,13) stay inside the 17 by 15 pixmap, leaving room for the
    // outline.
    triangle.moveTo(7, 1);
    triangle.lineTo(14, 13);
    triangle.lineTo(1, 13);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    return swatch;
}
