#include "XlsReader.h"

#include "CellText.h"
#include "ReadLimits.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace {

// Closes the FreeXL handle on every path out, as FreeXL asks even after a failed open.
class XlsHandle final
{
    Q_DISABLE_COPY_MOVE(XlsHandle)
public:
    XlsHandle() = default;
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString openError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return u"文件不存在或无法打开"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"内存不足，无法读取"_s;
    case FREEXL_INVALID_CFBF_HEADER:
        return u"不是 Excel 工作簿"_s;
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"文件中没有 Excel 工作簿（可能设有打开密码，或不是 .xls 文件）"_s;
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return u"工作簿的文字编码无法识别"_s;
    default:
        return u"文件已损坏，无法读取"_s;
    }
}

unsigned int info(const void *handle, unsigned short what)
{
    unsigned int value = FREEXL_UNKNOWN;
    if (freexl_get_info(handle, what, &value) != FREEXL_OK)
        return FREEXL_UNKNOWN;
    return value;
}

QString valueText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellText::number(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

SheetRead XlsReader::read(const QString &path)
{
    XlsHandle handle;
    const int opened = freexl_open(QFile::encodeName(path).constData(), handle.out());
    if (opened != FREEXL_OK)
        return SheetRead::failure(openError(opened));
    if (info(handle.get(), FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED)
        return SheetRead::failure(u"工作簿设有密码，请在表格程序中取消密码后再导入"_s);
    if (info(handle.get(), FREEXL_BIFF_VERSION) != FREEXL_BIFF_VER_8)
        return SheetRead::failure(
            u"这是 Excel 95 或更早版本的工作簿，请在表格程序中另存为 .xls（97-2003）或 .xlsx 后再导入"_s);
    if (info(handle.get(), FREEXL_BIFF_SHEET_COUNT) == 0
        || freexl_select_active_worksheet(handle.get(), 0) != FREEXL_OK)
        return SheetRead::failure(u"工作簿中没有工作表"_s);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
        return SheetRead::failure(openError(FREEXL_CRAFTED_FILE));
    // An .xls worksheet has at most 65,536 rows; a larger count is a crafted file.
    if (rows > 65536u)
        return SheetRead::failure(ReadLimits::tooManyCells());
    const unsigned short readColumns = std::min<unsigned short>(columns, ReadLimits::maxColumns);

    SheetRead result;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < readColumns; ++column) {
            FreeXL_CellValue value {};
            if (freexl_get_cell_value(handle.get(), row, column, &value) != FREEXL_OK)
                continue;
            const auto stored = result.cells.setCell(static_cast<int>(row), column, valueText(value));
            if (stored != SheetCells::Store::Stored)
                return SheetRead::failure(SheetCells::reason(stored));
        }
    }
    return result;
}
