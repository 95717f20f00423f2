#pragma once
// A spreadsheet book in memory: fonts, formats, custom number formats and
// sheets, saved as an Excel 97-2003 workbook (.xls) or an Excel workbook
// (.xlsx). The book owns everything it hands out; the caller that made the
// book releases it with Release().
//
// Refusals: a call the book cannot honour returns false or null and leaves the
// reason in ErrorMessage(). A cell that the file format cannot hold (beyond its
// rows or columns, text too long) also makes Save() fail with that reason, so
// a report that ignores the result of a write still never produces a workbook
// with data missing. Save() checks everything before it writes and replaces
// the target only once the whole file is written.

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace Spreadsheet {

class Font;
class Format;
class Sheet;

enum class BookType {
    Xls, // Excel 97-2003 binary workbook (BIFF8 in a compound document)
    Xlsx // Excel workbook (Office Open XML)
};

class Book
{
public:
    explicit Book(BookType type);
    ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    BookType Type() const { return m_type; }
    int MaxRows() const;
    int MaxColumns() const;
    // "an Excel 97-2003 workbook (.xls)" or "an Excel workbook (.xlsx)".
    QString FormatName() const;

    // A new font with the book's default size, automatic colour, not bold.
    Font* AddFont();
    // A new format with the default font, general number format, no border or fill.
    Format* AddFormat();
    // The id of a number format such as "mm/dd/yyyy hh:mm:ss", for
    // Format::SetNumFormat; the same text gives the same id. 0 when refused.
    int AddCustomNumFormat(const QString& formatText);
    // A new sheet at the end. Null when the name is empty, longer than 31
    // characters, holds one of : \ / ? * [ ] or a control character, starts or
    // ends with an apostrophe, or equals another sheet's name regardless of case.
    Sheet* AddSheet(const QString& name);

    // Writes the book to fileName in the book's file format. Fails, leaving any
    // file already there untouched, when a write was refused for a reason that
    // would lose data, when the book has no sheet, or when the file cannot be
    // written.
    bool Save(const QString& fileName);
    // Why the last refused call or failed save failed; empty when none did.
    QString ErrorMessage() const { return m_error; }
    // Deletes the book with all its sheets, formats and fonts.
    void Release();

    // For the file writers.
    int SheetCount() const { return int(m_sheets.size()); }
    const Sheet* SheetAt(int index) const { return m_sheets.at(size_t(index)).get(); }
    int FontCount() const { return int(m_fonts.size()); }
    const Font* FontAt(int index) const { return m_fonts.at(size_t(index)).get(); }
    int IndexOfFont(const Font* font) const;
    int FormatCount() const { return int(m_formats.size()); }
    const Format* FormatAt(int index) const { return m_formats.at(size_t(index)).get(); }
    int IndexOfFormat(const Format* format) const;
    const std::map<int, QString>& CustomNumFormats() const { return m_numFormats; }
    bool HasCustomNumFormat(int id) const { return m_numFormats.count(id) != 0; }
    const QStringList& Texts() const { return m_texts; }
    int DefaultFontSize() const;

private:
    friend class Sheet;
    void SetError(const QString& message) { m_error = message; }
    // Records a refusal that must also stop Save(); the first one is kept.
    void SetSaveBlocker(const QString& message);
    int InternText(const QString& text);
    QString CheckSheetName(const QString& name) const;
    bool WriteFile(const QString& fileName, QString* error) const;

    BookType m_type;
    std::vector<std::unique_ptr<Font>> m_fonts;
    std::vector<std::unique_ptr<Format>> m_formats;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    std::map<int, QString> m_numFormats;
    QStringList m_texts;
    QHash<QString, int> m_textIndex;
    QString m_error;
    QString m_saveBlocker;
};

} // namespace Spreadsheet
