#pragma once
// Edits a well collection's cross-section display options: axis titles and
// elevation range, what the plot shows, line widths and colours, and the
// size, orientation and resolution of image and SVG output. SetData shows a
// record, GetData writes the controls back into one.

#include "layers/crosssection/xsectionoptiondialog_ui.h"

#include <QDialog>

class CrossSectionOption;
class QColor;
class QFrame;

class XSectionOptionDialog : public QDialog, public Ui::XSectionOptionDialog
{
    Q_OBJECT
public:
    explicit XSectionOptionDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XSectionOptionDialog() override;

    void SetData(const CrossSectionOption& option);
    void GetData(CrossSectionOption& option) const;

    // The colour a swatch stands for.
    static QColor SwatchColor(const QFrame* frame);
    static void SetSwatchColor(QFrame* frame, const QColor& color);

private slots:
    void WellScreenColorButtonReleased();
    void GeophysicalLogColorButtonReleased();
    void GridlineColorButtonReleased();
    void OutputSizeChanged(int index);
    void OrientationChanged(int);
    void YAxisModeChanged();

private:
    void PickColor(QFrame* frame);
};
