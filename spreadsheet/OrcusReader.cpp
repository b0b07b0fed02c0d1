/*
 * Reads .xlsx or .ods workbooks through liborcus. readWith builds a FirstSheetFactory, wraps it in
 * the format's import filter, and lets the caller's function feed that filter from a file path or
 * a byte stream. Every outcome becomes a SheetRead: the factory's cells, or a reason taken from
 * the factory's state or from whatever the read throws.
 */
#include "OrcusReader.h"

#include "FirstSheetFactory.h"

#include <QFile>

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>

#include <exception>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The filter keeps a pointer to the factory, so the factory must outlive it; in readWith both are
// local and the filter is destroyed first.
std::unique_ptr<orcus::iface::import_filter> makeFilter(OrcusReader::Format format, FirstSheetFactory &factory)
{
    if (format == OrcusReader::Format::Ods)
        return std::make_unique<orcus::orcus_ods>(&factory);
    return std::make_unique<orcus::orcus_xlsx>(&factory);
}

QString corrupt(OrcusReader::Format format)
{
    return format == OrcusReader::Format::Ods ? u"文件已损坏，或不是有效的 .ods 工作簿"_s
                                              : u"文件已损坏，或不是有效的 .xlsx 工作簿"_s;
}

// Runs the library's reading and turns whatever it throws into a reason.
SheetRead readWith(OrcusReader::Format format, const std::function<void(orcus::iface::import_filter &)> &readInto)
{
    // OpenDocument cells are built from paragraphs, xlsx cells as plain values.
    FirstSheetFactory factory(
        format == OrcusReader::Format::Ods ? FirstSheetFactory::Cells::OfParagraphs : FirstSheetFactory::Cells::Plain);
    try {
        const auto filter = makeFilter(format, factory);
        readInto(*filter);
        // A workbook that gave no first sheet at all.
        if (!factory.hasFirstSheet())
            return SheetRead::failure(u"工作簿中没有工作表"_s);
        // liborcus 0.17 does not follow package paths written from the root
        // ("/xl/worksheets/sheet1.xml"), as some export libraries write them.
        if (format == OrcusReader::Format::Xlsx && !factory.firstSheetRequested())
            return SheetRead::failure(
                u"找不到第一个工作表的内容（文件可能由其他程序生成）。请用表格程序打开它，另存为 .xlsx 后再导入"_s);
        return { factory.takeCells(), {} };
    } catch (const FirstSheetFactory::ReadRefused &refused) {
        return SheetRead::failure(refused.reason);
    } catch (const std::bad_alloc &) {
        return SheetRead::failure(u"内存不足，无法读取"_s);
    } catch (...) {
        return SheetRead::failure(corrupt(format));
    }
}

} // namespace

OrcusReader::OrcusReader(Format format)
    : m_format(format)
{
}

SheetRead OrcusReader::read(const QString &path)
{
    // QFile::encodeName gives the path in the file system's own encoding, as the library expects a
    // byte string.
    const std::string filePath = QFile::encodeName(path).toStdString();
    return readWith(m_format, [&](orcus::iface::import_filter &filter) { filter.read_file(filePath); });
}

SheetRead OrcusReader::readBytes(const QByteArray &bytes)
{
    // The view borrows the bytes, which stay alive until readWith returns.
    const std::string_view stream(bytes.constData(), static_cast<size_t>(bytes.size()));
    return readWith(m_format, [&](orcus::iface::import_filter &filter) { filter.read_stream(stream); });
}
