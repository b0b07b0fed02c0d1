#include "BankWindow.h"

#include "BankGrid.h"
#include "BankShadingModel.h"
#include "BankTableModel.h"
#include "MessageBox.h"
#include "PixelFont.h"
#include "RehearsalFolder.h"
#include "SpreadsheetButtons.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize windowSize(709, 580);
constexpr int rowHeight = 24;
constexpr int extraColumnWidth = 80;

} // namespace

BankWindow::BankWindow(const QString &folder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_folder(folder)
{
    setObjectName(u"BankWindow"_s);
    setWindowTitle(u"题库维护"_s);
    setFixedSize(windowSize);
    setModal(true);

    // Tens of thousands of questions take a moment to read.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_opened = m_editor.open(folder);
    QApplication::restoreOverrideCursor();
    createControls();
    auto *spreadsheet = new SpreadsheetButtons(*this, m_editor, folder);
    connect(this, &BankWindow::templateRequested, spreadsheet, &SpreadsheetButtons::openTemplate);
    connect(this, &BankWindow::importRequested, spreadsheet, &SpreadsheetButtons::importWorkbook);
    connect(spreadsheet, &SpreadsheetButtons::importingChanged, this, &BankWindow::setImporting);
    // The first question's text is the cell to look at after an import.
    connect(spreadsheet, &SpreadsheetButtons::gridImported, this,
        [this] { m_grid->setCurrentIndex(m_grid->model()->index(0, 1)); });
}

BankWindow::~BankWindow()
{
    // The grid and its models read the editor: they go before it does.
    delete m_grid;
    delete m_shading;
    delete m_model;
}

void BankWindow::createControls()
{
    m_hint = new QLabel(u"建议从excel文件导入试题，也可手动录入"_s, this);
    m_hint->setObjectName(u"标签1"_s);
    m_hint->setGeometry(8, 21, 432, 24);
    QFont hintFont = pixelFont(m_hint->font().family(), 21, true);
    hintFont.setItalic(true);
    m_hint->setFont(hintFont);

    QPushButton *templateButton = addButton(u"按钮5"_s, u"打开EXCEL模板"_s, { 446, 14, 152, 40 });
    QPushButton *importButton = addButton(u"按钮4"_s, u"导  入"_s, { 608, 14, 88, 40 });
    connect(templateButton, &QPushButton::clicked, this, &BankWindow::templateRequested);
    connect(importButton, &QPushButton::clicked, this, &BankWindow::importRequested);

    m_model = new BankTableModel(m_editor, this);
    m_shading = new BankShadingModel(this);
    m_shading->setSourceModel(m_model);
    m_grid = new BankGrid(m_editor, this);
    m_grid->setObjectName(u"高级表格1"_s);
    m_grid->setAccessibleName(u"题库表格"_s);
    m_grid->setGeometry(6, 64, 690, 432);
    m_grid->setModel(m_shading);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    auto applyWidths = [this] {
        const QList<int> widths = m_editor.widths();
        for (int c = 0; c < widths.size(); ++c)
            m_grid->setColumnWidth(c, widths.at(c));
        // An import's columns past 是否抽过 stand beside the seven, reached by scrolling.
        const bool wide = m_editor.columnCount() > BankColumns::count;
        m_grid->horizontalHeader()->setStretchLastSection(!wide);
        m_grid->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        for (int c = BankColumns::count; c < m_editor.columnCount(); ++c)
            m_grid->setColumnWidth(c, extraColumnWidth);
    };
    applyWidths();
    connect(m_model, &QAbstractItemModel::modelReset, this, applyWidths);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { m_editor.currentRowChanged(current.row()); });

    QPushButton *saveButton = addButton(u"按钮2"_s, u"确       定"_s, { 190, 503, 120, 40 });
    QPushButton *resetButton = addButton(u"按钮1"_s, u"全部设为未抽"_s, { 392, 503, 120, 40 });
    m_busyButtons = { importButton, saveButton, resetButton };
    connect(saveButton, &QPushButton::clicked, this, &BankWindow::saveAndClose);
    connect(resetButton, &QPushButton::clicked, &m_editor, &BankEditor::markAllUndrawn);

    // The keyboard starts in the grid, on the first question's type.
    setTabOrder(m_grid, saveButton);
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_shading->index(0, BankColumns::Type));
}

QPushButton *BankWindow::addButton(const QString &objectName, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setGeometry(place);
    // Enter belongs to the grid (commit and move down), never to a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void BankWindow::setImporting(bool importing)
{
    m_grid->setEnabled(!importing);
    for (QPushButton *button : std::as_const(m_busyButtons))
        button->setEnabled(!importing);
    if (!importing)
        m_grid->setFocus();
}

void BankWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (!m_opened && !m_openReported) {
        m_openReported = true;
        QTimer::singleShot(0, this, &BankWindow::reportOpenProblem);
    }
}

void BankWindow::reportOpenProblem()
{
    MessageBox::show(this, u"错误"_s, m_opened.error);
}

void BankWindow::saveAndClose()
{
    // An open cell editor holds the last typed text: it belongs to the save.
    // Taking the focus from it commits it, as a click on the button does.
    if (QWidget *focused = QApplication::focusWidget(); focused && m_grid->isAncestorOf(focused))
        focused->clearFocus();
    // A file held by another program can keep the save waiting for a few seconds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome saved = m_editor.saveBank();
    QApplication::restoreOverrideCursor();
    if (!saved) {
        MessageBox::show(this, u"错误"_s, saved.error);
        return;
    }
    MessageBox::inform(this, QString(), RehearsalFolder::noteSave(u"保存成功，请重新启动软件"_s, m_folder));
    accept();
}
