#pragma once
// The tree's folder and entry actions run their steps through here. Nothing
// below them throws by design (the SQLite wrapper's exception stops in
// ObjectStore), but the standard library can: a failed allocation, a bad
// index or an empty function. Such an exception ends the action, not the
// program: the user is told which action stopped and why, and the run-time
// log keeps the same.

#include <QString>

#include <functional>

namespace XTreeGuard {

// Runs step; false when it threw, after saying so. why, when given, receives
// the reason.
bool Run(const QString& action, const std::function<void()>& step, QString* why = nullptr);

} // namespace XTreeGuard
