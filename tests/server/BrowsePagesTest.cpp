/*
 * Tests the pages that browse an SQLite archive, from single page answers up to the HTTP server.
 * The suite exports one archive through the command line and alters two of its values; the tests
 * then only read it through s_archive, and those that need other contents change a copy, so they
 * can run in any order. Most tests hand BrowsePages a path, a query and an Accept-Language text
 * and search the body for fragments. The last one runs a BrowseServer on its own thread and asks
 * it over a socket. Record keys are mostly read from the archive by SQL, not written down.
 */
#include "BrowsePages.h"
#include "BrowseQueries.h"
#include "BrowseServer.h"
#include "Cli.h"
#include "Database.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

namespace esiti {
namespace {

namespace fs = std::filesystem;

// The texts handed to each Database that the tests open themselves; no expectation here compares
// them.
DatabaseWords words()
{
    return {"busy", "not a database", "failed", "half written", "too long", ""};
}

// The sample file's archive, made once for the whole suite, with a hostile lot
// and party written into it afterwards as another tool could.
class BrowsePagesTest : public ::testing::Test {
protected:
    // Runs once, before the first test, without a fixture object, which is why the state it fills
    // is static. A failed export returns at the ASSERT, so the updates below never run on a
    // missing archive.
    static void SetUpTestSuite()
    {
        s_dir = new test::TempDir();
        s_archive = s_dir->file("archivio.sqlite");
        std::ostringstream out, err;
        ASSERT_EQ(runCli({"--export", "sqlite", std::string(ESITI_SAMPLES) + "/esiti-sample.xml",
                             "-o", s_archive},
                      out, err, false),
            0)
            << err.str();
        // Plain SQL puts in values that have not passed through the exporter. The lowest id picks
        // a fixed row, so a test can find the altered lot again by ordering on id.
        Database db(s_archive, Database::Access::ReadWrite, words());
        Database::Statement& lot
            = db.statement("UPDATE lotto SET oggetto = ? WHERE id = (SELECT min(id) FROM lotto)");
        lot.bind(1, hostileText());
        lot.run();
        Database::Statement& party = db.statement(
            "UPDATE soggetto SET ragioneSociale = ? WHERE id = (SELECT min(id) FROM soggetto)");
        // The leading quote and bracket would end an HTML attribute and its tag if the name were
        // written out unescaped, and the img would then become an element.
        party.bind(1, std::string("\"><img src=x onerror=alert(1)>"));
        party.run();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // HTML, a byte that is not UTF-8 and a text far longer than a page shows.
    static std::string hostileText()
    {
        // Neither FF nor FE can occur in UTF-8. The space after them also ends the second hex
        // escape.
        return "<script>alert(1)</script> & \xff\xfe " + std::string(200000, 'x');
    }

    // First column of the first row, or an empty text when the query finds nothing. A key that is
    // missing therefore shows up later as an unexpected 404, not here.
    static std::string single(const std::string& sql)
    {
        Database db(s_archive, Database::Access::ReadOnly, words());
        Database::Statement& statement = db.statement(sql);
        return statement.step() ? statement.text(0) : std::string();
    }

    // Percent-encodes every byte that is not a letter or digit, so a key with a slash or blank
    // stays one path segment; the two bytes of è become %C3%A8.
    static std::string encoded(const std::string& text)
    {
        std::string out;
        for (const char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                out += c;
            } else {
                // Room for the percent sign, two digits and the closing null. Without the cast a
                // negative char would be widened and print as eight digits.
                char buffer[4];
                std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c));
                out += buffer;
            }
        }
        return out;
    }

    // Asks the page code directly, with no server between, so the path must already be
    // percent-decoded. Italian is the language when neither the query nor acceptLanguage decides.
    PageResponse get(const std::string& path, std::map<std::string, std::string> query = {},
        const std::string& acceptLanguage = "")
    {
        BrowsePages pages(s_archive, Language::Italian);
        return pages.page({path, std::move(query), acceptLanguage});
    }

    // Counts matches that do not overlap, since the search resumes behind each one. The text
    // sought must not be empty, or the search would never advance.
    static std::size_t count(const std::string& text, const std::string& what)
    {
        std::size_t found = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + what.size()))
            ++found;
        return found;
    }

    static inline test::TempDir* s_dir = nullptr;
    static inline std::string s_archive;
};

TEST_F(BrowsePagesTest, EveryRouteAnswersWithItsStatus)
{
    // Any row will do for these keys, but the party must be one that has a key, hence the
    // conditions on segnaposto and chiave.
    const std::string body = single("SELECT codiceFiscaleProp FROM lotto LIMIT 1");
    const std::string lot = encoded(single("SELECT chiave_lotto FROM lotto LIMIT 1"));
    const std::string party = encoded(
        single("SELECT chiave FROM soggetto WHERE segnaposto = 0 AND chiave IS NOT NULL LIMIT 1"));
    struct Case {
        std::string path;
        std::map<std::string, std::string> query;
        int status;
    };
    // An unknown path, key or table is 404, while a known one asked with an unusable value is 400:
    // a format that does not exist, a row count of 0 or 100000, a search one character over the
    // limit. The page /scaricamenti answers even without a harvest, but its table does not exist
    // then. The path with dots is not resolved to /file/2.
    const Case cases[] = {
        {"/", {}, 200},
        {"/anomalie", {}, 200},
        {"/scaricamenti", {}, 200},
        {"/scaricamenti", {{"tabella", "esiti"}, {"formato", "json"}}, 404},
        {"/cerca", {{"q", "edilizia"}}, 200},
        {"/cerca", {}, 200},
        {"/ente/" + body, {}, 200},
        {"/lotto/" + lot, {}, 200},
        {"/operatore/" + party, {}, 200},
        {"/file/1", {}, 200},
        {"/ente/" + body, {{"tabella", "lotti"}, {"ordine", "aggiudicato"}}, 200},
        {"/ente/" + body, {{"tabella", "lotti"}, {"ordine", "liquidato"}}, 200},
        {"/nope", {}, 404},
        {"/ente/", {}, 404},
        {"/ente/NON-ESISTE", {}, 404},
        {"/operatore/NON-ESISTE", {}, 404},
        {"/lotto/NON-ESISTE", {}, 404},
        {"/file/abc", {}, 404},
        {"/file/99999", {}, 404},
        {"/file/1/../2", {}, 404},
        {"/", {{"tabella", "nessuna"}, {"formato", "json"}}, 404},
        {"/", {{"tabella", "anni"}, {"formato", "xml"}}, 400},
        {"/", {{"tabella", "enti"}, {"righe", "100000"}}, 400},
        {"/", {{"tabella", "enti"}, {"righe", "0"}}, 400},
        {"/cerca", {{"q", std::string(BrowsePages::MaxValueLength + 1, 'a')}}, 400},
    };
    for (const Case& c : cases) {
        // The paths as the server hands them on: percent-decoded.
        std::string path = c.path;
        // Three characters become one, and the search goes on behind it, so a decoded percent sign
        // is not decoded again: %2541 ends as %41, not as A.
        for (std::size_t at = path.find('%'); at != std::string::npos; at = path.find('%', at + 1))
            path.replace(
                at, 3, 1, static_cast<char>(std::stoi(path.substr(at + 1, 2), nullptr, 16)));
        const PageResponse response = get(path, c.query);
        EXPECT_EQ(response.status, c.status) << c.path;
        // The closing tag shows that the page was written to its end; this holds for HTML error
        // pages too.
        if (response.contentType.starts_with("text/html")) {
            EXPECT_TRUE(response.body.ends_with("</html>\n")) << c.path;
        }
    }
}

TEST_F(BrowsePagesTest, AHostileArchiveShowsItsValuesAsText)
{
    // The lowest id is the lot that the suite's set-up altered. Its key needs no encoding here
    // because no URL is parsed.
    const std::string lot = single("SELECT chiave_lotto FROM lotto ORDER BY id LIMIT 1");
    const PageResponse page = get("/lotto/" + lot);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    // The match ends at the first U+FFFD, the replacement character, so it does not matter whether
    // the two bad bytes become one mark or two.
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xEF\xBF\xBD"),
        std::string::npos);
    // The long text is cut, and says how long it was.
    EXPECT_LT(page.body.size(), 50000u);
    // The text has 31 bytes before its 200000 letters, about 200031 in all. Only the leading
    // digits are sought, so any grouping of thousands matches.
    EXPECT_NE(page.body.find("200"), std::string::npos);

    const PageResponse parties = get("/lotto/" + lot, {{"tabella", "soggetti"}});
    EXPECT_EQ(parties.body.find("<img"), std::string::npos);

    // Programs get the whole value, made well-formed UTF-8.
    const PageResponse json = get("/lotto/" + lot, {{"tabella", "letture"}, {"formato", "json"}});
    EXPECT_EQ(json.contentType, "application/json; charset=utf-8");
    // Markup stays as it is in JSON, where it has no meaning; the content type checked above keeps
    // a browser from reading it as HTML.
    EXPECT_NE(json.body.find("<script>alert(1)</script> & \xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(json.body.find(std::string(200000, 'x')), std::string::npos);
}

// The HTML table gives the row count that the other forms are measured against.
TEST_F(BrowsePagesTest, EveryFormOfATableHasTheSameRows)
{
    const std::string body = single("SELECT codiceFiscaleProp FROM lotto LIMIT 1");
    const std::map<std::string, std::string> table = {{"tabella", "lotti"}};
    const PageResponse page = get("/ente/" + body, table);
    const std::size_t section = page.body.find("<section id=\"lotti\"");
    ASSERT_NE(section, std::string::npos);
    // Cut down to the one section, so that rows of other tables on the page are not counted.
    const std::string html
        = page.body.substr(section, page.body.find("</section>", section) - section);
    // One of the table rows is the heading.
    const std::size_t rows = count(html, "<tr>") - 1;
    EXPECT_GT(rows, 0u);

    // Copies the base query for each form, so one format does not carry over into the next
    // request.
    auto with = [&](const char* format) {
        auto query = table;
        query["formato"] = format;
        return get("/ente/" + body, query);
    };
    const PageResponse json = with("json");
    // Each JSON object names the column once, so the names count the rows.
    EXPECT_EQ(count(json.body, "\"chiave_lotto\":"), rows);
    const PageResponse data = with("csv-dati");
    EXPECT_EQ(data.contentType, "text/csv; charset=utf-8");
    // The heading is a line as well, and each line ends in CR LF; a table of 20 rows has 21 line
    // ends.
    EXPECT_EQ(count(data.body, "\r\n"), rows + 1);
    EXPECT_TRUE(data.body.starts_with("chiave_lotto,cig,oggetto,"));
    const PageResponse sheet = with("csv");
    // The form for spreadsheets differs from the one for programs: a byte order mark that tells
    // them the text is UTF-8, semicolons between the fields, and headings for people in place of
    // column names.
    EXPECT_TRUE(sheet.body.starts_with("\xEF\xBB\xBFLotto;"));
    EXPECT_EQ(sheet.attachmentName, "lotti.csv");
}

TEST_F(BrowsePagesTest, LongTablesArePagedByKey)
{
    // The file's lots five at a time, following each page's key, are its lots
    // all at once.
    auto lotsOf = [&](const PageResponse& response) {
        // The iterator keeps a pointer to the regex and positions in the body, so both must
        // outlive the loop; the expression is a named object for that reason.
        std::vector<std::string> numbers;
        const std::regex number("\"numero\":([0-9]+)");
        for (std::sregex_iterator it(response.body.begin(), response.body.end(), number), end;
             it != end; ++it)
            numbers.push_back((*it)[1]);
        return numbers;
    };
    // 500 rows are more than the file has, so this one answer is the full list to compare with.
    const PageResponse whole
        = get("/file/1", {{"tabella", "lotti"}, {"formato", "json"}, {"righe", "500"}});
    const std::vector<std::string> all = lotsOf(whole);
    ASSERT_EQ(all.size(), 20u);

    std::vector<std::string> paged;
    std::string after;
    // Twenty lots at five a page take four requests. The limit of ten ends the loop even if the
    // answers never stopped offering a further key.
    for (int pages = 0; pages < 10; ++pages) {
        std::map<std::string, std::string> query
            = {{"tabella", "lotti"}, {"formato", "json"}, {"righe", "5"}};
        if (!after.empty())
            query["dopo"] = after;
        const PageResponse response = get("/file/1", query);
        const std::vector<std::string> numbers = lotsOf(response);
        paged.insert(paged.end(), numbers.begin(), numbers.end());
        // A missing "dopo" marks the last page. The match refers to the response's body, so the
        // key is copied out before the response goes.
        std::smatch next;
        if (!std::regex_search(response.body, next, std::regex("\"dopo\":\"([^\"]*)\"")))
            break;
        after = next[1];
    }
    EXPECT_EQ(paged, all);

    // The page's next link carries the key, not a position.
    const PageResponse page = get("/file/1", {{"tabella", "lotti"}, {"righe", "5"}});
    // The ampersand is escaped because the link stands in an HTML attribute; the fragment leads
    // back to the section with that id.
    EXPECT_NE(page.body.find("tabella=lotti&amp;dopo=5#lotti"), std::string::npos);
}

TEST_F(BrowsePagesTest, TheLanguageIsTheAddressesThenTheBrowsers)
{
    struct Case {
        std::map<std::string, std::string> query;
        std::string acceptLanguage;
        Language expected;
    };
    // A known lang in the address wins, an unknown one such as fr is passed over. Then the
    // browser's list decides among the languages the pages have: with en first, it at 0.5 and de
    // at 0.4, Italian is chosen. A regional form such as de-AT counts as German.
    const Case cases[] = {
        {{}, "", Language::Italian},
        {{}, "de-AT,de;q=0.9,it;q=0.8", Language::German},
        {{}, "en-US,en;q=0.9,it;q=0.5,de;q=0.4", Language::Italian},
        {{}, "en-US,en;q=0.9", Language::Italian},
        {{{"lang", "de"}}, "it", Language::German},
        {{{"lang", "it"}}, "de", Language::Italian},
        {{{"lang", "fr"}}, "de", Language::German},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requestLanguage({"/", c.query, c.acceptLanguage}, Language::Italian), c.expected)
            << c.acceptLanguage;
    // With nothing usable in the request the given default is taken, here German, so the Italian
    // answers above are not fixed in the code.
    EXPECT_EQ(requestLanguage({"/", {}, "en"}, Language::German), Language::German);

    const PageResponse german = get("/anomalie", {}, "de");
    EXPECT_NE(german.body.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(german.body.find("Auffälligkeiten"), std::string::npos);
    // The switch to the other language stays on the same page.
    EXPECT_NE(german.body.find("href=\"/anomalie?lang=it\""), std::string::npos);
}

TEST_F(BrowsePagesTest, SearchIgnoresCaseAndAccentsAndReadsTheWordsAsText)
{
    auto results = [&](const std::string& words, const char* table) {
        return get("/cerca", {{"q", words}, {"tabella", table}, {"formato", "json"}}).body;
    };
    // Case and accents are folded on both sides, and all the words must be met: the two words of
    // the second search both occur in one name, while "edilizia" beside "pulito" rules that name
    // out.
    EXPECT_NE(results("grober", "risultati-operatori").find("Bau Gröber GmbH"), std::string::npos);
    EXPECT_NE(results("PULITO piu", "risultati-operatori").find("Pulito Più"), std::string::npos);
    EXPECT_EQ(results("pulito edilizia", "risultati-operatori").find("Pulito"), std::string::npos);
    // The query language's own marks are words like any other.
    for (const char* hostile : {"\"", "a OR b", "NEAR(a b)", "*", "x\" OR \"y", "-", "^a"})
        EXPECT_EQ(get("/cerca", {{"q", hostile}}).status, 200) << hostile;
    // Words are split at blanks and each is put in quotes, with a quote inside doubled, so
    // SQLite's full-text syntax sees only text. The star makes a word match as a beginning;
    // 7014570E45 gets none and has to match whole.
    EXPECT_EQ(
        searchExpression("  Gröber  x\"y 7014570E45 "), "\"Gröber\"* \"x\"\"y\"* \"7014570E45\"");
}

TEST_F(BrowsePagesTest, WithoutTheSearchIndexTheSearchSaysHowToMakeIt)
{
    test::TempDir dir;
    const std::string copy = dir.file("copia.sqlite");
    // Dropping tables in the shared archive would break the other search tests.
    fs::copy_file(s_archive, copy);
    {
        // The block ends this writing connection's life before the pages open the copy.
        Database db(copy, Database::Access::ReadWrite, words());
        db.execute("DROP TABLE ricerca_operatore; DROP TABLE ricerca_ente; DROP TABLE "
                   "ricerca_lotto");
    }
    BrowsePages pages(copy, Language::Italian);
    const PageResponse response = pages.page({"/cerca", {{"q", "pulito"}}, ""});
    // A missing index is no failure of the request: the page still answers, and names the option
    // that makes an archive with one.
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(response.body.find("--export sqlite"), std::string::npos);
}

// An archive a harvest wrote: its fates per outcome, per body and the
// addresses that failed, each at its latest visit, in every form.
TEST_F(BrowsePagesTest, TheHarvestsFatesHaveTheirPage)
{
    // The exported archive has no table scaricamento. The page then says that there was no
    // harvest, and the home page does not link to it.
    BrowsePages plain(s_archive, Language::Italian);
    const PageResponse none = plain.page({"/scaricamenti", {}, ""});
    EXPECT_EQ(none.status, 200);
    EXPECT_NE(none.body.find("nessun --harvest"), std::string::npos);
    EXPECT_EQ(plain.page({"/", {}, ""}).body.find("/scaricamenti"), std::string::npos);

    test::TempDir dir;
    const std::string copy = dir.file("copia.sqlite");
    fs::copy_file(s_archive, copy);
    {
        Database db(copy, Database::Access::ReadWrite, words());
        // Five visits to four addresses. The first address fails and then works, so only its later
        // row may count. Two hosts differ in case and port, the last entry has no host at all, and
        // markup stands in both an address and a message. The successful row points to file 1,
        // which gives it a publisher.
        db.execute(R"sql(
CREATE TABLE scaricamento (id INTEGER PRIMARY KEY, indirizzo TEXT NOT NULL, riga_elenco INTEGER,
    indice_id INTEGER, indirizzo_finale TEXT, quando TEXT NOT NULL, esito TEXT NOT NULL,
    stato_http INTEGER, tipo_contenuto TEXT, dimensione INTEGER, sha256 TEXT, etag TEXT,
    ultima_modifica TEXT, messaggio TEXT, file_id INTEGER, percorso TEXT, colonne_elenco TEXT,
    tls_non_verificato INTEGER NOT NULL DEFAULT 0);
INSERT INTO scaricamento (indirizzo, quando, esito, stato_http, messaggio, file_id) VALUES
    ('https://a.example/x.xml', '2026-12-01T10:00:00Z', 'errore-http', 500, 'prima', NULL),
    ('https://a.example/x.xml', '2026-12-02T10:00:00Z', 'ok', 200, NULL, 1),
    ('https://b.example/<b>.xml', '2026-12-02T10:00:00Z', 'non-trovato', 404,
        '<script>alert(1)</script>', NULL),
    ('http://B.example:8080/y.xml', '2026-12-02T10:00:01Z', 'timeout', NULL, 'tempo', NULL),
    ('ftp nothing', '2026-12-02T10:00:02Z', 'indirizzo-non-valido', NULL, NULL, NULL);
)sql");
    }
    // Read from the shared archive, of which the copy has the same file 1.
    const std::string publisher = single("SELECT trim(entePubblicatore) FROM file WHERE id = 1");
    BrowsePages pages(copy, Language::Italian);
    EXPECT_NE(
        pages.page({"/", {}, ""}).body.find("href=\"/scaricamenti?lang=it\""), std::string::npos);
    const PageResponse page = pages.page({"/scaricamenti", {}, ""});
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("non trovato"), std::string::npos);
    for (const char* table : {"esiti", "enti", "non-riusciti"})
        EXPECT_NE(page.body.find(std::string("<section id=\"") + table + "\""), std::string::npos)
            << table;

    auto json = [&](const char* table) {
        return pages.page({"/scaricamenti", {{"tabella", table}, {"formato", "json"}}, ""});
    };
    // The address that failed and then worked counts once, as it worked.
    const std::string outcomes = json("esiti").body;
    // Four outcomes remain of the five rows, since the earlier errore-http is superseded by ok.
    EXPECT_EQ(count(outcomes, "\"esito\":"), 4u);
    EXPECT_NE(outcomes.find("\"esito\":\"ok\",\"descrizione_esito\":\"file salvato\","
                            "\"indirizzi\":1"),
        std::string::npos)
        << outcomes;
    const std::string bodies = json("enti").body;
    // Host names are put in lower case but keep their port, so B.example:8080 is listed apart from
    // b.example.
    EXPECT_NE(bodies.find("\"ente\":\"b.example\""), std::string::npos) << bodies;
    EXPECT_NE(bodies.find("\"ente\":\"b.example:8080\""), std::string::npos) << bodies;
    // An empty text is found in any string, so without a publisher the check would prove nothing.
    if (!publisher.empty()) {
        EXPECT_NE(bodies.find(publisher), std::string::npos) << bodies;
    }
    const std::string failed = json("non-riusciti").body;
    // Four addresses less the one whose latest visit succeeded.
    EXPECT_EQ(count(failed, "\"indirizzo\":"), 3u);
    EXPECT_EQ(failed.find("x.xml"), std::string::npos);
    EXPECT_NE(failed.find("<script>alert(1)</script>"), std::string::npos);
    // The status comes as JSON text, in quotes, although the column holds an integer.
    EXPECT_NE(failed.find("\"stato_http\":\"404\""), std::string::npos) << failed;

    const PageResponse csv
        = pages.page({"/scaricamenti", {{"tabella", "non-riusciti"}, {"formato", "csv-dati"}}, ""});
    EXPECT_EQ(csv.contentType, "text/csv; charset=utf-8");
    // The heading and the three failed addresses.
    EXPECT_EQ(count(csv.body, "\r\n"), 4u);
    EXPECT_TRUE(csv.body.starts_with("id,indirizzo,esito,descrizione_esito,")) << csv.body;

    const PageResponse german = pages.page({"/scaricamenti", {{"lang", "de"}}, ""});
    EXPECT_NE(german.body.find("Zeitüberschreitung"), std::string::npos);
}

TEST_F(BrowsePagesTest, AFileThatIsNoArchiveIsToldSo)
{
    test::TempDir dir;
    const std::string other = dir.write("altro.sqlite", "not a database at all, just text");
    // Constructing the pages on such a file does not throw; the failure comes with the first
    // request, as an error page.
    BrowsePages pages(other, Language::Italian);
    const PageResponse response = pages.page({"/", {}, ""});
    EXPECT_EQ(response.status, 500);
    // The answer must not quote what the file contains.
    EXPECT_EQ(response.body.find("not a database at all"), std::string::npos);
}

// A foreign web page whose name was made to resolve to this machine would still send its own name
// as Host, so checking that header keeps it from reading the archive through the user's browser.
TEST(BrowseServer, TheHostMustNameThisServer)
{
    struct Case {
        const char* host;
        const char* listen;
        bool allowed;
    };
    // Allowed are localhost, numeric addresses and the name listened on, in any case of letters,
    // and only with the right port: 8766 or no port is refused. A name that merely begins with
    // localhost is foreign, and so is 1.2.3.4.5, which has one part too many for an address.
    const Case cases[] = {
        {"127.0.0.1:8765", "127.0.0.1", true},
        {"localhost:8765", "127.0.0.1", true},
        {"LocalHost:8765", "127.0.0.1", true},
        {"[::1]:8765", "127.0.0.1", true},
        {"192.168.1.20:8765", "0.0.0.0", true},
        {"archivio.lan:8765", "archivio.lan", true},
        {"attacker.example:8765", "127.0.0.1", false},
        {"attacker.example:8765", "0.0.0.0", false},
        {"127.0.0.1:8766", "127.0.0.1", false},
        {"127.0.0.1", "127.0.0.1", false},
        {"", "127.0.0.1", false},
        {"localhost.attacker.example:8765", "127.0.0.1", false},
        {"1.2.3.4.5:8765", "127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowseServer::hostAllowed(c.host, c.listen, 8765), c.allowed) << c.host;
}

// The server itself on a free port of 127.0.0.1, asked as a browser would.
TEST_F(BrowsePagesTest, TheServerAnswersGetAndHeadOnlyAndOnlyForItsOwnHost)
{
    BrowseServer server(s_archive, Language::Italian);
    // The start lies between 20000 and 39999, chosen at random so that runs side by side seldom
    // meet. From here on the port that bind returns is the one used.
    const int port
        = server.bind("127.0.0.1", 20000 + static_cast<int>(std::random_device()() % 20000), true);
    // The call to serve occupies its thread until stop, so the requests are made from this one.
    std::thread serving([&] { server.serve(); });
    httplib::Client client("127.0.0.1", port);
    // A server that never answers fails the test after ten seconds instead of hanging it.
    client.set_read_timeout(10, 0);

    const auto home = client.Get("/");
    // The result is empty when no answer came at all, so it is tested before it is dereferenced,
    // here and below.
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_EQ(home->get_header_value("Content-Type"), "text/html; charset=utf-8");
    // With this default a browser loads nothing that another directive does not permit.
    EXPECT_NE(home->get_header_value("Content-Security-Policy").find("default-src 'none'"),
        std::string::npos);

    const auto head = client.Head("/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());

    const auto post = client.Post("/", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    // HTTP requires a 405 answer to list the methods that are allowed.
    EXPECT_EQ(post->get_header_value("Allow"), "GET, HEAD");

    const auto rebound = client.Get("/", {{"Host", "attacker.example:" + std::to_string(port)}});
    ASSERT_TRUE(rebound);
    EXPECT_EQ(rebound->status, 421);

    const auto csv = client.Get("/?tabella=anni&formato=csv");
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->get_header_value("Content-Disposition"), "attachment; filename=\"anni.csv\"");

    const auto missing = client.Get("/etc/passwd");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // Stopping makes serve return, and only then can the join finish. The join must come before
    // the end of the test, because the thread uses the server and destroying a thread that is
    // still joinable ends the program.
    server.stop();
    serving.join();
}

} // namespace
} // namespace esiti
