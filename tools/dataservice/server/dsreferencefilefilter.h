#pragma once
// The extra conditions that the project library sends with its reference-file
// requests (matchPattern of GetNumberofReferenceFiles4 and GetReferenceFiles4).
// The program writes them as SQL text over the service's file alias rf; the
// service never appends that text to a query. It accepts only a sequence of
// these clauses, keywords in any case, literals in single quotes with inner
// quotes doubled:
//   AND rf.FileName LIKE '<pattern>'
//   AND rf.Description LIKE '<pattern>'
//   AND rf.FileProviderID IN (SELECT OrganizationID FROM organization
//                             WHERE [Name] LIKE '<pattern>')
//   AND rf.CreateDate >= '<yyyy-MM-dd>'
//   AND rf.CreateDate < '<yyyy-MM-dd>'
// and writes each as its own SQL with the literal bound as a parameter.
// Anything else is refused with what could not be read.

#include <QString>
#include <QVariantList>

namespace DsReferenceFileFilter {

// The conditions of text (empty for a blank text) as " AND ..." over the
// alias rf of database db, each literal appended to *values and named by
// its position there (?N). False with *why when text is not such a sequence.
bool Parse(const QString& text, const QString& db, QString* sql, QVariantList* values, QString* why);

} // namespace DsReferenceFileFilter
