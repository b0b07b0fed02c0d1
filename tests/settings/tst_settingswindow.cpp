// The settings window and the cover screen as widgets: layout, texts, and
// the wiring of their buttons and keys to the settings logic.

#include "CoverWindow.h"
#include "MessageBox.h"
#include "PictureFile.h"
#include "ScreenPlacement.h"
#include "SettingsWindow.h"
#include "TempContest.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The image is encoded into memory in the given format, and the bytes stay empty if saving fails.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A single-colour image: any pixel sampled from a scaled copy should come out close to that
// colour, apart from JPEG blur.
QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Each test gets a fresh contest that serves as the working directory, plus a message handler that
// records boxes instead of showing them. The widgets are built without a folder argument and are
// driven with mouse clicks, key presses and a stubbed file chooser. The checks then read
// m_messages and the contest's files.
class TestSettingsWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowAndHeadings();
    void captionsLeaveRoomForTheirBoxes();
    void openingShowsStoredTexts();
    void browsing_data();
    void browsing();
    void applyingGroups_data();
    void applyingGroups();
    void escapeAndEnterApplyNothing();
    void clearEmptiesTheRosterBoxOnly();
    void showsTheScreensItUses();
    void pictureCheckDecodes_data();
    void pictureCheckDecodes();

    void coverCoversTheScreen();
    void coverReadsThePictureAtEveryOpening();
    void coverWithoutPictureIsPlainAndDark_data();
    void coverWithoutPictureIsPlainAndDark();

private:
    // findChild searches all descendants by object name, so controls inside group boxes are found
    // too. A missing name logs a warning and returns null.
    template<typename T> T *control(QWidget &window, const QString &name)
    {
        auto *found = window.findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    // Returns the path even when the file could not be written, in which case no file exists
    // there.
    QString writeElsewhere(const QString &name, const QByteArray &bytes);

    std::unique_ptr<TempContest> m_contest;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    // One entry per message box, in the order shown; it is cleared in init for each test.
    QStringList m_messages; // "title|text"
};

void TestSettingsWindow::init()
{
    m_contest = std::make_unique<TempContest>();
    QVERIFY2(m_contest->isValid(), qPrintable(m_contest->error()));
    // The windows in these tests take no folder argument; the contest is set as the working
    // directory before each of them.
    m_contest->useWorkingDirectory();
    m_elsewhere = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    // The handler captures this, so cleanup has to clear it before the fixture members are
    // dropped.
    MessageBox::setHandlerForTesting(
        [this](const QString &title, const QString &text) { m_messages << title + u'|' + text; });
}

void TestSettingsWindow::cleanup()
{
    // Both testing hooks are reset first, because the handler refers to this object and the file
    // chooser refers to a local in browsing.
    MessageBox::setHandlerForTesting({});
    SettingsWindow::setFileChooserForTesting({});
    m_contest.reset();
    m_elsewhere.reset();
}

QString TestSettingsWindow::writeElsewhere(const QString &name, const QByteArray &bytes)
{
    const QString path = m_elsewhere->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void TestSettingsWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent"); // object name of the parent widget
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text"); // null: a control without text

    const QString window = u"SettingsWindow"_s;
    const QString none;
    // Each row is named after its control; the geometry is relative to the parent widget named in
    // the row.
    auto row = [](const QString &name, const QString &parent, const QRect &geometry, const QString &text) {
        QTest::newRow(qPrintable(name)) << name << parent << geometry << text;
    };
    row(u"分组框1"_s, window, { 16, 14, 344, 90 }, none);
    // The four headings such as 标签1 are separate labels sitting over the top edge of their boxes:
    // this label spans y 1 to 40, across the box's top at y 14.
    row(u"标签1"_s, window, { 24, 1, 136, 40 }, u"设置标题图片"_s);
    row(u"标签2"_s, u"分组框1"_s, { 7, 18, 249, 32 }, u" 图片须为JPG格式，尺寸为1024像素×125像素"_s);
    // An empty but non-null text means the path box has to open empty, while none skips the text
    // check.
    row(u"路径编辑框"_s, u"分组框1"_s, { 11, 52, 165, 23 }, u""_s);
    row(u"按钮1"_s, u"分组框1"_s, { 187, 49, 64, 28 }, u"浏览图片"_s);
    row(u"按钮2"_s, u"分组框1"_s, { 265, 49, 64, 28 }, u"确  定"_s);
    row(u"分组框2"_s, window, { 16, 126, 344, 90 }, none);
    row(u"标签4"_s, window, { 24, 111, 136, 40 }, u"设置赛前图片"_s);
    row(u"标签3"_s, u"分组框2"_s, { 7, 18, 249, 32 }, u" 图片须为JPG格式，尺寸为1024像素×768像素"_s);
    row(u"路径编辑框1"_s, u"分组框2"_s, { 11, 53, 165, 23 }, u""_s);
    row(u"按钮3"_s, u"分组框2"_s, { 187, 50, 64, 28 }, u"浏览图片"_s);
    row(u"按钮4"_s, u"分组框2"_s, { 265, 50, 64, 28 }, u"确  定"_s);
    row(u"分组框3"_s, window, { 16, 238, 344, 74 }, none);
    row(u"标签6"_s, window, { 24, 223, 136, 40 }, u"设置字体大小"_s);
    row(u"标签5"_s, u"分组框3"_s, { 8, 29, 249, 32 }, u" 问题字号            答案字号"_s);
    row(u"编辑框1"_s, u"分组框3"_s, { 70, 34, 53, 23 }, none);
    row(u"编辑框2"_s, u"分组框3"_s, { 187, 34, 53, 23 }, none);
    row(u"按钮6"_s, u"分组框3"_s, { 265, 32, 64, 28 }, u"确  定"_s);
    row(u"分组框4"_s, window, { 370, 15, 198, 297 }, none);
    // 标签8 is a child of 分组框4 at y -11, so it reaches above that box's top edge.
    row(u"标签8"_s, u"分组框4"_s, { 8, -11, 136, 40 }, u"设置参赛选手"_s);
    row(u"标签7"_s, u"分组框4"_s, { 7, 22, 100, 25 }, u" 每行一个选手"_s);
    row(u"编辑框3"_s, u"分组框4"_s, { 12, 46, 174, 163 }, none);
    row(u"标签9"_s, u"分组框4"_s, { 11, 215, 182, 25 }, u"起始分            建议为100分"_s);
    // The start score box opens at 100 whatever is stored.
    row(u"编辑框4"_s, u"分组框4"_s, { 56, 216, 53, 23 }, u"100"_s);
    row(u"按钮7"_s, u"分组框4"_s, { 29, 257, 64, 28 }, u"确  定"_s);
    row(u"按钮5"_s, u"分组框4"_s, { 108, 256, 64, 28 }, u"清  空"_s);
    row(u"按钮9"_s, window, { 106, 322, 80, 28 }, u"屏幕…"_s);
}

void TestSettingsWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    SettingsWindow window;
    auto *widget = control<QWidget>(window, name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // The text is compared by widget type, and a line edit is only compared when its row gives a
    // non-null text; the plain text roster box is never compared here.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && !text.isNull())
        QCOMPARE(edit->text(), text);
    // Group boxes carry no title of their own.
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), QString()); // its heading is a label of its own
}

void TestSettingsWindow::windowAndHeadings()
{
    SettingsWindow window;
    window.show();
    QCOMPARE(window.windowTitle(), u"参数设置"_s);
    QCOMPARE(window.size(), QSize(590, 395));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const QRect screen = window.screen()->geometry();
    // The window is centred with integer division: on a 1920×1080 screen it sits at (665, 342).
    QCOMPARE(window.pos(), QPoint((screen.width() - 590) / 2, (screen.height() - 395) / 2));
    QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));

    // All four headings share one style: 20-pixel bold italic text in green (0, 128, 0).
    for (const QString &name : { u"标签1"_s, u"标签4"_s, u"标签6"_s, u"标签8"_s }) {
        const QLabel *heading = control<QLabel>(window, name);
        QVERIFY(heading);
        QCOMPARE(heading->font().pixelSize(), 20);
        QVERIFY(heading->font().bold());
        QVERIFY(heading->font().italic());
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(heading->accessibleName(), QString()); // a label gives its text by itself
    }
    // Hint labels such as 标签2 keep black text, unlike the headings.
    QCOMPARE(control<QLabel>(window, u"标签2"_s)->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The size boxes sit in the blank gaps of their captions, and the hints fit
// their labels: the words must not end up under a box or cut off.
void TestSettingsWindow::captionsLeaveRoomForTheirBoxes()
{
    SettingsWindow window;
    // Gives the x position where the label's text up to upTo ends, measured with the label's own
    // font.
    auto span = [&](const QString &labelName, const QString &upTo) {
        const QLabel *label = control<QLabel>(window, labelName);
        return label->x() + label->fontMetrics().horizontalAdvance(upTo);
    };
    auto box = [&](const QString &name) { return control<QWidget>(window, name)->geometry(); };

    const QString sizes = u" 问题字号            答案字号"_s;
    QVERIFY(span(u"标签5"_s, u" 问题字号"_s) <= box(u"编辑框1"_s).left());
    // Dropping the last four characters (答案字号) leaves the caption ending in its run of blanks;
    // that run must reach past box 1's right edge, so the box covers only blanks.
    QVERIFY(span(u"标签5"_s, sizes.left(sizes.size() - 4)) > box(u"编辑框1"_s).right());
    QVERIFY(span(u"标签5"_s, sizes) < box(u"编辑框2"_s).left());

    const QString start = u"起始分            建议为100分"_s;
    QVERIFY(span(u"标签9"_s, u"起始分"_s) <= box(u"编辑框4"_s).left());
    // The text before 建 ends in blanks that must stretch past the start score box's right edge.
    QVERIFY(span(u"标签9"_s, start.left(start.indexOf(u"建"_s))) > box(u"编辑框4"_s).right());

    // Each hint's whole text fits within its label's width, so nothing is cut off.
    for (const QString &name : { u"标签2"_s, u"标签3"_s, u"标签5"_s, u"标签7"_s, u"标签9"_s }) {
        const QLabel *label = control<QLabel>(window, name);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(name));
    }
}

void TestSettingsWindow::openingShowsStoredTexts()
{
    // The sizes are shown as text: " 28pt" loses its leading blank and "大" stays as it is, while
    // max is not shown anywhere.
    m_contest->writeSettings("[myset]\nq= 28pt\na=大\nmax=300\n");
    m_contest->addScore(u"一队"_s, 250);
    m_contest->addScore(u" 二队 "_s, 30);
    // Opening twice shows that the start score box returns to 100 even after 5 was applied.
    for (int opening = 0; opening < 2; ++opening) {
        SettingsWindow window;
        QCOMPARE(control<QLineEdit>(window, u"编辑框1"_s)->text(), u"28pt"_s);
        QCOMPARE(control<QLineEdit>(window, u"编辑框2"_s)->text(), u"大"_s);
        QCOMPARE(control<QPlainTextEdit>(window, u"编辑框3"_s)->toPlainText(), u"一队\n 二队 "_s);
        QCOMPARE(control<QLineEdit>(window, u"编辑框4"_s)->text(), u"100"_s);
        QCOMPARE(control<QLineEdit>(window, u"路径编辑框"_s)->text(), QString());
        // Applying another starting score changes nothing at the next opening.
        control<QLineEdit>(window, u"编辑框4"_s)->setText(u"5"_s);
        // Confirming the roster resets the stored score of its row to the typed start score.
        QTest::mouseClick(control<QPushButton>(window, u"按钮7"_s), Qt::LeftButton);
        QCOMPARE(m_contest->scores().value(0).score, 5);
    }
}

void TestSettingsWindow::browsing_data()
{
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("pathBox");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("chosen"); // empty: the dialog is cancelled

    QTest::newRow("title picture") << u"按钮1"_s << u"路径编辑框"_s << u"按钮2"_s << u"/图片/标题.jpg"_s;
    QTest::newRow("cover picture") << u"按钮3"_s << u"路径编辑框1"_s << u"按钮4"_s << u"/图片/封面.png"_s;
    QTest::newRow("cancelled") << u"按钮3"_s << u"路径编辑框1"_s << u"按钮4"_s << QString();
}

void TestSettingsWindow::browsing()
{
    QFETCH(QString, browse);
    QFETCH(QString, pathBox);
    QFETCH(QString, confirm);
    QFETCH(QString, chosen);
    // The chooser returns the row's path; cleanup clears it after the test.
    SettingsWindow::setFileChooserForTesting([&chosen](QWidget *) { return chosen; });
    SettingsWindow window;
    window.show();
    window.activateWindow();
    // The window must be active before the focus checks, or focusWidget could not be relied on.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *box = control<QLineEdit>(window, pathBox);
    box->setText(u"typed before"_s);
    auto *browseButton = control<QPushButton>(window, browse);
    browseButton->setFocus();

    QTest::mouseClick(browseButton, Qt::LeftButton);
    // A chosen path replaces the typed text and moves focus to that group's confirm button; a
    // cancelled dialog changes neither.
    QCOMPARE(box->text(), chosen.isEmpty() ? u"typed before"_s : chosen);
    QCOMPARE(window.focusWidget(), chosen.isEmpty() ? browseButton : control<QPushButton>(window, confirm));
    QVERIFY(window.isVisible());
}

void TestSettingsWindow::applyingGroups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pathBox"); // where the picture's path is typed; empty for none
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("message"); // "title|text", empty for none
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("endsProgram");

    // A real 64×8 JPEG, so the window's decoding check accepts it.
    const QByteArray jpeg = encoded(filled({ 64, 8 }, Qt::red), "JPG");
    const QString restart = u"提示|设置成功，请重新启动软件"_s;
    QTest::newRow("title picture") << u"按钮2"_s << u"路径编辑框"_s << jpeg << restart << true << true;
    QTest::newRow("cover picture") << u"按钮4"_s << u"路径编辑框1"_s << jpeg
                                   << u"提示|设置成功，按F5键播放全屏封面，播放过程中按ESC键返回软件主界面"_s << true
                                   << false;
    // Bytes that do not decode give an error box, and the window stays open.
    QTest::newRow("not a picture") << u"按钮2"_s << u"路径编辑框"_s << QByteArray("JFIF? no.") << u"错误|"_s << false
                                   << false;
    QTest::newRow("font sizes") << u"按钮6"_s << QString() << QByteArray() << restart << true << true;
    // The roster closes the window without any message and does not end the program.
    QTest::newRow("roster") << u"按钮7"_s << QString() << QByteArray() << QString() << true << false;
}

void TestSettingsWindow::applyingGroups()
{
    QFETCH(QString, button);
    QFETCH(QString, pathBox);
    QFETCH(QByteArray, picture);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QFETCH(bool, endsProgram);
    m_contest->writeSettings("[myset]\nq=28\na=20\nmax=300\n");
    m_contest->addScore(u"一队"_s, 250);
    m_contest->writePicture(u"banner.jpg"_s, "old banner");
    m_contest->writePicture(u"screen.jpg"_s, "old cover");
    const QString path = writeElsewhere(u"chosen.jpg"_s, picture);

    SettingsWindow window;
    window.show();
    // Every group is filled in; only the one confirmed may be stored.
    control<QLineEdit>(window, u"路径编辑框"_s)->setText(pathBox == u"路径编辑框"_s ? path : QString());
    control<QLineEdit>(window, u"路径编辑框1"_s)->setText(pathBox == u"路径编辑框1"_s ? path : QString());
    control<QLineEdit>(window, u"编辑框1"_s)->setText(u"36"_s);
    control<QPlainTextEdit>(window, u"编辑框3"_s)->setPlainText(u"甲\n乙"_s);
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);

    QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(m_messages.first().startsWith(message), qPrintable(m_messages.first()));
    QCOMPARE(!window.isVisible(), closes);
    // A closing group accepts the dialog, while a refusal leaves it rejected.
    QCOMPARE(window.result(), closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(window.endsProgram(), endsProgram);

    const bool stored = closes;
    QCOMPARE(
        m_contest->fileBytes(u"banner.jpg"_s), stored && button == u"按钮2"_s ? picture : QByteArray("old banner"));
    QCOMPARE(m_contest->fileBytes(u"screen.jpg"_s), stored && button == u"按钮4"_s ? picture : QByteArray("old cover"));
    QCOMPARE(m_contest->settingsText(),
        QByteArray(button == u"按钮6"_s ? "[myset]\nq=36\na=20\nmax=300\n" : "[myset]\nq=28\na=20\nmax=300\n"));
    // Applying "甲\n乙" replaces the single stored row with two rows.
    QCOMPARE(m_contest->scores().size(), button == u"按钮7"_s ? 2 : 1);
}

void TestSettingsWindow::escapeAndEnterApplyNothing()
{
    m_contest->writeSettings("[myset]\nq=28\na=20\n");
    m_contest->addScore(u"一队"_s, 250);
    const QString path = writeElsewhere(u"chosen.jpg"_s, encoded(filled({ 8, 8 }, Qt::blue), "JPG"));
    SettingsWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *titlePath = control<QLineEdit>(window, u"路径编辑框"_s);
    auto *questionSize = control<QLineEdit>(window, u"编辑框1"_s);
    titlePath->setText(path);
    questionSize->setText(u"99"_s);
    control<QPlainTextEdit>(window, u"编辑框3"_s)->setPlainText(u"甲"_s);

    // Enter in an edit box is no confirmation.
    for (QLineEdit *box : { titlePath, questionSize }) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(window.isVisible());
    }
    // Enter on a button presses it.
    auto *clear = control<QPushButton>(window, u"按钮5"_s);
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    // QTRY_COMPARE polls until the box is empty, instead of assuming the pressed button acts at
    // once.
    QTRY_COMPARE(control<QPlainTextEdit>(window, u"编辑框3"_s)->toPlainText(), QString());

    // Escape rejects the dialog without storing anything: font.ini and the table stay as they
    // were, and banner.jpg, never written here, still gives no bytes.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.endsProgram());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_contest->settingsText(), QByteArray("[myset]\nq=28\na=20\n"));
    QCOMPARE(m_contest->fileBytes(u"banner.jpg"_s), QByteArray());
    QCOMPARE(m_contest->scores().size(), 1);
}

void TestSettingsWindow::clearEmptiesTheRosterBoxOnly()
{
    m_contest->addScore(u"一队"_s, 250);
    SettingsWindow window;
    window.show();
    // 清空 clears only the box, and the stored row stays until the roster is confirmed.
    QTest::mouseClick(control<QPushButton>(window, u"按钮5"_s), Qt::LeftButton);
    QCOMPARE(control<QPlainTextEdit>(window, u"编辑框3"_s)->toPlainText(), QString());
    QCOMPARE(m_contest->scores().size(), 1);
    QTest::mouseClick(control<QPushButton>(window, u"按钮7"_s), Qt::LeftButton);
    // Confirming the cleared box is refused with a notice, which leaves the window open and the
    // table unchanged.
    QCOMPARE(m_messages, QStringList { u"提示|请设置选手！"_s });
    QVERIFY(window.isVisible());
    QCOMPARE(m_contest->scores().size(), 1);
}

// The line under the groups says which screens font.ini chooses; 屏幕… lists
// them all, read afresh.
void TestSettingsWindow::showsTheScreensItUses()
{
    m_contest->writeSettings("[myset]\nscreen=VGA-1\nhost_screen=window\n");
    const QScreen *primary = QGuiApplication::primaryScreen();
    // The expected screen text is the index, name and size, for example "1 name 1920×1080".
    const QString primaryText
        = u"1 %1 %2×%3"_s.arg(primary->name()).arg(primary->geometry().width()).arg(primary->geometry().height());
    SettingsWindow window;
    const QLabel *line = control<QLabel>(window, u"标签10"_s);
    QVERIFY(line);
    QCOMPARE(line->geometry(), QRect(196, 322, 378, 28));
    // Both screen=VGA-1 here and screen=1 below are expected to show the primary screen;
    // host_screen=window is shown as a plain window.
    QCOMPARE(line->text(), u"比赛屏幕：%1；主持人屏幕：普通窗口"_s.arg(primaryText));

    m_contest->writeSettings("[myset]\nscreen=1\n");
    // The click rereads font.ini, so the missing host_screen now shows as none. The one message
    // box lists the screens along with the raw screen setting.
    control<QPushButton>(window, u"按钮9"_s)->click();
    QCOMPARE(line->text(), u"比赛屏幕：%1；主持人屏幕：无"_s.arg(primaryText));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(u"屏幕|本机的屏幕"_s), qPrintable(m_messages.first()));
    QVERIFY(m_messages.first().contains(u"比赛屏幕："_s + primaryText + u"\n    （screen=1）"_s));
}

void TestSettingsWindow::pictureCheckDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");

    const QByteArray jpeg = encoded(filled({ 320, 240 }, Qt::darkGreen), "JPG");
    QTest::newRow("jpeg") << jpeg << true;
    // The check decodes the content, so a PNG is accepted under a .jpg name.
    QTest::newRow("png under a .jpg name") << encoded(filled({ 3, 3 }, Qt::red), "PNG") << true;
    QTest::newRow("text") << QByteArray("这不是图片") << false;
    QTest::newRow("empty file") << QByteArray("") << false;
    // The first 20 bytes of a real JPEG carry its header but cannot be decoded, so they are
    // refused.
    QTest::newRow("jpeg header only") << jpeg.left(20) << false;
}

void TestSettingsWindow::pictureCheckDecodes()
{
    QFETCH(QByteArray, bytes);
    QTEST(isDisplayablePicture(writeElsewhere(u"file.jpg"_s, bytes)), "picture");
}

void TestSettingsWindow::coverCoversTheScreen()
{
    m_contest->writePicture(u"screen.jpg"_s, encoded(filled({ 16, 12 }, Qt::red), "JPG"));
    QWidget contestScreen;
    // The cover is a child of this stand-alone window, and it fills that window's whole screen.
    contestScreen.setGeometry(10, 0, 1024, 768);
    contestScreen.show();
    CoverWindow cover(&contestScreen);
    cover.show();
    QCOMPARE(cover.parentWidget(), &contestScreen);
    QVERIFY(cover.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(cover.geometry(), contestScreen.screen()->geometry());
    QVERIFY(cover.isFullScreen());
    // ScreenPlacement reports the same rectangle that the cover takes.
    QCOMPARE(ScreenPlacement::screenArea(&contestScreen), contestScreen.screen()->geometry());

    const auto *reminder = control<QLabel>(cover, u"透明标签1"_s);
    QVERIFY(reminder);
    QCOMPARE(reminder->text(), u"ESC返回"_s);
    QCOMPARE(reminder->geometry(), QRect(8, 3, 48, 24));
    QCOMPARE(reminder->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The reminder text has to fit its 48-pixel-wide label.
    QVERIFY(reminder->fontMetrics().horizontalAdvance(reminder->text()) <= reminder->width());

    // Stretched to the whole window: a 16 x 12 picture fills every corner.
    const QImage shown = cover.grab().toImage();
    // One pixel inside the picture and one near the bottom-right corner are checked; the red and
    // green limits leave room for JPEG colour error.
    for (const QPoint &at : { QPoint(300, 200), QPoint(shown.width() - 2, shown.height() - 2) })
        QVERIFY2(shown.pixelColor(at).red() > 200 && shown.pixelColor(at).green() < 60,
            qPrintable(u"%1,%2"_s.arg(at.x()).arg(at.y())));

    // Escape hides only the cover, and the contest window stays visible.
    QTest::keyClick(&cover, Qt::Key_Escape);
    QVERIFY(!cover.isVisible());
    QVERIFY(contestScreen.isVisible());
}

void TestSettingsWindow::coverReadsThePictureAtEveryOpening()
{
    QWidget contestScreen;
    m_contest->writePicture(u"screen.jpg"_s, encoded(filled({ 16, 12 }, Qt::red), "JPG"));
    {
        CoverWindow cover(&contestScreen);
        // grab renders the cover without showing it, which is enough to see the picture it loaded.
        QCOMPARE(cover.grab().toImage().pixelColor(100, 100).red() > 200, true);
    }
    m_contest->writePicture(u"screen.jpg"_s, encoded(filled({ 16, 12 }, Qt::blue), "JPG"));
    // The second cover shows the new blue picture, so the file is read each time a cover is built.
    CoverWindow cover(&contestScreen);
    const QColor centre = cover.grab().toImage().pixelColor(100, 100);
    QVERIFY(centre.blue() > 200 && centre.red() < 60);
}

void TestSettingsWindow::coverWithoutPictureIsPlainAndDark_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no screen.jpg at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("undecodable") << QByteArray("\xFF\xD8\xFF broken");
}

void TestSettingsWindow::coverWithoutPictureIsPlainAndDark()
{
    QFETCH(QByteArray, file);
    if (!file.isNull())
        m_contest->writePicture(u"screen.jpg"_s, file);
    QWidget contestScreen;
    CoverWindow cover(&contestScreen);
    cover.show();
    // A missing or broken picture leaves the cover without a picture and raises no message box.
    QVERIFY(!cover.hasPicture());
    QVERIFY(m_messages.isEmpty());
    const QImage shown = cover.grab().toImage();
    QVERIFY(qGray(shown.pixel(400, 300)) < 64);
    // The centre and the bottom-right corner share one grey level, so the ground is flat with
    // nothing drawn on it.
    QCOMPARE(qGray(shown.pixel(400, 300)), qGray(shown.pixel(shown.width() - 1, shown.height() - 1)));
    // The reminder stays readable on the dark ground.
    const auto *reminder = control<QLabel>(cover, u"透明标签1"_s);
    // The reminder's text colour is light, with a grey level above 160, on the dark ground.
    QVERIFY(qGray(reminder->palette().color(QPalette::WindowText).rgb()) > 160);
    QTest::keyClick(&cover, Qt::Key_Escape);
    QVERIFY(!cover.isVisible());
}

// This file builds widgets, so it needs a full GUI application rather than the guiless main of the
// editor test.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
