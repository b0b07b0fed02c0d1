/*
 * Reads a RIFF WAVE file into a format and its samples. The chunks after the 12-byte header are
 * split out, and each fmt chunk must describe integer PCM or the file is refused. The first data
 * chunk after a fmt chunk gives the samples, cut to whole frames; a data chunk before any fmt is
 * skipped.
 */
#include "WavSound.h"

#include <QtEndian>

namespace {

struct Chunk
{
    QByteArray id;
    QByteArray body;
};

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// The chunks after the RIFF header, each padded to an even length; a last
// chunk that claims more than the file holds keeps what there is.
QList<Chunk> readChunks(const QByteArray &file)
{
    QList<Chunk> chunks;
    // Offset 12 passes the RIFF id, the file size and the WAVE id; each chunk then has a 4-byte id
    // and a 4-byte little-endian size.
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const qsizetype size = littleEndian32(file, at + 4);
        const qsizetype body = at + 8;
        chunks.append({ file.mid(at, 4), file.mid(body, qMin(size, file.size() - body)) });
        // Odd sizes skip a pad byte: a 7-byte chunk at 12 puts the next chunk at 12 + 8 + 7 + 1 =
        // 28.
        at = body + size + (size & 1);
    }
    return chunks;
}

std::optional<QAudioFormat> readFormat(const QByteArray &fmt)
{
    constexpr quint16 integerPcm = 1;
    if (fmt.size() < 16 || littleEndian16(fmt, 0) != integerPcm)
        return std::nullopt;
    const int channels = littleEndian16(fmt, 2);
    const int sampleRate = int(littleEndian32(fmt, 4));
    const int bits = littleEndian16(fmt, 14);
    QAudioFormat format;
    format.setChannelCount(channels);
    format.setSampleRate(sampleRate);
    switch (bits) {
    case 8:
        format.setSampleFormat(QAudioFormat::UInt8);
        break;
    case 16:
        format.setSampleFormat(QAudioFormat::Int16);
        break;
    case 32:
        format.setSampleFormat(QAudioFormat::Int32);
        break;
    default:
        return std::nullopt;
    }
    // Checked after the bit depth, so an unsupported depth has already returned; for example, mono
    // at 44100 passes, while 0 channels or 500 Hz do not.
    if (channels < 1 || channels > 8 || sampleRate < 1000 || sampleRate > 384000)
        return std::nullopt;
    return format;
}

} // namespace

std::optional<WavSound> readWavSound(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<QAudioFormat> format;
    for (const Chunk &chunk : readChunks(file)) {
        if (chunk.id == "fmt ") {
            format = readFormat(chunk.body);
            if (!format)
                return std::nullopt;
        } else if (chunk.id == "data" && format) {
            // Whole frames only: a cut frame would shift every channel after it.
            const qsizetype frames = chunk.body.size() / format->bytesPerFrame();
            // A data chunk shorter than one frame gives no sound.
            if (frames == 0)
                return std::nullopt;
            return WavSound { *format, chunk.body.left(frames * format->bytesPerFrame()) };
        }
    }
    return std::nullopt;
}
