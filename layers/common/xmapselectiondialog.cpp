/*
 * Feeds the project's aerial photos to the grouped check list of the base dialog and takes the
 * checks back into Displayed. Only the queries, column layout and settings keys are set here.
 */
#include "layers/common/xmapselectiondialog.h"

#include "service/aerialphotodata.h"

#include <QTableWidgetItem>

XServerListSelectionDialog::Kind XMapSelectionDialog::DialogKind()
{
    Kind kind;
    // Ends at the equals sign because FillRows appends the project's number.
    kind.typeQuery = QStringLiteral(
        "select distinct ft.AerialPhotoTypeID, ft.Name from AerialPhotoType ft, ProjectAerialPhoto ps, AerialPhoto s "
        "where s.AerialPhotoID = ps.AerialPhotoID and ft.AerialPhotoTypeID = s.FileTypeId and ps.ProjectID = ");
    // Symbol, check box, name, description and position; the last two are hidden.
    kind.columns = 5;
    kind.descriptionColumn = true;
    kind.geometryKey = QStringLiteral("MapSelectionDialogGeometry");
    kind.typeSettingKey = QStringLiteral("MapTypeSetting");
    return kind;
}

XMapSelectionDialog::XMapSelectionDialog(QWidget* parent, Qt::WindowFlags flags)
    : XServerListSelectionDialog(DialogKind(), parent, flags)
{
}

XMapSelectionDialog::~XMapSelectionDialog() = default;

void XMapSelectionDialog::Fill(QList<AerialPhotoData>& photos)
{
    QList<Entry> entries;
    // One entry per photo in list order, so the position written back is the photo's index.
    for (const AerialPhotoData& photo : qAsConst(photos))
        entries.append({photo.FileTypeId, photo.Name, photo.Description, photo.Displayed ? 1 : 0});
    FillRows(entries, [&photos](int at, const QTableWidgetItem& box) {
        if (at < photos.size())
            photos[at].Displayed = IsChecked(box);
    });
}
