#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace esiti {

// How every request of a harvest is made.
struct HttpOptions {
    std::string userAgent;
    std::string caFile; // empty: the system's store of certificates
    bool insecure = false; // a certificate that does not verify is taken anyway
    long connectTimeout = 15; // seconds
    long stallTimeout = 30; // seconds without a byte
    long totalTimeout = 120; // seconds for a whole file
    std::uint64_t maxSize = 50ull * 1024 * 1024;
    long maxRedirects = 5;
};

struct HttpRequest {
    std::string url;
    // The validators of the copy kept, for a conditional request; empty for none.
    std::string ifNoneMatch;
    std::string ifModifiedSince;
};

// How a request failed before a whole answer came.
enum class HttpFailure { None, InvalidAddress, Network, Tls, Timeout, TooLarge, TooManyRedirects };

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    std::string message; // the client's reason, for a failure
    long status = 0; // of the last answer, after redirects
    std::string finalUrl;
    std::string contentType;
    std::string etag;
    std::string lastModified;
    std::optional<long> retryAfter; // seconds
    std::uint64_t size = 0; // bytes of the body as saved (transfer's gzip undone)
    bool tlsNotVerified = false; // served over HTTPS without a verified certificate
};

// One connection's client, used by one thread at a time; its connections to a
// host are kept between requests. libcurl on Linux, WinHTTP on Windows.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // The body of a 200 answer goes to `body` in pieces as it comes; `body`
    // returns false to stop the transfer (the response then says Network with
    // the message set by the caller). Never throws for the network's faults.
    using Body = std::function<bool(std::string_view)>;
    virtual HttpResponse get(const HttpRequest& request, const Body& body) = 0;
};

// Called once before any client is made, on the main thread.
void startHttp();
std::unique_ptr<HttpClient> makeHttpClient(const HttpOptions& options);

// The seconds a Retry-After header asks for (a number or an HTTP date), if any.
std::optional<long> retryAfterSeconds(std::string_view value);

} // namespace esiti
