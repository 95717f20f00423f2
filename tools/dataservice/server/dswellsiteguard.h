#pragma once
// What the program may change of a well site: its bedrock flag and the
// bottom of its aquifer (BedrockEncountered, BOAElevation), and only a user
// holding right 11 who may see one of the site's wells. Triggers on WellSite
// of the service's connection enforce both for every statement the program
// sends; the service's own writes pass.

#include <QString>

struct sqlite3;
class DsStore;

namespace DsWellSiteGuard {

// The right that lets a user edit a site's geology.
constexpr int EditRight = 11;

// Installs the triggers on the WellSite table of the attached database
// `name` on the service's connection db; nothing when it has no such table.
bool Install(sqlite3* db, const QString& name, QString* error);

// Registers qmx_may_edit_site(database, site id) on the service's
// connection: 1 when the user *currentUser holds the right and sees a well
// of the site, else 0; a failed look-up fails the statement.
void RegisterCheck(sqlite3* db, DsStore* store, const int* currentUser);

} // namespace DsWellSiteGuard
