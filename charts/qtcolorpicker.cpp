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
    , hasColorDialog(colorDialog)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAutoDefault(false);
    setAutoFillBackground(true);
    setCheckable(true);
    setText(tr(" ")); // the icon alone
    colorPopup = new ColorPickerPopup(columns, colorDialog, this);
    connect(colorPopup, &ColorPickerPopup::selected, this, &QtColorPicker::setCurrentColor);
    connect(colorPopup, &ColorPickerPopup::hid, this, &QtColorPicker::popupClosed);
    connect(this, &QtColorPicker::toggled, this, &QtColorPicker::buttonPressed);
}

void QtColorPicker::AddColor(const QColor& color, const QString& name, int index)
{
    colorPopup->AddColor(color, name, index);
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
    colorPopup->AddColors(colors);
    // As AddColor with the first of them.
    if (!hasFirstColor) {
        hasFirstColor = true;
        shownColor = colors.first().first;
        setText(tr(" "));
        iconStale = true;
        update();
    }
}

void QtColorPicker::setCurrentColor(const QColor& color)
{
    if (color == shownColor || !color.isValid())
        return;
    if (!colorPopup->FindItem(color))
        AddColor(color, tr("Custom"));
    shownColor = color;
    setText(tr(" "));
    iconStale = true;
    colorPopup->hide();
    repaint();
    if (ColorPickerItem* item = colorPopup->FindItem(color))
        item->SetSelected(true);
    emit colorChanged(color);
}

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
    const QSize size = colorPopup->sizeHint();
    colorPopup->resize(size);
    colorPopup->move(PopupPosition(QRect(mapToGlobal(QPoint(0, 0)), this->size()), size, screens));
    if (ColorPickerItem* item = colorPopup->FindItem(shownColor))
        item->SetSelected(true);
    clearFocus();
    update();
    colorPopup->setFocus();
    colorPopup->show();
}

void QtColorPicker::popupClosed()
{
    setChecked(false);
    setFocus();
}

void QtColorPicker::paintEvent(QPaintEvent* event)
{
    if (iconStale) {
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        QPixmap pixmap(side, side);
        pixmap.fill(palette().button().color());
        QPainter p(&pixmap);
        p.setPen(Qt::gray);
        p.setBrush(shownColor);
        p.drawRect(2, 2, side - 5, side - 5);
        p.end();
        setIcon(QIcon(pixmap));
        iconStale = false;
    }
    QPushButton::paintEvent(event);
}
