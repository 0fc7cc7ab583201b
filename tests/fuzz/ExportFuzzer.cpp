// libFuzzer target: the export, on any bytes. A finding is a crash, a sanitizer
// report, a hang, or any of these failing:
// - The workbook and the CSV are both written, or neither (a file that is not
//   well-formed).
// - Every XML part of the workbook is well-formed to libxml2 and holds no
//   character XML 1.0 forbids, even where the file was XML 1.1 and carried one
//   (&#x1;) in a value.
// - The Lotti and Soggetti sheets, read back as a spreadsheet reads them, have
//   the rows of the CSV of the same table, read back as a script reads it, each
//   cell with the same text: a text as written (a text longer than a cell holds
//   cut to fit, its start the same), an amount with two decimals, a date as
//   dd/mm/yyyy.
#include "AtomicFile.h"
#include "Error.h"
#include "FuzzChecks.h"
#include "LibXml.h"
#include "SpreadsheetExport.h"
#include "TestFiles.h"
#include "Utf16.h"
#include "WorkbookOutput.h"
#include "ZipArchive.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::fuzz {

std::string targetMissing()
{
    return "";
}

namespace {

// The CSV's rows after its byte order mark, each field unquoted.
Rows csvRows(std::string_view csv, std::string_view input)
{
    if (!csv.starts_with("\xEF\xBB\xBF"))
        finding("The CSV has no byte order mark", input);
    return csvFields(csv.substr(3), ';', input);
}

// A field's text as the file wrote it: without the text formula ="..." or the
// "'" that keeps a text from being taken for a formula (the first of the "'"s
// that lead to "=", "+", "-", "@", a tab or a carriage return).
std::string csvText(const std::string& field)
{
    if (field.size() >= 3 && field.starts_with("=\"") && field.ends_with("\"")) {
        std::string text;
        for (std::size_t at = 2; at + 1 < field.size(); ++at) {
            text += field[at];
            if (field[at] == '"')
                ++at;
        }
        return text;
    }
    const std::size_t start = field.find_first_not_of('\'');
    if (start > 0 && start != std::string::npos
        && std::string_view("=+-@\t\r").find(field[start]) != std::string_view::npos)
        return field.substr(1);
    return field;
}

// A cell's stored text as a spreadsheet shows it: each _xHHHH_ is the
// character it stands for.
std::string unescaped(std::string_view stored)
{
    std::string text;
    for (std::size_t at = 0; at < stored.size(); ++at) {
        unsigned code = 0;
        if (stored.size() - at >= 7 && stored.substr(at, 2) == "_x" && stored[at + 6] == '_'
            && std::from_chars(stored.data() + at + 2, stored.data() + at + 6, code, 16).ptr
                == stored.data() + at + 6) {
            text += utf16ToUtf8(std::u16string{static_cast<char16_t>(code)});
            at += 6;
        } else {
            text += stored[at];
        }
    }
    return text;
}

std::string twoDigits(unsigned number)
{
    return {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10)};
}

// A stored number as the CSV writes it in a column of that kind.
std::string numberText(const std::string& stored, ColumnKind kind)
{
    const double number = std::strtod(stored.c_str(), nullptr);
    char digits[64];
    if (kind == ColumnKind::Amount) {
        const auto end
            = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 2);
        std::string text(digits, end.ptr);
        for (char& c : text)
            c = c == '.' ? ',' : c;
        return text;
    }
    if (kind == ColumnKind::Date) {
        // Days from 30 December 1899, then the civil date (days from 1 March of year 0).
        const long days = static_cast<long>(number) - 25569 + 719468; // 1970-01-01 is 25569
        const long era = days / 146097;
        const long dayOfEra = days - era * 146097;
        const long yearOfEra
            = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const long monthIndex = (5 * dayOfYear + 2) / 153;
        const auto day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
        const auto month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
        const long year = yearOfEra + era * 400 + (month <= 2);
        return twoDigits(day) + "/" + twoDigits(month) + "/" + std::to_string(year);
    }
    return std::to_string(static_cast<std::uint64_t>(number));
}

std::string textOf(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::string attributeOf(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool named(xmlNode* node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

// A sheet's rows, each cell's text as the CSV writes it.
Rows sheetRows(const std::string& part, const Table& table, std::string_view input)
{
    const libxml::DocPtr doc(xmlReadMemory(part.data(), static_cast<int>(part.size()), "sheet.xml",
        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    Rows rows;
    for (xmlNode* data = xmlDocGetRootElement(doc.get())->children; data; data = data->next) {
        if (!named(data, "sheetData"))
            continue;
        for (xmlNode* row = data->children; row; row = row->next) {
            if (!named(row, "row"))
                continue;
            const std::size_t number = std::strtoul(attributeOf(row, "r").c_str(), nullptr, 10);
            if (number != rows.size() + 1)
                finding("The sheet " + std::string(table.name.text()) + " skips a row", input);
            rows.emplace_back(table.columns.size());
            for (xmlNode* cell = row->children; cell; cell = cell->next) {
                if (!named(cell, "c"))
                    continue;
                const std::string reference = attributeOf(cell, "r");
                const std::size_t column = reference.empty()
                    ? table.columns.size()
                    : static_cast<std::size_t>(reference[0] - 'A');
                if (reference.size() < 2 || reference[1] < '0' || reference[1] > '9'
                    || column >= table.columns.size())
                    finding("The sheet " + std::string(table.name.text()) + " has a cell "
                            + reference + " out of its table",
                        input);
                const std::string text = textOf(cell);
                rows.back()[column] = attributeOf(cell, "t") == "inlineStr"
                    ? unescaped(text)
                    : numberText(text, table.columns[column].kind);
            }
        }
    }
    return rows;
}

void compare(const Rows& sheet, const Rows& csv, const Table& table, std::string_view input)
{
    const std::string name(table.name.text());
    if (sheet.size() != csv.size())
        finding("The sheet " + name + " has " + std::to_string(sheet.size()) + " rows, its CSV "
                + std::to_string(csv.size()),
            input);
    // A cell holds 32,767 UTF-16 units: a text longer than that may be cut in bytes
    // at a third of its UTF-8 length at least.
    constexpr std::size_t LongestUncut = 32767;
    for (std::size_t row = 0; row < sheet.size(); ++row) {
        if (csv[row].size() != table.columns.size())
            finding("Row " + std::to_string(row) + " of the CSV of " + name
                    + " has the wrong number of fields",
                input);
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            const std::string& cell = sheet[row][column];
            const std::string field = row == 0 ? csv[row][column] : csvText(csv[row][column]);
            const bool cut = field.size() > LongestUncut && field.starts_with(cell);
            if (cell != field && !cut)
                finding("Row " + std::to_string(row) + ", column " + std::to_string(column) + " of "
                        + name + ": the sheet has \"" + cell + "\", the CSV \"" + field + "\"",
                    input);
        }
    }
}

} // namespace
} // namespace esiti::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace esiti;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = fuzz::asFile("export.xml", bytes);
    const std::string workbookPath = fuzz::asFile("export.xlsx", "");
    NoProgress progress;

    bool written = true;
    try {
        ReplacingFile workbook(workbookPath);
        writeWorkbook(input, workbook, progress);
        workbook.commit();
    } catch (const Error&) {
        written = false;
    }
    std::string csv[2];
    const CsvTable tables[2] = {CsvTable::Lots, CsvTable::Parties};
    for (int i = 0; i < 2; ++i) {
        try {
            writeCsv(
                input, tables[i], [&](std::string_view piece) { csv[i] += piece; }, progress);
            if (!written)
                fuzz::finding("The CSV is written where the workbook is not", bytes);
        } catch (const Error&) {
            if (written)
                fuzz::finding("The workbook is written where the CSV is not", bytes);
        }
    }
    if (!written)
        return 0;

    const auto parts = test::unzip(test::readFile(test::pathOf(workbookPath)));
    if (!parts)
        fuzz::finding("The workbook is no zip file", bytes);
    for (const auto& [name, part] : *parts) {
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        std::string error;
        if (const std::size_t at = fuzz::forbiddenCharacter(part); at != std::string::npos)
            fuzz::finding(name + " holds a character XML forbids at byte " + std::to_string(at)
                    + ": " + part.substr(at > 60 ? at - 60 : 0, 120),
                bytes);
        if (!fuzz::wellFormed(part, &error))
            fuzz::finding(name + " is not well-formed: " + error, bytes);
    }
    // The sheets in the order they were added: Lotti, Soggetti, Riepilogo, Problemi.
    const Table* sheets[2] = {&lotTable, &partyTable};
    for (int i = 0; i < 2; ++i) {
        const auto part = parts->find("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
        if (part == parts->end())
            fuzz::finding(
                "The workbook has no sheet " + std::string(sheets[i]->name.text()), bytes);
        fuzz::compare(fuzz::sheetRows(part->second, *sheets[i], bytes),
            fuzz::csvRows(csv[i], bytes), *sheets[i], bytes);
    }
    return 0;
}
