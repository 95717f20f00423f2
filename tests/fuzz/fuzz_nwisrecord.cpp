// libFuzzer entry point over the NWIS well collection's document record:
// the input is the record after its type key, as the document reader hands
// it over. A collection that reads it writes a record that reads back to
// the same bytes.
#include "layers/nwis/znwiswelldata.h"

#include "fuzzcheck.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

using fuzzcheck::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The collection's series retriever is a widget's neighbour.
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz_nwisrecord";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(application);
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    ZNWISWellData wells;
    if (!fuzzcheck::ReadFrom(input, [&](QDataStream& in) {
            wells.Read(in);
            return true;
        }))
        return 0;
    const QByteArray written = fuzzcheck::Written([&](QDataStream& out) { wells.Write(out); });
    ZNWISWellData again;
    Check(fuzzcheck::ReadFrom(fuzzcheck::WithoutTypeKey(written), [&](QDataStream& in) {
        again.Read(in);
        return true;
    }));
    Check(fuzzcheck::Written([&](QDataStream& out) { again.Write(out); }) == written);
    return 0;
}
