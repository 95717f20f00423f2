#include "map/printpreviewdialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent, const QImage& image, const QString& groupSuffix,
                                       Qt::WindowFlags flags)
    : XDialog(parent, flags), m_image(image), m_groupSuffix(groupSuffix), m_printer(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    setWindowTitle(QStringLiteral("Print Preview"));
    m_printer->setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    auto* layout = new QVBoxLayout(this);
    m_preview = new QPrintPreviewWidget(m_printer, this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewDialog::PaintRequested);
    layout->addWidget(m_preview, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("pbPrint"));
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("pbClose"));
    connect(print, &QPushButton::clicked, this, &PrintPreviewDialog::Print_Clicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(800, 640);
}

PrintPreviewDialog::~PrintPreviewDialog()
{
    delete m_preview;
    delete m_printer;
}

bool PrintPreviewDialog::PrintImage(QPrinter* printer) const
{
    if (!printer)
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QRect page = painter.viewport();
    if (!m_image.isNull()) {
        QSize size = m_image.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        const QRect target(page.x() + (page.width() - size.width()) / 2, page.y() + (page.height() - size.height()) / 2,
                           size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    return painter.end();
}

void PrintPreviewDialog::PaintRequested(QPrinter* printer)
{
    PrintImage(printer);
}

void PrintPreviewDialog::Print_Clicked()
{
    // Without an installed printer the page goes to a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Print to PDF"), QString(),
                                                          QStringLiteral("PDF Files (*.pdf)"));
        if (file.isEmpty())
            return;
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(file);
        PrintImage(m_printer);
        return;
    }
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintImage(m_printer);
}
