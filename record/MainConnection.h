#pragma once

#include "Outcome.h"

#include <QString>

class DbConnection;

// The main connection 数据库连接1, as the contest runs on it: "data.mdb" in
// the folder, opened and checked, with the record tables added (empty) to a
// file made elsewhere or by an older version. On failure the result says,
// in Chinese, what is wrong with the file.
namespace MainConnection {

Outcome open(DbConnection &connection, const QString &folder);

} // namespace MainConnection
