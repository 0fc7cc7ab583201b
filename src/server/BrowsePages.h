#pragma once

#include "Language.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace esiti {

class Database;

// A request as the pages read it: the path (percent-decoded), the query's
// values and the languages the browser asks for.
struct PageRequestLine {
    std::string path;
    std::map<std::string, std::string> query;
    std::string acceptLanguage;
};

struct PageResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::string attachmentName; // a download's file name, when it is one
    bool retryLater = false; // the archive was busy: Retry-After
};

// The pages of one archive, rendered on the server from its queries: every
// value escaped, every text from the catalogue in the reader's language, every
// table also as CSV (for spreadsheets and for programs) and JSON. Any number of
// threads may call page() at once: each takes a connection of its own.
class BrowsePages {
public:
    // `fallback` is the language when neither ?lang= nor the browser's choice
    // names Italian or German.
    BrowsePages(std::string archivePath, Language fallback);
    ~BrowsePages();

    PageResponse page(const PageRequestLine& request);

    // Longest query value and largest page size accepted.
    static constexpr std::size_t MaxValueLength = 500;
    static constexpr std::size_t MaxPageSize = 500;

private:
    std::unique_ptr<Database> borrow();
    void giveBack(std::unique_ptr<Database> database);

    std::string m_archive;
    Language m_fallback;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Database>> m_idle;
    // The pages of the whole archive, by language, path and query, as of m_stamp.
    std::string m_stamp;
    std::map<std::string, PageResponse> m_kept;
};

// The language of a request: ?lang=, else the first of Italian and German in
// Accept-Language by its weights, else `fallback`.
Language requestLanguage(const PageRequestLine& request, Language fallback);

} // namespace esiti
