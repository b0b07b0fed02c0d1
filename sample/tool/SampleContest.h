#pragma once

#include "Outcome.h"
#include "Question.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Fills a contest folder with the files it lacks. A file already there is
// never touched, so a user's bank, settings and pictures survive a rebuild.
class SampleContest final
{
public:
    explicit SampleContest(const QString &folder);

    // data.mdb with both tables and the draw index, holding the bank and the
    // roster, every team at the starting score.
    Outcome createDatabase(const QList<Question> &questions, const QStringList &teams, int startScore);
    // font.ini with the keys q, a and max of section myset taken from the
    // sample settings file.
    Outcome createSettings(const QString &sampleSettingsPath);
    // A copy of the spreadsheet template the quiz master fills in.
    Outcome createCopy(const QString &fileName, const QString &sourcePath);
    // A JPEG picture rendered from the named artwork at this size.
    Outcome createPicture(const QString &fileName, const QString &artworkName, const QSize &size);

    // What the calls above did, one line per file, for the build log.
    QStringList report() const { return m_report; }

private:
    using Builder = std::function<Outcome(const QString &partPath)>;
    Outcome createMissing(const QString &fileName, const Builder &build);

    QString m_folder;
    QStringList m_report;
};
