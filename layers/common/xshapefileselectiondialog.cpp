/*
 * Feeds the base dialog with the shapefile query and settings keys, and turns the project's
 * shapefiles into its rows. Fill hands over plain entries plus a callback, through which the check
 * boxes return into the caller's own list.
 */
#include "layers/common/xshapefileselectiondialog.h"

#include "service/shapefiledata.h"

#include <QTableWidgetItem>

XServerListSelectionDialog::Kind XShapefileSelectionDialog::DialogKind()
{
    Kind kind;
    kind.typeQuery = QStringLiteral(
        "select distinct ft.ShapefileTypeID, ft.Name from ShapefileType ft, ProjectShapefile ps, Shapefile s "
        "where s.ShapefileID = ps.ShapefileID and ft.ShapefileTypeID = s.FileTypeId and ps.ProjectID = ");
    // The project id lands directly before this text, so the leading blank is needed.
    kind.queryTail = QStringLiteral(" order by ft.Name");
    kind.columns = 4;
    kind.wholeRows = true;
    kind.geometryKey = QStringLiteral("ShapefileSelectionDialogGeometry");
    kind.typeSettingKey = QStringLiteral("ShapefileTypeSetting");
    kind.clearStatesOnRestore = true;
    return kind;
}

XShapefileSelectionDialog::XShapefileSelectionDialog(QWidget* parent, Qt::WindowFlags flags)
    : XServerListSelectionDialog(DialogKind(), parent, flags)
{
}

XShapefileSelectionDialog::~XShapefileSelectionDialog() = default;

void XShapefileSelectionDialog::Fill(QList<ShapefileData>& shapefiles)
{
    QList<Entry> entries;
    for (const ShapefileData& shapefile : qAsConst(shapefiles))
        entries.append({shapefile.FileTypeId, shapefile.Name, QString(), shapefile.flag ? 1 : 0});
    // Entries were appended in list order, so position 2 is shapefiles[2]; a position past the
    // list's end is ignored.
    FillRows(entries, [&shapefiles](int at, const QTableWidgetItem& box) {
        if (at < shapefiles.size())
            shapefiles[at].flag = IsChecked(box);
    });
}
