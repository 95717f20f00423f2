/*
 * Supplies the default answers of the cross-section state and keeps track of the installed one.
 * Current and Install go through one shared holder, while statements are passed on to XUtility.
 */
#include "layers/crosssection/xcrosssectionstate.h"

#include "data/xinstalledstate.h"
#include "service/xutility_service.h"

namespace {
XInstalledState<XCrossSectionState> g_installed;
} // namespace

XCrossSectionState::XCrossSectionState() = default;

XCrossSectionState::~XCrossSectionState()
{
    // Takes this state out of the holder, which should not keep a pointer to a destroyed object.
    g_installed.Forget(this);
}

QStringList XCrossSectionState::LithologyCodes() const { return {}; }

QStringList XCrossSectionState::LithologyDescriptions() const { return {}; }

QImage XCrossSectionState::LithologyPattern(const QString&) const
{
    QImage white(100, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    white.fill(Qt::white);
    return white;
}

QString XCrossSectionState::GeophysicalLogTypeName(int) const { return QString(); }

QStringList XCrossSectionState::GeophysicalLogTypeNames() const { return {}; }

int XCrossSectionState::ExecuteNonQuery(const QString& sql) const { return XUtility::ExecuteNonQuery(sql); }

XCrossSectionState& XCrossSectionState::Current()
{
    return g_installed.Current();
}

XCrossSectionState* XCrossSectionState::Install(XCrossSectionState* state)
{
    return g_installed.Install(state);
}
