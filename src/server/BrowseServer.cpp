/*
 * Puts an HTTP front on the archive's pages: the constructor sets limits and registers handlers,
 * and `bind` then `serve` put them to work. A request first passes a gate on method and Host
 * header, then one catch-all route copies it into a `PageRequestLine` and turns the `PageResponse`
 * into headers and body. The gate reads the host and port that `bind` stored, so binding must come
 * before serving.
 */
#include "BrowseServer.h"

#include "Error.h"
#include "ServerPhrases.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace esiti {

namespace {

bool isIpv4(std::string_view host)
{
    if (host.empty())
        return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.';
    }) && std::count(host.begin(), host.end(), '.') == 3;
}

bool isIpv6Literal(std::string_view host)
{
    // At least one character must stand between the brackets; the size test also keeps `front` and
    // `back` off an empty view.
    if (host.size() < 3 || host.front() != '[' || host.back() != ']')
        return false;
    return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
}

// Changes ASCII letters only, so the result doesn't depend on the locale.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

bool BrowseServer::hostAllowed(std::string_view host, const std::string& listenHost, int port)
{
    // The name and the port, which must be this server's (browsers always
    // send it on a port other than 80).
    std::string_view name = host;
    std::string_view givenPort;
    const std::size_t colon = host.rfind(':');
    // A colon inside brackets belongs to the address. "[::1]:8080" splits at its last colon, while
    // "[::1]" has a "]" after it and stays whole, with no port.
    if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
        name = host.substr(0, colon);
        givenPort = host.substr(colon + 1);
    }
    // A missing port counts as 80. Otherwise the digits are compared as text, so "08080" doesn't
    // match 8080.
    if (givenPort.empty() ? port != 80 : givenPort != std::to_string(port))
        return false;
    const std::string lowered = lower(name);
    // A name other than these could be an attacker's, pointed at this address.
    return lowered == "localhost" || lowered == lower(listenHost) || isIpv4(lowered)
        || isIpv6Literal(lowered);
}

BrowseServer::BrowseServer(std::string archivePath, Language fallback)
    : m_server(std::make_unique<httplib::Server>())
    , m_pages(std::move(archivePath), fallback)
{
    httplib::Server& server = *m_server;
    server.set_read_timeout(5, 0);
    server.set_write_timeout(10, 0);
    // Each connection holds a worker while it is kept alive: enough workers for
    // 64 readers at once, and an idle connection let go after 2 s.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(100);
    server.set_payload_max_length(0);
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (request.method != "GET" && request.method != "HEAD") {
                response.status = 405;
                response.set_header("Allow", "GET, HEAD");
                response.set_content("", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Both members are read at each request, not when the handler is registered, so they
            // hold what `bind` set later.
            if (!hostAllowed(request.get_header_value("Host"), m_host, m_port)) {
                response.status = 421;
                response.set_content("", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        PageRequestLine line;
        line.path = request.path;
        // `emplace` doesn't overwrite, so a parameter given twice keeps the first value met.
        for (const auto& [name, value] : request.params)
            line.query.emplace(name, value);
        line.acceptLanguage = request.get_header_value("Accept-Language");
        const PageResponse page = m_pages.page(line);
        response.status = page.status;
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Content-Security-Policy",
            "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; "
            "frame-ancestors 'none'; base-uri 'none'");
        response.set_header("Referrer-Policy", "no-referrer");
        response.set_header("Cache-Control", "no-store");
        if (!page.attachmentName.empty())
            response.set_header(
                "Content-Disposition", "attachment; filename=\"" + page.attachmentName + "\"");
        if (page.retryLater)
            response.set_header("Retry-After", "2");
        response.set_content(page.body, page.contentType.c_str());
    });
}

// Defined here because `httplib::Server` is only forward-declared in the header, and `unique_ptr`
// needs the complete type to delete it.
BrowseServer::~BrowseServer() = default;

int BrowseServer::bind(const std::string& host, int port, bool nextFreePort)
{
    m_host = host;
    // With 8080 and `nextFreePort`, ports 8080 to 8180 are tried in turn; from 65500 the loop ends
    // at 65535.
    const int last = nextFreePort ? port + 100 : port;
    for (int tried = port; tried <= last && tried < 65536; ++tried) {
        if (m_server->bind_to_port(host, tried)) {
            // The port actually bound is kept, as the Host check compares against it.
            m_port = tried;
            return tried;
        }
    }
    // Names the port first asked for, even after a search through later ones.
    throw Error(say(phrases::ServeCannotListen, host + ":" + std::to_string(port)));
}

void BrowseServer::serve()
{
    // Blocks the calling thread, and relies on the socket that `bind` opened.
    m_server->listen_after_bind();
}

void BrowseServer::stop()
{
    m_server->stop();
}

} // namespace esiti
