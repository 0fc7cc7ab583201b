#pragma once

#include "Language.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace esiti {

// A text the reader sees, in Italian and in German side by side. Its values are
// the placeholders {1}, {2}, ... up to {9}, each usable more than once and in
// any order, so that each language puts them where its sentence needs them.
struct Phrase {
    std::string_view italian;
    std::string_view german;

    std::string_view in(Language language) const
    {
        return language == Language::German ? german : italian;
    }
    // In the language of this run.
    std::string_view text() const { return in(currentLanguage()); }
};

// A phrase with N placeholders, so that a call with another number of values
// does not compile.
template <std::size_t N> struct PhraseOf : Phrase {
};

// The placeholders a text uses, as bits 1 to 9; -1 when a brace is not part of
// one, so that a typo such as "{l}" or "{1" cannot pass for a placeholder.
constexpr int placeholderBits(std::string_view text)
{
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}')
            return -1;
        if (text[i] != '{')
            continue;
        if (i + 2 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9' || text[i + 2] != '}')
            return -1;
        bits |= 1 << (text[i + 1] - '0');
        i += 2;
    }
    return bits;
}

constexpr std::size_t placeholderCount(std::string_view text)
{
    std::size_t count = 0;
    for (int bits = placeholderBits(text); bits > 0; bits >>= 1)
        count += bits & 1;
    return count;
}

// Both forms use the same placeholders, and they are {1} to {n} without a gap.
constexpr bool formsAgree(std::string_view italian, std::string_view german)
{
    const int bits = placeholderBits(italian);
    return bits >= 0 && bits == placeholderBits(german)
        && bits == (1 << (placeholderCount(italian) + 1)) - 2;
}

// Declares one phrase of a catalogue: ESITI_PHRASES(ESITI_PHRASE) in a namespace.
#define ESITI_PHRASE(name, italian, german)                                                        \
    static_assert(::esiti::formsAgree(italian, german),                                            \
        #name ": the Italian and German forms must use the same placeholders {1} to {n}");         \
    inline constexpr ::esiti::PhraseOf<::esiti::placeholderCount(italian)> name{{italian, german}};

// A phrase with its name, for the tests that walk a whole catalogue:
// { ESITI_PHRASES(ESITI_NAMED_PHRASE) }.
struct NamedPhrase {
    std::string_view name;
    Phrase phrase;
};
#define ESITI_NAMED_PHRASE(name, italian, german) ::esiti::NamedPhrase{#name, {italian, german}},

// The text with each {n} replaced by the n-th value.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string_view> values);

// The phrase in the language of this run, its placeholders filled.
template <std::size_t N, typename... Values>
std::string say(const PhraseOf<N>& phrase, const Values&... values)
{
    static_assert(sizeof...(Values) == N, "a phrase takes one value per placeholder");
    return fillPlaceholders(phrase.text(), {std::string_view(values)...});
}

} // namespace esiti
