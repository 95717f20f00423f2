#pragma once
// Prints one ready-made image (a rendering of the map or of a chart) on one
// page, with an optional caption band under it holding a caption text and a
// logo. The left side holds the print controls, the right side the page as
// it will print: the preview and the print run the same drawing routine.
// Settings are kept per kind of printout ("PrintPreviewDialog" followed by
// the caller's suffix). Without an installed printer the page goes to a PDF
// file through Qt's printer, and the dialog says so.

#include "map/xdialog.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QPrinterInfo>
#include <QRect>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;
class QSplitter;

class PrintPreviewDialog : public XDialog
{
    Q_OBJECT
public:
    PrintPreviewDialog(QWidget* parent, const QImage& image, const QString& groupSuffix,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~PrintPreviewDialog() override;

    // What the page layout depends on; lengths in device pixels of the printer.
    struct PageInput
    {
        double dpiX = 96;
        double dpiY = 96;
        QRectF paper;
        QRectF page;
        double marginInches = 0.5;
        double captionInches = 0.5;
        QString caption;
        bool logoOn = false;
        QSize logo;
        QSize image;
        int mode = 0; // 0 resize the image to fit, 1 crop it
    };
    struct PageLayout
    {
        QRect frame;       // where the image goes
        QRectF captionBox; // the caption text's box
        QRect logoRect;
        bool drawLogo = false;
        QRect border;      // the rounded border's rectangle
        QRect source;      // crop: the part of the image drawn into the frame
        QRect window;      // resize: the painter's window over the frame
    };
    static PageLayout Layout(const PageInput& input);
    // The paper sizes listed for a printer: its reported ids in its order,
    // each once and only ids 0 to 29; A3, A4, Letter and Tabloid when it
    // reports none. *chosen: the position of the printer's default size, or
    // 0 when it is not listed.
    static QList<int> PaperIds(const QList<int>& reported, int defaultId, int* chosen);
    static QString PaperLabel(int id);

    // Where Print writes its PDF file when no printer is installed; the
    // standard file dialog unless replaced (tests).
    using PdfFileChooser = std::function<QString(QWidget* parent)>;
    static PdfFileChooser& ChoosePdfFile();

    const QImage& Image() const { return m_image; }
    QString GroupSuffix() const { return m_groupSuffix; }
    // Draws the page on the printer with the dialog's settings; false when
    // the printer cannot paint.
    bool PrintImage(QPrinter* printer);
    // The layout the dialog's settings give on a printer.
    PageLayout LayoutFor(QPrinter* printer) const;
    bool HasPrinters() const { return !m_printers.isEmpty(); }
    // The caption height in inches.
    double CaptionInches() const;
    bool UsesInches() const;

    QSplitter* splitter = nullptr;
    QGroupBox* gpControl = nullptr;
    QPrintPreviewWidget* PrintPreview = nullptr;
    QPushButton* pbPrint = nullptr;
    QSpinBox* copies = nullptr;
    QComboBox* cbPrinter = nullptr;
    QLabel* noPrinterLabel = nullptr;
    QComboBox* cbOrientation = nullptr;
    QComboBox* cbMargin = nullptr;
    QComboBox* cbPaper = nullptr;
    QComboBox* cbPrintMode = nullptr;
    QDoubleSpinBox* sbCaptionHeight = nullptr;
    QPushButton* pbFont = nullptr;
    QPlainTextEdit* captionEdit = nullptr;
    QCheckBox* cbLogo = nullptr;
    QPushButton* pbOpenLogo = nullptr;
    QPushButton* pbClose = nullptr;

    QFont m_captionFont;
    QImage m_logo;

public slots:
    void languageChange();
    void PrinterChanged(int index);
    void PrintClicked();
    void Print(QPrinter* printer);
    void SettingChanged();
    void OpenLogoClicked();
    void FontClicked();
    void reject() override;
    void PrintModeResizeImage(QPrinter* printer);
    void PrintModeCropImage(QPrinter* printer);

protected:
    virtual void restoreSettings();
    virtual void saveSettings();
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString SettingsGroup() const;
    // Sets the printer's orientation, copies and paper, then paints.
    bool PaintPage(QPrinter* printer, int mode);

    QList<QPrinterInfo> m_printers;
    QImage m_image;
    QLocale m_locale;
    int m_timerId = 0;
    QString m_groupSuffix;
};
