/*
 * Serves an archive's pages over HTTP until a signal arrives or the server ends by itself. The
 * constructor settles host and port; run binds, prints the address, then blocks in serve while a
 * watcher thread polls two flags. The signal handler sets one flag, the return of serve the other,
 * and either makes the watcher stop the server and finish.
 */
#include "CliMode.h"

#include "BrowseServer.h"
#include "BrowserLauncher.h"
#include "Error.h"
#include "ServerPhrases.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

namespace esiti {

namespace {

// The port the server tries first; the next free one when it is taken.
constexpr int defaultPort = 8765;

// Global because a signal handler receives no context; atomic because the watcher thread reads it.
std::atomic<bool> interrupted{false};

// Does no more than set the flag, as little else is allowed in a signal handler.
extern "C" void onInterrupt(int)
{
    interrupted = true;
}

// esiti-report --serve ARCHIVE.sqlite [--port N | --listen ADDR:PORT] [--open]:
// the archive's pages in the browser, read without changing it, until Ctrl+C.
class ServeMode : public CliMode {
public:
    // Dereferences line.serve unchecked: make this mode only when --serve was given.
    explicit ServeMode(const CommandLine& line)
        : m_archive(*line.serve)
        , m_language(line.language)
        , m_open(line.open)
    {
        if (!line.inputs.empty())
            throw UsageError{"--serve takes no input file: the archive is its value"};
        if (line.check || line.exportFormat || line.stylesheetView || line.archive || line.output
            || line.directory || line.format || line.schema || line.datasets || line.html)
            throw UsageError{"--serve takes only --port, --listen, --open and --lang"};
        if (line.port && line.listen)
            throw UsageError{"--port and --listen go not together: --listen names the port"};
        if (line.listen) {
            // The last colon separates the port, so "[::1]:8080" splits into "[::1]" and "8080". A
            // colon in first place would leave no address.
            const std::size_t colon = line.listen->rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw UsageError{"--listen needs ADDR:PORT"};
            m_host = line.listen->substr(0, colon);
            // The brackets belong to the written form only; m_host keeps "::1", and run puts them
            // back for the address it shows.
            if (m_host.size() > 2 && m_host.front() == '[' && m_host.back() == ']')
                m_host = m_host.substr(1, m_host.size() - 2);
            const std::string port = line.listen->substr(colon + 1);
            m_port = 0;
            for (const char c : port) {
                // Testing the size before the next digit is added keeps a long number from
                // overflowing: "999999" is refused at its sixth digit, when m_port is 99999.
                if (c < '0' || c > '9' || m_port > 65535)
                    throw UsageError{"--listen needs ADDR:PORT"};
                m_port = m_port * 10 + (c - '0');
            }
            // Also catches an empty port, which leaves m_port at 0, and 65536, which the loop lets
            // through.
            if (m_port < 1 || m_port > 65535)
                throw UsageError{"--listen needs ADDR:PORT"};
            m_fixedPort = true;
        } else if (line.port) {
            m_port = *line.port;
            m_fixedPort = true;
        }
    }

    int run(std::ostream& out, std::ostream& err, bool) const override
    {
        return reportingErrors(err, [&] {
            BrowseServer server(m_archive, m_language.value_or(currentLanguage()));
            // Another port may be taken only when the user named none, so the address below is
            // built from the port returned, not from m_port.
            const int port = server.bind(m_host, m_port, !m_fixedPort);
            const std::string shownHost
                = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
            const std::string address = "http://" + shownHost + ":" + std::to_string(port) + "/";
            out << say(phrases::ServeListening, m_archive, address) << '\n';
            // serve blocks, so without the flush the address could stay in the buffer.
            out.flush();
            if (m_open && !OpenInBrowser(address))
                err << say(phrases::ServeNoBrowser, address) << '\n';
            // Cleared before the handlers are set; clearing it later could lose a Ctrl+C.
            interrupted = false;
            std::signal(SIGINT, onInterrupt);
            std::signal(SIGTERM, onInterrupt);
            std::atomic<bool> done{false};
            // httplib's stop() is not for a signal handler: a watcher calls it.
            std::thread watcher([&] {
                while (!done && !interrupted)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                server.stop();
            });
            server.serve();
            // Lets the watcher end when serve returned without a signal; it must be joined before
            // the server and the flag it refers to go out of scope.
            done = true;
            watcher.join();
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
        });
    }

private:
    std::string m_archive;
    std::optional<Language> m_language;
    bool m_open;
    std::string m_host = "127.0.0.1";
    int m_port = defaultPort;
    bool m_fixedPort = false;
};

} // namespace

std::unique_ptr<CliMode> makeServeMode(const CommandLine& line)
{
    return std::make_unique<ServeMode>(line);
}

} // namespace esiti
