#pragma once
// Which wells and water-quality samples the signed-in user may see: the
// conditions added to the SQL sent to the data service, built from the
// user's rights, user id and organisation only (integers, never typed text),
// and the list of wells the user may see while the project is open.
// The enclosing query names the well-site table ws and the well table w,
// and for samples the sample table s and the sample-result table sr.

#include <QList>
#include <QString>

// The conditions for a user given explicitly.
QString BuildWellAccessCondition(const QList<int>& rights, int userId, int organizationId);
QString BuildSampleAccessCondition(const QList<int>& rights, int userId, int organizationId);

// The same for the signed-in user (XWellsState).
QString BuildWellAccessCondition();
QString BuildSampleAccessCondition();

// The wells the signed-in user may see, in the order the service returned
// them, each once. Empty when the query failed: then no well is accessible.
QList<int> GetAccessibleWellIds();
