#pragma once
// The XUtility helper of the well layer, defined in xutility_wells.cpp.

#include "data/xutility.h"

#include <QString>
#include <QStringList>

namespace XUtility {

// --- Well collections ---
// The ids of the shown wells (only the selected ones with selectedOnly) of
// the checked collection shown in the tree as name, in the order of its
// well map; empty when no checked collection has that name.
QStringList GetWellIDsOfCollection(const QString& name, bool selectedOnly);

} // namespace XUtility
