/*
 * Translates a text of SQL conditions into SQL of its own, one clause at a time. At each position
 * Parse tries the known forms, emits the fixed SQL for the one that matches, and collects its
 * literal as a value to bind. The request's text thus reaches the statement only through bound
 * values. The SQL and values are handed over once the whole text has been read; on a refusal *sql
 * is empty and *values unchanged.
 */
#include "dsreferencefilefilter.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// A quoted literal with its inner quotes doubled.
const QString Literal = QStringLiteral("'((?:[^']|'')*)'");

// Parse takes the literal from capture 1, so a pattern must have no other capturing group before
// it; the provider form uses (?:...) for its alternatives.
struct Form
{
    QRegularExpression pattern;
    enum Kind { Name, Description, Provider, After, Before } kind;
};

const QList<Form>& Forms()
{
    const auto make = [](const QString& body) {
        return QRegularExpression(QStringLiteral("\\s*AND\\s+") + body + QStringLiteral("\\s*"),
                                  QRegularExpression::CaseInsensitiveOption);
    };
    // Column and operator differ between the forms, so no two can match at the same place and
    // their order is free.
    static const QList<Form> forms = {
        {make(QStringLiteral("rf\\.FileName\\s+LIKE\\s+") + Literal), Form::Name},
        {make(QStringLiteral("rf\\.Description\\s+LIKE\\s+") + Literal), Form::Description},
        {make(QStringLiteral("rf\\.FileProviderID\\s+IN\\s*\\(\\s*SELECT\\s+OrganizationID\\s+FROM\\s+"
                             "(?:\\[organization\\]|organization)\\s+WHERE\\s+(?:\\[Name\\]|Name)\\s+LIKE\\s+")
              + Literal + QStringLiteral("\\s*\\)")),
         Form::Provider},
        {make(QStringLiteral("rf\\.CreateDate\\s*>=\\s*") + Literal), Form::After},
        {make(QStringLiteral("rf\\.CreateDate\\s*<\\s*") + Literal), Form::Before},
    };
    return forms;
}

} // namespace

bool DsReferenceFileFilter::Parse(const QString& text, const QString& db, QString* sql, QVariantList* values,
                                  QString* why)
{
    sql->clear();
    QString out;
    QVariantList bound;
    int at = 0;
    while (at < text.size()) {
        // Trailing blanks end the loop, and a text of blanks alone gives empty SQL and success.
        if (text.midRef(at).trimmed().isEmpty())
            break;
        bool matched = false;
        for (const Form& form : Forms()) {
            const QRegularExpressionMatch m =
                form.pattern.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            if (!m.hasMatch())
                continue;
            // The doubled quotes are needed only inside SQL text: 'it''s%' is bound as it's%.
            const QString literal = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
            // *values may already hold the query's earlier parameters. With two there and none
            // bound yet, the first literal is ?3 and the next ?4.
            const QString mark = QStringLiteral("?%1").arg(values->size() + bound.size() + 1);
            switch (form.kind) {
            case Form::Name:
                out += QStringLiteral(" AND rf.FileName LIKE ") + mark;
                break;
            case Form::Description:
                out += QStringLiteral(" AND rf.Description LIKE ") + mark;
                break;
            case Form::Provider:
                // The database name cannot be a parameter, so it is spliced in and must come from
                // the service, without a double quote in it.
                out += QStringLiteral(" AND rf.FileProviderID IN (SELECT OrganizationID FROM \"%1\".Organization "
                                      "WHERE Name LIKE %2)")
                           .arg(db, mark);
                break;
            case Form::After:
            case Form::Before:
                // Checks the calendar as well as the form, so 2024-02-30 is refused. The literal
                // is then bound as text, as it was written.
                if (!QDate::fromString(literal, QStringLiteral("yyyy-MM-dd")).isValid()) {
                    *why = QStringLiteral("the reference-file condition names no date (yyyy-MM-dd) in: %1")
                               .arg(m.captured(0).trimmed());
                    return false;
                }
                out += form.kind == Form::After ? QStringLiteral(" AND rf.CreateDate >= ") + mark
                                                : QStringLiteral(" AND rf.CreateDate < ") + mark;
                break;
            }
            bound << literal;
            // A match includes at least the word AND, so each round moves forward and the loop
            // ends.
            at = m.capturedEnd(0);
            matched = true;
            break;
        }
        // The message quotes at most 80 characters from the point where reading stopped.
        if (!matched) {
            *why = QStringLiteral("the reference-file condition is not a file name, description, provider or date "
                                  "filter at: %1")
                       .arg(text.mid(at).trimmed().left(80));
            return false;
        }
    }
    *sql = out;
    *values << bound;
    return true;
}
