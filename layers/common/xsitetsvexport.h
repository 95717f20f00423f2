#pragma once
// The tab-separated export of a site collection: one header line, then one
// line per site, in UTF-8 with CR LF line ends; a tab or line break inside a
// value is written as a blank, so every line keeps its fields. The file is
// written aside and put in place whole, so a write that fails part-way
// leaves no half file and is told as the open failure.
//
// Library quillmere_sites. Errors: Write answers false when a write failed;
// Export tells the user through XMessageSink.

#include <QStringList>

#include <functional>

class QIODevice;
class XSiteCollectionState;

namespace XSiteTsvExport {

using Line = std::function<void(const QStringList& fields)>;
// Calls the line writer once per site row.
using Rows = std::function<void(const Line& line)>;

bool Write(QIODevice* device, const QStringList& header, const Rows& rows);
// Asks for a file ("Save", "Tab-separated files (*.tsv)") and writes it; an
// empty answer ends silently, a file that cannot be opened or written gives
// "Could not open the selected file for writing.\n".
void Export(XSiteCollectionState& state, const QStringList& header, const Rows& rows);

} // namespace XSiteTsvExport
