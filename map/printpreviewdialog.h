#pragma once
// Print preview of one ready-made image (a rendering of the map or a chart)
// on one page: the page as it will print, a button that prints it (to a PDF
// file through Qt's printer when no printer is installed) and one that closes.
// The image is scaled to the page's printable area, keeping its proportions.

#include "map/xdialog.h"

#include <QImage>
#include <QString>

class QPrinter;
class QPrintPreviewWidget;

class PrintPreviewDialog : public XDialog
{
    Q_OBJECT
public:
    PrintPreviewDialog(QWidget* parent, const QImage& image, const QString& groupSuffix,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~PrintPreviewDialog() override;

    const QImage& Image() const { return m_image; }
    QString GroupSuffix() const { return m_groupSuffix; }
    // Draws the page on the printer; false when the printer cannot paint.
    bool PrintImage(QPrinter* printer) const;

private slots:
    void Print_Clicked();
    void PaintRequested(QPrinter* printer);

private:
    QImage m_image;
    QString m_groupSuffix;
    QPrinter* m_printer = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
};
