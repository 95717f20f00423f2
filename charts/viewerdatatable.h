#pragma once
// The data page of a time-series viewer (wells, weather stations): on a
// new "Data" page of the viewer's lower tabs, a header label naming the
// current site above the table of its records: alternating rows, single
// whole-row selection, editing on double click, no row header, the last
// column stretched, movable columns, sorted by column 0 ascending.

#include <QList>

class QAbstractItemModel;
class QLabel;
class QWidget;
class XTabWidget;
class XTableView;

namespace ViewerDataTable {

// The table over model (may be null, set later) with the column widths
// (taken once the model has its columns); *page and *header receive the
// new page and label.
XTableView* Create(XTabWidget* lowerTabs, QAbstractItemModel* model, const QList<int>& widths, QWidget** page,
                   QLabel** header);

} // namespace ViewerDataTable
