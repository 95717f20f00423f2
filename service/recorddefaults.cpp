#include "service/recorddefaults.h"

namespace {
RecordDefaults::Provider& InstalledProvider()
{
    static RecordDefaults::Provider provider;
    return provider;
}
} // namespace

RecordDefaults RecordDefaults::Current()
{
    const Provider& provider = InstalledProvider();
    return provider ? provider() : RecordDefaults();
}

RecordDefaults::Provider RecordDefaults::SetProvider(Provider provider)
{
    Provider previous = InstalledProvider();
    InstalledProvider() = std::move(provider);
    return previous;
}
