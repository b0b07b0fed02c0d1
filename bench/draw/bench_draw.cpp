// Times whole question draws (count, uniform pick, fetch, durable mark, in
// one immediate transaction) through the contest screen on a 50,000-question
// bank, and the same work done with bare prepared SQLite statements for comparison. Prints min,
// median and 95th percentile in ms.
//
// A draw ends with a committed write, so its time is mostly the disk's flush.
// Besides the program's own settings the bench runs variants that show where
// the time goes: no disk sync at all (the work of the draw alone), the same
// with an index that also holds 分值 (risk values), and a write-ahead log.
//
//   bench_draw [draws per kind, default 300] [folder to keep the bank in]

#include "ContestDatabase.h"
#include "ContestScreen.h"
#include "DbConnection.h"
#include "MainConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int bankSize = 50000;

struct Kind
{
    QString type;
    int value; // 0: not a risk value
    QString label() const { return value ? type + QString::number(value) : type; }
};

const QList<Kind> kinds { { u"必答题"_s, 0 }, { u"抢答题"_s, 0 }, { u"风险题"_s, 20 } };

struct Variant
{
    QString label;
    QStringList connectionPragmas; // run on each connection after it opens
    QString journalMode; // set on the file before the variant runs
    bool valueIndex = false; // an index that also holds 分值, beside the bank's own
};

bool initiallyDrawn(int i)
{
    return (i / 7) % 10 == 0; // one in ten, as in a contest under way
}

// 必答题 40 %, 抢答题 30 %, 风险题 30 % spread over 10, 20 and 30.
QList<Question> makeBank()
{
    QList<Question> bank;
    bank.reserve(bankSize);
    for (int i = 0; i < bankSize; ++i) {
        Question q;
        const int slot = i % 10;
        q.type = slot < 4 ? u"必答题"_s : slot < 7 ? u"抢答题"_s : u"风险题"_s;
        q.value = QString::number(10 * (1 + (i / 10) % 3));
        q.text = u"第%1题：下列哪一项是正确的？请说明理由。"_s.arg(i + 1);
        q.answer = u"第%1题的答案"_s.arg(i + 1);
        q.timeLimit = u"30"_s;
        q.drawnFlag = initiallyDrawn(i) ? u"1"_s : u"0"_s;
        bank << q;
    }
    return bank;
}

double percentile(const std::vector<double> &sorted, double p)
{
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

void report(const QString &label, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << u"  "_s << label.leftJustified(30) << u" n="_s << ms.size() << u"  min="_s
                        << QString::number(ms.front(), 'f', 3) << u"  median="_s
                        << QString::number(percentile(ms, 0.5), 'f', 3) << u"  p95="_s
                        << QString::number(percentile(ms, 0.95), 'f', 3) << u" ms"_s << Qt::endl;
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Puts the flags back as the bank was made, so every variant draws from the same bank.
void prepareFile(const QString &path, const Variant &variant)
{
    DbConnection connection;
    if (!connection.open(path))
        qFatal("%s", qPrintable(connection.lastError()));
    connection.execute(u"PRAGMA journal_mode = "_s + variant.journalMode);
    connection.execute(variant.valueIndex ? u"create index if not exists bench_value on 题库 (类型, 是否抽过, 分值)"_s
                                          : u"drop index if exists bench_value"_s);
    const Outcome reset
        = connection.execute(u"update 题库 set 是否抽过 = case when ((编号 - 1) / 7) % 10 = 0 then '1' else '0' end"_s);
    if (!reset)
        qFatal("%s", qPrintable(reset.error));
}

std::vector<double> timeScreenDraws(const QString &folder, const Variant &variant, const Kind &kind, int draws)
{
    ContestState state;
    DbConnection connection;
    if (const Outcome opened = MainConnection::open(connection, folder); !opened)
        qFatal("%s", qPrintable(opened.error));
    for (const QString &pragma : variant.connectionPragmas)
        connection.execute(pragma);
    ContestScreen screen(state, connection);
    if (kind.value)
        screen.selectRiskValue(kind.value);
    else
        screen.selectQuestionType(kind.type);

    std::vector<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < draws; ++i) {
        const qint64 before = state.drawnQuestion.id;
        clock.start();
        screen.drawQuestion();
        ms.push_back(msSince(clock));
        if (state.drawnQuestion.id == before)
            qFatal("a draw found nothing");
    }
    return ms;
}

// The same work without the program's layers: prepared once, bound per draw.
class BareDraw
{
    Q_DISABLE_COPY_MOVE(BareDraw)
public:
    BareDraw(const QByteArray &path, const QStringList &pragmas)
    {
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        for (const QString &pragma : pragmas)
            sqlite3_exec(m_db, pragma.toUtf8().constData(), nullptr, nullptr, nullptr);
        m_count = prepare("select count(*) from 题库 where 类型=?1 and 是否抽过='0' "
                          "and (?2 is null or 分值=?2)");
        m_fetch = prepare("select rowid,编号,题目,答案,限时 from 题库 where 类型=?1 and 是否抽过='0' "
                          "and (?2 is null or 分值=?2) order by rowid limit 1 offset ?3");
        m_mark = prepare("update 题库 set 是否抽过='1' where rowid=?1 and 是否抽过='0'");
    }
    ~BareDraw()
    {
        sqlite3_finalize(m_count);
        sqlite3_finalize(m_fetch);
        sqlite3_finalize(m_mark);
        sqlite3_close(m_db);
    }

    bool draw(const Kind &kind)
    {
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const bool drawn = drawInTransaction(kind);
        sqlite3_exec(m_db, drawn ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return drawn;
    }

private:
    bool drawInTransaction(const Kind &kind)
    {
        const QByteArray type = kind.type.toUtf8();
        const QByteArray value = QByteArray::number(kind.value);
        bindKind(m_count, type, kind.value ? &value : nullptr);
        const int n = sqlite3_step(m_count) == SQLITE_ROW ? sqlite3_column_int(m_count, 0) : 0;
        sqlite3_reset(m_count);
        if (n == 0)
            return false;
        std::mt19937 generator(unsigned(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        const int k = std::uniform_int_distribution<int>(0, n - 1)(generator);
        bindKind(m_fetch, type, kind.value ? &value : nullptr);
        sqlite3_bind_int(m_fetch, 3, k);
        const bool found = sqlite3_step(m_fetch) == SQLITE_ROW;
        const sqlite3_int64 id = found ? sqlite3_column_int64(m_fetch, 0) : 0;
        sqlite3_reset(m_fetch);
        if (!found)
            return false;
        sqlite3_bind_int64(m_mark, 1, id);
        const bool marked = sqlite3_step(m_mark) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
        sqlite3_reset(m_mark);
        return marked;
    }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(m_db));
        return statement;
    }

    static void bindKind(sqlite3_stmt *statement, const QByteArray &type, const QByteArray *value)
    {
        sqlite3_bind_text(statement, 1, type.constData(), int(type.size()), SQLITE_TRANSIENT);
        if (value)
            sqlite3_bind_text(statement, 2, value->constData(), int(value->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, 2);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_count = nullptr;
    sqlite3_stmt *m_fetch = nullptr;
    sqlite3_stmt *m_mark = nullptr;
};

void runVariant(const QString &folder, const Variant &variant, int draws)
{
    const QString path = ContestDatabase::filePath(folder);
    QTextStream(stdout) << variant.label << Qt::endl;

    prepareFile(path, variant);
    std::vector<double> all;
    for (const Kind &kind : kinds) {
        const std::vector<double> ms = timeScreenDraws(folder, variant, kind, draws);
        report(u"whole draw "_s + kind.label(), ms);
        all.insert(all.end(), ms.begin(), ms.end());
    }
    report(u"whole draw, all kinds"_s, all);

    prepareFile(path, variant);
    BareDraw bare(path.toUtf8(), variant.connectionPragmas);
    std::vector<double> bareMs;
    QElapsedTimer clock;
    for (const Kind &kind : kinds) {
        for (int i = 0; i < draws; ++i) {
            clock.start();
            if (!bare.draw(kind))
                qFatal("a bare draw found nothing");
            bareMs.push_back(msSince(clock));
        }
    }
    report(u"bare SQLite, all kinds"_s, bareMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int draws = argc > 1 ? std::max(1, atoi(argv[1])) : 300;

    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (argc <= 2 && !temporary.isValid())
        qFatal("cannot make a temporary folder");
    const QString path = ContestDatabase::filePath(folder);
    if (const Outcome made = ContestDatabase::createFile(path); !made)
        qFatal("%s", qPrintable(made.error));
    {
        DbConnection connection;
        connection.open(path);
        QElapsedTimer clock;
        clock.start();
        if (const Outcome filled = ContestDatabase::replaceQuestions(connection, makeBank()); !filled)
            qFatal("%s", qPrintable(filled.error));
        QTextStream(stdout) << u"bank of "_s << bankSize << u" questions written in "_s << clock.elapsed() << u" ms ("_s
                            << folder << u"), "_s << draws << u" draws per kind"_s << Qt::endl;
    }

    const QList<Variant> variants {
        { u"as the program runs (rollback journal, synchronous FULL):"_s, {}, u"DELETE"_s },
        { u"without any disk sync (synchronous OFF; the draw's own work):"_s, { u"PRAGMA synchronous = OFF"_s },
            u"DELETE"_s },
        { u"without disk sync, with an index on (类型, 是否抽过, 分值):"_s, { u"PRAGMA synchronous = OFF"_s },
            u"DELETE"_s, true },
        { u"write-ahead log (journal_mode WAL, synchronous FULL):"_s, {}, u"WAL"_s },
    };
    for (const Variant &variant : variants)
        runVariant(folder, variant, draws);
    prepareFile(path, variants.first()); // leave a kept bank as the program expects it
    return 0;
}
