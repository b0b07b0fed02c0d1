#pragma once

#include "BankColumns.h"
#include "ContestDatabase.h"
#include "DbConnection.h"
#include "Outcome.h"
#include "Question.h"
#include "Recordset.h"

#include <QHash>
#include <QObject>

#include <vector>

// The question bank editor without its widgets: the grid's rows, the
// current-row rule, the reset of the drawn flags and the save. Rows are
// numbered from 0 here; the window's grid shows row r as question r + 1
// below its title row. Columns are the grid's (BankColumns).
class BankEditor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BankEditor)
public:
    explicit BankEditor(QObject *parent = nullptr);
    ~BankEditor() override;

    // Opens the editor's own connection (数据库连接2) on "data.mdb" in the
    // folder and fills the grid from the table. On failure the grid holds only
    // the empty row and the result says why, in Chinese: for a table that
    // could not be read to its end, the first row that failed. Such a bank is
    // never saved over.
    Outcome open(const QString &folder);
    void close();

    // Fills the grid from a query: one grid column per title, result column k
    // going to grid column k + 1. A result column past the last title is the
    // row's key (its rowid), kept with the row to find it again when saving. The
    // three lists must be equally long.
    Outcome loadGridFromQuery(Recordset &recordset, const QString &statement, const QList<int> &widths,
        const QStringList &titles, const QList<int> &kindCodes);

    int rowCount() const { return int(m_rows.size()); }
    // The seven columns, and after an import any worksheet columns past G.
    int columnCount() const { return int(m_titles.size()); }
    QStringList titles() const { return m_titles; }
    QList<int> widths() const { return m_widths; }
    // Column 0 gives the row's number (an imported row's own one); columns
    // past 6 an imported row's further cells; outside the grid the empty text.
    QString cell(int row, int column) const;
    BankFields fields(int row) const;
    // A typed edit of one cell of columns 1 to 6. False when the cell is
    // outside the grid or not editable; writing the text it already holds changes nothing.
    bool setCell(int row, int column, const QString &text);

    // Why a cell keeps its question from ever being drawn, in Chinese; empty when it does not.
    QString cellProblem(int row, int column) const;
    // No question in it (QuestionRow), whatever its flag: such rows are not stored.
    bool isBlankRow(int row) const;

    // The grid's current row changed. On the last row: a row without a flag gets
    // "0", and an empty spare row is added below for the next question.
    void currentRowChanged(int row);
    // Sets every flag to "0" except an empty spare row's.
    void markAllUndrawn();

    // Spreadsheet-style block operations on grid columns; cells landing in
    // column 0 or past the last column are dropped.
    QString copyBlock(int top, int left, int bottom, int right) const;
    // Pastes tab-separated text with its top left cell at (row, column); rows
    // past the end are added. Returns the number of rows the block covers.
    int pasteBlock(int row, int column, const QString &text);
    void clearCells(const QList<std::pair<int, int>> &cells);

    // Replaces the whole grid, for the import: the titles of grid columns 0 to 6
    // (an empty or missing title keeps the current one) and the rows, each the
    // texts of grid columns 1 to 6 (missing cells are empty, extra ones dropped).
    // The rows are new questions: nothing of the table's current marks is kept for them.
    void replaceGrid(const QStringList &titles, const QList<QStringList> &rows);

    // Replaces the whole grid with an imported worksheet: a title for every
    // column (an empty one gives columns 0 to 6 their standard title) and the
    // rows as whole grid rows: column 0 the row's own number (its position when
    // empty), columns 1 to 6 the fields, further columns shown and never saved.
    // The rows are new questions, as with replaceGrid().
    void importGrid(const QStringList &titles, const QList<QStringList> &rows);

    // Makes table 题库 hold the grid's non-blank rows, top to bottom, in one
    // transaction: a row read from the table updates its row, whose other
    // columns keep their values; a new row is added; a row no longer in the
    // grid is deleted. A row read from the table whose flag the quiz master has
    // not changed takes the table's current flag, so a question drawn meanwhile
    // stays drawn. Refused when the bank was not read whole. On failure the
    // table and the grid are unchanged and the result says why.
    Outcome saveBank();

    // The connection the editor saves through, for tests that lock or break it.
    DbConnection &connection() { return m_connection; }

Q_SIGNALS:
    // Grid cells in rows first…last changed (all columns).
    void rowsChanged(int first, int last);
    void rowsAboutToBeAdded(int first, int last);
    void rowsAdded();
    void gridAboutToBeReset();
    void gridReset();

private:
    struct Row
    {
        BankFields fields;
        qint64 key = 0; // rowid of the table row it was read from; 0 for a new row
        QString loadedFlag; // 是否抽过 as read
        bool flagChangedInGrid = false; // typed, pasted, cleared or reset by the quiz master
        QString number; // an imported row's own number; empty: its position
        QStringList extraCells; // an imported row's cells past column 6, never saved
    };

    void appendRows(int count);
    bool writeField(Row &row, int column, const QString &text);
    QList<ContestDatabase::StoredQuestion> questionsToStore(const QHash<qint64, QString> &currentFlags) const;

    DbConnection m_connection; // 数据库连接2
    Recordset m_recordset; // 记录集2
    QString m_readProblem; // why the table was not read whole; empty when it was
    std::vector<Row> m_rows;
    QStringList m_titles;
    QList<int> m_widths;
};
