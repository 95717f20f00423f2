/*
 * A button that shows the current colour as its icon and opens a popup to choose another. The
 * popup is built only when first needed; until then colours wait in pendingColors, and HasColor
 * and AddColor work on whichever of the two is in use. Checking the button runs buttonPressed,
 * which places and shows the popup. A selection returns through setCurrentColor, which emits
 * colorChanged, and closing ends in popupClosed.
 */
#include "charts/qtcolorpicker.h"

#include "charts/colorpickeritem.h"
#include "charts/colorpickerpopup.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>

QtColorPicker::QtColorPicker(QWidget* parent, int columns, bool colorDialog)
    : QPushButton(parent)
    , popupColumns(columns)
    , popupHasCustomCell(colorDialog)
    , hasColorDialog(colorDialog)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAutoDefault(false);
    setAutoFillBackground(true);
    setCheckable(true);
    setText(tr(" ")); // the icon alone
    connect(this, &QtColorPicker::toggled, this, &QtColorPicker::buttonPressed);
}

// Builds the popup on the first call and replays the queue into it. It is const yet changes the
// cached popup and queue, so later calls return the same object.
ColorPickerPopup* QtColorPicker::Popup() const
{
    if (colorPopup)
        return colorPopup;
    auto* self = const_cast<QtColorPicker*>(this);
    colorPopup = new ColorPickerPopup(popupColumns, popupHasCustomCell, self);
    connect(colorPopup, &ColorPickerPopup::selected, self, &QtColorPicker::setCurrentColor);
    connect(colorPopup, &ColorPickerPopup::hid, self, &QtColorPicker::popupClosed);
    // The same calls in the same order as if the popup had been there.
    bool appended = true;
    for (const PendingColor& c : qAsConst(pendingColors))
        appended = appended && c.index < 0;
    // Without explicit positions the colours can go in as one batch. A single index of 0 or more
    // forces one call per colour, since a position depends on what was inserted before it.
    if (appended) {
        QVector<QPair<QColor, QString>> colors;
        colors.reserve(pendingColors.size());
        for (const PendingColor& c : qAsConst(pendingColors))
            colors << qMakePair(c.color, c.name);
        colorPopup->AddColors(colors);
    } else {
        for (const PendingColor& c : qAsConst(pendingColors))
            colorPopup->AddColor(c.color, c.name, c.index);
    }
    pendingColors.clear();
    if (ColorPickerItem* item = colorPopup->FindItem(shownColor))
        item->SetSelected(true);
    return colorPopup;
}

bool QtColorPicker::HasColor(const QColor& color) const
{
    if (colorPopup)
        return colorPopup->FindItem(color);
    for (const PendingColor& c : pendingColors)
        if (c.color == color)
            return true;
    return false;
}

void QtColorPicker::AddColor(const QColor& color, const QString& name, int index)
{
    if (colorPopup)
        colorPopup->AddColor(color, name, index);
    else if (!HasColor(color))
        pendingColors.append({color, name, index});
    // The first colour added becomes the shown one without a colorChanged signal.
    if (!hasFirstColor) {
        hasFirstColor = true;
        shownColor = color;
        setText(tr(" "));
        iconStale = true;
        update();
    }
}

void QtColorPicker::AddStandardColors()
{
    const QVector<QPair<QColor, QString>> colors = {
        {Qt::black, tr("Black")},         {Qt::white, tr("White")},
        {Qt::red, tr("Red")},             {Qt::darkRed, tr("Dark red")},
        {Qt::green, tr("Green")},         {Qt::darkGreen, tr("Dark green")},
        {Qt::blue, tr("Blue")},           {Qt::darkBlue, tr("Dark blue")},
        {Qt::cyan, tr("Cyan")},           {Qt::darkCyan, tr("Dark cyan")},
        {Qt::magenta, tr("Magenta")},     {Qt::darkMagenta, tr("Dark magenta")},
        {Qt::yellow, tr("Yellow")},       {Qt::darkYellow, tr("Dark yellow")},
        {Qt::gray, tr("Gray")},           {Qt::darkGray, tr("Dark gray")},
        {Qt::lightGray, tr("Light gray")},
    };
    if (colorPopup) {
        colorPopup->AddColors(colors);
    } else {
        // A colour already queued keeps its earlier name and place.
        for (const auto& c : colors)
            if (!HasColor(c.first))
                pendingColors.append({c.first, c.second, -1});
    }
    // As AddColor with the first of them.
    if (!hasFirstColor) {
        hasFirstColor = true;
        shownColor = colors.first().first;
        setText(tr(" "));
        iconStale = true;
        update();
    }
}

// An unchanged or invalid colour returns early and emits nothing. An unknown one is added as
// "Custom", so the popup can mark it as selected.
void QtColorPicker::setCurrentColor(const QColor& color)
{
    if (color == shownColor || !color.isValid())
        return;
    if (!HasColor(color))
        AddColor(color, tr("Custom"));
    shownColor = color;
    setText(tr(" "));
    iconStale = true;
    repaint();
    if (colorPopup) {
        colorPopup->hide();
        if (ColorPickerItem* item = colorPopup->FindItem(color))
            item->SetSelected(true);
    }
    emit colorChanged(color);
}

// Returns the popup's top-left corner: below the button, shifted left or up as far as the screen
// requires. When the button touches no screen, the first in the list is used, which is why
// buttonPressed puts the primary one first.
QPoint QtColorPicker::PopupPosition(const QRect& button, const QSize& popup, const QList<QRect>& screens)
{
    QPoint p = button.bottomLeft();
    if (screens.isEmpty())
        return p;
    // The whole desktop's width would let a popup run off a screen that lies
    // left of or above the primary one: keep to the button's own screen.
    QRect screen = screens.first();
    int overlap = -1;
    for (const QRect& s : screens) {
        if (s.contains(button.center())) {
            screen = s;
            break;
        }
        const QRect common = s.intersected(button);
        const int area = common.isEmpty() ? 0 : common.width() * common.height();
        if (area > overlap && area > 0) {
            overlap = area;
            screen = s;
        }
    }
    // Computed from the width because QRect::right() is one less. On a screen from 0 to 1920, a
    // popup 200 wide at 1800 would reach 2000, so it moves to 1720.
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    if (p.x() + popup.width() > right)
        p.setX(right - popup.width());
    if (p.y() + popup.height() > bottom)
        p.setY(bottom - popup.height());
    // A popup larger than the screen keeps its top-left corner on it.
    p.setX(qMax(p.x(), screen.left()));
    p.setY(qMax(p.y(), screen.top()));
    return p;
}

void QtColorPicker::buttonPressed(bool toggled)
{
    if (!toggled)
        return;
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->geometry());
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != QGuiApplication::primaryScreen())
            screens.append(s->geometry());
    }
    ColorPickerPopup* popup = Popup();
    // The size is fixed before the move, because the position depends on it.
    const QSize size = popup->sizeHint();
    popup->resize(size);
    popup->move(PopupPosition(QRect(mapToGlobal(QPoint(0, 0)), this->size()), size, screens));
    if (ColorPickerItem* item = popup->FindItem(shownColor))
        item->SetSelected(true);
    clearFocus();
    update();
    popup->setFocus();
    popup->show();
}

void QtColorPicker::popupClosed()
{
    // Unchecking makes the next click open the popup again. The toggled(false) it emits is ignored
    // by buttonPressed.
    setChecked(false);
    setFocus();
}

void QtColorPicker::paintEvent(QPaintEvent* event)
{
    // Redrawn only after a colour change. setIcon schedules another paint, and the cleared flag
    // keeps that one from rebuilding the icon again.
    if (iconStale) {
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        QPixmap pixmap(side, side);
        pixmap.fill(palette().button().color());
        QPainter p(&pixmap);
        p.setPen(Qt::gray);
        p.setBrush(shownColor);
        // The one-pixel outline adds to the size: with a side of 16 it covers pixels 2 to 13,
        // leaving a margin of two all round.
        p.drawRect(2, 2, side - 5, side - 5);
        p.end();
        setIcon(QIcon(pixmap));
        iconStale = false;
    }
    QPushButton::paintEvent(event);
}
