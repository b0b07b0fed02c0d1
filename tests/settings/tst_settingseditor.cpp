// The settings window's logic: what it shows at opening, and each group
// applied with its result, its message and what it leaves on the disk.

#include "ImmutableFile.h"
#include "RehearsalFolder.h"
#include "SettingsEditor.h"
#include "TempContest.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Next = SettingsResult::Next;

namespace {

// Both arrays start with the leading bytes that looksLikePicture checks for and continue with
// plain text, so they pass that check without being images that could be decoded.
const QByteArray jpegBytes = QByteArrayLiteral("\xFF\xD8\xFF\xE0 a picture");
const QByteArray pngBytes = QByteArrayLiteral("\x89PNG\r\n\x1A\n another format");

// Stands in for decoding: a file is a picture when it starts like a JPEG or a PNG.
bool looksLikePicture(const QString &path)
{
    // A path that cannot be opened for reading, such as a missing file, counts as no picture
    // before any bytes are read.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // read(4) returns fewer bytes for a short file, and an empty file gives an empty head that
    // matches neither prefix.
    const QByteArray head = file.read(4);
    return head.startsWith("\xFF\xD8") || head.startsWith("\x89PNG");
}

QStringList folderListing(const TempContest &contest)
{
    // Hidden entries and subfolders are listed too, so comparing a listing taken before an apply
    // step with one taken after reveals any file or folder that the step left behind.
    return QDir(contest.folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The names come in the order of contest.scores(), so comparing them with an expected list also
// checks the order of the rows.
QStringList storedNames(const TempContest &contest)
{
    QStringList names;
    for (const ScoreRow &row : contest.scores())
        names << row.name;
    return names;
}

// The scores come in the same row order as storedNames, which lets the two lists be compared
// position by position.
QList<int> storedScores(const TempContest &contest)
{
    QList<int> scores;
    for (const ScoreRow &row : contest.scores())
        scores << row.score;
    return scores;
}

} // namespace

// Each test builds a fresh TempContest, opens a SettingsEditor on its folder with looksLikePicture
// as the picture check, and calls at most a few apply methods. It then checks the returned
// SettingsResult (next step, title, message) together with the files or score rows left on disk.
class TestSettingsEditor final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opening_data();
    void opening();
    void pictureIsStoredByteForByte_data();
    void pictureIsStoredByteForByte();
    void refusedPictureLeavesFilesAlone_data();
    void refusedPictureLeavesFilesAlone();
    void fontSizesChangeOnlyTheirLines_data();
    void fontSizesChangeOnlyTheirLines();
    void unwritableSettingsFileStaysAsItWas_data();
    void unwritableSettingsFileStaysAsItWas();
    void roster_data();
    void roster();
    void failedRosterWriteKeepsTheTable();
    void readOnlyDatabaseShowsRosterButRefusesIt();
    void appliedRosterShowsAtNextOpening();
    void rehearsalSaysOnlyTheCopyChanged();
};

void TestSettingsEditor::opening_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no settings file
    QTest::addColumn<QStringList>("contestants");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("roster");

    // The roster text joins the stored names with '\n' in table order and keeps each name's
    // blanks; there is no line break after the last name.
    QTest::newRow("stored texts") << QByteArray("[myset]\nq=28\na=20\nmax=200\n")
                                  << QStringList { u"一队"_s, u" 二 队 "_s, u"三队"_s } << u"28"_s << u"20"_s
                                  << u"一队\n 二 队 \n三队"_s;
    // With no font.ini and an empty table, both size boxes and the roster box open empty.
    QTest::newRow("no settings file, no contestants")
        << QByteArray() << QStringList() << QString() << QString() << QString();
    // A file that has q but no a key leaves the answer size empty, while the q value is still
    // shown.
    QTest::newRow("q without a") << QByteArray("[myset]\nq=36\n") << QStringList { u"独队"_s } << u"36"_s << QString()
                                 << u"独队"_s;
    // A null name becomes an empty first line, so the roster starts with '\n'. The sizes are shown
    // as text without conversion: "大号" stays as it is, and " 2 8 " loses only its outer blanks.
    QTest::newRow("letters shown unconverted")
        << QByteArray("[myset]\nq=大号\na= 2 8 \n") << QStringList { QString(), u"二队"_s } << u"大号"_s << u"2 8"_s
        << u"\n二队"_s;
}

void TestSettingsEditor::opening()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, contestants);
    // The row stops here if the temporary contest could not be set up, before anything is written
    // into it.
    TempContest contest;
    QVERIFY2(contest.isValid(), qPrintable(contest.error()));
    // Only a non-null column writes font.ini, so the null row opens a folder that has no settings
    // file at all.
    if (!ini.isNull())
        contest.writeSettings(ini);
    for (const QString &name : contestants)
        contest.addScore(name, 50);

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    QTEST(editor.questionFontSize(), "question");
    QTEST(editor.answerFontSize(), "answer");
    QTEST(editor.rosterText(), "roster");
    // The editor's database connection is still open once open() has read the roster.
    QVERIFY(editor.connection().isOpen());
}

void TestSettingsEditor::pictureIsStoredByteForByte_data()
{
    // The column picks applyCoverPicture or applyTitlePicture, and target is the file in the
    // contest folder that the chosen group writes to.
    QTest::addColumn<bool>("cover"); // the cover picture group, else the title picture group
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("message");

    const QString restart = u"设置成功，请重新启动软件"_s;
    const QString cover = u"设置成功，按F5键播放全屏封面，播放过程中按ESC键返回软件主界面"_s;
    // The title picture ends the program with the restart message, while the cover picture only
    // closes the window and explains how to show the cover with F5.
    QTest::newRow("title picture") << false << jpegBytes << u"banner.jpg"_s << int(Next::EndProgram) << restart;
    QTest::newRow("cover picture") << true << jpegBytes << u"screen.jpg"_s << int(Next::CloseWindow) << cover;
    // A PNG padded to more than 100000 bytes is stored under screen.jpg exactly as chosen: it is
    // neither converted to JPEG nor cut short.
    QTest::newRow("another format stays unchanged")
        << true << pngBytes + QByteArray(100000, '\0') << u"screen.jpg"_s << int(Next::CloseWindow) << cover;
}

void TestSettingsEditor::pictureIsStoredByteForByte()
{
    QFETCH(bool, cover);
    QFETCH(QByteArray, chosen);
    QFETCH(QString, target);
    TempContest contest;
    // The old content is written first, so the later comparison proves it was replaced and not
    // left in place.
    contest.writePicture(target, "old picture");
    QTemporaryDir elsewhere;
    // The chosen file lies outside the contest folder, and its name contains blanks and non-ASCII
    // characters.
    const QString path = elsewhere.filePath(u"选中 的图片.jpg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(chosen);
    file.close();

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    const SettingsResult result = cover ? editor.applyCoverPicture(path) : editor.applyTitlePicture(path);
    QTEST(int(result.next), "next");
    QTEST(result.message, "message");
    // The stored file has to match the chosen bytes exactly.
    QCOMPARE(contest.fileBytes(target), chosen);
    QCOMPARE(QFile(path).size(), chosen.size()); // the chosen file stays where it was
}

void TestSettingsEditor::refusedPictureLeavesFilesAlone_data()
{
    QTest::addColumn<QString>("path"); // "@" stands for the contest folder, "~" for a folder elsewhere
    QTest::addColumn<QString>("lock"); // what is made unchangeable: "", "folder" or "banner.jpg"
    QTest::addColumn<QString>("reason"); // part of the message

    // Each row leads to one refusal; the message only has to contain the reason text, not match
    // it.
    QTest::newRow("empty path") << QString() << QString() << u"没有选择图片文件"_s;
    QTest::newRow("missing file") << u"~/没有这个.jpg"_s << QString() << u"找不到图片文件"_s;
    QTest::newRow("folder") << u"~"_s << QString() << u"不是文件"_s;
    QTest::newRow("not a picture") << u"~/notes.txt"_s << QString() << u"不是图片文件"_s;
    // Both lock rows expect the same reason: a locked folder and a locked old banner.jpg both
    // count as the program folder refusing the save.
    QTest::newRow("program folder not writable") << u"~/new.jpg"_s << u"folder"_s << u"无法在程序文件夹中保存"_s;
    QTest::newRow("old picture locked") << u"~/new.jpg"_s << u"banner.jpg"_s << u"无法在程序文件夹中保存"_s;
}

void TestSettingsEditor::refusedPictureLeavesFilesAlone()
{
    QFETCH(QString, path);
    QFETCH(QString, lock);
    QFETCH(QString, reason);
    TempContest contest;
    contest.writePicture(u"banner.jpg"_s, "old banner");
    contest.writePicture(u"screen.jpg"_s, "old cover");
    QTemporaryDir elsewhere;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(elsewhere.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"notes.txt"_s, "not a picture at all");
    write(u"new.jpg"_s, jpegBytes);
    // "~" becomes the real temporary folder, so "~" on its own names that folder for the "folder"
    // row, and an empty path stays empty.
    path.replace(u"~"_s, elsewhere.path());
    // The listing is taken before the editor runs, so any file created during the refused apply
    // step makes the later comparison fail.
    const QStringList before = folderListing(contest);

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    // The lock is taken after open(), so only the apply step runs into it. The unique_ptr lets the
    // lock be dropped right after that call.
    std::unique_ptr<ImmutableFile> locked;
    if (!lock.isEmpty()) {
        locked = std::make_unique<ImmutableFile>(lock == u"folder"_s ? contest.folder() : contest.filePath(lock));
        // Without chattr +i the lock has no effect, so the row is skipped rather than failed.
        if (!locked->isLocked())
            QSKIP("chattr +i is not available here");
    }
    const SettingsResult result = editor.applyTitlePicture(path);
    // Releasing the lock before the checks leaves the folder changeable again for the byte reads
    // and for the temporary folder's own removal.
    locked.reset();

    // Every refusal keeps the window open and uses the error title, whatever the reason.
    QCOMPARE(int(result.next), int(Next::StayOpen));
    QCOMPARE(result.title, u"错误"_s);
    QVERIFY2(result.message.contains(reason), qPrintable(result.message));
    QCOMPARE(contest.fileBytes(u"banner.jpg"_s), QByteArray("old banner"));
    QCOMPARE(contest.fileBytes(u"screen.jpg"_s), QByteArray("old cover"));
    QCOMPARE(folderListing(contest), before); // no temporary file left behind
}

void TestSettingsEditor::fontSizesChangeOnlyTheirLines_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no settings file
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("after");

    // Only q and a inside [myset] are rewritten: q goes from 28 to 36 and a from 20 to 24. The
    // comment line, the CR LF endings, q=1 in [other], max and note all stay byte for byte.
    QTest::newRow("max and the rest survive")
        << QByteArray("; 比赛设置\r\n[other]\r\nq=1\r\n[myset]\r\nmax=300\r\nq=28\r\na=20\r\nnote=x\r\n") << u"36"_s
        << u"24"_s << QByteArray("; 比赛设置\r\n[other]\r\nq=1\r\n[myset]\r\nmax=300\r\nq=36\r\na=24\r\nnote=x\r\n");
    // Values are written exactly as typed: " 大 " keeps its blanks, and an empty answer is written
    // as "a=" with nothing after it.
    QTest::newRow("as typed: letters, blanks, empty") << QByteArray("[myset]\nq=28\na=20\nmax=200\n") << u" 大 "_s
                                                      << QString() << QByteArray("[myset]\nq= 大 \na=\nmax=200\n");
    // The last line, which had no line break, gets one, and the missing keys follow it in the
    // order q, then a.
    QTest::newRow("missing keys added") << QByteArray("[myset]\nmax=200") << u"30"_s << u"30"_s
                                        << QByteArray("[myset]\nmax=200\nq=30\na=30\n");
    // Without a file, a new one is made that holds only the [myset] section and the two keys.
    QTest::newRow("no file yet") << QByteArray() << u"30"_s << u"28"_s << QByteArray("[myset]\nq=30\na=28\n");
}

void TestSettingsEditor::fontSizesChangeOnlyTheirLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    TempContest contest;
    if (!before.isNull())
        contest.writeSettings(before);

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    const SettingsResult result = editor.applyFontSizes(question, answer);
    // Applying font sizes ends the program with the restart message whatever was typed, including
    // letters or an empty box.
    QCOMPARE(int(result.next), int(Next::EndProgram));
    QCOMPARE(result.message, u"设置成功，请重新启动软件"_s);
    QTEST(contest.settingsText(), "after");
}

void TestSettingsEditor::unwritableSettingsFileStaysAsItWas_data()
{
    QTest::addColumn<bool>("lockFolder"); // else the settings file itself
    QTest::newRow("file locked") << false;
    QTest::newRow("program folder locked") << true;
}

void TestSettingsEditor::unwritableSettingsFileStaysAsItWas()
{
    QFETCH(bool, lockFolder);
    TempContest contest;
    const QByteArray before = "[myset]\nq=28\na=20\nmax=200\n";
    contest.writeSettings(before);
    // The listing is taken before the lock, so a temporary file left next to font.ini would show
    // up in the comparison.
    const QStringList listing = folderListing(contest);

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    // The result is declared outside the block so that it outlives the lock, which is released at
    // the block's end, before the file is read back.
    SettingsResult result;
    {
        // The folder lock blocks making files in it, and the file lock blocks rewriting font.ini
        // itself; either way applyFontSizes has to fail.
        ImmutableFile locked(lockFolder ? contest.folder() : contest.filePath(u"font.ini"_s));
        if (!locked.isLocked())
            QSKIP("chattr +i is not available here");
        result = editor.applyFontSizes(u"40"_s, u"40"_s);
    }
    QCOMPARE(int(result.next), int(Next::StayOpen));
    QCOMPARE(result.title, u"错误"_s);
    QVERIFY2(result.message.contains(u"无法写入设置文件"_s), qPrintable(result.message));
    // The refused write leaves font.ini byte for byte as it was written, and the next line checks
    // that it leaves no extra file beside it.
    QCOMPARE(contest.settingsText(), before);
    QCOMPARE(folderListing(contest), listing);
}

void TestSettingsEditor::roster_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("startScore");
    QTest::addColumn<QStringList>("names"); // what the table holds afterwards
    QTest::addColumn<int>("score"); // of every new row
    QTest::addColumn<QString>("title"); // of the refusal; empty when applied
    QTest::addColumn<QString>("reason");

    const QStringList before { u"旧一队"_s, u"旧二队"_s };
    const QStringList three { u"一队"_s, u"二队"_s, u"三队"_s };
    QStringList ten;
    // Ten names, from 第1队 up to 第10队, are exactly the largest roster that is accepted.
    for (int i = 1; i <= 10; ++i)
        ten << u"第%1队"_s.arg(i);
    const QString none;

    // On success the table holds only the new names: both old rows are gone and every new row has
    // the start score.
    QTest::newRow("three lines") << u"一队\n二队\n三队"_s << u"100"_s << three << 100 << none << none;
    QTest::newRow("CR LF lines") << u"一队\r\n二队\r\n三队"_s << u"100"_s << three << 100 << none << none;
    QTest::newRow("blanks kept") << u"  一队\n二队  \n三 队"_s << u"100"_s
                                 << QStringList { u"  一队"_s, u"二队  "_s, u"三 队"_s } << 100 << none << none;
    // Lines that are empty or hold only blanks are dropped, whether they end in LF or CR LF, while
    // names keep their own inner blanks.
    QTest::newRow("blank lines skipped") << u"\n一队\n\n  \n二队\r\n\r\n三队\n"_s << u"100"_s << three << 100 << none
                                         << none;
    QTest::newRow("one line") << u"独队"_s << u"100"_s << QStringList { u"独队"_s } << 100 << none << none;
    // Applying the same names again still replaces the rows, so the scores are reset from 77 to
    // 100.
    QTest::newRow("unchanged roster resets scores") << u"旧一队\n旧二队"_s << u"100"_s << before << 100 << none << none;
    // A start score that is not a number is stored as 0, and a negative one is stored as given.
    QTest::newRow("start score not a number") << u"一队\n二队\n三队"_s << u"一百"_s << three << 0 << none << none;
    QTest::newRow("start score negative") << u"一队\n二队\n三队"_s << u"-20"_s << three << -20 << none << none;
    QTest::newRow("exactly ten") << ten.join(u'\n') << u"100"_s << ten << 100 << none << none;
    // Eleven names are refused with the count in the message, and the table keeps both old rows at
    // 77.
    QTest::newRow("eleven refused") << (ten + QStringList { u"第11队"_s }).join(u"\r\n"_s) << u"100"_s << before << 77
                                    << u"错误"_s << u"现在有11名"_s;
    // An empty box and a box of only blank lines are refused under the notice title and not the
    // error title.
    QTest::newRow("empty box") << QString() << u"100"_s << before << 77 << u"提示"_s << u"请设置选手！"_s;
    QTest::newRow("only blank lines") << u"\r\n \n\t\n"_s << u"100"_s << before << 77 << u"提示"_s << u"请设置选手！"_s;
}

void TestSettingsEditor::roster()
{
    QFETCH(QString, text);
    QFETCH(QString, startScore);
    QFETCH(QStringList, names);
    QFETCH(int, score);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    TempContest contest;
    contest.addScore(u"旧一队"_s, 77);
    contest.addScore(u"旧二队"_s, 77);

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    const SettingsResult result = editor.applyRoster(text, startScore);
    // An empty title means the roster was applied; otherwise the title names the kind of refusal.
    QCOMPARE(result.title, title);
    if (title.isEmpty()) {
        QCOMPARE(int(result.next), int(Next::CloseWindow));
        QCOMPARE(result.message, QString()); // applied quietly
    } else {
        QCOMPARE(int(result.next), int(Next::StayOpen));
        QVERIFY2(result.message.contains(reason), qPrintable(result.message));
    }
    QCOMPARE(storedNames(contest), names);
    // Every row must hold the same score, so a refused roster leaves both old rows at 77 and a
    // non-numeric start score gives 0 in every row.
    QCOMPARE(storedScores(contest), QList<int>(names.size(), score));
    // The rows were added in line order: ids ascend with the lines.
    const QList<ScoreRow> rows = contest.scores();
    // The ids have to rise strictly from row to row, not just differ.
    for (qsizetype i = 1; i < rows.size(); ++i)
        QVERIFY(rows[i].id > rows[i - 1].id);
}

void TestSettingsEditor::failedRosterWriteKeepsTheTable()
{
    TempContest contest;
    contest.addScore(u"甲"_s, 130);
    contest.addScore(u"乙"_s, 90);
    // The third new row fails, after two were already added in the same transaction.
    QVERIFY(contest.execute(u"CREATE TRIGGER refuse_third BEFORE INSERT ON 分数 WHEN NEW.选手 = '丙' "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));

    // The trigger above rejects the third line, 丙, after 一队 and 二队 have already gone in.
    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    // The old rows and the first two inserts must be undone together, so the table returns to 甲
    // 130 and 乙 90.
    const SettingsResult result = editor.applyRoster(u"一队\n二队\n丙\n四队"_s, u"100"_s);
    QCOMPARE(int(result.next), int(Next::StayOpen));
    QCOMPARE(result.title, u"错误"_s);
    QVERIFY2(result.message.contains(u"名单保持原样"_s), qPrintable(result.message));
    QCOMPARE(storedNames(contest), (QStringList { u"甲"_s, u"乙"_s }));
    QCOMPARE(storedScores(contest), (QList<int> { 130, 90 }));
}

void TestSettingsEditor::readOnlyDatabaseShowsRosterButRefusesIt()
{
    TempContest contest;
    contest.addScore(u"甲"_s, 130);
    contest.addScore(u"乙"_s, 90);
    // With the database file locked, it can still be read but not written.
    ImmutableFile locked(contest.databasePath());
    if (!locked.isLocked())
        QSKIP("chattr +i is not available here");

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    // A read-only database still fills the roster box on opening.
    QCOMPARE(editor.rosterText(), u"甲\n乙"_s);
    const SettingsResult result = editor.applyRoster(u"一队\n二队"_s, u"100"_s);
    QCOMPARE(int(result.next), int(Next::StayOpen));
    QCOMPARE(result.title, u"错误"_s);
    // The refusal names the read-only state in its message, and the table keeps its rows.
    QVERIFY2(result.message.contains(u"只读"_s), qPrintable(result.message));
    QCOMPARE(storedNames(contest), (QStringList { u"甲"_s, u"乙"_s }));
}

void TestSettingsEditor::appliedRosterShowsAtNextOpening()
{
    TempContest contest;
    {
        SettingsEditor editor(looksLikePicture);
        editor.open(contest.folder());
        // The editor is destroyed at the end of this block, so the next check reads through a new
        // editor and a new connection.
        QVERIFY(editor.applyRoster(u"一队\r\n 二队 \r\n三队\r\n"_s, u"80"_s).applied());
    }
    SettingsEditor reopened(looksLikePicture);
    reopened.open(contest.folder());
    // The CR LF endings come back as '\n', the final line break is gone, and the blanks around 二队
    // are kept.
    QCOMPARE(reopened.rosterText(), u"一队\n 二队 \n三队"_s);
}

// In a rehearsal's copy (it holds the marker) every message of a stored
// setting says so after its own words; the roster keeps closing in silence.
void TestSettingsEditor::rehearsalSaysOnlyTheCopyChanged()
{
    TempContest contest;
    // The marker file in the contest folder is what makes the folder a rehearsal copy.
    contest.writePicture(QString::fromLatin1(RehearsalFolder::markerName), "12345\n");
    QTemporaryDir elsewhere;
    const QString picture = elsewhere.filePath(u"图片.jpg"_s);
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpegBytes);
    file.close();

    SettingsEditor editor(looksLikePicture);
    editor.open(contest.folder());
    // Each stored setting's success message ends with this note.
    const QString note = u"（彩排：只改了彩排副本，正式题库未改）"_s;
    QCOMPARE(editor.applyTitlePicture(picture).message, u"设置成功，请重新启动软件"_s + note);
    QCOMPARE(editor.applyCoverPicture(picture).message,
        u"设置成功，按F5键播放全屏封面，播放过程中按ESC键返回软件主界面"_s + note);
    // The font sizes keep the notice title and still end the program; only the message gains the
    // note.
    const SettingsResult fonts = editor.applyFontSizes(u"30"_s, u"28"_s);
    QCOMPARE(fonts.title, u"提示"_s);
    QCOMPARE(fonts.message, u"设置成功，请重新启动软件"_s + note);
    QCOMPARE(int(fonts.next), int(Next::EndProgram));
    // The roster still closes with an empty message, even in a rehearsal copy.
    QCOMPARE(editor.applyRoster(u"甲\n乙"_s, u"100"_s).message, QString());
}

// The editor needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSettingsEditor)
#include "tst_settingseditor.moc"
