// Feeds arbitrary bytes to the .xlsx reader (libzip and XmlScanner under
// it): a zip as it is, anything else packed into one first (ZipFromParts.h).
#include "XlsxReader.h"
#include "ZipFromParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XlsxReader::readBytes(workbookFromFuzzInput(data, size));
    return 0;
}
