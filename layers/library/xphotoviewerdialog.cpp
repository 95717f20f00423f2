/*
 * Fetches the photos of one entity while the dialog is being constructed and shows them as table
 * rows. The constructor sets up the table, then loads, fills and places the window, in that order,
 * since each filled row comes from the loaded list. That list stays in memory afterwards, and a
 * double click looks up its photo there by row number. Both ways of closing store the geometry
 * first.
 */
#include "layers/library/xphotoviewerdialog.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"
#include "layers/library/xfileviewerdialog.h"
#include "layers/library/xlibrarystate.h"
#include "layers/library/xreferencefileopener.h"
#include "service/dbreferencefiletable.h"
#include "tree/xpropertytablewidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int kPhotoFileType = 10;
} // namespace

// Flags that carry no window type get Qt::Dialog; a type given by the caller is kept.
XPhotoViewerDialog::XPhotoViewerDialog(QWidget* parent, int width, int entityId, int kind, Qt::WindowFlags flags)
    : XDialog(parent, (flags & Qt::WindowType_Mask) ? flags : flags | Qt::Dialog), m_entityId(entityId), m_kind(kind)
{
    setWindowTitle(QStringLiteral("Photos/Images"));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout(this);
    m_table = new XPropertyTableWidget(this);
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Photo/Image"), QStringLiteral("Details")});
    for (int c = 0; c < 2; ++c)
        m_table->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setColumnWidth(0, width);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_table->setColumnWidth(1, 150);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setStyleSheet(QStringLiteral("selection-background-color: #b1d2f3; selection-color: black; "));
    m_table->setWordWrap(false);
    m_table->setShowGrid(true);
    // Qt scales larger pictures down to the icon size, so it must match the column width for
    // thumbnails to fill the column.
    m_table->setIconSize(QSize(width, width));
    grid->addWidget(m_table, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Double-click an entry to view file"), this));
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setAutoDefault(false);
    row->addWidget(close);
    grid->addLayout(row, 1, 0);
    // Cuts the click signal's connections to the table itself only; other receivers would keep
    // theirs.
    disconnect(m_table, &QTableWidget::cellClicked, m_table, nullptr);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &XPhotoViewerDialog::CellDoubleClicked);
    connect(close, &QPushButton::clicked, this, &XPhotoViewerDialog::reject);

    LoadPhotos();
    FillTable();
    XFileViewerDialog::PlaceWindow(this, SettingsGroup());
}

// Defined here because the unique_ptr needs the complete DBReferenceFileTable, which the header
// only declares.
XPhotoViewerDialog::~XPhotoViewerDialog() = default;

void XPhotoViewerDialog::LoadPhotos()
{
    bool waiting = XUtility::SetWaitCursor();
    const XServiceOutage::Scope outage;
    m_photos = std::make_unique<DBReferenceFileTable>(this);
    m_photos->ObjectID = m_entityId;
    m_photos->ObjectType = m_kind;
    m_photos->FileTypeID = kPhotoFileType;
    // Read back from the table, so the column width must be set before loading.
    m_photos->ImageWidth = m_table->columnWidth(0);
    m_photos->showProgress = true;
    m_photos->run();
    outage.TellUser(XLibraryState::Current().AppTitle());
    XUtility::RestoreCursor(&waiting);
}

void XPhotoViewerDialog::FillTable()
{
    m_table->clearContents();
    m_table->setRowCount(m_photos->Files.size());
    for (int i = 0; i < m_photos->Files.size(); ++i) {
        const ZReferenceFile& photo = m_photos->Files.at(i);
        // A photo without a thumbnail still gets its row, with no picture in the first cell, so
        // row i always stands for Files.at(i).
        const QPixmap thumbnail = QPixmap::fromImage(photo.Thumbnail);
        XFileViewerDialog::SetCell(m_table, i, 0, QString(), Qt::ItemIsEnabled, true,
                                   thumbnail.isNull() ? nullptr : &thumbnail);
        // The size is divided by 1024, so 2048 bytes read "2 KB".
        XFileViewerDialog::SetCell(m_table, i, 1,
                                   QStringLiteral("Filename: %1\nFile Size: %2 KB\nDescription:\n%3")
                                       .arg(photo.originalFilename)
                                       .arg(photo.fileSize / 1024)
                                       .arg(photo.description),
                                   Qt::ItemIsEnabled, true);
    }
}

void XPhotoViewerDialog::CellDoubleClicked(int row, int /*column*/)
{
    // The row is used directly as an index into Files; sorting the table's rows would open the
    // wrong photo.
    if (row < 0 || row >= m_photos->Files.size())
        return;
    const ZReferenceFile& photo = m_photos->Files.at(row);
    // Exceptions must not leave a slot into Qt's event loop, so a failed download ends here with a
    // debug message.
    try {
        XReferenceFileOpener::DownloadAndOpen(this, photo.path, photo.originalFilename);
        QCoreApplication::processEvents();
    } catch (...) {
        qDebug() << "Failed to download file";
    }
}

void XPhotoViewerDialog::SaveSettings()
{
    SaveWidgetGeometry(this, SettingsGroup());
    XLibraryState::Current().SetDocumentModified();
}

void XPhotoViewerDialog::reject()
{
    SaveSettings();
    XDialog::reject();
}

void XPhotoViewerDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own close handling calls reject() on a visible dialog, so the settings may be
    // saved twice; saving must stay repeatable.
    SaveSettings();
    XDialog::closeEvent(event);
}
