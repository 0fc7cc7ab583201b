/*
 * Answers a browse request on an archive database with an HTML page, or with one table of that
 * page as CSV or JSON. BrowsePages::page settles the language, borrows a connection, opens one
 * transaction and lets a Pages object, made for that request, pick the method for the path. That
 * method runs the queries and returns the title; each table becomes a Section, which PageBuilder
 * turns into HTML or jsonOf and csvOf into a download. Failures travel as exceptions (NotFound,
 * BadValue, Error), which page() turns into a status and a message page. Requests share the idle
 * connections and the kept responses, both guarded by m_mutex.
 */
#include "BrowsePages.h"

#include "ArchiveLayout.h"
#include "ArchivePage.h"
#include "ArchivePhrases.h"
#include "BrowseQueries.h"
#include "Cell.h"
#include "CsvWriter.h"
#include "Database.h"
#include "Error.h"
#include "HarvestPhrases.h"
#include "HtmlEscape.h"
#include "OutputPhrases.h"
#include "ServerPhrases.h"
#include "Table.h"
#include "Utf16.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

namespace esiti {

namespace {

// Each value must convert to a string_view, so numbers go through std::to_string first. The views
// last for this call, long enough for fillPlaceholders to build its result.
template <std::size_t N, typename... Values>
std::string tell(Language language, const PhraseOf<N>& phrase, const Values&... values)
{
    // A phrase given too few or too many values fails to compile instead of showing a wrong text.
    static_assert(sizeof...(Values) == N, "a phrase takes one value per placeholder");
    return fillPlaceholders(phrase.in(language), {std::string_view(values)...});
}

// The two-letter form used in links, in the HTML lang attributes and at the head of the key of a
// kept page. Its results have to be names languageNamed() knows, or links would lose their
// language.
const char* code(Language language)
{
    return language == Language::German ? "de" : "it";
}

// Where a value of a column leads.
enum class LinkTo { None, Body, Party, Lot, File };

// How one archive column is presented. The kind decides alignment and amount or date formatting on
// the page, quoting in JSON and the cell type in CSV; the link matters to the HTML page alone.
struct ColumnLook {
    // Compared exactly with the column name a query returns, so a renamed query column loses its
    // header, format and link until this name follows.
    std::string_view name;
    // Points at a phrase that must live as long as the table; it is not owned here.
    const Phrase* header;
    ColumnKind kind;
    LinkTo link;
    // The column whose value the link takes, when not the column itself.
    std::string_view linkColumn;
};

// Every column the queries give, by its name in the archive.
const ColumnLook columnLooks[] = {
    {"codiceFiscaleProp", &phrases::ColBodyCode, ColumnKind::Code, LinkTo::Body, {}},
    {"denominazione", &phrases::ColBodyName, ColumnKind::Text, LinkTo::Body, "codiceFiscaleProp"},
    {"file", &phrases::ColFiles, ColumnKind::Count, LinkTo::None, {}},
    {"lotti", &phrases::ColLots, ColumnKind::Count, LinkTo::None, {}},
    {"letto", &phrases::ColRead, ColumnKind::Text, LinkTo::None, {}},
    {"primo_anno", &phrases::ColFirstYear, ColumnKind::Count, LinkTo::None, {}},
    {"ultimo_anno", &phrases::ColLastYear, ColumnKind::Count, LinkTo::None, {}},
    {"importoAggiudicazione", &phrases::ColAwarded, ColumnKind::Amount, LinkTo::None, {}},
    {"importoSommeLiquidate", &phrases::ColPaid, ColumnKind::Amount, LinkTo::None, {}},
    {"importoAggiudicazione_prima", &phrases::ColAwardedBefore, ColumnKind::Amount, LinkTo::None,
        {}},
    {"importoSommeLiquidate_prima", &phrases::ColPaidBefore, ColumnKind::Amount, LinkTo::None, {}},
    {"annoRiferimento", &phrases::ColYear, ColumnKind::Count, LinkTo::None, {}},
    {"anno_prima", &phrases::ColYearBefore, ColumnKind::Count, LinkTo::None, {}},
    {"errori", &phrases::ColErrors, ColumnKind::Count, LinkTo::None, {}},
    {"avvisi", &phrases::ColWarnings, ColumnKind::Count, LinkTo::None, {}},
    {"note", &phrases::ColNotes, ColumnKind::Count, LinkTo::None, {}},
    {"chiave", &phrases::ColKey, ColumnKind::Code, LinkTo::Party, {}},
    {"ragioneSociale", &phrases::ColPartyName, ColumnKind::Text, LinkTo::Party, "chiave"},
    {"nomi", &phrases::ColNames, ColumnKind::Count, LinkTo::None, {}},
    {"lotti_partecipati", &phrases::ColLotsTakenPart, ColumnKind::Count, LinkTo::None, {}},
    {"lotti_aggiudicati", &phrases::ColLotsWon, ColumnKind::Count, LinkTo::None, {}},
    {"messaggio", &phrases::ColMessage, ColumnKind::LongText, LinkTo::None, {}},
    {"dataUltimoAggiornamentoDataset", &phrases::ColLastUpdate, ColumnKind::Date, LinkTo::None, {}},
    {"dataUltimoAggiornamento", &phrases::ColLastUpdate, ColumnKind::Date, LinkTo::None, {}},
    {"chiave_lotto", &phrases::ColLot, ColumnKind::Code, LinkTo::Lot, {}},
    {"cig", &phrases::ColCig, ColumnKind::Cig, LinkTo::Lot, "chiave_lotto"},
    {"oggetto", &phrases::ColSubject, ColumnKind::LongText, LinkTo::None, {}},
    {"sceltaContraente", &phrases::ColProcedure, ColumnKind::Text, LinkTo::None, {}},
    {"letture", &phrases::ColReadings, ColumnKind::Count, LinkTo::None, {}},
    {"volte", &phrases::ColTimes, ColumnKind::Count, LinkTo::None, {}},
    {"codiceFiscale", &phrases::ColTaxCode, ColumnKind::Code, LinkTo::None, {}},
    {"identificativoFiscaleEstero", &phrases::ColForeignTaxCode, ColumnKind::Code, LinkTo::None,
        {}},
    {"aggiudicatario", &phrases::ColWinner, ColumnKind::Count, LinkTo::None, {}},
    {"elenco", &phrases::ColList, ColumnKind::Text, LinkTo::None, {}},
    {"raggruppamento", &phrases::ColGrouping, ColumnKind::Count, LinkTo::None, {}},
    {"ruolo", &phrases::ColRole, ColumnKind::Text, LinkTo::None, {}},
    {"chiave_membro", &phrases::ColMember, ColumnKind::Code, LinkTo::Party, {}},
    {"ragioneSociale_membro", &phrases::ColMemberName, ColumnKind::Text, LinkTo::Party,
        "chiave_membro"},
    {"ruolo_membro", &phrases::ColMemberRole, ColumnKind::Text, LinkTo::None, {}},
    {"numero", &phrases::ColNumber, ColumnKind::Lot, LinkTo::None, {}},
    {"riga", &phrases::ColLine, ColumnKind::Count, LinkTo::None, {}},
    {"dataInizio", &phrases::ColStart, ColumnKind::Date, LinkTo::None, {}},
    {"dataUltimazione", &phrases::ColEnd, ColumnKind::Date, LinkTo::None, {}},
    {"segnaposto", &phrases::ColPlaceholder, ColumnKind::Count, LinkTo::None, {}},
    {"leggibile", &phrases::ColReadable, ColumnKind::Count, LinkTo::None, {}},
    {"schema_valido", &phrases::ColSchemaValid, ColumnKind::Count, LinkTo::None, {}},
    {"sha256", &phrases::ColSha, ColumnKind::Code, LinkTo::None, {}},
    {"dimensione", &phrases::ColSize, ColumnKind::Count, LinkTo::None, {}},
    {"versione", &phrases::ColVersion, ColumnKind::Code, LinkTo::None, {}},
    {"titolo", &phrases::ColTitle, ColumnKind::Text, LinkTo::None, {}},
    {"abstract", &phrases::ColAbstract, ColumnKind::LongText, LinkTo::None, {}},
    {"dataPubblicazioneDataset", &phrases::ColPublished, ColumnKind::Date, LinkTo::None, {}},
    {"urlFile", &phrases::ColUrl, ColumnKind::Text, LinkTo::None, {}},
    {"licenza", &phrases::ColLicence, ColumnKind::Text, LinkTo::None, {}},
    {"gravita", &phrases::ColSeverity, ColumnKind::Text, LinkTo::None, {}},
    {"codice", &phrases::ColCode, ColumnKind::Code, LinkTo::None, {}},
    {"elemento", &phrases::ColElement, ColumnKind::Text, LinkTo::None, {}},
    {"valore", &phrases::ColValue, ColumnKind::LongText, LinkTo::None, {}},
    {"suggerimento", &phrases::ColSuggestion, ColumnKind::LongText, LinkTo::None, {}},
    {"identificativo", &phrases::ColIdentifier, ColumnKind::Code, LinkTo::None, {}},
    {"linkDataset", &phrases::ColDatasetLink, ColumnKind::Text, LinkTo::None, {}},
    {"dataset_file_id", &phrases::ColDatasetFile, ColumnKind::Code, LinkTo::File, {}},
    {"percorso_dataset", &phrases::ColPath, ColumnKind::Text, LinkTo::File, "dataset_file_id"},
    {"ultimo_anno_lotto", &phrases::ColLotLastYear, ColumnKind::Count, LinkTo::None, {}},
    {"ultimo_anno_ente", &phrases::ColBodyLastYear, ColumnKind::Count, LinkTo::None, {}},
    {"soggetti", &phrases::ColParties, ColumnKind::Count, LinkTo::None, {}},
    {"percentuale", &phrases::ColShare, ColumnKind::Text, LinkTo::None, {}},
    {"entePubblicatore", &phrases::ColPublisher, ColumnKind::Text, LinkTo::None, {}},
    {"id_nuovo", &phrases::ColNewerFile, ColumnKind::Code, LinkTo::File, {}},
    {"percorso_nuovo", &phrases::ColNewerFile, ColumnKind::Text, LinkTo::File, "id_nuovo"},
    {"dataUltimoAggiornamentoDataset_nuovo", &phrases::ColNewerUpdate, ColumnKind::Date,
        LinkTo::None, {}},
    {"file_id", &phrases::ColFile, ColumnKind::Code, LinkTo::File, {}},
    {"percorso", &phrases::ColFile, ColumnKind::Text, LinkTo::File, "file_id"},
    {"etichetta", &phrases::ColResult, ColumnKind::Text, LinkTo::None, {}},
    {"tipo", &phrases::ColKind, ColumnKind::Code, LinkTo::None, {}},
    {"id", &phrases::ColKey, ColumnKind::Code, LinkTo::None, {}},
    {"rowid", &phrases::ColKey, ColumnKind::Code, LinkTo::None, {}},
    {"ente", &phrases::SiteHeader, ColumnKind::Text, LinkTo::None, {}},
    {"indirizzi", &phrases::AddressesHeader, ColumnKind::Count, LinkTo::None, {}},
    {"con_file", &phrases::SavedHeader, ColumnKind::Count, LinkTo::None, {}},
    {"non_riusciti", &phrases::FailedHeader, ColumnKind::Count, LinkTo::None, {}},
    {"esito", &phrases::OutcomeCodeHeader, ColumnKind::Code, LinkTo::None, {}},
    {"descrizione_esito", &phrases::OutcomeHeader, ColumnKind::Text, LinkTo::None, {}},
    {"indirizzo", &phrases::AddressHeader, ColumnKind::Text, LinkTo::None, {}},
    {"stato_http", &phrases::HttpStatusHeader, ColumnKind::Code, LinkTo::None, {}},
    {"quando", &phrases::WhenHeader, ColumnKind::Text, LinkTo::None, {}},
};

// Row ids and a search result's kind are for programs: the page leaves them out.
bool hiddenOnPage(std::string_view name)
{
    // The columns are hidden, not dropped: JSON and CSV still carry them, and resultHtml() takes
    // the kind from the row by its position.
    return name == "id" || name == "rowid" || name == "tipo";
}

// Columns of 1 and 0, shown as yes and no.
bool isFlag(std::string_view name)
{
    // These columns have the kind Count in columnLooks, so JSON and CSV give them as 1 and 0. Code
    // that treats Count as a number on the page has to ask here first.
    return name == "aggiudicatario" || name == "segnaposto" || name == "leggibile"
        || name == "schema_valido";
}

// A column that names no look is shown as text under its own name.
const ColumnLook* lookOf(std::string_view name)
{
    // The first entry of a name wins; a second entry with the same name would not be reached.
    // Callers must be ready for null, which stands for a column without a look.
    for (const ColumnLook& look : columnLooks) {
        if (look.name == name)
            return &look;
    }
    return nullptr;
}

// Percent-encodes a value for a path segment or a query value.
std::string encoded(std::string_view value)
{
    // Works byte by byte, so a two-byte UTF-8 letter becomes two escapes: è is C3 A8 and gives
    // %C3%A8. A slash becomes %2F, which keeps a key with a slash within one path segment.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // Unsigned, so that the two halves of a byte from 0x80 up give indexes 0 to 15. A negative
        // char shifted right would index before the start of digits.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

// Prepares a text for HTML content or for a double-quoted attribute. The bytes are made
// well-formed first, so that the escaping works on valid UTF-8. Apply it once per text, since a
// second pass would escape the ampersands of the first.
std::string escaped(std::string_view value)
{
    return EscapeHtml(wellFormedUtf8(value));
}

// 1234567.5 as 1.234.567,50, in both languages.
std::string amountText(std::string_view text)
{
    // The sign is set aside so that the grouping below counts digits alone. Left in, -123456 would
    // have seven characters and get a dot straight after the minus.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // An amount without a decimal point gets two zeros: 1234 becomes 1.234,00.
    const std::string_view cents
        = point == std::string_view::npos ? std::string_view("00") : text.substr(point + 1);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A dot goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For 1234567 that is at i = 1 (six left) and i = 4 (three left),
        // giving 1.234.567. The test on i keeps a dot from the front of 123456.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    out += ',';
    out += cents;
    return out;
}

// Checks the shape of the first ten characters, not the calendar: 2024-99-99 passes. Longer texts
// pass too, so 2024-05-31T10:00:00 counts, and callers cut year, month and day out by position.
bool isIsoDate(std::string_view text)
{
    // The length test comes first because the rest indexes up to position 9.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// What a page shows of a long text.
constexpr std::size_t shownBytes = 2000;

// One table of a page: its name in the address (?tabella=), its heading, its rows.
struct Section {
    // Also the id attribute and link fragment of the section, and the stem of the CSV file name.
    // It has to be unique within a page, since tabella picks a table by it.
    std::string id;
    // Not owned: the address of the phrase given to Pages::add, which must outlive the section.
    const PhraseOf<0>* heading;
    QueryRows rows;
    // Permits the links to the first and next page; the next one still needs rows.next to be set.
    bool paged = false;
    std::vector<std::pair<std::string, const PhraseOf<0>*>> orders; // sorts offered
    bool vertical = false; // one record, shown a field per row
};

// Collects the main part of a page in m_body, in the order section(), paragraph() and raw() are
// called, and page() then wraps it in the frame with navigation and footer. It keeps a reference
// to the request, which must outlive it.
class PageBuilder {
public:
    PageBuilder(Language language, const PageRequestLine& request)
        : m_language(language)
        , m_request(request)
    {
    }

    // Every link carries the language, so a reader stays in it from page to page. As the query
    // string is opened here, extra has to start with an ampersand and hold values already
    // percent-encoded. The result is not HTML-escaped; callers do that when they put it into an
    // href.
    std::string link(std::string_view path, const std::string& extra = {}) const
    {
        std::string out(path);
        out += "?lang=";
        out += code(m_language);
        out += extra;
        return out;
    }

    // Formats the value first, then wraps it in a link if the column has one. The row runs
    // parallel to rows.columns, and a null value gives an empty cell without a link.
    std::string cellHtml(const QueryRows& rows, const std::vector<std::optional<std::string>>& row,
        std::size_t column) const
    {
        const std::optional<std::string>& value = row[column];
        if (!value)
            return {};
        const ColumnLook* look = lookOf(rows.columns[column]);
        std::string shown;
        // Flags are tested ahead of the look because their look says Count. A flag column holding
        // something other than 0 or 1 falls through and is shown as it stands.
        if (isFlag(rows.columns[column]) && (*value == "0" || *value == "1")) {
            shown = *value == "1" ? tell(m_language, phrases::Yes) : tell(m_language, phrases::No);
        } else if (look && look->kind == ColumnKind::Amount) {
            // Amounts are grouped for reading here; jsonOf and csvOf start again from the stored
            // value.
            shown = amountText(*value);
        } else if (look && look->kind == ColumnKind::Date && isIsoDate(*value)) {
            // A date column whose value lacks the ISO shape fails the test above and is shown as
            // plain text, so substr is not called on a text that is too short.
            shown = tell(m_language, phrases::ArchiveDate, value->substr(8, 2), value->substr(5, 2),
                value->substr(0, 4));
        } else if (value->size() > shownBytes) {
            // Moves the cut back to the start of a character. UTF-8 continuation bytes have the
            // form 10xxxxxx, so a continuation byte at the cut means the cut is inside a
            // character. If è fills bytes 1999 and 2000, the byte at 2000 is A8, the cut moves to
            // 1999 and the whole è is left out. Reading at the cut is in range because the value
            // is longer than shownBytes.
            std::size_t cut = shownBytes;
            while (cut > 0 && (static_cast<unsigned char>((*value)[cut]) & 0xC0) == 0x80)
                --cut;
            shown = wellFormedUtf8(std::string_view(*value).substr(0, cut)) + "… "
                + tell(m_language, phrases::ServeTruncated, std::to_string(value->size()));
        } else {
            shown = *value;
        }
        // The cut and the formatting are done on plain text and the escaping after them, so the
        // cut cannot fall inside an entity.
        std::string html = escaped(shown);
        if (!look || look->link == LinkTo::None)
            return html;
        std::string target = *value;
        // The link may need another column of the same row: denominazione shows the name but leads
        // to the page of codiceFiscaleProp. When the query did not return that column, or it is
        // null in this row, the value stays plain text.
        if (!look->linkColumn.empty()) {
            const auto found
                = std::find(rows.columns.begin(), rows.columns.end(), look->linkColumn);
            if (found == rows.columns.end())
                return html;
            const auto& other = row[static_cast<std::size_t>(found - rows.columns.begin())];
            if (!other)
                return html;
            target = *other;
        }
        // LinkTo::None has returned above, so the last branch stands for File. A new LinkTo value
        // needs its own branch here or it would lead to a file page.
        const char* path = look->link == LinkTo::Body ? "/ente/"
            : look->link == LinkTo::Party             ? "/operatore/"
            : look->link == LinkTo::Lot               ? "/lotto/"
                                                      : "/file/";
        // Two encodings for two layers: the target is percent-encoded for the address, then the
        // whole address is HTML-escaped for the attribute. The cell text was escaped above and
        // goes in unchanged.
        return "<a href=\"" + escaped(link(path + encoded(target))) + "\">" + html + "</a>";
    }

    // The search results' labels lead to their kind's page.
    std::string resultHtml(const std::vector<std::optional<std::string>>& row) const
    {
        // Read by position: 0 is the kind, 1 the key, 2 the label. The search query must keep this
        // column order.
        const std::string kind = row[0].value_or("");
        // Any kind other than operatore and ente, a null one included, leads to a lot page.
        const char* path = kind == "operatore" ? "/operatore/"
            : kind == "ente"                   ? "/ente/"
                                               : "/lotto/";
        // A result without a label shows its key, so that the link has a text to click.
        return "<a href=\"" + escaped(link(path + encoded(row[1].value_or("")))) + "\">"
            + escaped(row[2].value_or(row[1].value_or(""))) + "</a>";
    }

    // Writes one table with its heading, the sort links, the rows, the paging links and the
    // downloads. Pages::add calls it for the HTML form alone, straight after the query, so
    // sections appear in the order of the queries.
    void section(const Section& section)
    {
        // The same text serves as id and as fragment of the sort and paging links, so following
        // one brings the reader back to this table instead of the top of the page.
        const std::string anchor = escaped(section.id);
        m_body += "<section id=\"" + anchor + "\"><h2>" + escaped(section.heading->in(m_language))
            + "</h2>";
        if (!section.orders.empty()) {
            m_body += "<p>" + escaped(tell(m_language, phrases::ServeSortBy));
            // A sort link names the table because pageOf() applies ordine to that table alone. It
            // carries no dopo: a position in one order means nothing in another, so a new order
            // starts at the first page.
            for (const auto& [order, words] : section.orders) {
                m_body += " <a href=\""
                    + escaped(link(m_request.path,
                        "&tabella=" + encoded(section.id) + "&ordine=" + encoded(order)))
                    + "#" + anchor + "\">" + escaped(words->in(m_language)) + "</a>";
            }
            m_body += "</p>";
        }
        const QueryRows& rows = section.rows;
        if (rows.rows.empty()) {
            m_body += "<p>" + escaped(tell(m_language, phrases::ServeNoRows)) + "</p>";
        } else {
            // The translated heading is visible and the archive's own column name sits in the
            // title attribute. A column without a look has its own name in both places.
            auto header = [&](const std::string& column, const char* scope) {
                const ColumnLook* look = lookOf(column);
                return std::string("<th scope=\"") + scope + "\" title=\"" + escaped(column) + "\">"
                    + escaped(look ? look->header->in(m_language) : std::string_view(column))
                    + "</th>";
            };
            auto cell = [&](const std::vector<std::optional<std::string>>& row,
                            std::size_t column) {
                const ColumnLook* look = lookOf(rows.columns[column]);
                // Right-aligns amounts and counts. Flags are excluded, as they are shown as words
                // although their kind is Count.
                const bool number = look && !isFlag(rows.columns[column])
                    && (look->kind == ColumnKind::Amount || look->kind == ColumnKind::Count);
                std::string html = number ? "<td class=\"n\">" : "<td>";
                // A label in the search results has no fixed target, as the kind in its row
                // decides it. columnLooks cannot express that, so these tables are recognised by
                // the start of their id.
                if (section.id.starts_with("risultati-") && rows.columns[column] == "etichetta")
                    html += resultHtml(row);
                else
                    html += cellHtml(rows, row, column);
                return html + "</td>";
            };
            // The field-per-row form is for exactly one record; with more rows the section falls
            // back to the ordinary table even if vertical is set.
            if (section.vertical && rows.rows.size() == 1) {
                // One record: a row per field.
                m_body += "<div class=\"tabella\"><table><tbody>";
                for (std::size_t column = 0; column < rows.columns.size(); ++column) {
                    if (!hiddenOnPage(rows.columns[column]))
                        m_body += "<tr>" + header(rows.columns[column], "row")
                            + cell(rows.rows.front(), column) + "</tr>";
                }
                m_body += "</tbody></table></div>";
            } else {
                m_body += "<div class=\"tabella\"><table><thead><tr>";
                for (const std::string& column : rows.columns) {
                    if (!hiddenOnPage(column))
                        m_body += header(column, "col");
                }
                m_body += "</tr></thead><tbody>";
                for (const auto& row : rows.rows) {
                    m_body += "<tr>";
                    for (std::size_t column = 0; column < rows.columns.size(); ++column) {
                        if (!hiddenOnPage(rows.columns[column]))
                            m_body += cell(row, column);
                    }
                    m_body += "</tr>";
                }
                m_body += "</tbody></table></div>";
            }
        }
        // The parameters a link needs to stay on this table in its present order. The order is
        // taken over only if the request named this table, since ordine belongs to the table in
        // tabella.
        std::string sameTable = "&tabella=" + encoded(section.id);
        if (const auto order = m_request.query.find("ordine"); order != m_request.query.end()
            && m_request.query.count("tabella") && m_request.query.at("tabella") == section.id)
            sameTable += "&ordine=" + encoded(order->second);
        // The search words go along whichever table is meant, because without q the search page
        // has no results to turn or download.
        if (const auto words = m_request.query.find("q"); words != m_request.query.end())
            sameTable += "&q=" + encoded(words->second);
        // Where the shown part of this table starts, empty for the first page. With tabella=lotti
        // and dopo set, only the section lotti gets a value here and the others keep links from
        // their beginning.
        std::string after;
        if (const auto tabella = m_request.query.find("tabella");
            tabella != m_request.query.end() && tabella->second == section.id)
            if (const auto dopo = m_request.query.find("dopo"); dopo != m_request.query.end())
                after = "&dopo=" + encoded(dopo->second);
        m_body += "<p class=\"moduli\">";
        if (section.paged && (rows.next || !after.empty())) {
            // Leaving dopo out of the address is what leads to the first page, so the link is
            // offered just when the present page has one.
            if (!after.empty())
                m_body += "<a href=\"" + escaped(link(m_request.path, sameTable)) + "#" + anchor
                    + "\">" + escaped(tell(m_language, phrases::ServeFirstPage)) + "</a> ";
            // rows.next comes from the query and goes back to it unchanged: it travels as dopo and
            // pageOf() hands it over as page.after.
            if (rows.next)
                m_body += "<a rel=\"next\" href=\""
                    + escaped(link(m_request.path, sameTable + "&dopo=" + encoded(*rows.next)))
                    + "#" + anchor + "\">" + escaped(tell(m_language, phrases::ServeNextPage))
                    + "</a> ";
        }
        m_body += escaped(tell(m_language, phrases::ServeDownload));
        // The first halves are the values of formato that render() accepts; a new form has to be
        // added in both places.
        const std::pair<const char*, std::string> forms[] = {
            {"csv", tell(m_language, phrases::ServeCsvSpreadsheet)},
            {"csv-dati", tell(m_language, phrases::ServeCsvData)},
            {"json", "JSON"},
        };
        for (const auto& [format, words] : forms) {
            // The download starts where the shown page starts, as it carries the same dopo. It has
            // no fragment, since it leads to a file and not to a place on a page.
            m_body += " <a href=\""
                + escaped(link(m_request.path, sameTable + after + "&formato=" + format)) + "\">"
                + escaped(words) + "</a>";
        }
        m_body += "</p></section>";
    }

    void paragraph(const std::string& text) { m_body += "<p>" + escaped(text) + "</p>"; }
    // Appends the text as it is, so the caller must have escaped everything in it that comes from
    // the archive, the request or a phrase.
    void raw(const std::string& html) { m_body += html; }

    // Builds the whole document around m_body. Being const, it changes nothing and can be called
    // once all sections are in; it takes a plain title, which it escapes for both the title
    // element and the heading.
    std::string page(const std::string& title) const
    {
        const Language other
            = m_language == Language::German ? Language::Italian : Language::German;
        // The language switch keeps the reader's table, position, order and search words. The old
        // lang is dropped because the new one is already set, and formato because the link has to
        // lead to a page and not to a file.
        std::string otherLink(m_request.path);
        otherLink += "?lang=";
        otherLink += code(other);
        for (const auto& [name, value] : m_request.query) {
            if (name != "lang" && name != "formato")
                otherLink += "&" + encoded(name) + "=" + encoded(value);
        }
        // The search form passes the language in a hidden field: a browser replaces the query
        // string of a GET form's action with the form's own fields, so lang in the action would be
        // lost.
        std::string html = "<!DOCTYPE html>\n<html lang=\"";
        html += code(m_language);
        html += "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                "content=\"width=device-width, initial-scale=1\"><title>"
            + escaped(title) + "</title><style>" + style + "</style></head><body><header><nav>"
            + "<a href=\"" + escaped(link("/")) + "\">"
            + escaped(tell(m_language, phrases::ServeHome)) + "</a> <a href=\""
            + escaped(link("/anomalie")) + "\">" + escaped(tell(m_language, phrases::ServeRedFlags))
            + "</a> <form action=\"/cerca\" method=\"get\" role=\"search\"><input type=\"hidden\" "
              "name=\"lang\" value=\""
            + code(m_language) + "\"><label>" + escaped(tell(m_language, phrases::ServeSearchLabel))
            + " <input type=\"search\" name=\"q\" maxlength=\"200\" value=\""
            + escaped(m_request.query.count("q") ? m_request.query.at("q") : std::string())
            + "\"></label> <button type=\"submit\">"
            + escaped(tell(m_language, phrases::ServeSearch)) + "</button></form> <a hreflang=\""
            + code(other) + "\" lang=\"" + code(other) + "\" href=\"" + escaped(otherLink) + "\">"
            + escaped(tell(m_language, phrases::ServeOtherLanguage))
            + "</a></nav></header><main><h1>" + escaped(title) + "</h1>" + m_body
            + "</main><footer><p>" + escaped(tell(m_language, phrases::ServeFooter))
            + "</p></footer></body></html>\n";
        return html;
    }

    // Goes into the style element unescaped, so it must not contain a closing style tag. The class
    // names tabella, n and moduli are those section() writes; the tabella wrapper lets a wide
    // table scroll sideways by itself instead of widening the page.
    static constexpr const char* style
        = "body{font-family:system-ui,sans-serif;margin:0;color:#1a1a1a;background:#fff}"
          "header{background:#0b3d62;padding:.5em 1em}header a,header label{color:#fff}"
          "nav{display:flex;flex-wrap:wrap;gap:1em;align-items:center}"
          "main{padding:0 1em 1em}h1{font-size:1.5em;overflow-wrap:anywhere}"
          "h2{font-size:1.2em;margin-top:1.5em}"
          ".tabella{overflow-x:auto;max-width:100%}table{border-collapse:collapse}"
          "th,td{border:1px solid #ccc;padding:.25em .5em;text-align:left;vertical-align:top;"
          "max-width:40em;overflow-wrap:anywhere}th{background:#eef2f5}td.n{text-align:right;"
          "white-space:nowrap}a{color:#0b4f8a}a:focus,button:focus,input:focus{outline:3px solid "
          "#e8a100;outline-offset:1px}.moduli{font-size:.9em}"
          "footer{padding:1em;color:#555;font-size:.9em}";

private:
    Language m_language;
    // Not owned, and read until page() has returned.
    const PageRequestLine& m_request;
    // Finished HTML: every text in it has been escaped before being appended.
    std::string m_body;
};

// JSON string of a text, made well-formed UTF-8 first.
void appendJsonString(std::string& out, std::string_view value)
{
    const std::string text = wellFormedUtf8(value);
    out += '"';
    // Goes by bytes, which is enough: the characters JSON wants escaped are all ASCII, and the
    // bytes of longer UTF-8 sequences pass through unchanged.
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Gives the table for programs: archive column names as keys, values as stored, and the columns
// the page hides. Nothing in it depends on the language. The object has tabella, colonne, righe
// and dopo.
std::string jsonOf(const Section& section)
{
    std::string out = "{\"tabella\":";
    appendJsonString(out, section.id);
    out += ",\"colonne\":[";
    for (std::size_t i = 0; i < section.rows.columns.size(); ++i) {
        if (i)
            out += ',';
        appendJsonString(out, section.rows.columns[i]);
    }
    out += "],\"righe\":[";
    bool firstRow = true;
    for (const auto& row : section.rows.rows) {
        out += firstRow ? "{" : ",{";
        firstRow = false;
        // Each row is an object and repeats the column names as keys, so columns[i] must exist for
        // every value of the row. A result with no rows still lists its columns in colonne.
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                out += ',';
            appendJsonString(out, section.rows.columns[i]);
            out += ':';
            const ColumnLook* look = lookOf(section.rows.columns[i]);
            // A value of these kinds is written without quotes if it consists of digits, minus and
            // point, as 1234.50 does. An empty one, or one with a letter in it, goes out as a
            // string, and a null stays null whatever the kind.
            const bool number = look
                && (look->kind == ColumnKind::Amount || look->kind == ColumnKind::Count
                    || look->kind == ColumnKind::Lot);
            if (!row[i])
                out += "null";
            else if (number && !row[i]->empty()
                && row[i]->find_first_not_of("-0123456789.") == std::string::npos)
                out += *row[i];
            else
                appendJsonString(out, *row[i]);
        }
        out += '}';
    }
    // The position to send back as dopo, together with the same tabella, for the following rows;
    // null tells the client that there are none.
    out += "],\"dopo\":";
    if (section.rows.next)
        appendJsonString(out, *section.rows.next);
    else
        out += "null";
    out += "}\n";
    return out;
}

// Describes the section to CsvWriter as a Table made for this one call, and collects the output in
// a string. Each column takes its kind from its look, or Text if it has none.
std::string csvOf(const Section& section, CsvDialect dialect, Language language)
{
    std::vector<Column> columns;
    for (const std::string& name : section.rows.columns) {
        const ColumnLook* look = lookOf(name);
        // The data dialect keeps the archive's column names, so a program finds the same headers
        // in either language. The spreadsheet dialect takes the translated headings where a look
        // exists.
        const std::string_view header = dialect == CsvDialect::Data || !look
            ? std::string_view(name)
            : look->header->in(language);
        // The header is already in the right language, so the phrase gets the same text for both
        // and the writer's own choice of language makes no difference.
        columns.push_back(
            Column{Words(Phrase{header, header}), 12, look ? look->kind : ColumnKind::Text});
    }
    const Table table{Words(Phrase{section.id, section.id}), columns};
    std::string out;
    CsvWriter writer(
        table, [&](std::string_view bytes) { out += bytes; }, dialect);
    std::vector<Cell> cells;
    for (const auto& row : section.rows.rows) {
        cells.clear();
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A null still takes up a cell; skipping it would shift the later values of the row
            // under the wrong headers.
            if (!row[i]) {
                cells.emplace_back();
                continue;
            }
            const std::string_view value = *row[i];
            switch (columns[i].kind) {
            case ColumnKind::Amount:
                cells.push_back(amountCell(value));
                break;
            case ColumnKind::Date:
                cells.push_back(dateCell(value));
                break;
            case ColumnKind::Count:
            case ColumnKind::Lot: {
                // A number cell is made only if the whole value parses. For 12a the parse stops at
                // the a, so the value goes out as text instead of being shortened to 12.
                // from_chars ignores the locale, so the decimal sign it expects is the point.
                double number = 0;
                const auto [end, error]
                    = std::from_chars(value.data(), value.data() + value.size(), number);
                cells.push_back(error == std::errc() && end == value.data() + value.size()
                        ? numberCell(number)
                        : textCell(value));
                break;
            }
            default:
                cells.push_back(textCell(value));
            }
        }
        writer.row(cells);
    }
    // Comes before the return because the writer's output goes into out.
    writer.finish();
    return out;
}

// Thrown for a path, key or table that does not exist. page() answers it with 404 and gives the
// connection back, since nothing is wrong with the database.
struct NotFound {};
// Thrown for a query parameter whose value cannot be used; page() answers it with 400.
struct BadValue {
    // The name of the parameter, not its value; it is put into the message the reader sees.
    std::string what;
};

// Serves one request. Each path has a method that runs its queries, adds its tables in page order
// and returns the title. The database and the request are held by reference and must outlive the
// object.
class Pages {
public:
    Pages(Database& database, Language language, const PageRequestLine& request)
        : m_database(database)
        , m_queries(database)
        , m_language(language)
        , m_request(request)
        , m_builder(language, request)
    {
    }

    // Runs the path's method first, which fills m_sections and, for the HTML form, the builder as
    // well. Only then is the form of the answer chosen.
    PageResponse render()
    {
        const std::string& path = m_request.path;
        std::string title;
        if (path == "/") {
            title = home();
        } else if (path == "/cerca") {
            title = search();
        } else if (path == "/anomalie") {
            title = redFlags();
        } else if (path == "/scaricamenti") {
            title = harvest();
        } else if (path.starts_with("/ente/") && path.size() > 6) {
            // The prefix is cut off by its length: six characters for /ente/ and /file/, eleven
            // for /operatore/, seven for /lotto/. The size tests let a path with nothing after the
            // prefix fall through to NotFound instead of asking for an empty key.
            title = body(path.substr(6));
        } else if (path.starts_with("/operatore/") && path.size() > 11) {
            title = party(path.substr(11));
        } else if (path.starts_with("/lotto/") && path.size() > 7) {
            title = lot(path.substr(7));
        } else if (path.starts_with("/file/") && path.size() > 6) {
            title = file(path.substr(6));
        } else {
            throw NotFound{};
        }
        const std::string format = value("formato");
        PageResponse response;
        if (format.empty()) {
            response.body = m_builder.page(title);
            return response;
        }
        // A download needs tabella: without it, or with a name the path does not have, no section
        // was added and the answer is 404. This comes before the check of formato itself, so an
        // unknown form of a missing table is also 404.
        const std::string table = value("tabella");
        const auto found = std::find_if(m_sections.begin(), m_sections.end(),
            [&](const Section& section) { return section.id == table; });
        if (found == m_sections.end())
            throw NotFound{};
        if (format == "json") {
            response.contentType = "application/json; charset=utf-8";
            response.body = jsonOf(*found);
        } else if (format == "csv" || format == "csv-dati") {
            const CsvDialect dialect = format == "csv" ? CsvDialect::Spreadsheet : CsvDialect::Data;
            response.contentType = "text/csv; charset=utf-8";
            response.body = csvOf(*found, dialect, m_language);
            // The two CSV dialects get different names, such as lotti.csv and lotti-dati.csv, so
            // that one does not overwrite the other. JSON sets no attachment name.
            response.attachmentName = found->id + (format == "csv" ? ".csv" : "-dati.csv");
        } else {
            throw BadValue{"formato"};
        }
        return response;
    }

private:
    // A missing parameter and an empty one look the same to the callers: both count as not given.
    std::string value(const std::string& name) const
    {
        const auto found = m_request.query.find(name);
        return found == m_request.query.end() ? std::string() : found->second;
    }

    // The page of table `id` this request asks for.
    PageRequest pageOf(const std::string& id) const
    {
        // Position, order and size belong to the table named in tabella; the others keep the
        // defaults of PageRequest. Turning the page of one table therefore leaves the rest of the
        // page at their beginnings.
        PageRequest page;
        if (value("tabella") == id) {
            page.after = value("dopo");
            page.order = value("ordine");
            if (const std::string size = value("righe"); !size.empty()) {
                // The whole text must be a number from 1 to MaxPageSize. 20x stops early, -5 is
                // refused because the type is unsigned, and a number too big for the type reports
                // an error; all of them end as BadValue.
                std::size_t rows = 0;
                const auto [end, error]
                    = std::from_chars(size.data(), size.data() + size.size(), rows);
                if (error != std::errc() || end != size.data() + size.size() || rows == 0
                    || rows > BrowsePages::MaxPageSize)
                    throw BadValue{"righe"};
                page.size = rows;
            }
        }
        return page;
    }

    // Keeps the table for a download and, for the HTML form, writes it at once. The rows are an
    // argument, so the query has run before this is entered; callers therefore test wanted() first
    // to spare it. The heading's address is stored, so it must be a phrase that outlives the
    // object.
    void add(std::string id, const PhraseOf<0>& heading, QueryRows rows, bool paged = false,
        std::vector<std::pair<std::string, const PhraseOf<0>*>> orders = {})
    {
        // The reference is good until the next emplace_back, which may move the vector's contents;
        // it is not used beyond this call.
        Section& section = m_sections.emplace_back();
        section.id = std::move(id);
        section.heading = &heading;
        section.rows = std::move(rows);
        section.paged = paged;
        section.orders = std::move(orders);
        section.vertical = m_vertical;
        if (value("formato").empty())
            m_builder.section(section);
    }

    // Only the table asked for is read for a CSV or JSON form.
    bool wanted(const std::string& id) const
    {
        return value("formato").empty() || value("tabella") == id;
    }

    std::string home()
    {
        const QueryRows overview = m_queries.overview();
        if (!overview.rows.empty() && value("formato").empty()) {
            // Read by position: 0 is the number of files, 1 the number of lots, 2 the time of the
            // last reading.
            const auto& row = overview.rows.front();
            const std::string files = row[0].value_or("0");
            const std::string lots = row[1].value_or("0");
            // The numbers are compared as text: exactly 1 takes the singular phrase, 0 and the
            // rest the plural.
            std::string line
                = tell(m_language,
                      files == "1" ? phrases::ArchiveFileOne : phrases::ArchiveFileMany, files)
                + ", "
                + tell(m_language, lots == "1" ? phrases::ArchiveLotOne : phrases::ArchiveLotMany,
                    lots);
            // The last reading is left out when it is null or lacks the ISO shape, as the substr
            // calls rely on ten characters.
            if (row[2] && isIsoDate(*row[2]))
                line += tell(m_language, phrases::ArchiveLastRead,
                    tell(m_language, phrases::ArchiveDate, row[2]->substr(8, 2),
                        row[2]->substr(5, 2), row[2]->substr(0, 4)));
            m_builder.paragraph(line);
        }
        if (wanted("anni"))
            add("anni", phrases::AmountsPerYear, m_queries.years());
        if (wanted("enti"))
            add("enti", phrases::ServeBodies, m_queries.bodies(pageOf("enti")), true);
        if (wanted("non-leggibili"))
            add("non-leggibili", phrases::ServeUnreadable,
                m_queries.unreadableFiles(pageOf("non-leggibili")), true);
        // The parties' figures read the whole archive (the operatore view): on a
        // national one longer than a page may take, which the page then says,
        // rather than failing whole. Last, as nothing is read after it.
        if (wanted("operatori")) {
            try {
                // Half a second below the 3 s that page() sets before rendering. page() sets the
                // limit to 0 after the render.
                m_database.interruptAfter(std::chrono::milliseconds(2500));
                add("operatori", phrases::Operators, m_queries.topParties(ArchiveTopOperators));
            } catch (const Error&) {
                // A download has no page on which to put the notice, so the error goes on to
                // page(), which answers with an error status.
                if (!value("formato").empty())
                    throw;
                // Stands in for the section under the same id and heading, so links to it still
                // work. Nothing of the real one can be there already, because the query is
                // evaluated before add() starts.
                m_builder.raw("<section id=\"operatori\"><h2>"
                    + escaped(phrases::Operators.in(m_language)) + "</h2><p>"
                    + escaped(tell(m_language, phrases::ServeTooLong)) + "</p></section>");
            }
        }
        if (value("formato").empty() && m_queries.hasHarvest())
            m_builder.raw("<p><a href=\"" + escaped(m_builder.link("/scaricamenti")) + "\">"
                + escaped(phrases::HarvestFates.in(m_language)) + "</a></p>");
        return tell(m_language, phrases::ArchiveHeading);
    }

    // The outcome's words, in the page's language, beside its code.
    QueryRows withOutcomeWords(QueryRows rows) const
    {
        const auto code = std::find(rows.columns.begin(), rows.columns.end(), "esito");
        if (code == rows.columns.end())
            return rows;
        // Kept as an index because the insert below may reallocate the columns and leave the
        // iterator invalid. The same index then serves for every row.
        const auto at = code - rows.columns.begin();
        rows.columns.insert(code + 1, "descrizione_esito");
        for (auto& row : rows.rows) {
            // A null or unknown code gets a null cell rather than none, so that every row stays as
            // wide as the list of columns.
            const PhraseOf<0>* words = phrases::outcomeOfCode(row[at].value_or(""));
            row.insert(row.begin() + at + 1,
                words ? std::optional<std::string>(std::string(words->in(m_language)))
                      : std::nullopt);
        }
        return rows;
    }

    // The page of /scaricamenti. An archive without harvest data still gets a page that says so,
    // but a download from it is not found, as there is no table to give.
    std::string harvest()
    {
        const std::string title = tell(m_language, phrases::HarvestFates);
        if (!m_queries.hasHarvest()) {
            if (!value("formato").empty())
                throw NotFound{};
            m_builder.paragraph(tell(m_language, phrases::HarvestNone));
            return title;
        }
        if (value("formato").empty())
            m_builder.paragraph(tell(m_language, phrases::AboutHarvestFates, "scaricamento"));
        if (wanted("esiti"))
            add("esiti", phrases::HarvestPerOutcome, withOutcomeWords(m_queries.harvestOutcomes()));
        if (wanted("enti"))
            add("enti", phrases::HarvestPerBody, m_queries.harvestBodies(pageOf("enti")), true);
        if (wanted("non-riusciti"))
            add("non-riusciti", phrases::HarvestFailed,
                withOutcomeWords(m_queries.harvestFailures(pageOf("non-riusciti"))), true);
        return title;
    }

    // The names are read even when another table is asked for: they tell whether the body exists
    // at all, and they give the title.
    std::string body(const std::string& code)
    {
        QueryRows names = m_queries.bodyNames(code);
        if (names.rows.empty())
            throw NotFound{};
        // Copied out here because names is moved into its section just below. The first row gives
        // the name in the title, and the code stands in if that is null.
        const std::string name = names.rows.front()[0].value_or(code);
        if (wanted("denominazioni"))
            add("denominazioni", phrases::ServeBodyNames, std::move(names));
        if (wanted("anni"))
            add("anni", phrases::ServeYears, m_queries.bodyYears(code));
        if (wanted("file"))
            add("file", phrases::ServeFiles, m_queries.bodyFiles(code, pageOf("file")), true);
        if (wanted("operatori"))
            add("operatori", phrases::ServeLargestParties, m_queries.bodyParties(code, 20));
        // The empty order is what pageOf() yields when none is asked for, so the first link leads
        // back to the default sort. The other two values must be ones bodyLots() knows.
        if (wanted("lotti"))
            add("lotti", phrases::ServeLots, m_queries.bodyLots(code, pageOf("lotti")), true,
                {{"", &phrases::ColLot}, {"aggiudicato", &phrases::ColAwarded},
                    {"liquidato", &phrases::ColPaid}});
        if (wanted("cambiati"))
            add("cambiati", phrases::ServeChangedLots,
                m_queries.bodyChangedLots(code, pageOf("cambiati")), true);
        return tell(m_language, phrases::ServeBodyTitle, name + " (" + code + ")");
    }

    // Follows the same steps as body(): the names decide between a page and a 404, and the title
    // is taken from them before they are moved.
    std::string party(const std::string& key)
    {
        QueryRows names = m_queries.partyNames(key);
        if (names.rows.empty())
            throw NotFound{};
        const std::string name = names.rows.front()[0].value_or(key);
        if (wanted("nomi"))
            add("nomi", phrases::ServePartyNames, std::move(names));
        if (wanted("lotti"))
            add("lotti", phrases::ServePartyLots, m_queries.partyLots(key, pageOf("lotti")), true);
        if (wanted("raggruppamenti"))
            add("raggruppamenti", phrases::ServePartyGroupings,
                m_queries.partyGroupings(key, pageOf("raggruppamenti")), true);
        return tell(m_language, phrases::ServePartyTitle, name);
    }

    std::string lot(const std::string& key)
    {
        QueryRows readings = m_queries.lotReadings(key);
        if (readings.rows.empty())
            throw NotFound{};
        // The last row counts as the latest reading, which holds as long as lotReadings() returns
        // them oldest first. This is a reference into readings, so the label has to be copied
        // before the move below.
        const auto& latest = readings.rows.back();
        // Column 5 of the reading is the label; a lot without one is titled by its key.
        const std::string label = latest[5].value_or(key);
        if (wanted("letture"))
            add("letture", phrases::ServeLotReadings, std::move(readings));
        if (wanted("soggetti"))
            add("soggetti", phrases::ServeLotParties, m_queries.lotParties(key));
        if (wanted("segnalazioni"))
            add("segnalazioni", phrases::ServeFindings,
                m_queries.lotFindings(key, m_language, pageOf("segnalazioni")), true);
        return tell(m_language, phrases::ServeLotTitle, label);
    }

    std::string file(const std::string& idText)
    {
        std::int64_t id = 0;
        // The whole segment must be a number that fits 64 bits. 12x or a longer run of digits than
        // fits is treated as a file that does not exist, so the answer is 404 and not 400.
        const auto [end, error] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (error != std::errc() || end != idText.data() + idText.size())
            throw NotFound{};
        QueryRows details = m_queries.fileDetails(id);
        if (details.rows.empty())
            throw NotFound{};
        // Read by position: 1 is the path, 7 whether the file could be read, 8 the text given with
        // an unreadable one, 18 to 20 the counts of errors, warnings and notes. A change to the
        // columns of fileDetails() has to be followed here. The reference ends with the move of
        // details below, so the verdict is written first.
        const auto& row = details.rows.front();
        const std::string path = row[1].value_or(idText);
        if (value("formato").empty()) {
            if (row[7].value_or("0") == "0") {
                m_builder.paragraph(
                    tell(m_language, phrases::ServeVerdictUnreadable, row[8].value_or("")));
            } else {
                // Picks the singular phrase for exactly 1 and the plural otherwise, with a null
                // count shown as 0.
                auto count
                    = [&](std::size_t column, const PhraseOf<1>& one, const PhraseOf<1>& many) {
                          const std::string n = row[column].value_or("0");
                          return tell(m_language, n == "1" ? one : many, n);
                      };
                m_builder.paragraph(tell(m_language, phrases::ServeVerdictRead,
                    count(18, phrases::ErrorOne, phrases::ErrorsMany),
                    count(19, phrases::WarningOne, phrases::WarningsMany),
                    count(20, phrases::NoteOne, phrases::NotesMany)));
            }
        }
        if (wanted("dati")) {
            // Set for this one add() and taken back, so that the tables after it keep their
            // ordinary form.
            m_vertical = true;
            add("dati", phrases::ServeFileDetails, std::move(details));
            m_vertical = false;
        }
        if (wanted("provenienza"))
            add("provenienza", phrases::ServeFileSources, m_queries.fileSources(id));
        if (wanted("segnalazioni"))
            add("segnalazioni", phrases::ServeFindings,
                m_queries.fileFindings(id, m_language, pageOf("segnalazioni")), true);
        if (wanted("lotti"))
            add("lotti", phrases::ServeLots, m_queries.fileLots(id, pageOf("lotti")), true);
        if (wanted("dataset"))
            add("dataset", phrases::ServeFileDatasets,
                m_queries.fileDatasets(id, pageOf("dataset")), true);
        return tell(m_language, phrases::ServeFileTitle, path);
    }

    // Without usable words the page is just the frame with its search field. searchExpression() is
    // asked as well, because a text that is not empty may still hold nothing to search for.
    // Neither this case nor a missing index adds a table, so a download then ends as 404.
    std::string search()
    {
        const std::string words = value("q");
        if (words.empty() || searchExpression(words).empty())
            return tell(m_language, phrases::ServeSearchTitle);
        if (!m_queries.hasSearchIndex()) {
            m_builder.paragraph(tell(m_language, phrases::ServeSearchNoIndex));
            return tell(m_language, phrases::ServeSearchTitle);
        }
        // Runs parallel to headings below, index by index. The ids must start with risultati-,
        // which is how section() knows to link the labels.
        const std::pair<const char*, SearchKind> kinds[] = {
            {"risultati-operatori", SearchKind::Party},
            {"risultati-enti", SearchKind::Body},
            {"risultati-lotti", SearchKind::Lot},
        };
        const PhraseOf<0>* headings[]
            = {&phrases::Operators, &phrases::ServeBodies, &phrases::ServeLots};
        for (std::size_t i = 0; i < 3; ++i) {
            if (wanted(kinds[i].first))
                add(kinds[i].first, *headings[i],
                    m_queries.search(kinds[i].second, words, pageOf(kinds[i].first)), true);
        }
        return tell(m_language, phrases::ServeSearchResults, words);
    }

    // Each table is a query of its own and is paged, so turning the page of one sends all of them
    // again for the HTML form, while a download runs just the one it names.
    std::string redFlags()
    {
        if (wanted("liquidato-oltre"))
            add("liquidato-oltre", phrases::ServePaidOver,
                m_queries.paidOverAwarded(pageOf("liquidato-oltre")), true);
        if (wanted("liquidato-in-calo"))
            add("liquidato-in-calo", phrases::ServePaidFalling,
                m_queries.paidFalling(pageOf("liquidato-in-calo")), true);
        if (wanted("lotti-scomparsi"))
            add("lotti-scomparsi", phrases::ServeLotsGone,
                m_queries.lotsGone(pageOf("lotti-scomparsi")), true);
        if (wanted("aggiudicatari-non-partecipanti"))
            add("aggiudicatari-non-partecipanti", phrases::ServeWinnersNotParticipants,
                m_queries.winnersNotParticipants(pageOf("aggiudicatari-non-partecipanti")), true);
        if (wanted("segnaposto"))
            add("segnaposto", phrases::ServePlaceholderShare,
                m_queries.placeholderShares(pageOf("segnaposto")), true);
        if (wanted("versioni-sostituite"))
            add("versioni-sostituite", phrases::ServeSuperseded,
                m_queries.supersededFiles(pageOf("versioni-sostituite")), true);
        return tell(m_language, phrases::ServeRedFlagsTitle);
    }

    Database& m_database;
    // Works on the same connection as m_database, so the transaction and the time limit set in
    // page() hold for its queries.
    BrowseQueries m_queries;
    Language m_language;
    const PageRequestLine& m_request;
    PageBuilder m_builder;
    // In page order; for a download it holds at most the table asked for.
    std::vector<Section> m_sections;
    bool m_vertical = false;
};

// Builds its page without touching the database, so it also works when the archive cannot be
// opened. The frame still has the navigation and the language switch of the request.
PageResponse messagePage(Language language, const PageRequestLine& request, int status,
    const std::string& title, const std::string& text)
{
    PageBuilder builder(language, request);
    builder.paragraph(text);
    PageResponse response;
    response.status = status;
    response.body = builder.page(title);
    return response;
}

// The texts the connection uses for its failures. A half-written archive gets the busy text on
// purpose of the status: page() tells a passing failure from a lasting one by this text.
DatabaseWords wordsIn(Language language)
{
    DatabaseWords words;
    words.busy = tell(language, phrases::ServeBusy);
    words.notDatabase = tell(language, phrases::ServeNotArchive);
    words.failed = tell(language, phrases::ServeFailed);
    words.halfWritten = tell(language, phrases::ServeBusy);
    words.tooLong = tell(language, phrases::ServeTooLong);
    return words;
}

} // namespace

// The lang parameter wins, then the browser's header, then the fallback. A lang that
// languageNamed() does not know is passed over rather than refused.
Language requestLanguage(const PageRequestLine& request, Language fallback)
{
    if (const auto lang = request.query.find("lang"); lang != request.query.end()) {
        if (const auto named = languageNamed(lang->second))
            return *named;
    }
    // "de-AT,de;q=0.9,it;q=0.8": the Italian or German of highest weight.
    std::optional<Language> best;
    double bestWeight = -1;
    std::string_view header = request.acceptLanguage;
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        // Takes the item off the front of the header; after the last comma the rest is empty,
        // which ends the loop.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        // An entry without a weight counts as 1, the highest weight there is.
        double weight = 1;
        if (const std::size_t q = item.find(";q="); q != std::string_view::npos) {
            // Copied into a string because atof needs a terminated text, which a view into the
            // header is not. A text that is no number gives 0.
            const std::string number(item.substr(q + 3));
            weight = std::atof(number.c_str());
            item = item.substr(0, q);
        }
        // Drops the region, so de-AT and de-CH both count as de. Other languages leave language
        // empty and are skipped: for en,it;q=0.5 the answer is Italian.
        const std::string_view primary = item.substr(0, item.find('-'));
        std::optional<Language> language;
        if (primary == "it" || primary == "IT")
            language = Language::Italian;
        else if (primary == "de" || primary == "DE")
            language = Language::German;
        // Strictly greater, so the earlier entry wins a tie. In the example above de-AT sets the
        // weight to 1, and the entries with 0.9 and 0.8 no longer change anything.
        if (language && weight > bestWeight) {
            best = language;
            bestWeight = weight;
        }
    }
    return best.value_or(fallback);
}

// Opens nothing: the first request does, so a missing or broken archive shows up as an error page
// and not as a failed construction.
BrowsePages::BrowsePages(std::string archivePath, Language fallback)
    : m_archive(std::move(archivePath))
    , m_fallback(fallback)
{
}

BrowsePages::~BrowsePages() = default;

// Hands out an idle connection or opens another, so two requests at the same time do not share
// one. The caller owns it and returns it with giveBack(), or lets it go after a failure. The lock
// covers the list alone, so opening a connection does not hold up other requests.
std::unique_ptr<Database> BrowsePages::borrow()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<Database> database = std::move(m_idle.back());
            m_idle.pop_back();
            return database;
        }
    }
    // Italian whatever the request's language, since the connection is used again for requests in
    // either one. page() relies on this when it compares the error text.
    auto database = std::make_unique<Database>(
        m_archive, Database::Access::ReadOnly, wordsIn(Language::Italian));
    // A page waits for a run of --export sqlite at most a second.
    database->waitWhenBusy(std::chrono::milliseconds(1000));
    return database;
}

// Expects a connection with no open transaction and no time limit, because borrow() hands it out
// again as it is. The list grows to the largest number of connections in use at once.
void BrowsePages::giveBack(std::unique_ptr<Database> database)
{
    std::lock_guard lock(m_mutex);
    m_idle.push_back(std::move(database));
}

// Safe order matters here: the transaction must end before the connection is returned, and the
// time limit must be lifted before the connection goes idle. An Error is answered with 503 or 500
// after dropping the connection.
PageResponse BrowsePages::page(const PageRequestLine& request)
{
    const Language language = requestLanguage(request, m_fallback);
    // Checked before a connection is borrowed, so an overlong request costs no reading of the
    // archive.
    for (const auto& [name, value] : request.query) {
        if (value.size() > MaxValueLength || name.size() > 40)
            return messagePage(language, request, 400, tell(language, phrases::ServeNotFoundTitle),
                tell(language, phrases::ServeBadRequest, name));
    }
    // Declared outside the try so that the handlers can still return it; it is null there if
    // borrow() itself threw.
    std::unique_ptr<Database> database;
    try {
        database = borrow();
        PageResponse response;
        {
            // One short reading per page: every table of it sees the same archive.
            Database::Transaction reading(*database);
            // Well under the 5 s a run of --export sqlite waits for readers, so that no
            // page makes a run fail.
            database->interruptAfter(std::chrono::seconds(3));
            // Checked for every page, on the same snapshot the page reads, because the queries
            // depend on the layout of the tables.
            std::int64_t version = 0;
            if (!BrowseQueries(*database).hasLayout(ArchiveLayout::Version, version))
                throw Error(tell(language, phrases::ServeNotArchive));
            // The pages of the whole archive read all of it: kept until a run
            // changes it.
            bool whole = request.path == "/" || request.path == "/anomalie";
            std::string key;
            // Read inside the transaction, so it belongs to exactly the state of the archive that
            // the page is made from.
            std::string stamp;
            if (whole) {
                stamp = BrowseQueries(*database).stamp();
                // The language comes first because it may stem from the header and not from the
                // address. A German request for /anomalie?tabella=segnaposto has the key
                // de/anomalie, then a line tabella=segnaposto.
                key = std::string(code(language)) + request.path;
                for (const auto& [name, value] : request.query)
                    key += "\n" + name + "=" + value;
                std::lock_guard lock(m_mutex);
                // A kept page counts only while the stamp is unchanged. It is copied under the
                // lock, since another request may clear the map right after.
                if (m_stamp == stamp) {
                    if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
                        response = kept->second;
                        // Keeps the code below from storing the same page again.
                        whole = false;
                    }
                }
            }
            // An empty body means that no kept page was found. Rendering runs without the lock, so
            // a slow page does not hold up the others; two requests may then make the same page at
            // once.
            if (response.body.empty()) {
                response = Pages(*database, language, request).render();
                if (whole) {
                    std::lock_guard lock(m_mutex);
                    // A new stamp makes all kept pages stale at once, so they go together. The
                    // same clearing caps the map at 256 entries, which matters because every
                    // search of parameters makes a key of its own.
                    if (m_stamp != stamp || m_kept.size() >= 256) {
                        m_kept.clear();
                        m_stamp = stamp;
                    }
                    // If another request stored the same key meanwhile, emplace leaves that one in
                    // place; both were made under the same stamp.
                    m_kept.emplace(key, response);
                }
            }
            database->interruptAfter(std::chrono::milliseconds(0));
        }
        // Placed after the inner block, whose end destroys the transaction that refers to this
        // connection.
        giveBack(std::move(database));
        return response;
    } catch (const NotFound&) {
        if (database) {
            // The throw skipped the line that lifts the limit, so it is done here. The transaction
            // has already ended as the exception left its block, and the connection can be used
            // again.
            database->interruptAfter(std::chrono::milliseconds(0));
            giveBack(std::move(database));
        }
        return messagePage(language, request, 404, tell(language, phrases::ServeNotFoundTitle),
            tell(language, phrases::ServeNotFound));
    } catch (const BadValue& bad) {
        if (database) {
            database->interruptAfter(std::chrono::milliseconds(0));
            giveBack(std::move(database));
        }
        return messagePage(language, request, 400, tell(language, phrases::ServeNotFoundTitle),
            tell(language, phrases::ServeBadRequest, bad.what));
    } catch (const Error& error) {
        // A connection that failed is not kept: the next page opens a new one.
        const std::string message = error.what();
        // The kind of failure is told by its text, compared in Italian because borrow() opens
        // connections with the Italian words. Opening them in another language, or adding to these
        // texts, would turn a 503 into a 500.
        const bool busy = message == tell(Language::Italian, phrases::ServeBusy)
            || message == tell(Language::Italian, phrases::ServeTooLong);
        // A passing failure, overlong queries included, is reported with the busy text in the
        // page's language; others show their reason. The database pointer is not given back, so
        // the connection closes when the function returns.
        PageResponse response = messagePage(language, request, busy ? 503 : 500,
            tell(language, phrases::ArchiveHeading),
            busy ? tell(language, phrases::ServeBusy) : withReason(error));
        response.retryLater = busy;
        return response;
    }
}

} // namespace esiti
