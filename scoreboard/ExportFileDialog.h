#pragma once

#include <QFileDialog>

#include <functional>

// The scoreboard's "导出成绩" save dialog: the kinds of ResultsExport, the
// suffix following the kind chosen, and one question in Chinese before
// anything at the chosen name is replaced, a link that leads nowhere
// included (the toolkit's own question only knows names that lead to a file).
class ExportFileDialog final : public QFileDialog
{
    Q_OBJECT
public:
    ExportFileDialog(QWidget *parent, const QString &proposed);

    // Answers the replace question: true to replace. A message box by default.
    using Confirm = std::function<bool(const QString &question)>;
    void setConfirmForTesting(Confirm confirm) { m_confirm = std::move(confirm); }

public Q_SLOTS:
    void accept() override;

private:
    bool confirmReplace(const QString &question);

    Confirm m_confirm;
};
