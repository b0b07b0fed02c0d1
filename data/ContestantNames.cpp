/*
 * Collects the 选手 column of every 分数 row through a Recordset, in the query's order. A closed
 * connection, or a query that fails and so leaves no rows, gives an empty list.
 */
#include "ContestantNames.h"

#include "DbConnection.h"
#include "Recordset.h"

using namespace Qt::StringLiterals;

QStringList contestantNames(DbConnection &connection)
{
    QStringList names;
    if (!connection.isOpen())
        return names;
    Recordset rows;
    rows.setConnection(&connection);
    rows.open(u"select * from 分数 order by id, rowid"_s);
    for (int position = 0; position < rows.recordCount(); ++position) {
        rows.moveTo(position);
        names.append(rows.readText(u"选手"_s));
    }
    rows.close();
    return names;
}
