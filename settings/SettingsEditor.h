#pragma once

#include "DbConnection.h"
#include "Outcome.h"
#include "SettingsResult.h"

#include <QString>

#include <functional>

// The settings window without its widgets: reads what the window shows when
// it opens, and applies each of its four groups on its own. Nothing is
// written unless it can be stored whole; a failure says why and leaves the
// files and the score table as they were.
class SettingsEditor final
{
    Q_DISABLE_COPY_MOVE(SettingsEditor)
public:
    // Whether the file at a path decodes as a picture. Decoding needs the
    // graphics library, which the window brings.
    using PictureCheck = std::function<bool(const QString &path)>;

    // The scoreboard has room for this many contestants.
    static constexpr int largestRoster = 10;
    static constexpr auto defaultStartScore = u"100";

    explicit SettingsEditor(PictureCheck isPicture);

    // The window's opening: its own connection on "data.mdb" in the folder,
    // the stored font size texts and the roster.
    void open(const QString &databaseFolder);

    QString questionFontSize() const { return m_questionFontSize; }
    QString answerFontSize() const { return m_answerFontSize; }
    QString rosterText() const { return m_rosterText; }
    DbConnection &connection() { return m_connection; }

    SettingsResult applyTitlePicture(const QString &path);
    SettingsResult applyCoverPicture(const QString &path);
    SettingsResult applyFontSizes(const QString &question, const QString &answer);
    SettingsResult applyRoster(const QString &rosterText, const QString &startScore);

private:
    SettingsResult applyPicture(
        const QString &path, const QString &targetFileName, const QString &confirmation, SettingsResult::Next next);
    void readRoster();

    PictureCheck m_isPicture;
    DbConnection m_connection; // 数据库连接1
    Outcome m_databaseOpened; // why the roster cannot be stored, found at opening
    QString m_questionFontSize;
    QString m_answerFontSize;
    QString m_rosterText;
};
