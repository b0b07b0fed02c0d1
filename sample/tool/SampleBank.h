#pragma once

#include "Question.h"

#include <QList>
#include <QString>
#include <QStringList>

// The sample question bank and roster, read from the UTF-8 text files kept
// with the sources. Every line is checked, so a slip in the files stops the
// build instead of reaching a contest.
class SampleBank final
{
public:
    // One question a line: 类型, 题目, 答案, 限时, 分值, separated by tabs.
    // Blank lines and lines starting with '#' are notes. Every question
    // starts undrawn.
    bool readQuestions(const QString &path);
    // One team name a line; blank lines are skipped.
    bool readRoster(const QString &path);

    const QList<Question> &questions() const { return m_questions; }
    const QStringList &teams() const { return m_teams; }
    QString error() const { return m_error; }

private:
    bool fail(const QString &why);

    QList<Question> m_questions;
    QStringList m_teams;
    QString m_error;
};
