/*
 * Reads the sample question bank and roster from text files, checking every line and stopping at
 * the first problem. Each failure stores a message through fail() and returns false, so error()
 * says why. readLines turns a file into lines, and readQuestions splits each line into a Question
 * that problemWith checks. readRoster keeps the trimmed, non-blank names.
 */
#include "SampleBank.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool readLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    // Editors on Windows like to start a UTF-8 file with a byte-order mark.
    if (text.startsWith(u'\ufeff'))
        text.remove(0, 1);
    // Splitting on LF and then chopping a trailing CR handles both line endings; a final newline
    // yields an empty last line, which both readers skip as blank.
    lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return true;
}

bool isWholePositive(const QString &text)
{
    // Rejects zero, leading zeros, signs and spaces: "30" matches, while "030", "+30" and " 30" do
    // not.
    static const QRegularExpression digits(u"^[1-9][0-9]*$"_s);
    return digits.match(text).hasMatch();
}

// Why the question cannot go into a contest, or empty when it can.
QString problemWith(const Question &question)
{
    // Fields are compared as written, without trimming, so a type with a stray space around it
    // fails here.
    static const QStringList types { u"必答题"_s, u"抢答题"_s, u"风险题"_s };
    static const QStringList riskValues { u"10"_s, u"20"_s, u"30"_s };
    if (!types.contains(question.type))
        return u"类型必须是必答题、抢答题或风险题"_s;
    if (question.text.trimmed().isEmpty() || question.answer.trimmed().isEmpty())
        return u"题目和答案不能为空"_s;
    if (!isWholePositive(question.timeLimit))
        return u"限时必须是正整数"_s;
    // The contest screen draws risk questions by these exact texts.
    if (question.type == u"风险题"_s ? !riskValues.contains(question.value) : !isWholePositive(question.value))
        return u"分值不正确"_s;
    return {};
}

} // namespace

bool SampleBank::readQuestions(const QString &path)
{
    QStringList lines;
    if (!readLines(path, lines))
        return fail(u"无法读取题库文件 "_s + path);
    m_questions.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Only a '#' in the very first column marks a note; an indented '#' line is parsed as a
        // question.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Line numbers are 1-based and count blank and note lines too, so they match what an
        // editor shows.
        const QString where = path + u" 第 "_s + QString::number(i + 1) + u" 行："_s;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 5)
            return fail(where + u"应有 5 列，以制表符分隔"_s);
        Question question;
        question.type = fields.at(0);
        question.text = fields.at(1);
        question.answer = fields.at(2);
        question.timeLimit = fields.at(3);
        question.value = fields.at(4);
        question.drawnFlag = u"0"_s;
        if (const QString problem = problemWith(question); !problem.isEmpty())
            return fail(where + problem);
        m_questions.append(question);
    }
    // A file holding only notes and blank lines fails as well.
    if (m_questions.isEmpty())
        return fail(u"题库文件中没有题目："_s + path);
    return true;
}

bool SampleBank::readRoster(const QString &path)
{
    QStringList lines;
    if (!readLines(path, lines))
        return fail(u"无法读取名单文件 "_s + path);
    m_teams.clear();
    // Names are trimmed and duplicates are kept; only the count is checked.
    for (const QString &line : std::as_const(lines)) {
        if (!line.trimmed().isEmpty())
            m_teams.append(line.trimmed());
    }
    // The scoreboard has ten places.
    if (m_teams.isEmpty() || m_teams.size() > 10)
        return fail(u"名单文件应有 1 到 10 个选手："_s + path);
    return true;
}

bool SampleBank::fail(const QString &why)
{
    m_error = why;
    return false;
}
