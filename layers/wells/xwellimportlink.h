#pragma once
// How a well collection runs the well import dialog to change its wells
// ("Modify..."). The dialog's own code registers it; until then the command
// does nothing.

#include <QStringList>
#include <Qt>

#include <functional>

class QDialog;
class QWidget;
class XStationItem;
class ZStationData;

struct XWellImportLink
{
    // The dialog for the collection's data object, built with the flags,
    // initialised, shown and with its alias choice applied; on OK it tells
    // the collection's open viewers of the alias source. Null when it cannot
    // be made. The caller runs it and deletes it.
    std::function<QDialog*(QWidget* parent, XStationItem* item, ZStationData* data, Qt::WindowFlags flags)> open;
    // The texts of column 0 of the dialog's table of wells to be displayed,
    // in row order.
    std::function<QStringList(QDialog* dialog)> displayedWells;

    // The one link; the dialog fills it at start-up, tests as they need.
    static XWellImportLink& Current();
};
