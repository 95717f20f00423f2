#pragma once
// The lookups every place edit makes the same way: an address to a
// position on the configured geocoding service (the text reduced, each
// blank sent as "+"), a position to its address, and degrees to the map
// ("WGE" on both sides).

#include <QString>

namespace XPlaceLookups {

// False when the service found nothing (latitude and longitude then 0);
// with show the service's message is shown (titled "Address"). answered,
// when given, tells whether the service replied at all.
bool Address(const QString& typed, double* latitude, double* longitude, QString* found, bool show,
             bool* answered = nullptr);
// The address at a position; the position itself is not changed.
bool AddressAt(double latitude, double longitude, QString* found, bool show, bool* answered = nullptr);
bool ToMap(double latitude, double longitude, double* x, double* y);
bool ToDegrees(double x, double y, double* latitude, double* longitude);

} // namespace XPlaceLookups
