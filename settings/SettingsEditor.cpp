/*
 * Backs the settings window. open() connects to the folder's database and reads the two font-size
 * texts and the roster. Each apply method checks its input, writes, and returns a SettingsResult
 * telling the window whether to stay open, close or end the program, along with a title and a
 * message. Every refusal keeps the window open, and every success passes through done().
 */
#include "SettingsEditor.h"

#include "ContestDatabase.h"
#include "ContestRecord.h"
#include "ContestantNames.h"
#include "Pictures.h"
#include "ProgramPaths.h"
#include "RehearsalFolder.h"
#include "RosterText.h"
#include "Settings.h"
#include "TextNumber.h"

using namespace Qt::StringLiterals;

namespace {

const QString errorTitle = u"错误"_s;
const QString noticeTitle = u"提示"_s;
const QString restartMessage = u"设置成功，请重新启动软件"_s;
const QString coverMessage = u"设置成功，按F5键播放全屏封面，播放过程中按ESC键返回软件主界面"_s;
const QString noContestantsMessage = u"请设置选手！"_s;

SettingsResult refused(const QString &title, const QString &why)
{
    // The window stays open so the user can correct the input and try again.
    return { SettingsResult::Next::StayOpen, title, why };
}

// In a rehearsal a stored setting's message says that the copy alone changed.
SettingsResult done(SettingsResult::Next next, const QString &message = {})
{
    // With no message the title stays empty too, so the window shows nothing and simply moves on.
    if (message.isEmpty())
        return { next, QString(), message };
    return { next, noticeTitle, RehearsalFolder::noteSave(message, ProgramPaths::programFolder()) };
}

} // namespace

SettingsEditor::SettingsEditor(PictureCheck isPicture)
    : m_isPicture(std::move(isPicture))
{
}

void SettingsEditor::open(const QString &databaseFolder)
{
    // The result is kept rather than acted on: the font sizes and roster are still read, and
    // applyRoster refuses later with this error.
    m_databaseOpened = ContestDatabase::open(m_connection, ContestDatabase::filePath(databaseFolder));
    m_questionFontSize = readSetting(u"q"_s);
    m_answerFontSize = readSetting(u"a"_s);
    // A database that opened read-only still shows its roster; storing one is refused.
    readRoster();
}

void SettingsEditor::readRoster()
{
    m_rosterText = RosterText::fromNames(contestantNames(m_connection));
}

SettingsResult SettingsEditor::applyTitlePicture(const QString &path)
{
    return applyPicture(path, u"banner.jpg"_s, restartMessage, SettingsResult::Next::EndProgram);
}

SettingsResult SettingsEditor::applyCoverPicture(const QString &path)
{
    // A new cover takes effect at the next F5, so only the window closes, whereas a new title
    // picture needs a restart.
    return applyPicture(path, u"screen.jpg"_s, coverMessage, SettingsResult::Next::CloseWindow);
}

SettingsResult SettingsEditor::applyPicture(
    const QString &path, const QString &targetFileName, const QString &confirmation, SettingsResult::Next next)
{
    // The checks run in order: the source must pass, then decode, and only then is the stored
    // picture replaced. An unset PictureCheck counts as "not a picture".
    if (const Outcome source = checkPictureSource(path); !source)
        return refused(errorTitle, source.error);
    // Stored unchanged whatever its format or size, as long as the screen can show it.
    if (!m_isPicture || !m_isPicture(path))
        return refused(errorTitle, u"“%1”不是图片文件，屏幕上无法显示。请选择JPG格式的图片。"_s.arg(path));
    if (const Outcome stored = replacePicture(path, targetFileName); !stored)
        return refused(errorTitle, stored.error);
    return done(next, confirmation);
}

SettingsResult SettingsEditor::applyFontSizes(const QString &question, const QString &answer)
{
    // Both sizes in one write: a failure cannot leave one of them changed.
    if (const Outcome stored = writeSettings({ { u"q"_s, question }, { u"a"_s, answer } }); !stored)
        return refused(errorTitle, stored.error);
    return done(SettingsResult::Next::EndProgram, restartMessage);
}

SettingsResult SettingsEditor::applyRoster(const QString &rosterText, const QString &startScore)
{
    // Blank lines are dropped before counting, so ten names with empty lines between them still
    // pass.
    const QStringList names = RosterText::names(rosterText);
    if (names.isEmpty())
        return refused(noticeTitle, noContestantsMessage);
    // For example, eleven names are refused with "10" and "11" in the message, and nothing is
    // written.
    if (names.size() > largestRoster) {
        return refused(errorTitle,
            u"计分板最多显示%1名选手，名单中现在有%2名。请删减到%1名以内再确定，选手名单保持原样。"_s.arg(largestRoster)
                .arg(names.size()));
    }
    // The database is checked only after the text, so an empty or too long roster gets its own
    // message first.
    if (!m_databaseOpened)
        return refused(errorTitle, m_databaseOpened.error + u"选手名单保持原样。"_s);
    // The start score text goes through textToInteger, and every listed name is written with that
    // score.
    if (const Outcome stored = ContestRecordWrites::replaceRoster(m_connection, names, textToInteger(startScore));
        !stored)
        return refused(errorTitle, stored.error);
    // No message is given: the new roster shows once the window closes.
    return done(SettingsResult::Next::CloseWindow);
}
