#pragma once
// What a series download asks of the viewer that starts it: the parameter
// code(s) its list offers as current and whether it shows manually measured
// values. The NWIS viewers implement it; any other caller leaves the
// download with no parameter code and no manual values.
//
// Library quillmere_nwis.

#include <QString>

class XNWISRetrieveCaller
{
public:
    virtual QString NWISParameterCode() const = 0;
    virtual bool NWISShowManualValues() const = 0;

protected:
    ~XNWISRetrieveCaller() = default;
};
