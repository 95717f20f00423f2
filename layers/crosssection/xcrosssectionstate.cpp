#include "layers/crosssection/xcrosssectionstate.h"

#include "service/xutility_service.h"

namespace {
XCrossSectionState* g_installed = nullptr;
} // namespace

XCrossSectionState::XCrossSectionState() = default;

XCrossSectionState::~XCrossSectionState()
{
    if (g_installed == this)
        g_installed = nullptr;
}

QStringList XCrossSectionState::LithologyCodes() const { return {}; }

QStringList XCrossSectionState::LithologyDescriptions() const { return {}; }

QImage XCrossSectionState::LithologyPattern(const QString&) const
{
    QImage white(100, 100, QImage::Format_ARGB32);
    white.fill(Qt::white);
    return white;
}

QString XCrossSectionState::GeophysicalLogTypeName(int) const { return QString(); }

QStringList XCrossSectionState::GeophysicalLogTypeNames() const { return {}; }

int XCrossSectionState::ExecuteNonQuery(const QString& sql) const { return XUtility::ExecuteNonQuery(sql); }

XCrossSectionState& XCrossSectionState::Current()
{
    static XCrossSectionState fallback;
    return g_installed ? *g_installed : fallback;
}

XCrossSectionState* XCrossSectionState::Install(XCrossSectionState* state)
{
    XCrossSectionState* previous = g_installed;
    g_installed = state;
    return previous;
}
