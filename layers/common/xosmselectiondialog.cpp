/*
 * Feeds the project's base maps to the grouped check list of the base dialog and takes each box's
 * number back into IsDisplayed. Only the title, type query, column layout and settings keys are
 * set here.
 */
#include "layers/common/xosmselectiondialog.h"

#include "service/osmdata.h"

#include <QTableWidgetItem>

XServerListSelectionDialog::Kind XOSMSelectionDialog::DialogKind()
{
    Kind kind;
    kind.title = tr("Base Maps");
    // Ends at the equals sign because FillRows appends the project's number.
    kind.typeQuery = QStringLiteral(
        "select distinct ft.OSMTypeID, ft.Name from OSMType ft, ProjectOSM ps, OpenStreetMap s "
        "where s.OpenStreetMapID = ps.OpenStreetMapID and ft.OSMTypeID = s.OSMTypeID and ps.ProjectID = ");
    // Without a description column, the hidden position moves up to column 3.
    kind.columns = 4;
    kind.geometryKey = QStringLiteral("OSMSelectionDialogGeometry");
    kind.typeSettingKey = QStringLiteral("OSMapTypeSetting");
    return kind;
}

XOSMSelectionDialog::XOSMSelectionDialog(QWidget* parent, Qt::WindowFlags flags)
    : XServerListSelectionDialog(DialogKind(), parent, flags)
{
}

XOSMSelectionDialog::~XOSMSelectionDialog() = default;

void XOSMSelectionDialog::Fill(QList<OSMData>& maps)
{
    QList<Entry> entries;
    // One entry per map in list order, so the position written back is the map's index.
    for (const OSMData& map : qAsConst(maps))
        entries.append({map.OSMTypeID, map.name, QString(), map.IsDisplayed});
    // The check box's value, stored as it is.
    FillRows(entries, [&maps](int at, const QTableWidgetItem& box) {
        if (at < maps.size())
            maps[at].IsDisplayed = box.data(Qt::EditRole).toInt();
    });
}
