#pragma once

#include "Outcome.h"
#include "Question.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;

// The contest database file: its location, its two tables, and the two
// replace-everything writes.
namespace ContestDatabase {

inline constexpr auto fileName = "data.mdb";

// "data.mdb" in the given folder (the working directory for the program).
QString filePath(const QString &folder);

// Makes a new database file at path holding both tables, empty; fails when
// a file is already there. For the sample builder and the tests.
Outcome createFile(const QString &path);

// Creates the two tables and the draw index in an empty database. The program
// itself never does this; the sample builder and the tests do.
Outcome createSchema(DbConnection &connection);

// Opens the existing file on the connection (never creating it) and checks
// that it is a writable database holding both tables. On failure the message
// names the full path and what is wrong, in Chinese; a database that opened
// stays open even when a table is missing.
Outcome open(DbConnection &connection, const QString &path);

// The same checks on a connection of its own, closed again.
Outcome check(const QString &path);

// Replaces the whole bank with these rows, in this order, in one transaction;
// 编号 starts again at 1.
Outcome replaceQuestions(DbConnection &connection, const QList<Question> &questions);

// A question to store and the row it was read from: its rowid, 0 for a new question.
struct StoredQuestion
{
    qint64 rowId = 0;
    Question question;
};

// Makes the bank hold exactly these questions, in one transaction: a question
// read from a row that is still there updates that row's six columns, the
// others are inserted after the rest in this order, and the rows named by
// none are deleted. Every other column keeps its value in the rows kept, and
// the table's columns, types and indexes stay as they are. When no row is
// kept (an import replaced them all), 编号 starts again at 1.
Outcome storeQuestions(DbConnection &connection, const QList<StoredQuestion> &questions);

// The drawn flag (是否抽过, as text) of every question, by rowid (编号 where that is the key).
Outcome readQuestionFlags(DbConnection &connection, QHash<qint64, QString> &flags);

// Replaces the whole roster: one row per name, in order, at the starting score,
// in one transaction.
Outcome replaceRoster(DbConnection &connection, const QStringList &names, int startScore);

} // namespace ContestDatabase
