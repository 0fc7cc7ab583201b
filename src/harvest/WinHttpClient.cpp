/*
 * Makes GET requests through WinHTTP, blocking the calling thread until the answer is complete or
 * has failed. The constructor opens one session holding the timeouts, the redirect limit and
 * decompression; requests share it. For a request, get() runs attempt(), which splits the address,
 * sends, checks the certificate against the caller's own authorities if there are any, reads the
 * headers and streams the body of a 200 to the caller. A failed call becomes a failure and a
 * message in the response, and a TLS failure may lead get() to a second attempt.
 */
#include "HttpClient.h"

#include "FileSystem.h"
#include "Utf16.h"

#include <windows.h>

#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {

namespace {

// An HINTERNET is a void pointer, so unique_ptr<void> can own one. In attempt() the request is
// declared after its connection and is therefore closed first.
struct InternetDeleter {
    void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetDeleter>;

// Looks the text up in winhttp.dll, which holds WinHTTP's own messages, and then in the system's.
// The line end that closes such a message is cut off; an error without text gives just "WinHTTP"
// and its number.
std::string winHttpReason(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function stores a pointer to memory it allocates, hence the cast
    // and the LocalFree below. When no text is found the pointer stays null, which LocalFree
    // accepts.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE
            | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length ? narrow(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    while (
        !reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return "WinHTTP " + std::to_string(error) + (reason.empty() ? "" : ": " + reason);
}

// Sorts WinHTTP's errors into the kinds the caller knows. The TLS group matters beyond its name,
// since get() tries again without certificate checks for that kind alone. What is not listed, such
// as a refused connection or a host name not found, counts as Network.
HttpFailure failureOf(DWORD error)
{
    switch (error) {
    case ERROR_WINHTTP_TIMEOUT:
        return HttpFailure::Timeout;
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        return HttpFailure::InvalidAddress;
    case ERROR_WINHTTP_REDIRECT_FAILED:
        return HttpFailure::TooManyRedirects;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return HttpFailure::Tls;
    default:
        return HttpFailure::Network;
    }
}

// Asks twice: the first call, without a buffer, fails and gives the size needed in bytes, the
// second fills the buffer. An absent header and an empty one both come back as an empty string.
std::wstring header(
    HINTERNET request, DWORD which, const wchar_t* name = WINHTTP_HEADER_NAME_BY_INDEX)
{
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, name, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return {};
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, which, name, value.data(), &size, WINHTTP_NO_HEADER_INDEX))
        return {};
    // The first size counts the closing null character, the second does not. For "gzip" that is 10
    // bytes, so 5 characters, and then 8 bytes, so 4.
    value.resize(size / sizeof(wchar_t));
    return value;
}

struct StoreDeleter {
    // With flags 0 a certificate still held elsewhere remains usable after its store is closed.
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
struct CertificateDeleter {
    void operator()(const CERT_CONTEXT* certificate) const
    {
        CertFreeCertificateContext(certificate);
    }
};
struct ChainDeleter {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};

// The certificates of a PEM file (--cacert) in a store of their own; none when
// the file cannot be read or holds none.
std::unique_ptr<void, StoreDeleter> certificatesOf(const std::string& path)
{
    // A file that cannot be opened leaves the text empty, so no block is found and the result is
    // null, as for a file without certificates.
    std::ifstream in(fileSystemPath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string pem = text.str();
    std::unique_ptr<void, StoreDeleter> store(
        CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
    if (!store)
        return store;
    bool any = false;
    const std::string begin = "-----BEGIN CERTIFICATE-----";
    const std::string end = "-----END CERTIFICATE-----";
    for (std::size_t at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at)) {
        // A last block without its end line stops the search; the certificates already added are
        // kept.
        const std::size_t stop = pem.find(end, at);
        if (stop == std::string::npos)
            break;
        const std::string block = pem.substr(at, stop + end.size() - at);
        // Moved on before decoding, so that a block skipped by continue is not found again for
        // ever.
        at = stop + end.size();
        DWORD size = 0;
        // The first call measures and the second decodes. A block that does not decode is passed
        // over without giving up the others.
        if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
            continue;
        std::vector<BYTE> der(size);
        if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)
            && CertAddEncodedCertificateToStore(
                store.get(), X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_ALWAYS, nullptr))
            any = true;
    }
    // Null tells attempt() that there is nothing to check against, and it then refuses the request
    // before sending it.
    if (!any)
        store.reset();
    return store;
}

// Whether the server's certificate chains up to one of `authorities` with no
// fault but that root being unknown to the system; its name and dates are
// WinHTTP's own checks, kept on.
bool chainsTo(HINTERNET request, void* authorities)
{
    const CERT_CONTEXT* served = nullptr;
    DWORD size = sizeof served;
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &served, &size) || !served)
        return false;
    // The option hands out a certificate context that the caller must free, so it is owned from
    // here on, whichever return is taken.
    const std::unique_ptr<const CERT_CONTEXT, CertificateDeleter> certificate(served);
    // The collection joins the file's certificates with those that came with the server's, so that
    // intermediates can be found in either while the chain is built.
    std::unique_ptr<void, StoreDeleter> both(
        CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
    if (!both || !CertAddStoreToCollection(both.get(), authorities, 0, 0)
        || (served->hCertStore && !CertAddStoreToCollection(both.get(), served->hCertStore, 0, 0)))
        return false;
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    const CERT_CHAIN_CONTEXT* made = nullptr;
    if (!CertGetCertificateChain(nullptr, served, nullptr, both.get(), &para, 0, nullptr, &made)
        || !made)
        return false;
    const std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainDeleter> chain(made);
    // Clearing the allowed bits must leave nothing. An untrusted root alone leaves 0 and passes;
    // an untrusted root with an expired certificate leaves the date bit and is refused, and so is
    // a chain that stops short of a root.
    const DWORD allowed = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_REVOCATION_STATUS_UNKNOWN
        | CERT_TRUST_IS_OFFLINE_REVOCATION;
    if (chain->cChain != 1 || (chain->TrustStatus.dwErrorStatus & ~allowed) != 0)
        return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    if (simple->cElement == 0)
        return false;
    // The chain runs from the server's certificate at index 0 to the root at the end.
    const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    // The root must be one of the file's, byte for byte.
    const CERT_CONTEXT* known = nullptr;
    // Each call frees the context passed to it. Running to the end therefore leaves nothing to
    // free, while leaving early must free the current one by hand. The comparison is what gives
    // the check its force: an unknown root was allowed above, so without it a chain to a root
    // outside the file would pass.
    while ((known = CertEnumCertificatesInStore(authorities, known)) != nullptr) {
        if (known->cbCertEncoded == root->cbCertEncoded
            && std::equal(known->pbCertEncoded, known->pbCertEncoded + known->cbCertEncoded,
                root->pbCertEncoded)) {
            CertFreeCertificateContext(known);
            return true;
        }
    }
    return false;
}

class WinHttpClient : public HttpClient {
public:
    // The last argument, 0, opens the session in synchronous mode, which is why attempt() can use
    // the result of a call on its next line.
    explicit WinHttpClient(const HttpOptions& options)
        : m_options(options)
        , m_session(WinHttpOpen(widen(options.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0))
    {
        if (!options.caFile.empty())
            m_authorities = certificatesOf(options.caFile);
        // A constructor cannot return the failure, so the session stays null and get() reports it
        // for the request.
        if (!m_session)
            return;
        // WinHTTP wants milliseconds: 15 seconds become 15000. The four limits are, in order, for
        // resolving the name, connecting, sending and receiving. The limit for a whole file has no
        // place here and is kept by the read loop in attempt().
        const int connect = static_cast<int>(options.connectTimeout * 1000);
        const int stall = static_cast<int>(options.stallTimeout * 1000);
        WinHttpSetTimeouts(m_session.get(), connect, connect, stall, stall);
        DWORD redirects = static_cast<DWORD>(options.maxRedirects);
        WinHttpSetOption(m_session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
            sizeof redirects);
        // gzip and deflate undone by the system (Windows 8.1 on); refused by an
        // older one, which then asks for the plain bytes.
        DWORD decompression = WINHTTP_DECOMPRESSION_FLAG_ALL;
        WinHttpSetOption(
            m_session.get(), WINHTTP_OPTION_DECOMPRESSION, &decompression, sizeof decompression);
    }

    HttpResponse get(const HttpRequest& request, const Body& body) override
    {
        HttpResponse response;
        if (!m_session) {
            response.failure = HttpFailure::Network;
            response.message = winHttpReason(GetLastError());
            return response;
        }
        // The first attempt checks certificates even when insecure is set, so that a response is
        // marked as not verified only where the check really failed. The second needs size to be
        // 0: bytes already given to body cannot be taken back, and a new attempt would append the
        // file to them.
        response = attempt(request, body, false);
        // A certificate that does not verify is taken when asked, and said so.
        if (response.failure == HttpFailure::Tls && m_options.insecure && response.size == 0)
            response = attempt(request, body, true);
        return response;
    }

private:
    HttpResponse attempt(const HttpRequest& request, const Body& body, bool ignoreCertificate)
    {
        HttpResponse response;
        // The error code is taken as an argument because a later call could overwrite what
        // GetLastError returns. The response keeps what was filled in so far, such as the status
        // when a read breaks off.
        const auto fail = [&](DWORD error) {
            response.failure = failureOf(error);
            response.message = winHttpReason(error);
            return response;
        };
        const std::wstring url = widen(request.url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        // A length of -1 with a null pointer asks for a pointer into url instead of a copy. The
        // parts are not closed by a null character, so they are read with their lengths, and url
        // must outlive them.
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
            return fail(GetLastError());
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        // The extra part is the query with its question mark; without it "/list?page=2" would be
        // asked for as "/list".
        const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength)
            + std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
        Internet connection(WinHttpConnect(m_session.get(), host.c_str(), parts.nPort, 0));
        if (!connection)
            return fail(GetLastError());
        Internet handle(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
        if (!handle)
            return fail(GetLastError());
        // With --cacert the system's roots give way to the file's: the chain is
        // checked against them once the server has shown its certificate.
        const bool ownAuthorities = secure && !ignoreCertificate && !m_options.caFile.empty();
        if (ownAuthorities) {
            if (!m_authorities) {
                response.failure = HttpFailure::Tls;
                response.message = "no certificate in " + m_options.caFile;
                return response;
            }
            // Lifts the one check that the system's roots would fail, leaving name and dates to
            // WinHTTP. It must be set before sending, since the TLS handshake takes place then.
            DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
            WinHttpSetOption(handle.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
        }
        if (ignoreCertificate) {
            DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID
                | SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
            WinHttpSetOption(handle.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags);
            // Set before sending, so the mark is there whichever way the attempt ends.
            response.tlsNotVerified = true;
        }
        // Header lines need their CRLF to stay apart when both are present. With a validator the
        // server may answer 304 without a body, which is returned below with its status and no
        // failure.
        std::wstring headers;
        if (!request.ifNoneMatch.empty())
            headers += L"If-None-Match: " + widen(request.ifNoneMatch) + L"\r\n";
        if (!request.ifModifiedSince.empty())
            headers += L"If-Modified-Since: " + widen(request.ifModifiedSince) + L"\r\n";
        // A steady clock, so that a change of the system's time neither cuts a transfer short nor
        // prolongs it. Sending and waiting for the headers count towards the total as well.
        const auto started = std::chrono::steady_clock::now();
        // A header length of -1 lets WinHTTP measure the text up to its null character.
        if (!WinHttpSendRequest(handle.get(),
                headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                headers.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0)
            || !WinHttpReceiveResponse(handle.get(), nullptr))
            return fail(GetLastError());

        // The certificate can be asked for only once the answer has begun. The check stands before
        // the headers are read, so nothing of the answer reaches the response or body if it fails.
        if (ownAuthorities && !chainsTo(handle.get(), m_authorities.get())) {
            response.failure = HttpFailure::Tls;
            response.message = "the certificate does not chain to " + m_options.caFile;
            return response;
        }
        DWORD status = 0;
        DWORD size = sizeof status;
        // The number flag gives the status as a DWORD instead of text.
        WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        response.status = static_cast<long>(status);
        // This is the address after redirects. The size is asked for first, in bytes, and null
        // characters left at the end are removed so that they do not become part of the string.
        DWORD urlSize = 0;
        WinHttpQueryOption(handle.get(), WINHTTP_OPTION_URL, nullptr, &urlSize);
        if (urlSize > 0) {
            std::wstring finalUrl(urlSize / sizeof(wchar_t), L'\0');
            if (WinHttpQueryOption(handle.get(), WINHTTP_OPTION_URL, finalUrl.data(), &urlSize)) {
                finalUrl.resize(urlSize / sizeof(wchar_t));
                while (!finalUrl.empty() && finalUrl.back() == L'\0')
                    finalUrl.pop_back();
                response.finalUrl = narrow(finalUrl);
            }
        }
        response.contentType = narrow(header(handle.get(), WINHTTP_QUERY_CONTENT_TYPE));
        response.etag = narrow(header(handle.get(), WINHTTP_QUERY_ETAG));
        response.lastModified = narrow(header(handle.get(), WINHTTP_QUERY_LAST_MODIFIED));
        const std::string retryAfter
            = narrow(header(handle.get(), WINHTTP_QUERY_CUSTOM, L"Retry-After"));
        if (!retryAfter.empty())
            response.retryAfter = retryAfterSeconds(retryAfter);
        // WinHTTP follows redirects by itself, so a 3xx seen here is one it did not follow. A 304
        // is no redirect but the answer to a conditional request.
        if (status >= 300 && status < 400 && status != 304) {
            response.failure = HttpFailure::TooManyRedirects;
            response.message = "HTTP " + std::to_string(status);
            return response;
        }
        // A 404 or 503, say, is a whole answer: failure stays None, the body is left unread and
        // the caller judges by status.
        if (status != 200)
            return response;
        // A length over the limit is refused before a byte is read.
        const std::string length = narrow(header(handle.get(), WINHTTP_QUERY_CONTENT_LENGTH));
        // The leading "0" keeps stoull from throwing when the text does not start with a digit:
        // "abc" gives 0, and "123" is still 123.
        if (!length.empty() && std::stoull("0" + length) > m_options.maxSize) {
            response.failure = HttpFailure::TooLarge;
            return response;
        }
        // A body shorter than its length is a broken transfer, whole as it may look.
        const bool encoded = !header(handle.get(), WINHTTP_QUERY_CONTENT_ENCODING).empty();
        // A compressed body's length counts compressed bytes, while size counts them unpacked, so
        // the two cannot be compared. The 0 used then, and when no length is given, switches the
        // check below off.
        const std::uint64_t promised = length.empty() || encoded ? 0 : std::stoull("0" + length);
        std::vector<char> buffer(64 * 1024);
        while (true) {
            if (std::chrono::steady_clock::now() - started
                > std::chrono::seconds(m_options.totalTimeout)) {
                response.failure = HttpFailure::Timeout;
                response.message = "more than " + std::to_string(m_options.totalTimeout) + " s";
                return response;
            }
            DWORD read = 0;
            if (!WinHttpReadData(
                    handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read))
                return fail(GetLastError());
            // Zero bytes read is the end of the body. With 1000 promised and 600 received this is
            // a failure, although WinHTTP reported no error.
            if (read == 0) {
                if (response.size < promised) {
                    response.failure = HttpFailure::Network;
                    response.message = "connection closed after " + std::to_string(response.size)
                        + " of " + std::to_string(promised) + " bytes";
                }
                break;
            }
            // Tested again here because the length may be missing or count compressed bytes. The
            // piece that would pass the limit is not handed on, so body gets at most maxSize
            // bytes.
            if (response.size + read > m_options.maxSize) {
                response.failure = HttpFailure::TooLarge;
                return response;
            }
            response.size += read;
            // The message is left empty for the caller, who knows why it stopped the transfer.
            if (!body(std::string_view(buffer.data(), read))) {
                response.failure = HttpFailure::Network;
                return response;
            }
        }
        return response;
    }

    HttpOptions m_options;
    Internet m_session;
    // Null when no file was given and also when it held no usable certificate; attempt() tells the
    // two apart by caFile.
    std::unique_ptr<void, StoreDeleter> m_authorities; // of --cacert
};

} // namespace

// WinHTTP needs no setup for the whole process, so the call the interface asks for has nothing to
// do.
void startHttp() {}

// Each client has a session of its own, so threads with separate clients share no handles.
std::unique_ptr<HttpClient> makeHttpClient(const HttpOptions& options)
{
    return std::make_unique<WinHttpClient>(options);
}

} // namespace esiti
