#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

// A sound as the audio device takes it: the samples of a PCM WAV file and
// their format.
struct WavSound
{
    QAudioFormat format;
    QByteArray samples;
};

// The PCM samples of a RIFF WAVE file of 8-, 16- or 32-bit integer samples;
// nothing for any other file, or one cut short before its samples.
std::optional<WavSound> readWavSound(const QByteArray &file);
