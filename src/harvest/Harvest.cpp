/*
 * Downloads a list of addresses with several threads, stores the files under one folder and
 * records the outcome of each address. Workers take jobs from one queue per host, fetch each body
 * into a temporary file and pass it to the main loop. There the thread that called run() settles
 * the results alone: it queues a retry, records a failure, or moves the file to its place and, for
 * an index, queues the datasets listed in it. One mutex guards what the threads share, while the
 * record and the counts belong to the calling thread. The run ends when no job is pending.
 */
#include "Harvest.h"

#include "Address.h"
#include "AtomicFile.h"
#include "DatabaseOutput.h"
#include "FileSystem.h"
#include "HarvestPhrases.h"
#include "HarvestRecord.h"
#include "Publication.h"
#include "Sha256.h"
#include "SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace esiti {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// finish() stores these words in the record, so they are data and not just text for display. The
// empty string is for a value outside the enum.
std::string_view outcomeCode(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok:
        return "ok";
    case Outcome::NotModified:
        return "non-modificato";
    case Outcome::NotFound:
        return "non-trovato";
    case Outcome::HttpError:
        return "errore-http";
    case Outcome::Timeout:
        return "timeout";
    case Outcome::NetworkError:
        return "errore-rete";
    case Outcome::TlsError:
        return "errore-tls";
    case Outcome::HtmlPage:
        return "pagina-html";
    case Outcome::NotXml:
        return "non-xml";
    case Outcome::TooLarge:
        return "troppo-grande";
    case Outcome::InvalidAddress:
        return "indirizzo-non-valido";
    }
    return "";
}

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Judges a body by its first bytes, whatever content type the server gave. The callers here pass
// at most 1024 bytes, so a part that does not end within them must not count as broken.
BodyKind sniffBody(std::string_view start)
{
    // UTF-16 read as its ASCII letters; UTF-8's mark left out.
    std::string text;
    // Without a mark, "<" followed by a zero byte shows little-endian UTF-16; the zero byte first
    // shows big-endian.
    const bool littleEndian = start.size() >= 2
        && ((start[0] == '\xFF' && start[1] == '\xFE') || (start[0] == '<' && start[1] == '\0'));
    const bool bigEndian = start.size() >= 2
        && ((start[0] == '\xFE' && start[1] == '\xFF') || (start[0] == '\0' && start[1] == '<'));
    if (littleEndian || bigEndian) {
        // Takes the low byte of each pair: FF FE 3C 00 3F 00 becomes FF 3C 3F. The mark leaves one
        // byte behind, FF in either order, which is removed next.
        for (std::size_t at = littleEndian ? 0 : 1; at < start.size(); at += 2)
            text += start[at];
        if (!text.empty() && (text[0] == '\xFF' || text[0] == '\xFE'))
            text.erase(0, 1);
    } else {
        text = start.starts_with("\xEF\xBB\xBF") ? start.substr(3) : start;
    }
    // Lowered once here, so that "<!DOCTYPE HTML" and "<HTML" match the spellings below.
    std::transform(text.begin(), text.end(), text.begin(), lower);
    std::string_view rest = text;
    if (rest.empty())
        return BodyKind::Empty;
    // Past the declaration, comments, instructions and a doctype to the root.
    while (true) {
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty())
            return BodyKind::Xml; // a prolog longer than what was looked at
        if (rest.front() != '<')
            return BodyKind::NotXml;
        // Has to come before the skipping below, which would pass over this doctype like another
        // one.
        if (rest.starts_with("<!doctype html"))
            return BodyKind::Html;
        std::string_view end = ">";
        // "<!--" is tested before "<!", because a comment may hold a ">" and ends only at "-->".
        if (rest.starts_with("<!--"))
            end = "-->";
        else if (rest.starts_with("<?"))
            end = "?>";
        else if (!rest.starts_with("<!"))
            break;
        const std::size_t close = rest.find(end);
        if (close == std::string_view::npos)
            return BodyKind::Xml;
        rest.remove_prefix(close + end.size());
    }
    rest.remove_prefix(1);
    // The name ends at a blank, "/" or ">": "<p:indici a=" gives "p:indici" and, without its
    // prefix, "indici". A closing tag such as "</a>" gives an empty name and so NotXml.
    const std::size_t nameEnd = rest.find_first_of(" \t\r\n/>");
    std::string_view name = rest.substr(0, nameEnd);
    name = name.substr(name.find(':') == std::string_view::npos ? 0 : name.find(':') + 1);
    // Catches pages without a doctype, and XHTML that starts with an XML declaration.
    for (const std::string_view html : {"html", "head", "body", "script", "title", "meta"}) {
        if (name == html)
            return BodyKind::Html;
    }
    if (name.empty())
        return BodyKind::NotXml;
    return name == "indici" ? BodyKind::Index : BodyKind::Xml;
}

namespace {

std::string nowIso()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    // The Windows function takes its two arguments in the opposite order.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// One address on its way through the run. It moves from a queue to a worker to the main loop and,
// for a retry, back to its queue. `listLine` is set for an address from the caller's list,
// `indexId` for a dataset that an index named.
struct Job {
    std::string address; // as recorded
    std::optional<Address> parsed;
    std::optional<std::int64_t> listLine;
    std::optional<std::int64_t> indexId;
    std::string columns;
    // Tries before the current one, 0 at first; settle() derives the back-off from it.
    int attempt = 0;
    // The default is the clock's epoch, which has passed, so a new job is ready at once.
    Clock::time_point notBefore{};
    HttpRequest request;
    std::optional<KeptCopy> kept; // the copy the validators are of
};

// What a worker hands to the main loop. The file named by `temporary` has to be moved or discarded
// by whoever holds this; no destructor deletes it.
struct Fetched {
    Job job;
    HttpResponse response;
    std::string temporary; // the body, when a 200 came
    std::string sha256;
    std::string start; // the body's first bytes
    std::optional<SystemReason> diskFailure; // why the body could not be written
};

// One host's queue and limits. `next` is the earliest start of its next request and moves only
// forward, so a wait set for a retry is not cut short by another request that ends meanwhile.
struct HostState {
    std::deque<Job> queue;
    unsigned active = 0;
    Clock::time_point next{};
};

// settleKept() reads an index just for its datasets, so the findings of that check are dropped.
class NoFindings : public FindingSink {
public:
    void add(const Finding&) override {}
};

// A file shorter than `count`, or one that cannot be opened, gives fewer bytes or none, not an
// error.
std::string firstBytes(const std::string& path, std::size_t count)
{
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The overload with an error code makes a missing or unreadable path false instead of an
// exception.
bool isFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(fileSystemPath(path), error);
}

// Holds one run. The settings, the record and the progress callback are kept by reference and must
// outlive it. Only work() and what it calls run on the workers; the rest stays on the caller's
// thread.
class Harvester {
public:
    Harvester(
        const HarvestSettings& settings, HarvestRecord& record, const HarvestProgress& progress)
        : m_settings(settings)
        , m_record(record)
        , m_progress(progress)
    {
        // Lies inside the harvest's own folder, so that place() can move a file by a plain rename.
        // It is emptied here, so one folder must not serve two runs at once.
        m_partial = settings.folder + "/.parziali";
        std::error_code ignored;
        // What a stopped run left half written.
        fs::remove_all(fileSystemPath(m_partial), ignored);
        makeFolders(m_partial, false);
        m_root = archivePath(settings.folder);
        // With the slash, "dati" does not match a neighbour such as "dati2/a.xml" in inFolder().
        if (!m_root.ends_with("/"))
            m_root += "/";
        // Hashes from earlier runs let place() find content that is already kept. If a hash comes
        // twice, the last path wins.
        for (auto& [sha256, path] : m_record.savedByContent()) {
            if (inFolder(path))
                m_saved.insert_or_assign(sha256, path);
        }
    }

    // Queues the given addresses, starts the workers and returns when these and the datasets found
    // on the way have their rows.
    HarvestResult run(const std::vector<ListedAddress>& addresses)
    {
        std::set<std::string> failed;
        std::vector<std::pair<std::string, std::int64_t>> failedDatasets;
        // Failures are split by origin. Those with an index id are datasets, which the caller's
        // list need not hold, so they are queued on their own below. The others are retried only
        // if the list still names them.
        if (m_settings.retryFailed) {
            for (auto& [address, index] : m_record.failedLastTime()) {
                if (index)
                    failedDatasets.emplace_back(address, *index);
                else
                    failed.insert(std::move(address));
            }
        }
        for (const ListedAddress& listed : addresses) {
            if (m_settings.retryFailed && !failed.contains(listed.address))
                continue;
            add(Job{listed.address, std::nullopt, static_cast<std::int64_t>(listed.line),
                std::nullopt, listed.columns, 0, {}, {}, std::nullopt});
        }
        // A dataset that failed is tried again under the index that listed it.
        for (const auto& [address, index] : failedDatasets)
            add(Job{address, std::nullopt, std::nullopt, index, {}, 0, {}, {}, std::nullopt});
        // Files that an earlier run saved and that are not archived yet are offered again, as long
        // as they still exist.
        for (const std::string& path : m_record.savedNotArchived()) {
            if (inFolder(path) && isFile(path))
                m_toArchive.insert(path);
        }

        std::vector<std::thread> workers;
        // At least one worker, or the main loop would wait for a result forever.
        const unsigned count = std::max(1u, m_settings.parallel);
        for (unsigned i = 0; i < count; ++i)
            workers.emplace_back([this] { work(); });
        // An error is passed on only after the workers have ended, because destroying a
        // std::thread that is still joinable ends the program. The commit() below is then not
        // reached.
        try {
            mainLoop();
        } catch (...) {
            stop(workers);
            throw;
        }
        stop(workers);
        m_record.commit();
        std::error_code ignored;
        fs::remove(fileSystemPath(m_partial), ignored); // when empty
        HarvestResult result;
        result.counts = m_counts;
        // Comes from a set, so the paths are sorted and free of duplicates.
        result.toArchive.assign(m_toArchive.begin(), m_toArchive.end());
        return result;
    }

private:
    // Only files under the harvest's folder are read or archived again from
    // the record: an archive from elsewhere cannot point the run at others.
    bool inFolder(const std::string& path) const
    {
        return path.starts_with(m_root) && path.find("/../") == std::string::npos;
    }

    // Workers look at the flag between jobs, so joining them waits for the transfers under way.
    void stop(std::vector<std::thread>& workers)
    {
        {
            // Set under the lock, so that a worker which has just checked the flag cannot go to
            // sleep and miss the notification.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        // Results that were not settled because of an error. With the workers gone, no lock is
        // needed.
        for (const Fetched& left : m_finished) {
            std::error_code ignored;
            if (!left.temporary.empty())
                fs::remove(fileSystemPath(left.temporary), ignored);
        }
    }

    // Queues a new address, or records at once one that cannot be fetched.
    void add(Job job)
    {
        // Addresses are compared as text, before parsing. This stops repeats in the list and
        // datasets that several indexes name.
        if (!m_seen.insert(job.address).second)
            return;
        ++m_counts.addresses;
        job.parsed = parseAddress(job.address);
        if (!job.parsed) {
            FetchRecord row = rowOf(job);
            finish(row, Outcome::InvalidAddress, say(phrases::ReasonInvalidAddress));
            return;
        }
        job.request.url = job.parsed->text();
        job.kept = m_record.lastKept(job.address);
        // The validators are sent only while the kept file is there: a 304 answer without it would
        // leave nothing to record.
        if (job.kept && inFolder(job.kept->path) && isFile(job.kept->path)) {
            job.request.ifNoneMatch = job.kept->etag;
            job.request.ifModifiedSince = job.kept->lastModified;
        } else {
            job.kept.reset();
        }
        const std::string host = job.parsed->hostKey();
        std::lock_guard lock(m_mutex);
        // The queue and m_pending change together under the lock, since mainLoop() ends when the
        // count is 0.
        m_hosts[host].queue.push_back(std::move(job));
        ++m_pending;
        m_work.notify_one();
    }

    FetchRecord rowOf(const Job& job)
    {
        FetchRecord row;
        row.address = job.address;
        row.listLine = job.listLine;
        row.indexId = job.indexId;
        row.listColumns = job.columns;
        row.when = nowIso();
        return row;
    }

    // Writes the row, then counts it, and returns its id, which settleKept() passes on to the
    // datasets of an index. A note already in the row stays first: "a" and "b" become "a; b".
    std::int64_t finish(FetchRecord& row, Outcome outcome, std::string message)
    {
        row.outcome = std::string(outcomeCode(outcome));
        if (row.message.empty())
            row.message = std::move(message);
        else if (!message.empty())
            row.message += "; " + message;
        const std::int64_t id = m_record.add(row);
        ++m_counts.done;
        ++m_counts.outcomes[static_cast<std::size_t>(outcome)];
        // NotModified is neither a new file nor a failure; it raises just `done` and its own
        // outcome.
        if (outcome == Outcome::Ok)
            ++m_counts.files;
        else if (outcome != Outcome::NotModified)
            ++m_counts.failures;
        if (m_progress)
            m_progress(m_counts);
        return id;
    }

    // Finds a host that may be asked now, takes its first job, fetches it and hands over the
    // result. Within the loop the lock is given up only to wait and to fetch, so a host's limits
    // are checked and claimed in one step.
    void work()
    {
        const std::unique_ptr<HttpClient> client = makeHttpClient(m_settings.http);
        std::unique_lock lock(m_mutex);
        while (true) {
            std::optional<Job> job;
            std::string host;
            Clock::time_point wake = Clock::time_point::max();
            while (!m_stopping) {
                const Clock::time_point now = Clock::now();
                // The first ready host in name order is taken. A host that is full or has no jobs
                // sets no wake time; a notification tells when that changes.
                for (auto& [name, state] : m_hosts) {
                    if (state.queue.empty() || state.active >= m_settings.perHost)
                        continue;
                    // Both the host's pause and the job's own wait must be over.
                    const Clock::time_point ready
                        = std::max(state.next, state.queue.front().notBefore);
                    if (ready <= now) {
                        job = std::move(state.queue.front());
                        state.queue.pop_front();
                        ++state.active;
                        // The next request to the host waits for the pause.
                        state.next = now + m_settings.pause;
                        host = name;
                        break;
                    }
                    wake = std::min(wake, ready);
                }
                if (job)
                    break;
                // With no time known the wait is open-ended. The maximum is not passed to
                // wait_until(), where arithmetic on it could overflow.
                if (wake != Clock::time_point::max())
                    m_work.wait_until(lock, wake);
                else
                    m_work.wait(lock);
                wake = Clock::time_point::max();
            }
            if (m_stopping)
                return;
            // Without this the workers would fetch one after another.
            lock.unlock();
            Fetched fetched = fetch(*client, std::move(*job));
            lock.lock();
            HostState& state = m_hosts[host];
            --state.active;
            // The pause counts from the end as well: with a pause of 1 s and a request from 0 to 3
            // s, `next` moves from 1 s to 4 s.
            state.next = std::max(state.next, Clock::now() + m_settings.pause);
            m_finished.push_back(std::move(fetched));
            m_done.notify_one();
            // Wakes them all, as this host has a free slot again and sleeping workers do not know
            // its new time.
            m_work.notify_all();
        }
    }

    // Runs on a worker. The body is written, hashed and sampled piece by piece, so it is not held
    // in memory as a whole.
    Fetched fetch(HttpClient& client, Job job)
    {
        Fetched fetched;
        std::uint64_t number = 0;
        {
            std::lock_guard lock(m_mutex);
            number = ++m_temporaries;
        }
        fetched.temporary = m_partial + "/" + std::to_string(number) + ".parziale";
        std::ofstream out;
        Sha256 sum;
        bool opened = false;
        // The client calls this only for the body of a 200 answer, so the file is made with the
        // first bytes and an error page leaves none.
        fetched.response = client.get(job.request, [&](std::string_view bytes) {
            if (!opened) {
                out.open(fileSystemPath(fetched.temporary), std::ios::binary | std::ios::trunc);
                opened = true;
            }
            if (fetched.start.size() < 1024)
                fetched.start.append(bytes.substr(0, 1024 - fetched.start.size()));
            sum.add(bytes);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                // Returning false ends the transfer, which the client reports as a Network
                // failure. settle() looks at `diskFailure` first, so the disk's reason is the one
                // that counts.
                fetched.diskFailure = reasonOfErrno(errno);
                return false;
            }
            return true;
        });
        if (opened) {
            // Buffered data may reach the disk only now, so a full disk can show first at close().
            out.close();
            if (!out && !fetched.diskFailure)
                fetched.diskFailure = reasonOfErrno(errno);
        } else if (fetched.response.failure == HttpFailure::None
            && fetched.response.status == 200) {
            // An empty body: an empty file, so that what follows is the same.
            std::ofstream empty(fileSystemPath(fetched.temporary), std::ios::binary);
        } else {
            fetched.temporary.clear();
        }
        fetched.sha256 = sum.hex();
        fetched.job = std::move(job);
        return fetched;
    }

    // Only this thread changes m_pending, so the count may touch 0 before settle() queues a retry
    // or more datasets: the loop tests it again afterwards.
    void mainLoop()
    {
        std::unique_lock lock(m_mutex);
        while (m_pending > 0) {
            m_done.wait(lock, [&] { return !m_finished.empty(); });
            Fetched fetched = std::move(m_finished.front());
            m_finished.pop_front();
            --m_pending;
            // settle() takes the same mutex for a retry or through add(), which would deadlock if
            // it were still held. Its disk work would also hold up the workers.
            lock.unlock();
            settle(fetched);
            lock.lock();
        }
    }

    void discard(const Fetched& fetched)
    {
        std::error_code ignored;
        if (!fetched.temporary.empty())
            fs::remove(fileSystemPath(fetched.temporary), ignored);
    }

    // What became of one request: tried again later, or recorded.
    void settle(Fetched& fetched)
    {
        const HttpResponse& response = fetched.response;
        Job& job = fetched.job;
        // Includes the bytes of transfers that failed later on.
        m_counts.bytes += response.size;
        // A body that cannot be stored ends the whole run: the exception passes through mainLoop()
        // to run(), which stops the workers.
        if (fetched.diskFailure) {
            discard(fetched);
            throw unableToCreate(fetched.temporary, *fetched.diskFailure);
        }
        const bool busy = response.failure == HttpFailure::None
            && (response.status == 429 || response.status == 503);
        // With 3 tries, attempts 0 and 1 are repeated and attempt 2 is recorded as it stands.
        if (busy && job.attempt + 1 < m_settings.tries) {
            discard(fetched);
            // Doubles each time: a first back-off of 2 s gives 2, 4 and 8 s. A Retry-After takes
            // its place even when shorter; 900 is cut to 600 s.
            const auto backoff = m_settings.firstBackoff * (1 << job.attempt);
            // A site's Retry-After is honoured up to ten minutes.
            const auto wait = response.retryAfter
                ? std::chrono::milliseconds(std::min<long>(*response.retryAfter, 600) * 1000)
                : std::chrono::duration_cast<std::chrono::milliseconds>(backoff);
            ++job.attempt;
            job.notBefore = Clock::now() + wait;
            // Taken before the job is moved away below.
            const std::string host = job.parsed->hostKey();
            std::lock_guard lock(m_mutex);
            HostState& state = m_hosts[host];
            // The whole host waits, not just this address, and the retry goes to the head of its
            // queue.
            state.next = std::max(state.next, job.notBefore);
            state.queue.push_front(std::move(job));
            // mainLoop() has already taken the job off the count, so it is added again.
            ++m_pending;
            m_work.notify_all();
            return;
        }

        FetchRecord row = rowOf(job);
        row.finalAddress = response.finalUrl;
        if (response.status > 0)
            row.httpStatus = response.status;
        row.contentType = response.contentType;
        row.etag = response.etag;
        row.lastModified = response.lastModified;
        if (response.tlsNotVerified) {
            row.tlsNotVerified = true;
            row.message = say(phrases::ReasonNotVerified);
        }
        using namespace phrases;
        // `attempt` starts at 0, so a failure at attempt 2 is reported as 3 tries.
        const auto tried = [&](std::string reason) {
            return job.attempt > 0 ? say(ReasonAfterTries, reason, std::to_string(job.attempt + 1))
                                   : reason;
        };
        // A transfer broken off midway can leave part of a body on disk, so the failing cases drop
        // the temporary file.
        switch (response.failure) {
        case HttpFailure::None:
            break;
        case HttpFailure::InvalidAddress:
            finish(row, Outcome::InvalidAddress, say(ReasonInvalidAddress));
            return discard(fetched);
        case HttpFailure::Network:
            finish(row, Outcome::NetworkError, say(ReasonNetwork, response.message));
            return discard(fetched);
        case HttpFailure::Tls:
            finish(row, Outcome::TlsError, say(ReasonTls, response.message));
            return discard(fetched);
        case HttpFailure::Timeout:
            finish(row, Outcome::Timeout, say(ReasonTimeout, response.message));
            return discard(fetched);
        case HttpFailure::TooLarge:
            finish(row, Outcome::TooLarge,
                say(ReasonTooLarge, std::to_string(m_settings.http.maxSize)));
            return discard(fetched);
        case HttpFailure::TooManyRedirects:
            finish(row, Outcome::HttpError,
                say(ReasonTooManyRedirects, std::to_string(m_settings.http.maxRedirects),
                    response.message));
            return discard(fetched);
        }
        const std::string status = std::to_string(response.status);
        // A 304 with no kept copy to stand for goes on to the HttpError below.
        if (response.status == 304 && job.kept) {
            discard(fetched);
            row.path = job.kept->path;
            row.sha256 = job.kept->sha256;
            row.size = job.kept->size;
            // A 304 may leave these headers out. The old values are carried over, so that a later
            // run can ask with them again.
            if (row.etag.empty())
                row.etag = job.kept->etag;
            if (row.lastModified.empty())
                row.lastModified = job.kept->lastModified;
            // The kept file is looked at again because an unchanged index still has to queue its
            // datasets, which may have changed.
            const BodyKind kind = sniffBody(firstBytes(row.path, 1024));
            settleKept(row, kind, Outcome::NotModified, response.finalUrl);
            return;
        }
        if (response.status == 404 || response.status == 410) {
            finish(row, Outcome::NotFound, say(ReasonHttpStatus, status));
            return discard(fetched);
        }
        if (response.status != 200) {
            finish(row, Outcome::HttpError, tried(say(ReasonHttpStatus, status)));
            return discard(fetched);
        }
        row.size = static_cast<std::int64_t>(response.size);
        row.sha256 = fetched.sha256;
        const BodyKind kind = sniffBody(fetched.start);
        // Servers often send an error page with status 200, so the content decides. Size and hash
        // stay in the row, but it gets no path.
        if (kind == BodyKind::Html || kind == BodyKind::NotXml || kind == BodyKind::Empty) {
            discard(fetched);
            const auto outcome = kind == BodyKind::Html ? Outcome::HtmlPage : Outcome::NotXml;
            finish(row, outcome,
                say(kind == BodyKind::Html        ? ReasonHtmlPage
                        : kind == BodyKind::Empty ? ReasonEmpty
                                                  : ReasonNotXml));
            return;
        }
        row.path = place(fetched, *job.parsed, row);
        settleKept(row, kind, Outcome::Ok, response.finalUrl);
    }

    // A file kept: recorded, and an index's datasets queued.
    void settleKept(FetchRecord& row, BodyKind kind, Outcome outcome, const std::string& finalUrl)
    {
        if (kind != BodyKind::Index) {
            finish(row, outcome, {});
            return;
        }
        // An index found through another index is saved but not read. This keeps the depth at one,
        // and indexes that name each other cannot loop.
        if (row.indexId) {
            finish(row, outcome, say(phrases::ReasonIndexNotFollowed));
            return;
        }
        NoFindings findings;
        NoProgress progress;
        std::vector<ListedDataset> listed;
        try {
            listed = checkFileFacts(row.path, findings, progress).listed;
        } catch (const Error&) {
            // An index that cannot be read lists nothing; the archive tells why.
        }
        // Recorded before its datasets are queued, as their rows need this id.
        const std::int64_t id = finish(
            row, outcome, say(phrases::ReasonIndexFollowed, std::to_string(listed.size())));
        // Relative links count from where the index really came from, after redirects.
        const std::optional<Address> base = parseAddress(finalUrl.empty() ? row.address : finalUrl);
        for (const ListedDataset& dataset : listed) {
            Job job;
            const std::optional<Address> resolved
                = base ? resolveAddress(*base, dataset.link) : std::nullopt;
            // A link that does not resolve goes on as written. add() parses it once more and, if
            // that fails, records it as invalid, so it is not lost.
            job.address = resolved ? resolved->text() : dataset.link;
            job.indexId = id;
            add(std::move(job));
        }
    }

    // Moves a new file to its place, or drops it for the copy of the same
    // content already kept. Returns its path as the archive names it.
    std::string place(const Fetched& fetched, const Address& address, FetchRecord& row)
    {
        const auto same = m_saved.find(fetched.sha256);
        std::string target = m_settings.folder + "/" + localPathOf(address);
        std::string targetName = archivePath(target);
        // Only a different path counts here; at the same path the new file simply replaces the old
        // one. isFile() covers a recorded file that has since been deleted.
        if (same != m_saved.end() && same->second != targetName && isFile(same->second)) {
            discard(fetched);
            row.message = say(phrases::ReasonSameContent);
            return same->second;
        }
        std::error_code error;
        try {
            makeFolders(folderOf(target), false);
            // The empty Error does not leave this function; it leads to the second name below.
            if (fs::is_directory(fileSystemPath(target), error))
                throw Error("");
            // Replaces a file already there, so an address whose content changed keeps its path.
            fs::rename(fileSystemPath(fetched.temporary), fileSystemPath(target), error);
            if (error)
                throw Error("");
        } catch (const Error&) {
            // Its name is a folder here, or a folder on its way is a file: a name
            // of its content instead, in the host's folder.
            const std::string local = localPathOf(address);
            const std::string extension = fs::path(fileSystemPath(target)).extension().string();
            // If "/a" was saved as a file, "/a/b.xml" cannot have a folder "a" and becomes "~", 32
            // hash digits and ".xml" under the host. There is no third name, so a failure here
            // ends the run.
            target = m_settings.folder + "/" + local.substr(0, local.find('/')) + "/~"
                + fetched.sha256.substr(0, 32) + extension;
            makeFolders(folderOf(target), false);
            fs::rename(fileSystemPath(fetched.temporary), fileSystemPath(target), error);
            if (error) {
                discard(fetched);
                throw unableToCreate(target, reasonOf(error));
            }
            targetName = archivePath(target);
        }
        // Lets later files of this run find the content too.
        m_saved[fetched.sha256] = targetName;
        m_toArchive.insert(targetName);
        return targetName;
    }

    const HarvestSettings& m_settings;
    HarvestRecord& m_record;
    const HarvestProgress& m_progress;
    std::string m_partial;
    std::string m_root; // the folder as the archive names paths, with its "/"
    // This and the next three members are used by the calling thread alone and need no lock.
    std::map<std::string, std::string> m_saved; // by content
    std::set<std::string> m_seen;
    std::set<std::string> m_toArchive;
    HarvestCounts m_counts;

    // Guards the queues, the results, the counters and the stop flag below. Both condition
    // variables are used with it.
    std::mutex m_mutex;
    std::condition_variable m_work; // a job or a stop for the workers
    std::condition_variable m_done; // a finished job for the main loop
    std::map<std::string, HostState> m_hosts;
    std::deque<Fetched> m_finished;
    // Includes results still waiting in m_finished, as the count drops only when the main loop
    // takes one.
    std::size_t m_pending = 0; // queued or being fetched
    // Numbers the temporary files, so that two workers do not share a name.
    std::uint64_t m_temporaries = 0;
    bool m_stopping = false;
};

} // namespace

HarvestResult harvest(const std::vector<ListedAddress>& addresses, const HarvestSettings& settings,
    HarvestRecord& record, const HarvestProgress& progress)
{
    // Has to come before run(), whose workers each make a client.
    startHttp();
    Harvester harvester(settings, record, progress);
    return harvester.run(addresses);
}

} // namespace esiti
