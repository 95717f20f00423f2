#pragma once
// The identifier files the site collections import: one identifier list per
// line, lines simplified; blank lines, comment lines ("#") and quoted header
// lines (a double quote first) skipped; identifiers split at commas and
// white space. Each text is taken once, in the form it is written.

#include <QStringList>

#include <functional>

class QFile;
class QTextStream;

namespace XSiteIdFile {

// Opens the file for reading as text; false, after warn with the message
// the collections give, when it cannot be opened.
bool OpenForReading(QFile* file, const std::function<void(const QString&)>& warn);

// With integersOnly, a text that is not an integer above 0 is passed by.
QStringList ReadIdentifiers(QTextStream& text, bool integersOnly);

} // namespace XSiteIdFile
