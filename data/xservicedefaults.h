#pragma once
// Defaults that the program and the local data service must agree on. The
// program reads them through XSettings (which a settings file may override);
// the service through its own options and environment. Kept in one place so
// the two sides never drift apart.

namespace XServiceDefaults {

// Where the local data service listens unless told otherwise.
constexpr const char ListenHost[] = "127.0.0.1";
constexpr int ListenPort = 8580;
// Path of the service on its host.
constexpr const char EndpointPath[] = "/quillservices/dataservice2.asmx";
constexpr const char Endpoint[] = "http://127.0.0.1:8580/quillservices/dataservice2.asmx";

// Where the stand-in of the web tile servers (quillmere-webstandin) listens
// unless told otherwise; the demo's base maps point at it.
constexpr const char WebStandInListen[] = "127.0.0.1:8590";
constexpr const char WebStandInAddress[] = "http://127.0.0.1:8590";

// The data-service account every request carries (not the user's own).
constexpr const char ServiceUserName[] = "qmxdataclient";
constexpr const char ServicePassword[] = "qmx4service26";

// Pass phrase of the scrambled SQL and credential content.
constexpr const char PassPhrase[] = "WhereDoesTheWaterGo?DownTheDeepWellAndUpAgain!";

} // namespace XServiceDefaults
