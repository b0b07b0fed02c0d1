#include "Settings.h"

#include "ProgramPaths.h"
#include "ReplacingFile.h"
#include "SystemErrorText.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <optional>

using namespace Qt::StringLiterals;

// The file is handled as lines of bytes, so every line that a write does not
// touch goes back to the disk exactly as it was read, whatever it holds.
// Matching follows the platform's private-profile functions: names are
// compared without case and blanks around names and values are ignored.
namespace {

const QString mainSection = u"myset"_s;

QString settingsPath()
{
    return ProgramPaths::join(ProgramPaths::programFolder(), u"font.ini"_s);
}

struct Line
{
    QByteArray text; // without the line break
    QByteArray ending; // "\n", "\r\n" or empty on the last line
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            lines.append({ bytes.mid(start), {} });
            break;
        }
        qsizetype end = newline;
        if (end > start && bytes.at(end - 1) == '\r')
            --end;
        lines.append({ bytes.mid(start, end - start), bytes.mid(end, newline + 1 - end) });
        start = newline + 1;
    }
    return lines;
}

QString blanksTrimmed(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A byte-order mark at the start of the file counts as a blank too.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xFEFF); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<QString> sectionOf(const Line &line)
{
    const QString text = blanksTrimmed(line.text);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    const QString name = close < 0 ? text.mid(1) : text.mid(1, close - 1);
    return name.trimmed();
}

bool isKeyLine(const Line &line, const QString &key)
{
    const qsizetype equals = line.text.indexOf('=');
    return equals >= 0 && blanksTrimmed(line.text.left(equals)).compare(key, Qt::CaseInsensitive) == 0;
}

// Where the section's lines lie: [first, end) after its header. The first
// section of that name counts, as with the platform's reader.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype first = 0;
    qsizetype end = 0;
};

SectionRange findSection(const QList<Line> &lines, const QString &sectionName)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionOf(lines.at(i));
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (name->compare(sectionName, Qt::CaseInsensitive) == 0) {
            range.header = i;
            range.first = i + 1;
        }
    }
    range.end = lines.size();
    return range;
}

QString valueOf(const Line &line)
{
    QString value = blanksTrimmed(line.text.mid(line.text.indexOf('=') + 1));
    // The platform's reader drops one pair of quotes around a value.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Sets one key in the lines, in place: the value of its line when the
// section has it, else a new line after the section's last filled line, or a
// new section at the end.
void setValue(QList<Line> &lines, const QByteArray &newline, const QString &sectionName, const QString &name,
    const QString &value)
{
    auto newLine = [&newline](const QString &text) { return Line { text.toUtf8(), newline }; };
    // Anything added after a last line without a break needs one first.
    auto endLastLine = [&lines, &newline] {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = newline;
    };

    const SectionRange section = findSection(lines, sectionName);
    if (section.header < 0) {
        endLastLine();
        lines.append(newLine(u'[' + sectionName + u']'));
        lines.append(newLine(name + u'=' + value));
        return;
    }
    qsizetype lastFilled = section.header;
    for (qsizetype i = section.first; i < section.end; ++i) {
        if (isKeyLine(lines.at(i), name)) {
            // Everything up to "=" and the line break stay; only the value changes.
            Line &line = lines[i];
            line.text = line.text.left(line.text.indexOf('=') + 1) + value.toUtf8();
            return;
        }
        if (!blanksTrimmed(lines.at(i).text).isEmpty())
            lastFilled = i;
    }
    if (lastFilled == lines.size() - 1)
        endLastLine();
    lines.insert(lastFilled + 1, newLine(name + u'=' + value));
}

// Why this key and value cannot be stored; empty when they can.
QString refusal(const QString &name, const QString &value)
{
    // A line break would split the setting; a name with "=" or "[" would not read back.
    auto breaksLine = [](const QString &text) { return text.contains(u'\n') || text.contains(u'\r'); };
    if (name.isEmpty() || name.contains(u'=') || name.startsWith(u'[') || name.startsWith(u';') || breaksLine(name))
        return u"设置项名称“%1”无效。"_s.arg(name);
    if (breaksLine(value))
        return u"设置项“%1”的值不能包含换行。"_s.arg(name);
    return {};
}

} // namespace

QString readSetting(const QString &key)
{
    return readSettingFrom(settingsPath(), key);
}

Outcome writeSetting(const QString &key, const QString &value)
{
    return writeSettingTo(settingsPath(), key, value);
}

Outcome writeSettings(const QList<SettingValue> &values)
{
    return writeSettingsTo(settingsPath(), values);
}

QString readSectionSetting(const QString &section, const QString &key)
{
    return readSectionSettingFrom(settingsPath(), section, key);
}

Outcome writeSectionSettings(const QString &section, const QList<SettingValue> &values)
{
    return writeSectionSettingsTo(settingsPath(), section, values);
}

QString readSettingFrom(const QString &iniPath, const QString &key)
{
    return readSectionSettingFrom(iniPath, mainSection, key);
}

Outcome writeSettingTo(const QString &iniPath, const QString &key, const QString &value)
{
    return writeSettingsTo(iniPath, { { key, value } });
}

Outcome writeSettingsTo(const QString &iniPath, const QList<SettingValue> &values)
{
    return writeSectionSettingsTo(iniPath, mainSection, values);
}

QString readSectionSettingFrom(const QString &iniPath, const QString &sectionName, const QString &key)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<Line> lines = splitLines(file.readAll());
    const SectionRange section = findSection(lines, sectionName);
    if (section.header < 0)
        return {};
    const QString wanted = key.trimmed();
    for (qsizetype i = section.first; i < section.end; ++i) {
        if (isKeyLine(lines.at(i), wanted))
            return valueOf(lines.at(i));
    }
    return {};
}

Outcome writeSectionSettingsTo(const QString &iniPath, const QString &sectionName, const QList<SettingValue> &values)
{
    for (const SettingValue &setting : values) {
        if (const QString why = refusal(setting.key.trimmed(), setting.value); !why.isEmpty())
            return Outcome::failure(why);
    }
    const QString unchanged = u"设置文件保持原样。"_s;

    QByteArray bytes;
    QFile existing(iniPath);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return Outcome::failure(
                u"无法读取设置文件“%1”：%2。"_s.arg(iniPath, SystemErrorText::fromFile(existing)) + unchanged);
        bytes = existing.readAll();
        existing.close();
    }
    QList<Line> lines = splitLines(bytes);
    const QByteArray newline = bytes.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    for (const SettingValue &setting : values)
        setValue(lines, newline, sectionName, setting.key.trimmed(), setting.value);

    QByteArray out;
    for (const Line &line : std::as_const(lines))
        out += line.text + line.ending;
    // Replaced whole, and a link in its place with it: never written through.
    ReplacingFile file(iniPath);
    const QString cannotWrite = u"无法写入设置文件“%1”：%2。"_s;
    if (!file.open())
        return Outcome::failure(cannotWrite.arg(iniPath, file.errorString()) + unchanged);
    if (!file.write(out)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Outcome::failure(cannotWrite.arg(iniPath, why) + unchanged);
    }
    if (!file.commit())
        return Outcome::failure(cannotWrite.arg(iniPath, file.errorString()) + unchanged);
    return Outcome::success();
}
