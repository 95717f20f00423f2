/*
 * Chooses the swatch's colours by the symbology's mode and leaves the drawing to the base; the
 * button's release is passed on as changeColorClicked.
 */
#include "charts/xcolorpushbutton2.h"

#include <QPushButton>

XColorPushButton2::XColorPushButton2(QWidget* parent)
    : XSwatchWidget(parent)
{
    connect(DialogButton(), &QPushButton::released, this, &XColorPushButton2::ButtonReleased0);
}

void XColorPushButton2::ButtonReleased0()
{
    emit changeColorClicked();
}

void XColorPushButton2::SetSymbolColors(const ShapeSymbology& symbology)
{
    // The counts say how many colours the symbology uses; never more than it holds.
    switch (symbology.mode) {
    case ShapeSymbology::UniqueValues:
        PaintStripes(symbology.uniqueValueColors.mid(0, qMax(0, symbology.uniqueValueCount)));
        break;
    case ShapeSymbology::GraduatedColors:
        // The last class gets no stripe, so a classCount of 4 paints three. A count of 0 would
        // give -1, which mid takes as "to the end"; qMax makes it 0.
        PaintStripes(symbology.classColors.mid(0, qMax(0, symbology.classCount - 1)));
        break;
    default:
        PaintPlain(symbology.singleColor);
        break;
    }
}
