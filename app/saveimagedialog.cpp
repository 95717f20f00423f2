/*
 * Collects an image file name and a magnification from 1 to 10, and writes no image itself. The
 * name field is read only and filled by getFilename(); accept() refuses to close while it is
 * empty. The constructor restores the window geometry that accept() and reject() save.
 * LastImageFile() and ChooseFile() hand out references to values shared by the whole process, so
 * what is assigned to them lasts from one dialog to the next.
 */
#include "app/saveimagedialog.h"

#include "app/gappdata.h"
#include "app/mainform.h"
#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include <functional>

SaveImageDialog::SaveImageDialog(QWidget* parent) : XDialog(parent, Qt::WindowFlags())
{
    // The flag goes back to RestoreCursor() at the end of the constructor, so an early return in
    // between would skip the restoring.
    bool cursorShown = XUtility::SetWaitCursor();
    setObjectName(QStringLiteral("SaveImageDialog"));
    setWindowTitle(tr("Save Image"));
    resize(483, 153);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    label = new QLabel(tr("Image File:"), this);
    label->setObjectName(QStringLiteral("label"));
    leImageFile = new QLineEdit(this);
    leImageFile->setObjectName(QStringLiteral("leImageFile"));
    // Typing is barred so that a name passes through getFilename(), which tests an existing file
    // for writability.
    leImageFile->setReadOnly(true);
    leImageFile->setPlaceholderText(tr("Click the [...] button to the right to select a file"));
    pbImageFile = new QPushButton(QStringLiteral("..."), this);
    pbImageFile->setObjectName(QStringLiteral("pbImageFile"));
    pbImageFile->setMinimumSize(24, 24);
    pbImageFile->setMaximumSize(26, 26);
    label_2 = new QLabel(tr("Magnification:"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    cbMagnification = new QComboBox(this);
    cbMagnification->setObjectName(QStringLiteral("cbMagnification"));
    // The index is one less than the magnification: index 0 is 1, index 9 is 10. The first item
    // added becomes the current one.
    for (int i = 1; i <= 10; ++i)
        cbMagnification->addItem(QString::number(i));
    cbMagnification->setMaximumWidth(60);
    cbMagnification->setToolTip(
        tr("Magnification of the current map window. Set a \nlarger value for a higher output resolution."));
    cbMagnification->setWhatsThis(
        tr("Magnification of the current map window. Set a larger value for a higher output resolution."));
    grid->addWidget(label, 0, 0);
    grid->addWidget(leImageFile, 0, 1, 1, 2);
    grid->addWidget(pbImageFile, 0, 3);
    grid->addWidget(label_2, 1, 0);
    grid->addWidget(cbMagnification, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    pbOK = new QPushButton(tr("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setToolTip(tr("Click to save the current map window to the image file."));
    pbOK->setWhatsThis(pbOK->toolTip());
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
    setTabOrder(leImageFile, pbImageFile);
    setTabOrder(pbImageFile, cbMagnification);
    setTabOrder(cbMagnification, pbOK);
    setTabOrder(pbOK, pbCancel);

    // restoreSettings() uses this group name, so it must be set first. It also follows resize()
    // and the layout, because centring depends on the window's size.
    m_settingsGroup = QStringLiteral("Dialogs/SaveImageDialog");
    restoreSettings();
    connect(pbCancel, &QPushButton::clicked, this, &SaveImageDialog::reject);
    connect(pbOK, &QPushButton::clicked, this, &SaveImageDialog::accept);
    connect(pbImageFile, &QPushButton::clicked, this, &SaveImageDialog::getFilename);
    XUtility::RestoreCursor(&cursorShown);
}

SaveImageDialog::~SaveImageDialog() = default;

// A function-local static, created at first use and empty until someone assigns to the returned
// reference.
QString& SaveImageDialog::LastImageFile()
{
    static QString file;
    return file;
}

// The chooser is a replaceable function: assigning another through the reference lets the dialog
// run without a file window. It takes the parent and returns the chosen name, empty when the user
// cancels.
SaveImageDialog::FileChooser& SaveImageDialog::ChooseFile()
{
    static FileChooser chooser = [](QWidget* parent, QString* selectedFilter) {
        return QFileDialog::getSaveFileName(parent, QObject::tr("Save Image"), QString(),
                                            QStringLiteral("PNG Files (*.png);;JPEG Files (*.jpg);;TIFF Files (*.tif)"),
                                            selectedFilter);
    };
    return chooser;
}

void SaveImageDialog::getFilename()
{
    const QFileInfo last(LastImageFile());
    // This moves the current directory of the whole process, so relative paths elsewhere resolve
    // against the last image's folder from then on. It is skipped when no file is remembered or
    // the file no longer exists.
    if (!LastImageFile().isEmpty() && last.exists())
        QDir::setCurrent(last.absolutePath());
    // Cleared so that a filter from an earlier choice does not carry over into this one.
    m_selectedFilter.clear();
    QWidget* parent = gAppData && gAppData->mainWindow ? static_cast<QWidget*>(gAppData->mainWindow) : this;
    const QString name = ChooseFile()(parent, &m_selectedFilter);
    // An existing file must be writable before its name is taken; if it is not, the field keeps
    // its former name.
    if (!name.isEmpty() && QFileInfo::exists(name)) {
        if (XUtility::IsWritable(name))
            leImageFile->setText(name);
        else
            XMessageSink::Show(XMessageSink::Warning, tr("This selected file is not writable."),
                               gAppData ? gAppData->appTitle : QCoreApplication::applicationName());
        return;
    }
    // A new file's name goes in without a write test. Cancelling also ends here, with an empty
    // name that clears the field, so accept() will then ask for a file.
    leImageFile->setText(name);
}

void SaveImageDialog::accept()
{
    // Returning without the base class's accept() keeps the dialog open, and the geometry is not
    // saved yet.
    if (leImageFile->text().isEmpty()) {
        XMessageSink::Show(XMessageSink::Warning, tr("Image File is not specified."),
                           QCoreApplication::applicationName());
        return;
    }
    saveSettings();
    XDialog::accept();
}

void SaveImageDialog::reject()
{
    saveSettings();
    XDialog::reject();
}

// Missing geometry and geometry that Qt cannot restore are treated alike: the window is centred.
// The on-screen check comes last and covers both cases, since stored geometry may belong to a
// screen that is no longer connected.
void SaveImageDialog::restoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(m_settingsGroup);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    settings.endGroup();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // Whole-number halves: on a 1920 by 1080 screen starting at (0, 0), a 483 by 153
            // window goes to x = 960 - 241 = 719 and y = 540 - 76 = 464.
            move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
        }
    }
    EnsureWidgetOnScreen(this);
}

// Only the geometry is kept; the file name and the magnification are not stored here.
void SaveImageDialog::saveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.beginGroup(m_settingsGroup);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.endGroup();
}
