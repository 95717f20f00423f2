// libFuzzer entry point over the class-break record that every classed
// layer's document record holds: the input is the record. A record that
// reads is written and read back to the same bytes; one that does not read
// leaves no classes behind.
#include "charts/classificationparameters.h"

#include "fuzzcheck.h"

#include <QDataStream>

#include <cstdint>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    ClassificationParameters read;
    if (!fuzzcheck::ReadFrom(input, [&](QDataStream& in) {
            in >> read;
            return true;
        })) {
        Check(read.Classes.isEmpty() && read.ClassVisible.isEmpty());
        return 0;
    }
    const QByteArray written = fuzzcheck::Written([&](QDataStream& out) { out << read; });
    ClassificationParameters again;
    Check(fuzzcheck::ReadFrom(written, [&](QDataStream& in) {
        in >> again;
        return true;
    }));
    Check(fuzzcheck::Written([&](QDataStream& out) { out << again; }) == written);
    return 0;
}
