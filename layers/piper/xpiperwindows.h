#pragma once
// The two diagrams a Piper map layer opens, as the diagram library
// registers them: the multi-site and the single-site Piper diagram. Until
// they are registered, the layer's two diagram commands do nothing. The
// layer talks to an open diagram through its slots by name
// (XSiteWindows::Call).

#include "layers/common/xsitewindows.h"

#include <QString>
#include <Qt>

#include <functional>

class QWidget;
class XPiperItem;

namespace XPiperWindows {

enum Window { MultiSite, SingleSite, WindowCount };

using Factory = std::function<QWidget*(QWidget* parent, XPiperItem* item, Qt::WindowFlags flags)>;

struct Registry
{
    Factory multiSite;  // XPiperDiagramDialog
    Factory singleSite; // XIndividualSitePiperDiagramDialog
};

// The one registry; the program fills it at start-up, tests as they need.
Registry& Windows();

// The map's picked site when it is one of this layer's; empty otherwise (a
// pick of another layer names an unrelated site).
QString LayerPick(const XPiperItem* item);

using XSiteWindows::Call;

} // namespace XPiperWindows
