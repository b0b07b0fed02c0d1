#include "SettingsWindow.h"

#include "BuzzerLearningWindow.h"
#include "ContestantNames.h"
#include "DesktopScreens.h"
#include "GroupHeading.h"
#include "MessageBox.h"
#include "PhoneSettingsRow.h"
#include "PictureFile.h"
#include "PixelFont.h"
#include "ProgramPaths.h"
#include "ScreenListText.h"
#include "ScreenSettings.h"
#include "Settings.h"
#include "TextColour.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// The contest's four groups as they always were, a line for the buzzers and
// the screens, and one for the phones under it.
constexpr QSize windowSize(590, 359 + PhoneSettingsRow::rowHeight);
// The layout counts on the metrics of the classic 12-pixel Chinese system face:
// every Chinese character 12 pixels wide, a blank or a Latin letter 6. The
// blank gaps of "问题字号            答案字号" hold the size boxes only then.
const QString layoutFace = u"Noto Sans Mono CJK SC"_s;
constexpr int layoutPixelSize = 12;
const QString confirmCaption = u"确  定"_s;
const QString browseCaption = u"浏览图片"_s;

SettingsWindow::FileChooser &fileChooserForTesting()
{
    static SettingsWindow::FileChooser chooser;
    return chooser;
}

QString choosePicture(QWidget *parent)
{
    if (fileChooserForTesting())
        return fileChooserForTesting()(parent);
    return QFileDialog::getOpenFileName(
        parent, u"选择图片"_s, QString(), u"图片文件 (*.jpg *.jpeg *.jpe *.jfif *.png *.bmp *.gif);;所有文件 (*)"_s);
}

template<typename Widget> Widget *place(Widget *widget, const QString &name, const QRect &geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QGroupBox *addGroup(QWidget *window, const QString &name, const QRect &geometry)
{
    return place(new QGroupBox(window), name, geometry);
}

QLabel *addHeading(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    return place(new GroupHeading(text, parent), name, geometry);
}

QLabel *addLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *label = place(new QLabel(text, parent), name, geometry);
    setTextColour(label, Qt::black);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit *addLineEdit(QWidget *parent, const QString &name, const QRect &geometry, const QString &accessibleName)
{
    auto *edit = place(new QLineEdit(parent), name, geometry);
    edit->setAccessibleName(accessibleName);
    return edit;
}

QPushButton *addButton(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption)
{
    auto *button = place(new QPushButton(caption, parent), name, geometry);
    // Enter presses the button that has the focus and nothing else (see keyPressEvent).
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The screens there are now and what font.ini chooses among them.
ScreenUse currentScreenUse()
{
    return { desktopScreens(), primaryScreenIndex(), readScreenSettings().screen, readSetting(u"host_screen"_s) };
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_editor(isDisplayablePicture)
{
    setObjectName(u"SettingsWindow"_s);
    setWindowTitle(u"参数设置"_s);
    setFixedSize(windowSize);
    setFont(pixelFont(layoutFace, layoutPixelSize));
    createControls();

    // The opening, in its order: the own connection, the font sizes, the roster.
    m_editor.open(ProgramPaths::workingDirectory());
    m_questionSize->setText(m_editor.questionFontSize());
    m_answerSize->setText(m_editor.answerFontSize());
    m_roster->setPlainText(m_editor.rosterText());
    m_startScore->setText(QString::fromUtf16(SettingsEditor::defaultStartScore));

    centreOn(screen());
}

void SettingsWindow::createControls()
{
    const auto onClick = [this](QPushButton *button, const std::function<void()> &action) {
        connect(button, &QPushButton::clicked, this, action);
    };
    QGroupBox *titleGroup = addGroup(this, u"分组框1"_s, { 16, 14, 344, 90 });
    addLabel(titleGroup, u"标签2"_s, { 7, 18, 249, 32 }, u" 图片须为JPG格式，尺寸为1024像素×125像素"_s);
    m_titlePath = addLineEdit(titleGroup, u"路径编辑框"_s, { 11, 52, 165, 23 }, u"标题图片的路径"_s);
    QPushButton *titleBrowse = addButton(titleGroup, u"按钮1"_s, { 187, 49, 64, 28 }, browseCaption);
    QPushButton *titleConfirm = addButton(titleGroup, u"按钮2"_s, { 265, 49, 64, 28 }, confirmCaption);
    onClick(titleBrowse, [this, titleConfirm] { browseForPicture(m_titlePath, titleConfirm); });
    onClick(titleConfirm, [this] { finish(m_editor.applyTitlePicture(m_titlePath->text())); });

    QGroupBox *coverGroup = addGroup(this, u"分组框2"_s, { 16, 126, 344, 90 });
    addLabel(coverGroup, u"标签3"_s, { 7, 18, 249, 32 }, u" 图片须为JPG格式，尺寸为1024像素×768像素"_s);
    m_coverPath = addLineEdit(coverGroup, u"路径编辑框1"_s, { 11, 53, 165, 23 }, u"赛前图片的路径"_s);
    QPushButton *coverBrowse = addButton(coverGroup, u"按钮3"_s, { 187, 50, 64, 28 }, browseCaption);
    QPushButton *coverConfirm = addButton(coverGroup, u"按钮4"_s, { 265, 50, 64, 28 }, confirmCaption);
    onClick(coverBrowse, [this, coverConfirm] { browseForPicture(m_coverPath, coverConfirm); });
    onClick(coverConfirm, [this] { finish(m_editor.applyCoverPicture(m_coverPath->text())); });

    QGroupBox *fontGroup = addGroup(this, u"分组框3"_s, { 16, 238, 344, 74 });
    addLabel(fontGroup, u"标签5"_s, { 8, 29, 249, 32 }, u" 问题字号            答案字号"_s);
    m_questionSize = addLineEdit(fontGroup, u"编辑框1"_s, { 70, 34, 53, 23 }, u"问题字号"_s);
    m_answerSize = addLineEdit(fontGroup, u"编辑框2"_s, { 187, 34, 53, 23 }, u"答案字号"_s);
    onClick(addButton(fontGroup, u"按钮6"_s, { 265, 32, 64, 28 }, confirmCaption),
        [this] { finish(m_editor.applyFontSizes(m_questionSize->text(), m_answerSize->text())); });

    QGroupBox *rosterGroup = addGroup(this, u"分组框4"_s, { 370, 15, 198, 297 });
    addHeading(rosterGroup, u"标签8"_s, { 8, -11, 136, 40 }, u"设置参赛选手"_s);
    addLabel(rosterGroup, u"标签7"_s, { 7, 22, 100, 25 }, u" 每行一个选手"_s);
    m_roster = place(new QPlainTextEdit(rosterGroup), u"编辑框3"_s, { 12, 46, 174, 163 });
    m_roster->setAccessibleName(u"参赛选手，每行一个"_s);
    m_roster->setTabChangesFocus(true);
    m_roster->setLineWrapMode(QPlainTextEdit::NoWrap);
    addLabel(rosterGroup, u"标签9"_s, { 11, 215, 182, 25 }, u"起始分            建议为100分"_s);
    m_startScore = addLineEdit(rosterGroup, u"编辑框4"_s, { 56, 216, 53, 23 }, u"起始分"_s);
    onClick(addButton(rosterGroup, u"按钮7"_s, { 29, 257, 64, 28 }, confirmCaption),
        [this] { finish(m_editor.applyRoster(m_roster->toPlainText(), m_startScore->text())); });
    onClick(addButton(rosterGroup, u"按钮5"_s, { 108, 256, 64, 28 }, u"清  空"_s), [this] { m_roster->clear(); });

    // The teams' buzzer keys are kept as each is learned, apart from the four groups.
    onClick(addButton(this, u"按钮8"_s, { 16, 322, 80, 28 }, u"抢答器"_s), [this] { openBuzzerLearning(); });
    // Which screens font.ini's screen and host_screen choose; the button lists them all.
    onClick(addButton(this, u"按钮9"_s, { 106, 322, 80, 28 }, u"屏幕…"_s), [this] { showScreens(); });
    m_screenChoice = addLabel(this, u"标签10"_s, { 196, 322, 378, 28 }, screenChoiceLine(currentScreenUse()));
    // The phones' server: on or off, its port and how it stands.
    (new PhoneSettingsRow(this))->setGeometry(0, 354, windowSize.width(), PhoneSettingsRow::rowHeight);

    // Laid over the group boxes' top edges, so made after them.
    addHeading(this, u"标签1"_s, { 24, 1, 136, 40 }, u"设置标题图片"_s);
    addHeading(this, u"标签4"_s, { 24, 111, 136, 40 }, u"设置赛前图片"_s);
    addHeading(this, u"标签6"_s, { 24, 223, 136, 40 }, u"设置字体大小"_s);
}

void SettingsWindow::openBuzzerLearning()
{
    // The roster as stored: the keys belong to the teams the contest plays with.
    BuzzerLearningWindow window(contestantNames(m_editor.connection()), this);
    window.exec();
}

void SettingsWindow::showScreens()
{
    // The desktop may have changed since the window opened: a projector plugged in.
    const ScreenUse use = currentScreenUse();
    m_screenChoice->setText(screenChoiceLine(use));
    MessageBox::inform(this, u"屏幕"_s, screenListText(use));
}

void SettingsWindow::browseForPicture(QLineEdit *pathBox, QPushButton *confirm)
{
    const QString path = choosePicture(this);
    if (path.isEmpty())
        return; // cancelled: the box and the focus stay as they were
    pathBox->setText(path);
    confirm->setFocus(Qt::OtherFocusReason);
}

void SettingsWindow::finish(const SettingsResult &result)
{
    if (!result.message.isEmpty()) {
        if (result.applied())
            MessageBox::inform(this, result.title, result.message);
        else
            MessageBox::show(this, result.title, result.message);
    }
    if (!result.applied())
        return;
    m_endsProgram = result.next == SettingsResult::Next::EndProgram;
    accept();
}

void SettingsWindow::centreOn(const QScreen *screen)
{
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void SettingsWindow::setFileChooserForTesting(FileChooser chooser)
{
    fileChooserForTesting() = std::move(chooser);
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter never applies a group behind the quiz master's back: it presses
    // the button that has the focus, and does nothing in an edit box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->animateClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
