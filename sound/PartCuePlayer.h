#pragma once

#include "CuePlayer.h"

#include <QByteArray>

// The WAV cues from the program's sound part, loaded at the first prepare()
// or play(): the audio libraries cost start-up time and memory that a
// contest without a question up has no use for. A part that cannot be loaded
// (or has no audio device) plays nowhere, without a message.
class PartCuePlayer final : public CuePlayer
{
public:
    // partFile: the part's file name, found the way the program finds its
    // parts, or a full path.
    explicit PartCuePlayer(QByteArray partFile = "libquizhost-sound.so");
    ~PartCuePlayer() override;

    void prepare() override;
    void play(SoundCue cue) override;

    // After prepare(): whether the sounds were loaded.
    bool loaded() const { return m_player != nullptr; }

private:
    QByteArray m_partFile;
    bool m_tried = false;
    CuePlayer *m_player = nullptr;
};
