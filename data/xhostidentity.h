#pragma once
// This computer as the data service's run-time log and document lock files
// name it: its host name and the hardware address of its first network
// interface that is not a loop-back interface.

#include <QString>

class XHostIdentity
{
public:
    XHostIdentity() = delete;

    // Empty when the name cannot be read.
    static QString HostName();
    // "AA:BB:CC:DD:EE:FF"; empty when there is no such interface.
    static QString HardwareAddress();
};
