// Feeds arbitrary bytes to the .xlsx reader (liborcus with our import factory).
#include "OrcusReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OrcusReader reader(OrcusReader::Format::Xlsx);
    reader.readBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
