/*
 * Fetches one address at a time over http or https with libcurl and describes the outcome in a
 * response. CurlClient::get() sets its handle up afresh, and while curl_easy_perform() runs, curl
 * calls onProgress(), onHeader() and onWrite(), which pass on to a Transfer on the stack of get().
 * That object collects headers, hands the body to the caller in pieces and notes why it broke a
 * transfer off, so that get() can tell its own stops from curl's errors. startHttp() has to run
 * before clients are made.
 */
#include "HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <string>

namespace esiti {

namespace {

// One deleter for both curl types, so that a unique_ptr can own a handle or a header list.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The casts to unsigned char are required, since isspace() is undefined for negative values other
// than EOF.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i]))
            != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    }
    return true;
}

// One transfer's state, seen by the callbacks.
struct Transfer {
    CURL* curl = nullptr;
    // Borrowed, like `options`: get() keeps both alive until the transfer is over.
    const HttpClient::Body* body = nullptr;
    const HttpOptions* options = nullptr;
    HttpResponse response;
    // A callback can only tell curl to abort. These three flags keep the reason, which curl's own
    // code does not give.
    bool tooLarge = false;
    bool stopped = false;
    bool stalled = false;
    // No real count is -1, so the first progress call counts as news even with 0 bytes and starts
    // the clock.
    curl_off_t lastSeen = -1;
    std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();

    // A transfer that receives nothing for the stall timeout is given up,
    // however fast it was before.
    bool stillGoing(curl_off_t received)
    {
        const auto now = std::chrono::steady_clock::now();
        if (received != lastSeen) {
            lastSeen = received;
            lastByte = now;
            return true;
        }
        // With a stall timeout of 30, a transfer stuck at 5000 bytes ends at the first progress
        // call 30 s or more after that count was first seen. A slow trickle goes on, as a changed
        // count resets the clock.
        if (now - lastByte >= std::chrono::seconds(options->stallTimeout)) {
            stalled = true;
            return false;
        }
        return true;
    }

    void header(std::string_view line)
    {
        line = trimmed(line);
        if (line.starts_with("HTTP/")) {
            // Each answer of a redirect chain starts again: the last one's headers count.
            response.contentType.clear();
            response.etag.clear();
            response.lastModified.clear();
            response.retryAfter.reset();
            return;
        }
        // The blank line that ends the headers has no colon and is passed over here.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view name = line.substr(0, colon);
        const std::string value(trimmed(line.substr(colon + 1)));
        // The lengths must match too, as startsWithNoCase() alone would accept a longer name with
        // the same start. Header names have no fixed case.
        const auto is = [&](std::string_view wanted) {
            return name.size() == wanted.size() && startsWithNoCase(name, wanted);
        };
        if (is("content-type"))
            response.contentType = value;
        else if (is("etag"))
            response.etag = value;
        else if (is("last-modified"))
            response.lastModified = value;
        else if (is("retry-after"))
            response.retryAfter = retryAfterSeconds(value);
    }

    // False makes onWrite() report 0 bytes taken, which curl treats as an error and ends the
    // transfer.
    bool write(std::string_view bytes)
    {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // Claiming the bytes as taken lets the transfer end normally, so get() reports the status
        // and no failure.
        if (status != 200)
            return true; // an error page's body is not kept
        // Counts unpacked bytes, since curl decodes gzip before this call: a small compressed body
        // can still grow past the limit. Exactly maxSize bytes are allowed.
        if (response.size + bytes.size() > options->maxSize) {
            tooLarge = true;
            return false;
        }
        response.size += bytes.size();
        if (!(*body)(bytes)) {
            stopped = true;
            return false;
        }
        return true;
    }
};

// A result other than 0 makes curl abort. curl also calls this while nothing arrives, which is how
// a silent server is noticed.
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->stillGoing(received) ? 0 : 1;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<Transfer*>(user)->header(std::string_view(data, size * count));
    return size * count;
}

std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user)
{
    return static_cast<Transfer*>(user)->write(std::string_view(data, size * count)) ? size * count
                                                                                     : 0;
}

// Codes not listed, such as a failed name lookup or a refused connection, count as Network.
HttpFailure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::InvalidAddress;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Timeout;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpFailure::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpFailure::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return HttpFailure::Tls;
    default:
        return HttpFailure::Network;
    }
}

// Keeps one handle for its lifetime, which lets curl reuse open connections from one get() to the
// next. A handle must not be used by two threads at once, so each thread needs its own client.
class CurlClient : public HttpClient {
public:
    explicit CurlClient(const HttpOptions& options)
        : m_options(options)
        , m_curl(curl_easy_init())
    {
    }

    HttpResponse get(const HttpRequest& request, const Body& body) override
    {
        CURL* curl = m_curl.get();
        // Clears the options of the last request, among them pointers to a Transfer that is gone.
        // Live connections stay.
        curl_easy_reset(curl);
        Transfer transfer;
        transfer.curl = curl;
        transfer.body = &body;
        transfer.options = &m_options;
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        // Only the web: an address or a redirect to file:, ftp: and the like is refused.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, m_options.maxRedirects);
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_options.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_options.connectTimeout);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_options.totalTimeout);
        // Progress calls are off by default, and without this the stall check would not run.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // A Content-Length over the limit is refused before a byte is read.
        curl_easy_setopt(
            curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxSize));
        // Without this curl may use signals for its timeouts, which does not go with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        if (!m_options.caFile.empty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.caFile.c_str());
        if (m_options.insecure) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        // curl does not copy this list, so it has to live until the transfer is over.
        std::unique_ptr<curl_slist, CurlDeleter> headers;
        const auto addHeader = [&](const std::string& line) {
            // Returns the head of the list, or null with the old list left intact. The pointer is
            // released before reset(), which would otherwise free the very list it is given.
            curl_slist* list = curl_slist_append(headers.get(), line.c_str());
            if (list) {
                headers.release();
                headers.reset(list);
            }
        };
        if (!request.ifNoneMatch.empty())
            addHeader("If-None-Match: " + request.ifNoneMatch);
        if (!request.ifModifiedSince.empty())
            addHeader("If-Modified-Since: " + request.ifModifiedSince);
        if (headers)
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

        // Blocks until the transfer ends, so the locals handed to curl above stay valid.
        const CURLcode code = curl_easy_perform(curl);
        HttpResponse& response = transfer.response;
        // Read after a failure as well; the status is 0 when no answer came.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        char* effective = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            response.finalUrl = effective;
        const bool https = response.finalUrl.starts_with("https:");
        long verified = 0;
        // Only an address a broken certificate was taken for says so.
        response.tlsNotVerified = https && m_options.insecure
            && curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verified) == CURLE_OK
            && verified != 0;
        // The flags are tested before the code: a stop by a callback reaches curl as a write error
        // or an abort, which failureOf() would turn into Network.
        if (transfer.tooLarge) {
            response.failure = HttpFailure::TooLarge;
        } else if (transfer.stalled) {
            response.failure = HttpFailure::Timeout;
            response.message = "no data for " + std::to_string(m_options.stallTimeout) + " s";
        } else if (code != CURLE_OK && !transfer.stopped) {
            response.failure = failureOf(code);
            response.message = errorText[0] ? errorText : curl_easy_strerror(code);
        } else if (transfer.stopped) {
            // The caller's own callback refused the data. The caller knows why, so no message is
            // set.
            response.failure = HttpFailure::Network;
        }
        return response;
    }

private:
    HttpOptions m_options;
    std::unique_ptr<CURL, CurlDeleter> m_curl;
};

} // namespace

void startHttp()
{
    // curl's global set-up belongs in the time before other threads use curl; harvest() calls this
    // before its workers start.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::unique_ptr<HttpClient> makeHttpClient(const HttpOptions& options)
{
    return std::make_unique<CurlClient>(options);
}

} // namespace esiti
