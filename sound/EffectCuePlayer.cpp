#include "EffectCuePlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const char16_t *const cueFiles[]
    = { u"qrc:/sounds/first-press.wav", u"qrc:/sounds/final-second.wav", u"qrc:/sounds/time-up.wav" };

} // namespace

EffectCuePlayer::EffectCuePlayer(QObject *parent)
    : QObject(parent)
{
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        m_effects[i] = new QSoundEffect(this);
        // Loaded now, so the first press sounds without a delay.
        m_effects[i]->setSource(QUrl(QString::fromUtf16(cueFiles[i])));
    }
}

void EffectCuePlayer::play(SoundCue cue)
{
    // Asked at every cue: a headset plugged in during the contest is heard.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    QSoundEffect *effect = m_effects[std::size_t(cue)];
    effect->stop();
    effect->play();
}
