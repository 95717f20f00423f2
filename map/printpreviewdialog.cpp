/*
 * Turns the values of the controls into a page layout and paints it, for the preview as well as
 * for a printer or a PDF file. The constructor builds the controls, fills them through
 * languageChange, selects the stored values through restoreSettings and connects the redraw
 * signals last. A redraw runs from updatePreview through paintRequested to Print, PrintImage and
 * PaintPage, where LayoutFor collects the settings and Layout does the arithmetic. m_printers and
 * cbPrinter share their indexes, and an empty m_printers stands for PDF output. Closing the dialog
 * writes the settings back.
 */
#include "map/printpreviewdialog.h"

#include "data/xsettings.h"
#include "data/xutility.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
// In inches, in the order of the cbMargin entries, whose index picks the value in LayoutFor. The
// entries with metric labels use these inch values too.
const double kMargins[3] = {0.5, 1.0, 1.5};

QLabel* SectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(false);
    label->setFont(font);
    return label;
}

QFrame* Line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

PrintPreviewDialog::PrintPreviewDialog(QWidget* parent, const QImage& image, const QString& groupSuffix,
                                       Qt::WindowFlags flags)
    : XDialog(parent, flags), m_image(image), m_locale(QLocale::system()), m_groupSuffix(groupSuffix)
{
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    // The size for a first start; restoreSettings replaces it when a geometry has been stored.
    resize(1077, 733);
    QFont dialogFont = font();
    dialogFont.setPointSize(10);
    setFont(dialogFont);
    auto* layout = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    layout->addWidget(splitter);
    gpControl = new QGroupBox(splitter);
    gpControl->setObjectName(QStringLiteral("gpControl"));
    gpControl->setMaximumWidth(300);
    PrintPreview = new QPrintPreviewWidget(splitter);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    splitter->addWidget(gpControl);
    splitter->addWidget(PrintPreview);

    auto* grid = new QGridLayout(gpControl);
    pbPrint = new QPushButton(gpControl);
    pbPrint->setObjectName(QStringLiteral("pbPrint"));
    pbPrint->setIcon(QIcon(QStringLiteral(":/images/print.png")));
    pbPrint->setIconSize(QSize(32, 32));
    pbPrint->setMinimumSize(64, 64);
    auto* printLabel = SectionLabel(QString(), gpControl);
    printLabel->setObjectName(QStringLiteral("label_3"));
    auto* copiesLabel = new QLabel(gpControl);
    copiesLabel->setObjectName(QStringLiteral("label_4"));
    copies = new QSpinBox(gpControl);
    copies->setObjectName(QStringLiteral("copies"));
    copies->setRange(1, 999);
    copies->setMinimumWidth(70);
    grid->addWidget(pbPrint, 0, 0, 3, 1);
    grid->addWidget(printLabel, 0, 1, 1, 2);
    grid->addWidget(Line(gpControl), 1, 1, 1, 2);
    grid->addWidget(copiesLabel, 2, 1);
    grid->addWidget(copies, 2, 2);
    int row = 3;
    // Takes two grid rows, one for the heading and one for the line under it. The heading stays
    // empty here: languageChange finds it by this object name and uses the result without a check,
    // so a name changed here must be changed there as well.
    auto section = [&](const QString& name) {
        QLabel* label = SectionLabel(QString(), gpControl);
        label->setObjectName(name);
        grid->addWidget(label, row++, 0, 1, 3);
        grid->addWidget(Line(gpControl), row++, 0, 1, 3);
    };
    auto combo = [&](const QString& name) {
        auto* box = new QComboBox(gpControl);
        box->setObjectName(name);
        box->setMinimumHeight(30);
        grid->addWidget(box, row++, 0, 1, 3);
        return box;
    };
    section(QStringLiteral("label"));
    cbPrinter = combo(QStringLiteral("cbPrinter"));
    noPrinterLabel = new QLabel(gpControl);
    noPrinterLabel->setObjectName(QStringLiteral("noPrinterLabel"));
    noPrinterLabel->setWordWrap(true);
    grid->addWidget(noPrinterLabel, row++, 0, 1, 3);
    section(QStringLiteral("label_2"));
    cbOrientation = combo(QStringLiteral("cbOrientation"));
    cbMargin = combo(QStringLiteral("cbMargin"));
    cbPaper = combo(QStringLiteral("cbPaper"));
    cbPaper->setMaxVisibleItems(20);
    cbPrintMode = combo(QStringLiteral("cbPrintMode"));
    section(QStringLiteral("label_6"));
    auto* heightLabel = new QLabel(gpControl);
    heightLabel->setObjectName(QStringLiteral("label_7"));
    sbCaptionHeight = new QDoubleSpinBox(gpControl);
    sbCaptionHeight->setObjectName(QStringLiteral("sbCaptionHeight"));
    sbCaptionHeight->setDecimals(1);
    pbFont = new QPushButton(gpControl);
    pbFont->setObjectName(QStringLiteral("pbFont"));
    grid->addWidget(heightLabel, row, 0);
    grid->addWidget(sbCaptionHeight, row, 1);
    // The three widgets share one grid row, so row moves on with the last of them.
    grid->addWidget(pbFont, row++, 2);
    captionEdit = new QPlainTextEdit(gpControl);
    captionEdit->setObjectName(QStringLiteral("captionEdit"));
    captionEdit->setMinimumHeight(50);
    grid->addWidget(captionEdit, row++, 0, 1, 3);
    section(QStringLiteral("label_5"));
    cbLogo = new QCheckBox(gpControl);
    cbLogo->setObjectName(QStringLiteral("cbLogo"));
    pbOpenLogo = new QPushButton(gpControl);
    pbOpenLogo->setObjectName(QStringLiteral("pbOpenLogo"));
    grid->addWidget(cbLogo, row, 0);
    grid->addWidget(pbOpenLogo, row++, 1, 1, 2);
    // An empty row that takes up the spare height, which keeps the controls together at the top
    // and pbClose at the bottom.
    grid->setRowStretch(row++, 1);
    pbClose = new QPushButton(gpControl);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    grid->addWidget(pbClose, row++, 1, 1, 2);
    for (QPushButton* button : {pbFont, pbOpenLogo, pbClose})
        button->setMinimumSize(100, 30);
    QWidget* order[] = {pbPrint, copies, cbPrinter, cbOrientation, cbMargin, cbPaper, cbPrintMode,
                        sbCaptionHeight, pbFont, captionEdit, cbLogo, pbOpenLogo, pbClose};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(pbClose, &QPushButton::clicked, this, &PrintPreviewDialog::reject);
    connect(pbPrint, &QPushButton::clicked, this, &PrintPreviewDialog::PrintClicked);

    // 1. The printers, the system's default chosen.
    m_printers = QPrinterInfo::availablePrinters();
    // Entries are added in list order, so an index in cbPrinter is also an index into m_printers;
    // PrinterChanged and PrintClicked rely on this.
    int defaultPrinter = 0;
    for (int i = 0; i < m_printers.size(); ++i) {
        cbPrinter->addItem(m_printers.at(i).printerName());
        if (m_printers.at(i).isDefault())
            defaultPrinter = i;
    }
    // 2. Orientations and the caption font.
    m_captionFont = QFont(QStringLiteral("Arial"), 12);
    m_timerId = 0;
    // Has to run before restoreSettings, which selects among the entries and sets a caption height
    // within the range that are put in place here.
    languageChange();
    // Without printers the combo holds just the PDF entry that languageChange added, and there is
    // no default to select.
    if (!m_printers.isEmpty())
        cbPrinter->setCurrentIndex(defaultPrinter);
    // 4. The stored settings.
    restoreSettings();
    // 5. Every change redraws the page.
    connect(cbPrinter, QOverload<int>::of(&QComboBox::activated), this, &PrintPreviewDialog::PrinterChanged);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
    // selects an entry must ask for the redraw itself.
    for (QComboBox* box : {cbPaper, cbPrintMode, cbOrientation, cbMargin})
        connect(box, QOverload<int>::of(&QComboBox::activated), PrintPreview, &QPrintPreviewWidget::updatePreview);
    connect(sbCaptionHeight, QOverload<double>::of(&QDoubleSpinBox::valueChanged), PrintPreview,
            &QPrintPreviewWidget::updatePreview);
    connect(cbLogo, &QCheckBox::clicked, PrintPreview, &QPrintPreviewWidget::updatePreview);
    connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this, &PrintPreviewDialog::Print);
    // Typing goes through the timer in SettingChanged rather than straight to updatePreview, so
    // the page isn't repainted for every character.
    connect(captionEdit, &QPlainTextEdit::textChanged, this, &PrintPreviewDialog::SettingChanged);
    connect(pbFont, &QPushButton::clicked, this, &PrintPreviewDialog::FontClicked);
    connect(pbOpenLogo, &QPushButton::clicked, this, &PrintPreviewDialog::OpenLogoClicked);
    // The first real drawing: the update requested by PrinterChanged during restoreSettings came
    // before paintRequested was connected.
    PrintPreview->updatePreview();
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

// The locale is taken once, at construction. Any system other than the US one, the UK imperial one
// included, works in millimetres.
bool PrintPreviewDialog::UsesInches() const
{
    return m_locale.measurementSystem() == QLocale::ImperialUSSystem;
}

// Sets every text of the dialog and can be called again after a language change, because refill
// keeps the selected entries.
void PrintPreviewDialog::languageChange()
{
    setWindowTitle(tr("Print"));
    findChild<QLabel*>(QStringLiteral("label_3"))->setText(tr("  Print"));
    findChild<QLabel*>(QStringLiteral("label_4"))->setText(tr("  Copies:"));
    findChild<QLabel*>(QStringLiteral("label"))->setText(tr("Printer"));
    findChild<QLabel*>(QStringLiteral("label_2"))->setText(tr("Settings"));
    findChild<QLabel*>(QStringLiteral("label_6"))->setText(tr("Caption"));
    findChild<QLabel*>(QStringLiteral("label_7"))->setText(tr("Height:"));
    findChild<QLabel*>(QStringLiteral("label_5"))->setText(tr("Logo"));
    noPrinterLabel->setText(tr("No printer is installed: Print writes the page to a PDF file."));
    noPrinterLabel->setVisible(m_printers.isEmpty());
    // The count check keeps a second call from adding the PDF entry twice.
    if (m_printers.isEmpty() && cbPrinter->count() == 0)
        cbPrinter->addItem(tr("PDF file"));
    // Clearing a combo loses its selection, so the index is remembered and set again. On the first
    // call it is -1, which qMax turns into the first entry. Positions past the end of data get an
    // invalid QVariant, which is why an empty list will do for combos read by index.
    auto refill = [](QComboBox* box, const QStringList& items, const QList<QVariant>& data) {
        const int current = box->currentIndex();
        box->clear();
        for (int i = 0; i < items.size(); ++i)
            box->addItem(items.at(i), data.value(i));
        box->setCurrentIndex(qMax(0, current));
    };
    refill(cbOrientation, {tr("Portrait Orientation"), tr("Landscape Orientation")}, {0, 1});
    if (UsesInches())
        refill(cbMargin, {tr("Narrow Margin (0.5\")"), tr("Regular Margin (1\")"), tr("Wide Margin (1.5\")")}, {});
    else
        refill(cbMargin, {tr("Narrow Margin (12.5 mm)"), tr("Regular Margin (25 mm)"), tr("Wide Margin (38 mm)")},
               {});
    refill(cbPrintMode, {tr("Resize Image to Fit Page"), tr("Crop Image to Fit Page")}, {});
    // The millimetre range holds the default of 12 and its step of 1.
    if (UsesInches()) {
        sbCaptionHeight->setRange(0.1, 2.0);
        sbCaptionHeight->setSingleStep(0.1);
        sbCaptionHeight->setSuffix(QStringLiteral("\""));
    } else {
        sbCaptionHeight->setRange(1.0, 50.0);
        sbCaptionHeight->setSingleStep(1.0);
        sbCaptionHeight->setSuffix(tr("mm"));
    }
    pbFont->setText(tr("Select Font..."));
    cbLogo->setText(tr("On"));
    pbOpenLogo->setText(tr("Select Logo..."));
    pbClose->setText(tr("Close"));
}

// Has no trailing slash because it is passed to beginGroup. With an empty version and the suffix
// "Map" it gives "0.0/PrintPreviewDialogMap".
QString PrintPreviewDialog::SettingsGroup() const
{
    const QString version = QCoreApplication::applicationVersion();
    return (version.isEmpty() ? QStringLiteral("0.0") : version) + QStringLiteral("/PrintPreviewDialog")
           + m_groupSuffix;
}

// The id is the index into the table: 0 gives the A4 label, 29 the Tabloid one, and an id outside
// the table an empty string. PaintPage casts the same number to a QPageSize id, so reordering the
// table would make label and paper disagree.
QString PrintPreviewDialog::PaperLabel(int id)
{
    static const char* const labels[30] = {
        "A4 (210 x 297 mm)", "B5 (176 x 250 mm)", "Letter (8.5 x 11 inches)", "Legal (8.5 x 14 inches)",
        "Executive (7.5 x 10 inches)", "A0 (841 x 1189 mm)", "A1 (594 x 841 mm)", "A2 (420 x 594 mm)",
        "A3 (297 x 420 mm)", "A5 (148 x 210 mm)", "A6 (105 x 148 mm)", "A7 (74 x 105 mm)", "A8 (52 x 74 mm)",
        "A9 (37 x 52 mm)", "B0 (1000 x 1414 mm)", "B1 (707 x 1000 mm)", "B10 (31 x 44 mm)", "B2 (500 x 707 mm)",
        "B3 (353 x 500 mm)", "B4 (250 x 353 mm)", "B6 (125 x 176 mm)", "B7 (88 x 125 mm)", "B8 (62 x 88 mm)",
        "B9 (33 x 62 mm)", "C5E (163 x 229 mm)", "U.S. Common 10 Envelope (105 x 241 mm)", "DLE (110 x 220 mm)",
        "Folio (210 x 330 mm)", "Ledger (431.8 x 279.4 mm)", "Tabloid (11 x 17 inches)"};
    return id >= 0 && id < 30 ? QString::fromLatin1(labels[id]) : QString();
}

// For reported ids 40, 2, 0, 2 and default 0, the 40 is out of range, 2 goes to position 0, 0 to
// position 1 and the second 2 is skipped: the result is {2, 0} with *chosen = 1.
QList<int> PrintPreviewDialog::PaperIds(const QList<int>& reported, int defaultId, int* chosen)
{
    QList<int> ids;
    *chosen = 0;
    for (int id : reported) {
        if (id < 0 || id > 29 || ids.contains(id))
            continue;
        // Taken before the append, when the size of the list is still the position this id will
        // get.
        if (id == defaultId)
            *chosen = ids.size();
        ids.append(id);
    }
    // Tests the reported list and not the filtered one: a printer that reports nothing but ids
    // above 29 gives an empty result. In the fallback *chosen stays 0, which selects A3.
    if (reported.isEmpty())
        ids = {8, 0, 2, 29};
    return ids;
}

// Builds the paper list anew for the printer at index and selects that printer's default size, so
// an earlier paper choice is lost. Whoever wants a certain paper must select it after this call,
// as restoreSettings does.
void PrintPreviewDialog::PrinterChanged(int index)
{
    cbPaper->clear();
    QList<int> reported;
    int defaultId = -1;
    // Fails for -1 and for the PDF entry, which has no counterpart in m_printers; reported then
    // stays empty and PaperIds supplies its fallback sizes.
    if (index >= 0 && index < m_printers.size()) {
        const QPrinterInfo& info = m_printers.at(index);
        for (const QPageSize& size : info.supportedPageSizes())
            reported.append(int(size.id()));
        QPrinter printer(info);
        defaultId = int(printer.pageLayout().pageSize().id());
    }
    int chosen = 0;
    for (int id : PaperIds(reported, defaultId, &chosen))
        cbPaper->addItem(PaperLabel(id), id);
    cbPaper->setCurrentIndex(chosen);
    PrintPreview->updatePreview();
}

// The spin box holds the value in the unit it shows: 12 mm becomes 12 / 25.4, about 0.47 inches.
double PrintPreviewDialog::CaptionInches() const
{
    return UsesInches() ? sbCaptionHeight->value() : sbCaptionHeight->value() / 25.4;
}

// Pure arithmetic without a printer or widgets. At 100 dpi, with paper 850 x 1100 at (0, 0), the
// page rectangle starting at (10, 20), margin 0.5, caption height 0.5 and a 200 x 100 logo
// switched on: m = 50, capH = 50, logoW = 100 and gap = 10. The frame is then 750 x 940 at (40,
// 30), the caption box 640 x 50 at (40, 979) and the logo 100 x 50 at (690, 979).
PrintPreviewDialog::PageLayout PrintPreviewDialog::Layout(const PageInput& in)
{
    PageLayout out;
    // A caption of nothing but white space counts as empty; without a logo as well, the band gets
    // no height and the image gains the room.
    const bool band = !(in.caption.simplified().isEmpty() && !in.logoOn);
    const double capH = band ? in.dpiY * in.captionInches : 0.0;
    // Scales the logo to the band's height with its proportions kept. A null image has height 0,
    // and the check avoids dividing by it.
    const double logoW = band && in.logo.height() > 0 ? capH * in.logo.width() / in.logo.height() : 0.0;
    const double m = in.marginInches * in.dpiX;
    // The painter's origin is the corner of the printable page, while margins are measured from
    // the paper's edge, so the distance between the two is taken off the frame's position.
    const double offL = qAbs(in.paper.left() - in.page.left());
    const double offT = qAbs(in.page.top() - in.paper.top());
    const double gap = 0.1 * in.dpiY;
    out.frame = QRect(int(m - offL), int(m - offT), int(in.paper.width() - 2 * m),
                      int(in.paper.height() - 2 * m - capH - gap));
    const QRect& f = out.frame;
    out.captionBox = QRectF(f.left(), f.bottom() + gap,
                            in.logoOn ? f.width() - logoW - 0.1 * in.dpiX : double(f.width()), capH);
    out.logoRect = QRect(int(f.left() + f.width() - logoW), int(f.bottom() + gap), int(logoW), int(capH));
    out.drawLogo = in.logoOn && !in.logo.isEmpty();
    const double iw = in.image.width(), ih = in.image.height();
    // The ratios below divide by these sizes. Source and window stay empty, while the frame, the
    // caption box and the logo are already set.
    if (iw <= 0 || ih <= 0 || f.width() <= 0 || f.height() <= 0) {
        out.border = f;
        return out;
    }
    // Both ratios are height over width, so rImg > rFrame means the image is taller in shape than
    // the frame.
    const double rImg = ih / iw;
    const double rFrame = double(f.height()) / f.width();
    // Crop cuts the image to the frame's shape. For a 400 x 200 frame a 1000 x 1000 image gives c
    // = 200 * 1000 / 400 = 500 and the source (0, 500, 1000, 500); a 1000 x 250 image gives a
    // source 400 * 250 / 200 = 500 wide and 250 high.
    if (in.mode == 1) {
        if (rImg > rFrame) {
            const int c = int(f.height() * iw / f.width());
            out.source = QRect(0, int(ih) - c, int(iw), c); // the bottom part
        } else {
            out.source = QRect(0, 0, int(f.width() * ih / f.height()), int(ih)); // the left part
        }
        out.border = f;
    } else {
        out.border = f;
        // The window is the image extended to the frame's shape, so the scale is equal in both
        // directions. For a 400 x 200 frame a 1000 x 1000 image gets a 2000 x 1000 window and
        // fills the left 200 pixels, which is the border's width. A 1000 x 250 image gets a 1000 x
        // 500 window and a border 100 high.
        if (rImg > rFrame) {
            out.window = QRect(0, 0, int(f.width() * ih / f.height()), int(ih));
            out.border.setWidth(int(iw * f.height() / ih));
        } else {
            out.window = QRect(0, 0, int(iw), int(iw * f.height() / f.width()));
            out.border.setHeight(int(ih * f.width() / iw));
        }
    }
    return out;
}

// Reads the printer's resolution and rectangles as they are now, so orientation and paper size
// must be set on the printer beforehand.
PrintPreviewDialog::PageLayout PrintPreviewDialog::LayoutFor(QPrinter* printer) const
{
    PageInput in;
    in.dpiX = printer->logicalDpiX();
    in.dpiY = printer->logicalDpiY();
    in.paper = printer->paperRect(QPrinter::DevicePixel);
    in.page = printer->pageRect(QPrinter::DevicePixel);
    // The bound turns the index -1 of a combo without a selection into the first margin.
    in.marginInches = kMargins[qBound(0, cbMargin->currentIndex(), 2)];
    in.captionInches = CaptionInches();
    in.caption = captionEdit->toPlainText();
    in.logoOn = cbLogo->isChecked();
    in.logo = m_logo.size();
    in.image = m_image.size();
    in.mode = cbPrintMode->currentIndex();
    return Layout(in);
}

// Mode selects how the image is drawn, while LayoutFor reads cbPrintMode to fill either source or
// window. PrintImage passes that combo's index, which keeps the two in step.
bool PrintPreviewDialog::PaintPage(QPrinter* printer, int mode)
{
    if (!printer)
        return false;
    // The wait cursor without processing events: the preview paints from
    // inside its own update, which must not run again meanwhile.
    const bool cursorShown =
        !QApplication::overrideCursor() || QApplication::overrideCursor()->shape() != Qt::WaitCursor;
    // Override cursors form a stack. A wait cursor already showing is left alone, and the flag
    // makes each exit below pop just what was pushed here.
    if (cursorShown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Orientation, copies and paper have to be set before painter.begin, since a printer can't
    // change them in the middle of a job, and before LayoutFor, which measures the resulting page.
    printer->setPageOrientation(cbOrientation->currentData().toInt() == 1 ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    printer->setCopyCount(copies->value());
    // The paper list can be empty; the printer then keeps its own size.
    if (cbPaper->currentIndex() >= 0)
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(cbPaper->currentData().toInt())));
    PageLayout layout = LayoutFor(printer);
    QPainter painter;
    if (!painter.begin(printer)) {
        if (cursorShown)
            QApplication::restoreOverrideCursor();
        return false;
    }
    // Paired with the restore below, which undoes the window and viewport of the resize mode.
    // Without it the border would be drawn in image units instead of device pixels.
    painter.save();
    painter.setFont(m_captionFont);
    painter.drawText(layout.captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, captionEdit->toPlainText());
    if (layout.drawLogo)
        painter.drawImage(layout.logoRect, m_logo);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (mode == 1) {
            painter.drawImage(layout.frame, m_image, layout.source);
        } else {
            // Maps the layout's window onto the frame, so that drawing the image unscaled at (0,
            // 0) makes the painter scale it to fit.
            painter.setViewport(layout.frame);
            painter.setWindow(layout.window);
            painter.drawImage(0, 0, m_image);
        }
    }
    painter.restore();
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(layout.border, 2, 2, Qt::AbsoluteSize);
    const bool ended = painter.end();
    if (cursorShown)
        QApplication::restoreOverrideCursor();
    return ended;
}

void PrintPreviewDialog::PrintModeResizeImage(QPrinter* printer)
{
    PaintPage(printer, 0);
}

void PrintPreviewDialog::PrintModeCropImage(QPrinter* printer)
{
    PaintPage(printer, 1);
}

bool PrintPreviewDialog::PrintImage(QPrinter* printer)
{
    const int mode = cbPrintMode->currentIndex();
    // Any other index, such as -1 without a selection, returns false before the printer is
    // touched.
    return (mode == 0 || mode == 1) && PaintPage(printer, mode);
}

void PrintPreviewDialog::Print(QPrinter* printer)
{
    PrintImage(printer);
}

// Returns a reference to one static object, so assigning to the result replaces the chooser for
// every later call in the process.
PrintPreviewDialog::PdfFileChooser& PrintPreviewDialog::ChoosePdfFile()
{
    static PdfFileChooser chooser = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QObject::tr("Print to PDF"), QString(),
                                            QStringLiteral("PDF Files (*.pdf)"));
    };
    return chooser;
}

void PrintPreviewDialog::PrintClicked()
{
    const int index = cbPrinter->currentIndex();
    if (index >= 0 && index < m_printers.size()) {
        // The two printers are opened at different resolutions, here and for the PDF below. Layout
        // works from the printer's own dpi, so margins and caption keep their size in inches.
        QPrinter printer(m_printers.at(index), QPrinter::ScreenResolution);
        Print(&printer);
        return;
    }
    // No printer on this machine: the page goes to a PDF file.
    QString file = ChoosePdfFile()(this);
    // An empty name means the user cancelled the choice.
    if (file.isEmpty())
        return;
    // "page" becomes "page.pdf", while "page.v2" already has a suffix and stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    Print(&printer);
}

// Restarts a wait of 500 ms on each change, so the preview is redrawn once the typing pauses. A
// timer id of 0 means that no wait is running.
void PrintPreviewDialog::SettingChanged()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(500, Qt::CoarseTimer);
}

void PrintPreviewDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId) {
        // Qt timers repeat until killed, so this one is stopped at its first event and its id
        // cleared for SettingChanged. Events of other timers go on to the base class.
        killTimer(m_timerId);
        m_timerId = 0;
        PrintPreview->updatePreview();
        return;
    }
    XDialog::timerEvent(event);
}

// A file that can't be read gives a null image too. Its size is 0 x 0, so Layout gives the logo no
// width and leaves drawLogo false.
void PrintPreviewDialog::OpenLogoClicked()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    const QString file = QFileDialog::getOpenFileName(owner, tr("Open File"), QDir::currentPath(),
                                                      tr("Images (*.png *.xpm *.jpg)"));
    // Loading replaces the logo: a cancelled choice leaves none.
    m_logo = QImage(file);
    PrintPreview->updatePreview();
}

void PrintPreviewDialog::FontClicked()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_captionFont, this);
    if (!ok)
        return;
    m_captionFont = font;
    PrintPreview->updatePreview();
}

// Called from the constructor, where a virtual call runs this class's version and not an override.
// The margin and the number of copies aren't stored, so they start at the first entry and at 1.
void PrintPreviewDialog::restoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(SettingsGroup());
    // Qt moves a saved geometry that lies off every screen back onto one.
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    if (settings.contains(QStringLiteral("printer"))) {
        const int index = cbPrinter->findText(settings.value(QStringLiteral("printer")).toString(),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored printer that is no longer installed isn't found, and the system's default stays
        // selected.
        if (index >= 0 && !m_printers.isEmpty())
            cbPrinter->setCurrentIndex(index);
    }
    // Must come between the printer and the paper size: it refills cbPaper for the selected
    // printer, and the stored paper can be looked up only in that list.
    PrinterChanged(cbPrinter->currentIndex());
    if (settings.contains(QStringLiteral("papersize"))) {
        const int index = cbPaper->findData(settings.value(QStringLiteral("papersize")).toInt());
        if (index >= 0)
            cbPaper->setCurrentIndex(index);
    }
    if (settings.contains(QStringLiteral("orientation"))) {
        const int index = cbOrientation->findData(settings.value(QStringLiteral("orientation")).toInt());
        if (index >= 0)
            cbOrientation->setCurrentIndex(index);
    }
    cbLogo->setChecked(settings.value(QStringLiteral("LogoOn"), false).toBool());
    captionEdit->setPlainText(settings.value(QStringLiteral("Caption"), QString()).toString());
    // Bounded to the two modes that PrintImage accepts, whatever number the file holds.
    cbPrintMode->setCurrentIndex(qBound(0, settings.value(QStringLiteral("printMode"), 0).toInt(), 1));
    if (settings.contains(QStringLiteral("Logo"))) {
        m_logo.loadFromData(settings.value(QStringLiteral("Logo")).toByteArray(), "PNG");
    } else {
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Quillmere_Logo.png");
        if (QFileInfo::exists(file))
            m_logo.load(file);
    }
    if (settings.contains(QStringLiteral("Font"))) {
        QByteArray bytes = settings.value(QStringLiteral("Font")).toByteArray();
        QDataStream in(&bytes, QIODevice::ReadOnly);
        QFont font;
        in >> font;
        // Bytes that don't read as a font leave the Arial 12 set in the constructor.
        if (in.status() == QDataStream::Ok)
            m_captionFont = font;
    }
    // Stored in the unit of the spin box, hence the two defaults; setValue also clamps the number
    // to the range set in languageChange.
    sbCaptionHeight->setValue(settings.value(QStringLiteral("CaptionHeight"), UsesInches() ? 0.5 : 12.0).toDouble());
    settings.endGroup();
}

// The keys and their formats must match what restoreSettings reads. Paper and orientation are
// stored as item data and not as positions, because the paper list differs between printers.
void PrintPreviewDialog::saveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(SettingsGroup());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    // Skipped without printers, so the text of the PDF entry doesn't replace a printer name stored
    // earlier.
    if (!m_printers.isEmpty())
        settings.setValue(QStringLiteral("printer"), cbPrinter->currentText());
    settings.setValue(QStringLiteral("papersize"), cbPaper->currentData().toInt());
    settings.setValue(QStringLiteral("orientation"), cbOrientation->currentData().toInt());
    settings.setValue(QStringLiteral("LogoOn"), cbLogo->isChecked());
    settings.setValue(QStringLiteral("CaptionHeight"), sbCaptionHeight->value());
    settings.setValue(QStringLiteral("Caption"), captionEdit->toPlainText());
    settings.setValue(QStringLiteral("printMode"), cbPrintMode->currentIndex());
    if (!m_logo.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_logo.save(&buffer, "PNG");
        settings.setValue(QStringLiteral("Logo"), png);
    }
    QByteArray font;
    {
        // Neither this stream nor the one in restoreSettings sets a version, so setting one here
        // requires the same there.
        QDataStream out(&font, QIODevice::WriteOnly);
        out << m_captionFont;
    }
    settings.setValue(QStringLiteral("Font"), font);
    settings.endGroup();
}

void PrintPreviewDialog::reject()
{
    // Saved first, so the geometry and the controls are read before the base class acts on the
    // dialog.
    saveSettings();
    XDialog::reject();
}

void PrintPreviewDialog::closeEvent(QCloseEvent* event)
{
    saveSettings();
    XDialog::closeEvent(event);
}
