// Feeds arbitrary bytes to the .ods reader (libzip and XmlScanner under
// it): a zip as it is, anything else packed into one first (ZipFromParts.h).
#include "OdsReader.h"
#include "ZipFromParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OdsReader::readBytes(workbookFromFuzzInput(data, size));
    return 0;
}
