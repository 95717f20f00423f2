/*
 * An export takes its path from AskFileName, fills a writer, and ends in Finish, which turns the
 * writer's state into one yes or no.
 */
#include "layers/common/xsiteshapefileexport.h"

#include <QFileDialog>

namespace XSiteShapefileExport {

QString AskFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Save As Shapefile"), QString(),
                       QStringLiteral("ESRI Shapefile Files (*.shp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("shp"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString name = dialog.selectedFiles().first();
    // The simplified copy only tests for blanks: "   " gives an empty result, while a real name
    // goes back with its spaces untouched.
    return name.simplified().isEmpty() ? QString() : name;
}

bool Finish(XShapefileWriter& writer, XShapefileWriter::Failure failure, const QString& projectionFile,
            const QString& title)
{
    // A failure from opening or adding skips the commit, so that earlier failure is the one
    // reported.
    if (failure == XShapefileWriter::Failure::None)
        failure = writer.Commit(projectionFile);
    XShapefileWriter::Report(failure, title);
    return failure == XShapefileWriter::Failure::None;
}

} // namespace XSiteShapefileExport
