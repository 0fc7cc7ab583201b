// libFuzzer target: the archive's writer, on any bytes. A finding is a crash, a
// sanitizer report, a hang, or any of these failing:
// - The archive passes SQLite's integrity check and holds one file row, the
//   input's, readable (leggibile 1) exactly when the file is well-formed.
// - Its lots and parties are the rows of the tables for programs (csv-lotti-dati,
//   csv-dati) of the same bytes, which a cut file gives as far as it is whole
//   too: as many, in the same order, each with the same texts; an amount or a
//   date where the CSV has one is the database's typed value or its text as
//   written.
#include "CheckRun.h"
#include "DatabaseOutput.h"
#include "Error.h"
#include "FuzzChecks.h"
#include "TablesOfFiles.h"

#include <sqlite3.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::fuzz {

std::string targetMissing()
{
    return "";
}

namespace {

// A table for programs of the file at `path`, as its rows; a cut file's whole part.
Rows tableOf(const std::string& path, CsvTable table, std::string_view input)
{
    std::string csv;
    CsvOfFiles output("-", table, CsvDialect::Data, [&](std::string_view bytes) { csv += bytes; });
    CheckOutput* outputs[] = {&output};
    CheckRequest request;
    request.inputs = {path};
    request.threads = 1;
    std::ostringstream out;
    std::ostringstream err;
    runCheck(request, outputs, out, err);
    Rows rows = csvFields(csv, ',', input);
    rows.erase(rows.begin()); // the header
    return rows;
}

class Database {
public:
    explicit Database(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            finding("The archive does not open");
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Every row of `sql`, each column as text ("" for NULL; a REAL with two decimals).
    Rows rows(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            finding(std::string("The archive cannot run ") + sql + ": " + sqlite3_errmsg(m_db));
        Rows rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_FLOAT) {
                    char digits[64];
                    const auto end = std::to_chars(digits, digits + sizeof digits,
                        sqlite3_column_double(statement, column), std::chars_format::fixed, 2);
                    rows.back().emplace_back(digits, end.ptr);
                    continue;
                }
                const auto* text = sqlite3_column_text(statement, column);
                rows.back().emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

// Compares a database row with a CSV row: `pairs` gives, for each column of the
// database's row, the CSV's column; a pair of columns (typed, as written) takes
// either.
struct Column {
    std::size_t csv;
    std::size_t typed;
    std::size_t written; // == typed for a plain text
};

void compare(const Rows& database, const Rows& csv, const std::vector<Column>& columns,
    const std::string& table, std::string_view input)
{
    if (database.size() != csv.size())
        finding("The archive has " + std::to_string(database.size()) + " rows of " + table
                + ", the CSV " + std::to_string(csv.size()),
            input);
    for (std::size_t row = 0; row < database.size(); ++row) {
        for (const Column& column : columns) {
            const std::string& field = csv[row].at(column.csv);
            if (field != database[row].at(column.typed)
                && field != database[row].at(column.written))
                finding("Row " + std::to_string(row + 1) + " of " + table + ", CSV column "
                        + std::to_string(column.csv) + ": the CSV has \"" + field
                        + "\", the archive \"" + database[row][column.typed] + "\" / \""
                        + database[row][column.written] + "\"",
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
    const std::string input = fuzz::asFile("archive.xml", bytes);
    const std::string archive = fuzz::asFile("archive.sqlite", "");
    std::filesystem::remove(archive);
    {
        DatabaseOutput output(archive);
        CheckOutput* outputs[] = {&output};
        CheckRequest request;
        request.inputs = {input};
        std::ostringstream out;
        std::ostringstream err;
        runCheck(request, outputs, out, err);
    }
    const fuzz::Database database(archive);
    if (database.rows("PRAGMA integrity_check") != fuzz::Rows{{"ok"}})
        fuzz::finding("The archive fails its integrity check", bytes);
    const fuzz::Rows files = database.rows("SELECT leggibile FROM file");
    if (files.size() != 1 || files[0][0] != (fuzz::wellFormed(bytes) ? "1" : "0"))
        fuzz::finding("The archive's file row does not say whether the file is whole", bytes);

    // lotto: cig, codiceFiscaleProp, denominazione, oggetto, sceltaContraente,
    // the amounts and dates typed and as written; the CSV's lot columns from 4.
    const fuzz::Rows lots = database.rows(
        "SELECT cig, codiceFiscaleProp, denominazione, oggetto, sceltaContraente, "
        "importoAggiudicazione, importoAggiudicazione_testo, dataInizio, dataInizio_testo, "
        "dataUltimazione, dataUltimazione_testo, importoSommeLiquidate, "
        "importoSommeLiquidate_testo FROM lotto ORDER BY numero");
    fuzz::compare(lots, fuzz::tableOf(input, CsvTable::Lots, bytes),
        {{4, 0, 0}, {5, 1, 1}, {6, 2, 2}, {7, 3, 3}, {8, 4, 4}, {9, 5, 6}, {10, 7, 8}, {11, 9, 10},
            {12, 11, 12}},
        "lotto", bytes);
    // soggetto, in the order of the file: each lot's parties as the CSV lists them.
    const fuzz::Rows parties = database.rows(
        "SELECT CASE elenco WHEN 'partecipanti' THEN 'partecipante' ELSE 'aggiudicatario' END, "
        "raggruppamento, codiceFiscale, identificativoFiscaleEstero, ragioneSociale, ruolo "
        "FROM soggetto JOIN lotto ON lotto.id = soggetto.lotto_id ORDER BY lotto.numero, "
        "soggetto.id");
    fuzz::compare(parties, fuzz::tableOf(input, CsvTable::Parties, bytes),
        {{5, 0, 0}, {6, 1, 1}, {7, 2, 2}, {8, 3, 3}, {9, 4, 4}, {10, 5, 5}}, "soggetto", bytes);
    return 0;
}
