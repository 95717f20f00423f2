#pragma once
// A push button showing the current colour as its icon; pressed, it drops
// down a grid of named colours (ColorPickerPopup) under itself, kept on the
// screen that holds the button. The grid is built on first use: a table of
// wells holds two pickers a row, and every widget built or deleted before
// the event loop runs walks the application's queue of posted events.

#include <QColor>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QVector>

class ColorPickerPopup;

class QtColorPicker : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool colorDialog READ HasColorDialog WRITE SetColorDialog)
public:
    // columns -1: chosen from the number of colours; colorDialog: the popup
    // offers the "..." cell (decided here, once).
    explicit QtColorPicker(QWidget* parent = nullptr, int columns = -1, bool colorDialog = true);

    void AddColor(const QColor& color, const QString& name, int index = -1);
    // Black, White, Red, Dark red, ... Light gray: Qt's 17 global colours.
    void AddStandardColors();
    QColor currentColor() const { return shownColor; }

    void SetColorDialog(bool enabled) { hasColorDialog = enabled; }
    bool HasColorDialog() const { return hasColorDialog; }

    // Built with the colours added so far on the first call.
    ColorPickerPopup* Popup() const;

    // Where a popup of the given size opens for a button with the given
    // global rectangle: under its bottom-left corner, moved as little as
    // needed to lie inside the screen that holds the button (the screen with
    // the button's centre, else the one it overlaps most, else the first).
    static QPoint PopupPosition(const QRect& button, const QSize& popup, const QList<QRect>& screens);

public slots:
    void setCurrentColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void buttonPressed(bool toggled);
    void popupClosed();

private:
    struct PendingColor
    {
        QColor color;
        QString name;
        int index;
    };
    bool HasColor(const QColor& color) const;

    mutable ColorPickerPopup* colorPopup = nullptr;
    // The colours added before the popup exists, in the order they came.
    mutable QVector<PendingColor> pendingColors;
    int popupColumns;
    bool popupHasCustomCell;
    QColor shownColor = Qt::black;
    bool hasColorDialog;
    bool iconStale = true;
    bool hasFirstColor = false;
};
