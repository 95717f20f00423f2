// The image helpers of XUtility: they ask through a file dialog, so they
// live with the widgets.
#include "data/xmessagesink.h"
#include "data/xutility.h"

#include <QApplication>
#include <QFileDialog>

namespace {
const char kPngFilter[] = "PNG Files (*.png)";
const char kJpegFilter[] = "JPEG Files (*.jpg)";
const char kTiffFilter[] = "TIFF Files (*.tif)";
} // namespace

bool XUtility::SaveImageAs(const QImage& image, const QString& fileName, const QString& filter)
{
    if (fileName.isEmpty())
        return false;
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
    const QString filters = QStringLiteral("%1;;%2;;%3")
                                .arg(QLatin1String(kPngFilter), QLatin1String(kJpegFilter), QLatin1String(kTiffFilter));
    const QString fileName =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save Image"), QString(), filters, &filter);
    return SaveImageAs(image, fileName, filter);
}
