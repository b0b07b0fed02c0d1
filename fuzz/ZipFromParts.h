#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Fuzz inputs for the zip-based readers. Random changes to a real zip mostly
// break its checksums, and the XML inside is never reached; so an input that
// does not start like a zip is taken as its parts, "name\ncontent", separated
// by the byte 0x01, and packed into a fresh zip before the reader sees it.
// An input that starts like a zip is given to the reader as it is.
QByteArray workbookFromFuzzInput(const uint8_t *data, size_t size);
