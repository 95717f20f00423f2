#pragma once
// Files of site ids that users write or that the collections save: after
// runs of white space are collapsed and the ends trimmed, blank lines, lines
// starting with "#" (comments) and lines starting with a double quote
// (headers) are skipped; the rest are split at every comma and white-space
// character. Each identifier is taken once, in order of first appearance,
// in the form it has.

#include <QStringList>

class QTextStream;

namespace XSiteIdFile {

// With integerIds only parts that read as decimal integers above 0 count.
QStringList ReadIdentifiers(QTextStream& text, bool integerIds);

} // namespace XSiteIdFile
