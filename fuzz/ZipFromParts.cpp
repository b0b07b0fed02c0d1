/*
 * Builds an in-memory zip with libzip. A buffer source is opened as an empty archive, each part
 * becomes a stored entry, and after zip_close the buffer's bytes are read back out. An input that
 * starts with "PK" is returned untouched.
 */
#include "ZipFromParts.h"

#include <QList>

#include <zip.h>

namespace {

QByteArray packed(const QList<QByteArray> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    // The extra reference keeps the buffer alive past zip_close, which would otherwise free it
    // with the archive, so its bytes can still be read afterwards.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    QList<QByteArray> contents; // alive until zip_close reads them
    if (archive) {
        for (const QByteArray &part : parts) {
            const qsizetype newline = part.indexOf('\n');
            const QByteArray name = newline < 0 ? part : part.left(newline);
            // A part without a newline is a name with empty content; a later part with the same
            // name replaces the earlier one (ZIP_FL_OVERWRITE).
            contents.append(newline < 0 ? QByteArray() : part.sliced(newline + 1));
            zip_source_t *source = zip_source_buffer(
                archive, contents.constLast().constData(), static_cast<zip_uint64_t>(contents.constLast().size()), 0);
            const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) : -1;
            if (index < 0)
                zip_source_free(source);
            else
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        // If the close fails the archive is still open, and zip_discard closes it without writing.
        if (zip_close(archive) != 0)
            zip_discard(archive);
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        // An empty or unreadable buffer gives an empty array; a short read shrinks it to what was
        // read, and a failed read (-1) shrinks it to 0.
        if (size > 0) {
            bytes.resize(size);
            bytes.resize(
                std::max<zip_int64_t>(0, zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size))));
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

QByteArray workbookFromFuzzInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (input.startsWith("PK"))
        return input;
    return packed(input.split('\x01'));
}
