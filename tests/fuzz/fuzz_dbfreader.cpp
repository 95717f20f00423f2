// libFuzzer entry point over the dBASE table reader: an input that opens
// has every record it holds read and every field turned into its text.
#include "layers/shapefiles/dbfreader.h"

#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteInput(data, size, ".dbf");
    if (path.empty())
        return 0;
    std::string why;
    std::unique_ptr<DbfTable> table = DbfOpen(path.c_str(), &why);
    if (!table)
        return 0;
    for (const DbfField& field : table->fields)
        if (field.offset + field.length > table->recordLength)
            std::abort();
    // A one-byte record length lets a small input hold many records.
    for (int n = 1; n <= 4096 && DbfReadRecord(table.get(), n) == 0; ++n)
        for (int i = 0; i < table->fieldCount; ++i)
            DbfValueText(*table, i);
    DbfReadRecord(table.get(), 0);
    DbfReadRecord(table.get(), int(table->numRecords & 0x7fffffff));
    DbfClose(table);
    return 0;
}
