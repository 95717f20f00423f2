#pragma once
// The local data service's demo, written once for the service program, the
// time zone the tests run in (the demo's local times follow the zone) and
// the day (some of its rows carry the day it was written),
// by the tests' fixture (qmx_demo_template). Each qmxtest::DataService serves
// a copy of its own, made when it is constructed, so no test waits for the
// whole demo to be written and none shares a database another test writes.
// Where that demo is missing, older than the service program, of another
// zone or of another day, where the environment changes what --init-demo stores (the service
// account), or where a test passes --init-demo among the service's
// arguments because it needs the demo as the service writes it then, the
// service writes its own demo.

#include <QString>
#include <QStringList>

namespace qmxtest {

// The written demo's folder (service.db, its sibling databases and files/),
// or an empty text when there is none as new as the service program, of
// this time zone and of today.
QString DemoTemplate();
// Writes that demo unless it is there: the service writes it aside
// (--init-demo --no-serve), then it is moved into place and marked.
bool WriteDemoTemplate(QString* why);
// Whether a DataService given these extra arguments serves a copy of
// DemoTemplate() rather than a demo its service writes.
bool ServesDemoCopy(const QStringList& extraArguments);
// Copies the folder from into to (made when missing), sub-folders too: each
// file as a copy-on-write clone where the file system can, else in the
// kernel. False, with why, when a file cannot be copied.
bool CopyFolder(const QString& from, const QString& to, QString* why);

} // namespace qmxtest
