#pragma once

#include "HarvestList.h"
#include "HttpClient.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace esiti {

class HarvestRecord;

// What became of an address; its code is the value of scaricamento.esito.
enum class Outcome {
    Ok,
    NotModified,
    NotFound,
    HttpError,
    Timeout,
    NetworkError,
    TlsError,
    HtmlPage,
    NotXml,
    TooLarge,
    InvalidAddress,
};
inline constexpr std::size_t outcomeCount = 11;
std::string_view outcomeCode(Outcome outcome);

struct HarvestSettings {
    HttpOptions http;
    std::string folder; // where the files are kept
    unsigned parallel = 8; // requests at once in all
    unsigned perHost = 2; // requests at once to one host
    std::chrono::milliseconds pause{500}; // between two requests to one host
    int tries = 3; // for an answer 429 or 503
    std::chrono::milliseconds firstBackoff{1000}; // doubled at each further try
    bool retryFailed = false; // only the addresses whose latest visit failed
};

struct HarvestCounts {
    std::size_t addresses = 0; // known so far, datasets of indexes included
    std::size_t done = 0;
    std::size_t files = 0; // received whole (ok)
    std::uint64_t bytes = 0; // received
    std::size_t failures = 0;
    std::array<std::size_t, outcomeCount> outcomes{};
};

struct HarvestResult {
    HarvestCounts counts;
    // The files to add to the archive: saved new in this run, or by an earlier
    // one that stopped before adding them.
    std::vector<std::string> toArchive;
};

using HarvestProgress = std::function<void(const HarvestCounts&)>;

// Fetches the addresses and the datasets of the indexes among them, politely,
// keeping each file under settings.folder and recording every address's fate
// in `record`. Throws Error for a folder that cannot be written.
HarvestResult harvest(const std::vector<ListedAddress>& addresses, const HarvestSettings& settings,
    HarvestRecord& record, const HarvestProgress& progress);

// What the first bytes of a body say it is.
enum class BodyKind { Xml, Index, Html, NotXml, Empty };
BodyKind sniffBody(std::string_view start);

} // namespace esiti
