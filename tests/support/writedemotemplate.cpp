// Writes the local data service's demo once for the tests' services to copy
// (qmxdemo.h), unless one as new as the service program and of
// this time zone is there. Without the service built there is nothing to
// write, and nothing that would copy it.
#include "qmxdemo.h"
#include "qmxtest.h"

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qmxtest::DataService::Built()) {
        std::printf("the local data service is not built: no demo to write\n");
        return 0;
    }
    QString why;
    if (!qmxtest::WriteDemoTemplate(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("the demo for the tests' services: %s\n", qPrintable(qmxtest::DemoTemplate()));
    return 0;
}
