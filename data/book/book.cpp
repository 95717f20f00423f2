/*
 * Holds the fonts, formats, number formats, sheets and shared texts of a workbook and turns them
 * into one file. Objects are only appended here, so an index given at creation stays the position
 * in its list. Save() first checks for recorded refusals, then lets the writer for the book type
 * build all bytes in memory, and only then opens the target. Two messages are kept: the latest
 * refusal, and the first one that must block saving.
 */
#include "data/book/book.h"

#include "data/book/compounddocumentwriter.h"
#include "data/book/font.h"
#include "data/book/format.h"
#include "data/book/sheet.h"
#include "data/book/xlsbookwriter.h"
#include "data/book/xlsxbookwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Spreadsheet {

namespace {
constexpr int MaxSheetNameLength = 31;

// Control characters and the units that are no characters at all: names and
// number formats are stored as plain text in .xlsx, where these cannot appear.
bool HasUnstorableCharacter(const QString& text)
{
    // A surrogate pair is two units forming one character, such as D83D DE00, and the extra step
    // skips its second half; a lone half is refused. Tabs and line breaks lie below 0x20 and are
    // refused too.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return true;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
} // namespace

Book::Book(BookType type) : m_type(type) {}

// Defined here, where Font, Format and Sheet are complete types, as the unique_ptr members need to
// delete them.
Book::~Book() = default;

void Book::Release()
{
    // The book was handed out as a plain pointer; its owner ends it here.
    delete this;
}

int Book::MaxRows() const { return m_type == BookType::Xls ? 65536 : 1048576; }

int Book::MaxColumns() const { return m_type == BookType::Xls ? 256 : 16384; }

QString Book::FormatName() const
{
    return m_type == BookType::Xls ? QStringLiteral("an Excel 97-2003 workbook (.xls)")
                                   : QStringLiteral("an Excel workbook (.xlsx)");
}

int Book::DefaultFontSize() const { return m_type == BookType::Xls ? 10 : 11; }

Font* Book::AddFont()
{
    // The size before the append is the new font's index: 0 for the first, 1 for the second. The
    // pointer stays valid when the vector grows, since only the unique_ptr moves.
    m_fonts.emplace_back(new Font(this, int(m_fonts.size()), DefaultFontSize()));
    return m_fonts.back().get();
}

Format* Book::AddFormat()
{
    m_formats.emplace_back(new Format(this, int(m_formats.size())));
    return m_formats.back().get();
}

int Book::AddCustomNumFormat(const QString& formatText)
{
    // Both file formats store a number format as a counted string of at most 255 characters.
    if (formatText.isEmpty() || formatText.size() > 255 || HasUnstorableCharacter(formatText)) {
        SetError(QStringLiteral("A number format must have 1 to 255 printable characters."));
        // 0 is also the id of the general format, so a caller that passes it on unchecked gets
        // general formatting.
        return 0;
    }
    for (const auto& entry : m_numFormats) {
        if (entry.second == formatText)
            return entry.first;
    }
    // The map is sorted, so its last key is the highest id: 164 for the first text, 165 for the
    // next new one.
    const int id = m_numFormats.empty() ? int(Format::FirstCustomNumFormat)
                                        : m_numFormats.rbegin()->first + 1;
    m_numFormats[id] = formatText;
    return id;
}

QString Book::CheckSheetName(const QString& name) const
{
    if (name.isEmpty())
        return QStringLiteral("A sheet needs a name.");
    if (name.size() > MaxSheetNameLength)
        return QStringLiteral("The sheet name \"%1\" has %2 characters; a sheet name has at most %3.")
            .arg(name)
            .arg(name.size())
            .arg(MaxSheetNameLength);
    static const QString invalid = QStringLiteral(":\\/?*[]");
    for (const QChar c : name) {
        if (invalid.contains(c))
            return QStringLiteral("The sheet name \"%1\" holds the character '%2'; a sheet name cannot "
                                  "hold any of : \\ / ? * [ ].")
                .arg(name, QString(c));
    }
    if (HasUnstorableCharacter(name))
        return QStringLiteral("The sheet name \"%1\" holds a control character.").arg(name);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("The sheet name \"%1\" starts or ends with an apostrophe.").arg(name);
    // Case is ignored, so "Data" and "DATA" clash; the message quotes the name already in the
    // book.
    for (const auto& sheet : m_sheets) {
        if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The book already has a sheet named \"%1\".").arg(sheet->Name());
    }
    return QString();
}

Sheet* Book::AddSheet(const QString& name)
{
    const QString problem = CheckSheetName(name);
    if (!problem.isEmpty()) {
        SetError(problem);
        return nullptr;
    }
    m_sheets.emplace_back(new Sheet(this, name));
    return m_sheets.back().get();
}

int Book::IndexOfFont(const Font* font) const
{
    // Null gives -1 as well, and a null font in a format means the default font, so -1 is not
    // always an error.
    return font && font->Owner() == this ? font->m_index : -1;
}

int Book::IndexOfFormat(const Format* format) const
{
    return format && format->Owner() == this ? format->m_index : -1;
}

void Book::SetSaveBlocker(const QString& message)
{
    // The newest reason is shown, but the first is kept for Save(), and a later successful call
    // does not lift it.
    m_error = message;
    if (m_saveBlocker.isEmpty())
        m_saveBlocker = message;
}

int Book::InternText(const QString& text)
{
    // Equal texts share one index, which is also the position in m_texts: "A", "B", "A" give 0, 1,
    // 0. Both containers must grow together.
    const auto it = m_textIndex.constFind(text);
    if (it != m_textIndex.constEnd())
        return it.value();
    const int index = m_texts.size();
    m_texts.append(text);
    m_textIndex.insert(text, index);
    return index;
}

bool Book::Save(const QString& fileName)
{
    QString error;
    if (!m_saveBlocker.isEmpty())
        error = m_saveBlocker;
    else if (m_sheets.empty())
        error = QStringLiteral("The workbook has no sheet to save.");
    else if (fileName.isEmpty())
        error = QStringLiteral("No file name was given for the workbook.");
    if (error.isEmpty() && WriteFile(fileName, &error)) {
        m_error.clear();
        return true;
    }
    m_error = error;
    return false;
}

bool Book::WriteFile(const QString& fileName, QString* error) const
{
    QByteArray bytes;
    if (m_type == BookType::Xls) {
        QByteArray stream;
        if (!XlsBookWriter::Write(*this, &stream, error))
            return false;
        // An empty result is how the packer reports failure, for instance for a stream below its
        // minimum size, so the .xls writer must deliver a padded stream.
        bytes = CompoundDocumentWriter::Build(QStringLiteral("Workbook"), stream);
        if (bytes.isEmpty()) {
            *error = QStringLiteral("The workbook could not be packed into an Excel 97-2003 file.");
            return false;
        }
    } else if (!XlsxBookWriter::Write(*this, &bytes, error)) {
        return false;
    }

    // QSaveFile writes beside the target and renames over it only on commit,
    // so a failed save never leaves a half-written file in its place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write the file \"%1\": %2")
                     .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    // A short write and a failed commit are handled alike. The message is built before
    // cancelWriting(), which can replace the error text.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write the file \"%1\": %2")
                     .arg(QDir::toNativeSeparators(fileName), file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace Spreadsheet
