#pragma once

// What the tests hold a German text to: no word of an Italian sentence outside
// the values it quotes. Header only, shared by the catalogue's and the outputs' tests.
#include "Language.h"
#include "TestFiles.h"

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::test {

// The words of a German text that are its own: without placeholders, values
// quoted in „“ (or «») or `` and element names, which stay as the file has them.
inline std::vector<std::string> ownWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    int quoted = 0;
    bool code = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with("«")) {
            ++quoted;
            i += 1;
        } else if (text.substr(i).starts_with("»")) {
            --quoted;
            i += 1;
        } else if (text.substr(i).starts_with("„")) {
            ++quoted;
            i += 2;
        } else if (text.substr(i).starts_with("“") && quoted > 0) {
            --quoted;
            i += 2;
        } else if (text[i] == '`') {
            code = !code;
        } else if (text[i] == '{') {
            i += 2;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool letter = std::isalnum(c) || c >= 0x80 || c == '\'' || c == '-';
        if (letter && quoted == 0 && !code) {
            word += text[i];
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The words of an Italian sentence that `text` has of its own, in lower case.
inline std::vector<std::string> italianWordsIn(std::string_view text)
{
    // One list for these tests and the German outputs' Python tests.
    static const std::set<std::string> italian = [] {
        std::set<std::string> words;
        std::istringstream list(readFile(std::string(ESITI_TEST_DATA) + "/parole-italiane.txt"));
        for (std::string line; std::getline(list, line);) {
            if (!line.empty() && line[0] != '#')
                words.insert(line);
        }
        return words;
    }();
    std::vector<std::string> found;
    for (std::string word : ownWords(text)) {
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (italian.contains(word))
            found.push_back(word);
    }
    return found;
}

// The run in German while it lives, back in Italian, the tests' language, after.
struct InGerman {
    InGerman() { setLanguage(Language::German); }
    ~InGerman() { setLanguage(Language::Italian); }
    InGerman(const InGerman&) = delete;
    InGerman& operator=(const InGerman&) = delete;
};

} // namespace esiti::test
