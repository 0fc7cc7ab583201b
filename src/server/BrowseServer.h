#pragma once

#include "BrowsePages.h"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace esiti {

// The archive's pages over HTTP (cpp-httplib): GET and HEAD only, the Host
// header held to the address it listens on (or localhost, or an IP address)
// against DNS rebinding, slow clients timed out, nothing served but the pages.
class BrowseServer {
public:
    BrowseServer(std::string archivePath, Language fallback);
    ~BrowseServer();
    BrowseServer(const BrowseServer&) = delete;
    BrowseServer& operator=(const BrowseServer&) = delete;

    // Binds `host` on `port`, or, when `nextFreePort`, on the first free port
    // from it on (up to 100 further). Returns the port bound; throws Error.
    int bind(const std::string& host, int port, bool nextFreePort);
    // Serves until stop() is called (from another thread or a signal's watcher).
    void serve();
    void stop();

    // Whether a Host header names this server: the address it listens on,
    // localhost or an IP address, with its port.
    static bool hostAllowed(std::string_view host, const std::string& listenHost, int port);

private:
    std::unique_ptr<httplib::Server> m_server;
    BrowsePages m_pages;
    std::string m_host;
    int m_port = 0;
};

} // namespace esiti
