/*
 * Loads the sound part on the first prepare() or play() and forwards cues to its player; a failed
 * load is never retried.
 */
#include "PartCuePlayer.h"

#include "ProgramParts.h"
#include "SoundPart.h"

PartCuePlayer::PartCuePlayer(QByteArray partFile)
    : m_partFile(std::move(partFile))
{
}

PartCuePlayer::~PartCuePlayer()
{
    delete m_player; // the part stays loaded until the program ends
}

void PartCuePlayer::prepare()
{
    if (m_tried)
        return;
    m_tried = true;
    const ProgramParts::Loaded part = ProgramParts::load(m_partFile, SoundPart::entryName);
    // Without the entry the player stays null and every cue is dropped.
    if (part.entry)
        m_player = reinterpret_cast<SoundPart::MakePlayer>(part.entry)();
}

void PartCuePlayer::play(SoundCue cue)
{
    prepare();
    if (m_player)
        m_player->play(cue);
}
