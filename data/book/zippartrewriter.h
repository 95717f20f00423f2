#pragma once
// Rewrites chosen parts of a ZIP package (an .xlsx file) in memory through the
// system minizip (the one libxlsxwriter packs with): every other part is
// copied raw, as it was compressed, in the same order. Not through QuaZip: it
// carries its own copy of minizip whose exported functions would take the
// place of the ones libxlsxwriter calls, and libxlsxwriter then crashes in
// workbook_close.

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

namespace Spreadsheet {

class ZipPartRewriter
{
public:
    ZipPartRewriter() = delete;

    // Part name -> a function given the part's bytes to change in place; it
    // returns false (with the reason in *error) to stop the rewrite.
    using Edit = std::function<bool(QByteArray* part, QString* error)>;

    // Replaces *package with the rewritten one; on failure *package is left as
    // it was and *error says why. Every part named in `edits` must exist.
    static bool Rewrite(QByteArray* package, const std::map<QString, Edit>& edits, QString* error);
};

} // namespace Spreadsheet
