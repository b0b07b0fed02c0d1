/*
 * Opens data.mdb in the folder and, only when that succeeds, adds the record tables the contest
 * writes to.
 */
#include "MainConnection.h"

#include "ContestDatabase.h"
#include "RecordTables.h"

Outcome MainConnection::open(DbConnection &connection, const QString &folder)
{
    const Outcome opened = ContestDatabase::open(connection, ContestDatabase::filePath(folder));
    return opened ? RecordTables::ensure(connection) : opened;
}
