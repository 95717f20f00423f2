/*
 * Keeps the window maker in a function-local static, built at first use, however early the
 * registration comes.
 */
#include "layers/surfacewater/xswchartwindow.h"

namespace XSWChartWindow {

Factory& Maker()
{
    static Factory maker;
    return maker;
}

QWidget* Open(QWidget* parent, ZSWStationData* data, QObject* owner, const QString& name)
{
    return Maker() ? Maker()(parent, data, owner, name) : nullptr;
}

} // namespace XSWChartWindow
