#pragma once
// A small demo of the service's databases for the T-SQL bridge's tests: the
// main database "Quillmere", the project database "QuillmereDemo" and
// "geotracker3", created from the service's schema with a few rows each.

#include <QString>

class TsqlBridge;

namespace tsqldemo {
// Creates the three files in `folder` and attaches them to the bridge.
bool Build(TsqlBridge& bridge, const QString& folder, QString* error);
}
