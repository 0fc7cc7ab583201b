#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace esiti {

// A lot's key across the files of a run and the years of its body, the one way
// every table that joins lots of several files computes it.
struct LotKey {
    std::string key;
    // "cig" when the key holds a valid CIG, else "composta".
    std::string_view kind;
};

// The proposing body's code and the CIG when it is a valid one; else the body's
// code, the amount awarded (by its cents when valid), the procedure and the
// winners' keys, sorted, which stay the same from one year's file to the next.
// `occurrence` counts the lots with that key in one file from 1: the second
// and later are lots of their own, their number after a '#'.
LotKey lotKey(std::string_view bodyCode, std::string_view cig, std::string_view awarded,
    std::string_view procedure, const std::set<std::string>& winners, std::size_t occurrence = 1);

// The keys of one file's lots in their order, each with its occurrence.
class LotKeysOfFile {
public:
    LotKey next(std::string_view bodyCode, std::string_view cig, std::string_view awarded,
        std::string_view procedure, const std::set<std::string>& winners);

private:
    std::map<std::string, std::size_t, std::less<>> m_seen;
};

} // namespace esiti
