#pragma once

#include "SheetCells.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <QString>

#include <memory>
#include <vector>

// Takes what liborcus reads from a workbook and keeps only worksheet 1's cell
// texts: shared strings (rich text as plain text), values, booleans, dates and
// the cached results of formulas. The other worksheets are read and dropped.
// Stores past the read limits end the reading with a ReadRefused exception.
class FirstSheetFactory final : public orcus::spreadsheet::iface::import_factory
{
    Q_DISABLE_COPY_MOVE(FirstSheetFactory)
public:
    // OpenDocument cells are made of paragraphs; .xlsx cells are not.
    enum class Cells { Plain, OfParagraphs };
    explicit FirstSheetFactory(Cells cells);
    ~FirstSheetFactory() override;

    // Thrown from inside the reading when the worksheet is too large.
    struct ReadRefused
    {
        QString reason;
    };

    // The cells once reading has ended; throws ReadRefused when too large.
    SheetCells takeCells();
    bool hasFirstSheet() const;
    // Whether the reading ever asked for worksheet 1 by name or index, as the
    // .xlsx reader does when it finds the worksheet's part in the package.
    bool firstSheetRequested() const;

    orcus::spreadsheet::iface::import_global_settings *get_global_settings() override;
    orcus::spreadsheet::iface::import_shared_strings *get_shared_strings() override;
    orcus::spreadsheet::iface::import_reference_resolver *get_reference_resolver(
        orcus::spreadsheet::formula_ref_context_t context) override;
    orcus::spreadsheet::iface::import_sheet *append_sheet(
        orcus::spreadsheet::sheet_t sheetIndex, std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet *get_sheet(std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet *get_sheet(orcus::spreadsheet::sheet_t sheetIndex) override;
    void finalize() override;

    class Strings;
    class Sheet;
    class Settings;
    class Resolver;

private:
    std::unique_ptr<Strings> m_strings;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Resolver> m_resolver;
    std::unique_ptr<Sheet> m_firstSheet; // cells kept
    std::unique_ptr<Sheet> m_otherSheets; // one sink for every further worksheet
    std::string m_firstSheetName;
    bool m_firstSheetRequested = false;
};
