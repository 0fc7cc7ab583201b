#pragma once

#include "Database.h"
#include "Language.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

// Rows a query read, each value its text as SQLite gives it (NULL as nullopt),
// in the order of `columns`, which are named after the archive's own columns.
// `next` is the key to ask for the following page with, when there is one.
struct QueryRows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::optional<std::string> next;
};

// How a long table is ordered and where its page starts: after the row whose key
// is `after` (empty: from the start). Keys are the archive's own (a body's code,
// a lot's chiave_lotto, a row's id), so that a page's address stays the same
// when files are added.
struct PageRequest {
    std::string after;
    std::size_t size = 50;
    std::string order; // the lots of a body: "" (by key), "aggiudicato", "liquidato"
};

// The words of the archive's searches the server reads, by kind.
enum class SearchKind { Party, Body, Lot };

// Every query the archive's browser reads: fixed statements with bound values,
// read-only, each in the table and column names of the layout --export sqlite
// writes. Pages are read by key, never by OFFSET.
class BrowseQueries {
public:
    explicit BrowseQueries(Database& database);

    // Whether the file has the layout (and the version) --export sqlite writes;
    // the version found otherwise.
    bool hasLayout(std::int64_t expectedVersion, std::int64_t& foundVersion);

    // What changes whenever a run adds, replaces or removes a file: the key
    // results of the whole archive are kept under.
    std::string stamp();

    // files, lotti, ultimo_letto (ISO 8601).
    QueryRows overview();
    // Each body (by its code), with its lots' figures; by code.
    QueryRows bodies(const PageRequest& page);
    // Sums per year of the whole archive.
    QueryRows years();
    // The parties with the largest amounts won, placeholders left out.
    QueryRows topParties(std::size_t count);
    QueryRows unreadableFiles(const PageRequest& page);

    // A body, by codiceFiscaleProp.
    QueryRows bodyNames(const std::string& code);
    QueryRows bodyYears(const std::string& code);
    QueryRows bodyFiles(const std::string& code, const PageRequest& page);
    QueryRows bodyParties(const std::string& code, std::size_t count);
    QueryRows bodyLots(const std::string& code, const PageRequest& page);
    QueryRows bodyChangedLots(const std::string& code, const PageRequest& page);

    // A party, by its key (soggetto.chiave).
    QueryRows partyNames(const std::string& key);
    QueryRows partyLots(const std::string& key, const PageRequest& page);
    QueryRows partyGroupings(const std::string& key, const PageRequest& page);

    // A lot, by chiave_lotto: each reading, the parties of its latest, its findings.
    QueryRows lotReadings(const std::string& key);
    QueryRows lotParties(const std::string& key);
    QueryRows lotFindings(const std::string& key, Language language, const PageRequest& page);

    // A file, by its id.
    QueryRows fileDetails(std::int64_t id);
    QueryRows fileFindings(std::int64_t id, Language language, const PageRequest& page);
    QueryRows fileLots(std::int64_t id, const PageRequest& page);
    // The indexes that list it, and the datasets it lists when it is an index.
    QueryRows fileSources(std::int64_t id);
    QueryRows fileDatasets(std::int64_t id, const PageRequest& page);

    // Red flags.
    QueryRows paidOverAwarded(const PageRequest& page);
    QueryRows paidFalling(const PageRequest& page);
    QueryRows lotsGone(const PageRequest& page);
    QueryRows winnersNotParticipants(const PageRequest& page);
    QueryRows placeholderShares(const PageRequest& page);
    QueryRows supersededFiles(const PageRequest& page);

    // What a harvest recorded, each address at its latest visit: whether there
    // is such a record, the addresses per outcome, per body (or host), and those
    // that failed, by the id of their latest visit.
    bool hasHarvest();
    QueryRows harvestOutcomes();
    QueryRows harvestBodies(const PageRequest& page);
    QueryRows harvestFailures(const PageRequest& page);

    // Whether --export sqlite wrote the search index.
    bool hasSearchIndex();
    // The matches of every word of `words` (each a prefix), case and accents
    // ignored, of one kind: tipo, chiave, etichetta.
    QueryRows search(SearchKind kind, const std::string& words, const PageRequest& page);

private:
    // The table or view findings' messages are read from, in `language`.
    std::string findingsSource(Language language);

    Database& m_database;
};

// Writes the archive's search index (the FTS5 table ricerca) anew from its
// parties, bodies and lots, in one transaction. Called by --export sqlite at the
// end of its run. False, writing nothing, when this SQLite has no FTS5.
bool refreshSearchIndex(Database& database);

// The FTS5 query of a user's words: each word quoted, as a prefix, all of them
// needed; "" when there is no word.
std::string searchExpression(std::string_view words);

} // namespace esiti
