#pragma once

#include "BackgroundImport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class BankEditor;
class QProgressDialog;
class QWidget;

// The bank editor's two spreadsheet buttons. 打开EXCEL模板 (按钮5) opens the
// template "题库.xls" of the contest folder with the desktop's application;
// 导  入 (按钮4) reads worksheet 1 of a chosen workbook into the grid, in a
// process of its own (BackgroundImport), with a cancellable progress box. A
// failed or cancelled import, or a reading process that dies, leaves the grid
// as it was. Its boxes open over the bank editor's window.
class SpreadsheetButtons final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpreadsheetButtons)
public:
    // folder: the contest folder, where "data.mdb" and "题库.xls" are.
    SpreadsheetButtons(QWidget &window, BankEditor &editor, const QString &folder);

    void openTemplate();
    void importWorkbook();
    bool isImporting() const { return m_import.isRunning(); }

    static QString templatePath(const QString &folder);

    // Test seams: the next file the dialog would return ("" as a cancel), and
    // the desktop's opening of a document.
    static void setNextFileNameForTesting(const QString &path);
    using UrlOpener = std::function<bool(const QUrl &)>;
    static void setUrlOpenerForTesting(UrlOpener opener);

Q_SIGNALS:
    // A read started (the grid and the buttons wait) or ended.
    void importingChanged(bool importing);
    // The grid holds the workbook's questions now.
    void gridImported();

private:
    QString chooseWorkbook();
    void showProgress(const QString &path);
    void closeProgress();
    void onGridRead(const ImportedGrid &grid);
    void onFailed(const QString &message);
    void onCancelled();

    QWidget &m_window;
    BankEditor &m_editor;
    QString m_folder;
    BackgroundImport m_import;
    QPointer<QProgressDialog> m_progress;
};
