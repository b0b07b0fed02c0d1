/*
 * Runs the bank editor's two spreadsheet actions. openTemplate checks that the template exists and
 * hands it to the desktop, or to a test opener. importWorkbook picks a file, tells the window it
 * is busy, shows a delayed progress box and starts BackgroundImport. The read result, a failure or
 * a cancel from the box each go through closeProgress, which closes the box and ends the busy
 * state. Only a read result replaces the editor's grid. Two function-local statics hold the test
 * seams for every instance.
 */
#include "SpreadsheetButtons.h"

#include "BankEditor.h"
#include "ImportSummary.h"
#include "MessageBox.h"
#include "ProgramPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The progress box shows only for an import that takes noticeably long.
constexpr int progressDelayMs = 400;

// A one-shot answer: chooseWorkbook takes it and clears it, so a name that is set answers only the
// next import.
std::optional<QString> &nextFileName()
{
    static std::optional<QString> name;
    return name;
}

// Empty unless a test sets it; then QDesktopServices opens the file.
SpreadsheetButtons::UrlOpener &urlOpener()
{
    static SpreadsheetButtons::UrlOpener opener;
    return opener;
}

} // namespace

SpreadsheetButtons::SpreadsheetButtons(QWidget &window, BankEditor &editor, const QString &folder)
    : QObject(&window)
    , m_window(window)
    , m_editor(editor)
    , m_folder(folder)
{
    connect(&m_import, &BackgroundImport::gridRead, this, &SpreadsheetButtons::onGridRead);
    connect(&m_import, &BackgroundImport::failed, this, &SpreadsheetButtons::onFailed);
}

QString SpreadsheetButtons::templatePath(const QString &folder)
{
    // An absolute path with native separators, so a message quoting it names a file the user can
    // find.
    return QDir::toNativeSeparators(QFileInfo(ProgramPaths::join(folder, u"题库.xls"_s)).absoluteFilePath());
}

void SpreadsheetButtons::setNextFileNameForTesting(const QString &path)
{
    nextFileName() = path;
}

void SpreadsheetButtons::setUrlOpenerForTesting(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void SpreadsheetButtons::openTemplate()
{
    const QString path = templatePath(m_folder);
    if (!QFileInfo::exists(path)) {
        MessageBox::show(&m_window, u"错误"_s, u"找不到题库模板：\n"_s + path);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageBox::show(&m_window, u"错误"_s, u"没有能打开题库模板的程序，请用表格程序打开：\n"_s + path);
}

QString SpreadsheetButtons::chooseWorkbook()
{
    if (std::optional<QString> &next = nextFileName(); next) {
        const QString path = *next;
        next.reset();
        return path;
    }
    return QFileDialog::getOpenFileName(
        &m_window, u"导入试题"_s, m_folder, u"excel文件 (*.xls *.xlsx *.ods *.csv);;所有文件 (*)"_s);
}

void SpreadsheetButtons::importWorkbook()
{
    // A second click while a read runs is ignored, so only one read runs at a time.
    if (m_import.isRunning())
        return;
    const QString path = chooseWorkbook();
    if (path.isEmpty())
        return; // cancelled: nothing read, nothing shown
    // The busy state starts before the read; every way the read ends goes through closeProgress,
    // which ends it again.
    Q_EMIT importingChanged(true);
    showProgress(path);
    m_import.start(path);
}

void SpreadsheetButtons::showProgress(const QString &path)
{
    auto *progress
        = new QProgressDialog(u"正在读取“"_s + QFileInfo(path).fileName() + u"”……"_s, u"取消"_s, 0, 0, &m_window);
    progress->setObjectName(u"导入进度"_s);
    progress->setWindowTitle(u"导入"_s);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, this, &SpreadsheetButtons::onCancelled);
    // A busy box (range 0 to 0) never reaches its own minimum duration's
    // check and would wait its fixed four seconds: it is shown by hand, and
    // only while the read still runs: a fast read is over before the delay,
    // and its message's own event loop must not bring the closed box back.
    QTimer::singleShot(progressDelayMs, progress, [this, progress] {
        if (m_progress == progress)
            progress->show();
    });
    m_progress = progress;
}

void SpreadsheetButtons::closeProgress()
{
    // Emitted even when no box exists, so the window is released whatever happened.
    Q_EMIT importingChanged(false);
    if (!m_progress)
        return;
    // The box's signals stop reaching onCancelled before it is closed and deleted.
    m_progress->disconnect(this);
    m_progress->close();
    m_progress->deleteLater();
    // With the pointer cleared, the pending delay timer finds a different box and leaves this one
    // hidden.
    m_progress.clear();
}

void SpreadsheetButtons::onGridRead(const ImportedGrid &grid)
{
    // The box is gone and the grid is enabled again before the grid is replaced and the summary is
    // shown.
    closeProgress();
    m_editor.importGrid(grid.titles, grid.rows);
    Q_EMIT gridImported();
    MessageBox::inform(&m_window, QString(), ImportSummary::of(grid).successMessage());
}

void SpreadsheetButtons::onFailed(const QString &message)
{
    closeProgress();
    MessageBox::show(&m_window, u"错误"_s, message);
}

void SpreadsheetButtons::onCancelled()
{
    // Cancelling stops the child and detaches it first, so neither gridRead nor failed can follow
    // the closed box.
    m_import.cancel();
    closeProgress();
}
