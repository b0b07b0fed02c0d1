#include "EffectCuePlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const char16_t *const cueFiles[]
    = { u":/sounds/first-press.wav", u":/sounds/final-second.wav", u":/sounds/time-up.wav" };

// How long an output stays open after its sound's own length. The sound
// server may still hold the end of a sound when the output has handed it
// all over, and closing the output then cuts it off.
constexpr auto drainTime = 2s;

std::optional<WavSound> loadSound(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readWavSound(file.readAll());
}

} // namespace

EffectCuePlayer::EffectCuePlayer(QObject *parent)
    : QObject(parent)
{
}

void EffectCuePlayer::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // Read now, so the first press sounds without a delay.
    for (std::size_t i = 0; i < m_sounds.size(); ++i)
        m_sounds[i] = loadSound(QString::fromUtf16(cueFiles[i]));
    // The audio system reached now, while the question is up, not at the first cue.
    QMediaDevices::audioOutputs();
}

void EffectCuePlayer::play(SoundCue cue)
{
    prepare();
    const std::optional<WavSound> &sound = m_sounds[std::size_t(cue)];
    // Asked at every cue: a headset plugged in during the contest is heard.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!sound || device.isNull())
        return;
    auto *output = new QAudioSink(device, sound->format, this);
    ++m_openOutputs;
    auto *samples = new QBuffer(output);
    samples->setData(sound->samples);
    samples->open(QIODevice::ReadOnly);
    output->start(samples);
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(sound->format.durationForBytes(sound->samples.size())));
    QTimer::singleShot(output->error() == QAudio::NoError ? length + drainTime : 0ms, output, [this, output] {
        output->stop();
        output->deleteLater();
        --m_openOutputs;
    });
}
