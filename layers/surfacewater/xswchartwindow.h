#pragma once
// The multi-chart window of a surface-water station collection, as the
// collection's item opens it with its "Multivariate Chart" command: the
// chart library registers the maker at start-up, so the collections need
// not know it.

#include <QString>
#include <Qt>

#include <functional>

class QObject;
class QWidget;
class ZSWStationData;

namespace XSWChartWindow {

// Makes, titles, shows and initialises the window of the collection named
// name over parent; owner is the collection's item (may be null).
using Factory = std::function<QWidget*(QWidget* parent, ZSWStationData* data, QObject* owner, const QString& name)>;

// The one maker; empty until the program registers one.
Factory& Maker();

// The registered window, or null when none is registered.
QWidget* Open(QWidget* parent, ZSWStationData* data, QObject* owner, const QString& name);

} // namespace XSWChartWindow
