#include "layers/wells/xstationwindows.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace XStationWindows {

Registry& Windows()
{
    static Registry registry;
    return registry;
}

QString ViewerTitlePrefix(Viewer viewer)
{
    switch (viewer) {
    case WaterLevelViewer:
        return QStringLiteral("Groundwater Level Time Series [");
    case ProductionViewer:
        return QStringLiteral("Groundwater Production Time Series [");
    case EfficiencyViewer:
        return QStringLiteral("Well Efficiency Time Series [");
    case QualityViewer:
        return QStringLiteral("GW Quality/Subsurface Parameter Time Series [");
    case ChartWindow:
        return QStringLiteral("Groundwater Multivariate Chart [");
    case SingleWellPiper:
        return QStringLiteral("Single-Well Piper Diagram [");
    case MultipleWellPiper:
        return QStringLiteral("Multiple-Well Piper Diagram [");
    case CrossSectionViewer:
        return QStringLiteral("Cross Sections [");
    case ViewerCount:
        break;
    }
    return QString();
}

QString ViewerCommand(Viewer viewer)
{
    static const char* const names[ViewerCount] = {
        "DisplayWaterLevel",     "DisplayWaterProduction", "DisplayWellEfficiency", "DisplayWaterQuality",
        "DisplayCharts",         "DisplaySwPiperDiagram",  "DisplayMwPiperDiagram", "DisplayCrossSection"};
    return viewer >= 0 && viewer < ViewerCount ? QString::fromLatin1(names[viewer]) : QString();
}

namespace {
// Only a window that has the slot is called: asking one without it would
// only write a warning.
template <typename... Args>
bool Invoke(QObject* window, const char* slot, const char* types, Args... args)
{
    if (!window)
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature(QByteArray(slot) + '(' + types + ')');
    if (window->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(window, slot, Qt::DirectConnection, args...);
}
} // namespace

bool Call(QObject* window, const char* slot)
{
    return Invoke(window, slot, "");
}

bool Call(QObject* window, const char* slot, const QString& id)
{
    return Invoke(window, slot, "QString", Q_ARG(QString, id));
}

bool Call(QObject* window, const char* slot, const QStringList& ids)
{
    return Invoke(window, slot, "QStringList", Q_ARG(QStringList, ids));
}

bool Call(QObject* window, const char* slot, const QStringList& ids, bool flag)
{
    return Invoke(window, slot, "QStringList,bool", Q_ARG(QStringList, ids), Q_ARG(bool, flag));
}

bool Call(QObject* window, const char* slot, const QString& id, bool flag)
{
    return Invoke(window, slot, "QString,bool", Q_ARG(QString, id), Q_ARG(bool, flag));
}

QString CurrentWell(QObject* window)
{
    if (!window)
        return QString();
    const QVariant property = window->property("currentWellID");
    if (property.isValid())
        return property.toString();
    QString id;
    if (window->metaObject()->indexOfMethod("CurrentWellID()") >= 0 &&
        QMetaObject::invokeMethod(window, "CurrentWellID", Qt::DirectConnection, Q_RETURN_ARG(QString, id)))
        return id;
    return QString();
}

} // namespace XStationWindows
