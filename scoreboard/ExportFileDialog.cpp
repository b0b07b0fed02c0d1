#include "ExportFileDialog.h"

#include "ResultsExport.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

ExportFileDialog::ExportFileDialog(QWidget *parent, const QString &proposed)
    : QFileDialog(parent, u"导出成绩"_s, proposed, ResultsExport::dialogFilter())
{
    setObjectName(u"导出成绩"_s);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The replace question is asked in accept(), for links as for files.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDefaultSuffix(u"xlsx"_s);
    connect(this, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        for (const QString &suffix : { u"xlsx"_s, u"csv"_s, u"pdf"_s }) {
            if (filter.contains(u"*."_s + suffix))
                setDefaultSuffix(suffix);
        }
    });
}

void ExportFileDialog::accept()
{
    const QStringList files = selectedFiles();
    // A folder's name opens the folder (the dialog's own way); anything else
    // that is there is replaced only when the user says so.
    if (!files.isEmpty() && !QFileInfo(files.first()).isDir()) {
        const QString question = ResultsExport::replaceQuestion(files.first());
        if (!question.isEmpty() && !confirmReplace(question))
            return;
    }
    QFileDialog::accept();
}

bool ExportFileDialog::confirmReplace(const QString &question)
{
    if (m_confirm)
        return m_confirm(question);
    QMessageBox box(QMessageBox::Question, u"导出成绩"_s, question, QMessageBox::NoButton, this);
    QPushButton *replace = box.addButton(u"替换"_s, QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(u"取消"_s, QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == replace;
}
