#pragma once

#include "Question.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A throw-away contest folder for tests: a data.mdb with both tables (empty),
// and room for font.ini and the pictures. While it lives, the program folder
// (ProgramPaths) points at it; useWorkingDirectory() makes it the current
// directory too. Both are restored when it goes.
//
//   TempContest contest;
//   contest.addQuestion(u"风险题"_s, u"题目"_s, u"答案"_s, u"30"_s, u"20"_s);
//   contest.addScore(u"一队"_s, 100);
//   contest.writeSettings("[myset]\nq=28\na=20\nmax=200\n");
//   contest.writePicture(u"banner.jpg"_s, bytes);
//   ... run the code under test ...
//   QCOMPARE(contest.questionFlag(id), u"1"_s);
class TempContest final
{
    Q_DISABLE_COPY_MOVE(TempContest)
public:
    TempContest();
    ~TempContest();

    // False when the folder or the database could not be made (see error()).
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString folder() const; // no trailing separator
    QString filePath(const QString &fileName) const; // folder + "/" + name
    QString databasePath() const; // folder + "/data.mdb"

    // Makes the folder the process's current directory until destruction,
    // so code that opens data.mdb from the working directory finds this one.
    void useWorkingDirectory();

    // Rows of 题库; every field is stored as the given text. Returns the 编号.
    qint64 addQuestion(const QString &type, const QString &text, const QString &answer = QStringLiteral("答案"),
        const QString &timeLimit = QStringLiteral("30"), const QString &value = QStringLiteral("10"),
        const QString &flag = QStringLiteral("0"));
    qint64 addQuestion(const Question &question);
    // A row of 分数; rows come back in the order they were added. Returns the id.
    qint64 addScore(const QString &name, int score);

    // What the table holds now, read through a fresh connection.
    QString questionFlag(qint64 id) const; // 是否抽过; empty when no such row
    QList<Question> questions() const; // in 编号 order
    QList<ScoreRow> scores() const; // in id order

    // Any statement with bound values, for fixtures (triggers, odd rows).
    bool execute(const QString &sql, const QVariantList &values = {});

    // font.ini with exactly these bytes (write UTF-8 text).
    void writeSettings(const QByteArray &iniText);
    QByteArray settingsText() const; // font.ini's bytes, empty when missing
    // Any file in the folder, e.g. "banner.jpg" or "screen.jpg".
    void writePicture(const QString &fileName, const QByteArray &bytes);
    QByteArray fileBytes(const QString &fileName) const; // empty when missing
    void removeFile(const QString &fileName);

private:
    // Runs one insert; the rowid of the new row, 0 when it failed.
    qint64 insert(const QString &sql, const QVariantList &values);
    void writeFile(const QString &fileName, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_error;
    QString m_previousWorkingDirectory; // empty unless useWorkingDirectory() ran
};
