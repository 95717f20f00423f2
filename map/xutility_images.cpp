// The XUtility helpers that ask through a dialog or read a widget, so they
// live with the widgets.
#include "data/xmessagesink.h"
#include "map/xutility_map.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>

namespace {
// These strings serve both as the dialog's filter entries and as the keys by which SaveImageAs
// picks the format, so the two uses must stay identical.
const char kPngFilter[] = "PNG Files (*.png)";
const char kJpegFilter[] = "JPEG Files (*.jpg)";
const char kTiffFilter[] = "TIFF Files (*.tif)";

QString AskImageFileName(QString* filter)
{
    // Qt separates the filters of a file dialog with two semicolons.
    const QString filters = QStringLiteral("%1;;%2;;%3")
                                .arg(QLatin1String(kPngFilter), QLatin1String(kJpegFilter), QLatin1String(kTiffFilter));
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save Image"), QString(), filters,
                                        filter);
}
} // namespace

bool XUtility::SaveImageAs(const QImage& image, const QString& fileName, const QString& filter)
{
    if (fileName.isEmpty())
        return false;
    // Any filter other than the PNG and JPEG ones, an empty one included, means TIFF. A file named
    // map.png saved under the JPEG filter holds JPEG data. Qt writes TIFF through an image plugin;
    // without it the save fails and the warning appears.
    const char* format = filter == QLatin1String(kPngFilter)    ? "PNG"
                         : filter == QLatin1String(kJpegFilter) ? "JPEG"
                                                                : "TIFF";
    if (image.save(fileName, format, 95))
        return true;
    XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Failed to save the image."));
    return false;
}

bool XUtility::SaveImage(const QImage& image)
{
    QString filter;
    const QString fileName = AskImageFileName(&filter);
    // A cancelled dialog gives an empty name, which SaveImageAs turns into false without a
    // warning.
    return SaveImageAs(image, fileName, filter);
}

bool XUtility::SavePixmap(const QPixmap& pixmap)
{
    QString filter;
    const QString fileName = AskImageFileName(&filter);
    // Checked here as well, so that a cancelled dialog doesn't cost the pixmap's conversion to an
    // image.
    if (fileName.isEmpty())
        return false;
    return SaveImageAs(pixmap.toImage(), fileName, filter);
}

QString XUtility::GetShapefileSaveName()
{
    const QString fileName =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save As Shapefile"), QString(),
                                     QStringLiteral("ESRI Shapefile Files (*.shp)"));
    // A name of nothing but blanks counts as cancelled.
    if (fileName.simplified().isEmpty())
        return QString();
    // This changes the working directory of the whole process, so relative paths used afterwards
    // resolve against the chosen folder.
    QDir::setCurrent(QFileInfo(fileName).absolutePath());
    RemoveShapefileFiles(fileName);
    return fileName;
}

int XUtility::FindComboBoxIndex(const QComboBox* combo, const QString& text)
{
    if (!combo)
        return 0;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text)
            return i;
    }
    // 0 is also the index of a match on the first entry, so a caller can't tell the two cases
    // apart from the result.
    return 0;
}
