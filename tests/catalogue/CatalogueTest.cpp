/*
 * Checks the program's texts in Italian and German: how placeholders are filled, how the language
 * is chosen, and whether the German wording keeps to the project's glossary. everyPhrase() gathers
 * the phrases and the finding titles into one list, wordsNotToUse() reads the banned words out of
 * the glossary itself, and bannedWordsIn() brings the two together. The same search runs over
 * German files outside the catalogue, whose texts matches() cuts out by regular expression. The
 * current language and the locale variables are process-wide, so the tests that change them put
 * them back.
 */
#include "ArchivePhrases.h"
#include "CheckPhrases.h"
#include "CommandPhrases.h"
#include "FilePhrases.h"
#include "Finding.h"
#include "GermanText.h"
#include "HarvestPhrases.h"
#include "OutputPhrases.h"
#include "Phrase.h"
#include "ServerPhrases.h"
#include "SystemPhrases.h"
#include "TestFiles.h"
#include "WindowPhrases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace esiti {
namespace {

// Placeholders checked where the phrases are declared: this is what they accept.
static_assert(formsAgree("{1} e {2}", "{2} und {1}"));
// A form may repeat a placeholder: what must agree is the set of numbers used, here {1} alone on
// both sides.
static_assert(formsAgree("{1}: scrivere {1}", "{1} schreiben"));
static_assert(formsAgree("niente", "nichts"));
// Refused because the German form would silently drop the second value.
static_assert(!formsAgree("{1} e {2}", "{1}"));
static_assert(!formsAgree("{2}", "{2}")); // a gap: {1} unused
// A letter l in place of the digit 1; like the unclosed and the stray brace below, it is refused
// rather than taken as plain text.
static_assert(!formsAgree("{l}", "{l}"));
static_assert(!formsAgree("{1", "{1"));
static_assert(!formsAgree("a } b", "a } b"));
// Three placeholders but two different numbers, so the phrase takes two values.
static_assert(placeholderCount("{1} {2} {1}") == 2);

TEST(Phrase, FillsEachPlaceholderWhereTheLanguagePutsIt)
{
    // The Italian form comes first, then the German. With the values "3" and "10", {1} is 3 and
    // {2} is 10 in both, though German names {2} first.
    constexpr PhraseOf<2> phrase{{"{1} file su {2}", "{2} Dateien, davon {1}"}};
    const Language before = currentLanguage();
    setLanguage(Language::Italian);
    EXPECT_EQ(say(phrase, "3", std::string("10")), "3 file su 10");
    setLanguage(Language::German);
    EXPECT_EQ(say(phrase, "3", std::string("10")), "10 Dateien, davon 3");
    // A value that looks like a placeholder is written as it is.
    EXPECT_EQ(say(phrase, "{2}", "«{1}»"), "«{1}» Dateien, davon {2}");
    // At either end, more than once, or none.
    EXPECT_EQ(fillPlaceholders("{1}: «{2}», non {1}", {"CIG", ""}), "CIG: «», non CIG");
    EXPECT_EQ(fillPlaceholders("nessuno", {}), "nessuno");
    setLanguage(before);
}

TEST(Language, ChosenByCodeOrByTheLocaleName)
{
    EXPECT_EQ(languageNamed("it"), Language::Italian);
    EXPECT_EQ(languageNamed("de"), Language::German);
    // Only the exact codes count here: neither capitals nor a locale name such as "de_DE" is
    // accepted, while languageOfLocaleName() below takes the longer forms.
    for (const char* unknown : {"", "DE", "de_DE", "en", "german"})
        EXPECT_EQ(languageNamed(unknown), std::nullopt) << unknown;
    for (const char* german : {"de", "de_DE.UTF-8", "de_IT.UTF-8", "de_AT@euro"})
        EXPECT_EQ(languageOfLocaleName(german), Language::German) << german;
    // Italian is also the fallback for languages the program does not have, such as "fr".
    for (const char* italian : {"", "C", "C.UTF-8", "POSIX", "it_IT.UTF-8", "en_US.UTF-8", "fr"})
        EXPECT_EQ(languageOfLocaleName(italian), Language::Italian) << italian;
}

#ifndef _WIN32
TEST(Language, TheFirstLocaleVariableSetDecides)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    // The variables rank LC_ALL, LC_MESSAGES, LANG. In the fifth case "C" counts as set, so it
    // decides for Italian and the German LANG is not consulted.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::Italian},
        {nullptr, nullptr, "de_DE.UTF-8", Language::German},
        {nullptr, "it_IT.UTF-8", "de_DE.UTF-8", Language::Italian},
        {"de_DE.UTF-8", "it_IT.UTF-8", nullptr, Language::German},
        {"C", nullptr, "de_DE.UTF-8", Language::Italian},
        {"", "", "de_DE.UTF-8", Language::German}, // empty counts as not set
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied because setenv may invalidate the pointers getenv returned. The
    // optional keeps a variable that was not set apart from one set to "", so that each can be
    // restored as it was.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    for (const Case& c : cases) {
        // In the same order as `names`, since one index serves both arrays.
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // Null removes the variable, while "" sets it to an empty value: the last case depends
            // on the difference.
            if (values[i])
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_EQ(languageOfEnvironment(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
    for (const auto& [name, value] : saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}
#endif

std::vector<NamedPhrase> everyPhrase()
{
    // Each list macro applies ESITI_NAMED_PHRASE to its phrases, so a phrase added to one of these
    // lists is tested without a change here. A new list must be added by hand.
    std::vector<NamedPhrase> all{
        ESITI_CHECK_PHRASES(ESITI_NAMED_PHRASE) ESITI_OUTPUT_PHRASES(ESITI_NAMED_PHRASE)
            ESITI_WINDOW_PHRASES(ESITI_NAMED_PHRASE) ESITI_COMMAND_PHRASES(ESITI_NAMED_PHRASE)
                ESITI_FILE_PHRASES(ESITI_NAMED_PHRASE) ESITI_ARCHIVE_PHRASES(ESITI_NAMED_PHRASE)
                    ESITI_SYSTEM_PHRASES(ESITI_NAMED_PHRASE) ESITI_SERVER_PHRASES(
                        ESITI_NAMED_PHRASE) ESITI_HARVEST_PHRASES(ESITI_NAMED_PHRASE)};
    for (const FindingKind* kind : findingKinds()) // the group titles, keyed by the kind
        all.push_back({kind->code, kind->title});
    return all;
}

TEST(Catalogue, EveryTextHasBothFormsAndTheGermanIsGerman)
{
    const std::vector<NamedPhrase> phrases = everyPhrase();
    for (const NamedPhrase& named : phrases) {
        EXPECT_FALSE(named.phrase.italian.empty()) << named.name;
        EXPECT_FALSE(named.phrase.german.empty()) << named.name;
        // Each word is reported as a failure of its own, so one run names them all.
        for (const std::string& word : test::italianWordsIn(named.phrase.german))
            ADD_FAILURE() << named.name << ": the Italian word \"" << word
                          << "\" in: " << named.phrase.german;
    }
}

// The glossary's words not to use: its table's third column.
std::vector<std::string> wordsNotToUse()
{
    std::istringstream glossary(
        test::readFile(std::string(ESITI_TEST_SOURCES) + "/../docs/glossar.md"));
    std::vector<std::string> banned;
    for (std::string line; std::getline(glossary, line);) {
        if (!line.starts_with("| ") || line.starts_with("| Italiano") || line.starts_with("|---"))
            continue;
        // Finds the separator before the third column by skipping the one before the second. In a
        // row "| gara | Ausschreibung | Wettbewerb, Tender. |" the first is at 6, so the search
        // goes on from 9 and `third` is 22; the cell then starts at 25 and is 44 - 22 - 3 = 19
        // characters long, giving "Wettbewerb" and "Tender".
        const std::size_t third = line.find(" | ", line.find(" | ") + 3);
        std::string rest = line.substr(third + 3, line.rfind(" |") - third - 3);
        std::istringstream words(rest);
        for (std::string word; std::getline(words, word, ',');) {
            // For a piece of blanks only, the search gives npos and the whole piece is erased; the
            // empty word is then left out below.
            word.erase(0, word.find_first_not_of(' '));
            // Words are compared without their punctuation ("USt-IdNr.").
            while (!word.empty() && word.back() == '.')
                word.pop_back();
            if (!word.empty())
                banned.push_back(word);
        }
    }
    return banned;
}

// The glossary's banned words that a German text uses as its own words.
std::vector<std::string> bannedWordsIn(
    std::string_view german, const std::vector<std::string>& banned)
{
    // Each word gets a blank on both sides, so a banned "Los" is found in " das Los " but not in "
    // Losnummer ". A banned expression of several words matches too, when they follow one another.
    // Capitals matter.
    std::string text = " ";
    for (const std::string& word : test::ownWords(german))
        text += word + " ";
    std::vector<std::string> found;
    for (const std::string& word : banned)
        if (text.find(" " + word + " ") != std::string::npos)
            found.push_back(word);
    return found;
}

TEST(Catalogue, GermanTextsKeepToTheGlossary)
{
    const std::vector<std::string> banned = wordsNotToUse();
    // Guards the parsing: if the glossary's table changed its form and gave few or no words, the
    // loop below would pass without checking much.
    ASSERT_GT(banned.size(), 40u);
    for (const NamedPhrase& named : everyPhrase())
        for (const std::string& word : bannedWordsIn(named.phrase.german, banned))
            ADD_FAILURE() << named.name << ": the glossary says not to use \"" << word
                          << "\" in: " << named.phrase.german;
}

// The first group of each match of `pattern` in a text.
std::vector<std::string> matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str(1));
    return found;
}

std::string sourceFile(const std::string& path)
{
    return test::readFile(std::string(ESITI_TEST_SOURCES) + "/../" + path);
}

TEST(Guide, TheGermanGuideHasTheItalianOnesSectionsPicturesAndCodes)
{
    const std::string italian = sourceFile("docs/guida.md");
    const std::string german = sourceFile("docs/anleitung.md");
    // Each pattern captures only what both languages share: the "##" of a heading without its
    // title, or "immagini/a" from "](immagini/a-de.png)", where the lazy group leaves "-de"
    // outside.
    const struct {
        const char* what;
        std::regex pattern;
    } parts[] = {
        {"the sections, by level", std::regex(R"((?:^|\n)(#+) )")},
        // The German guide's pictures of the pages are the German pages: NAME-de.png.
        {"the pictures", std::regex(R"(\]\((immagini/[^)]+?)(?:-de)?\.png\))")},
        // Not the dates' forms (AAAA-MM-GG), whose letters are the language's.
        {"the finding codes", std::regex(R"(`([A-Z][A-Z0-9]*(?:-[A-Z0-9]+)*-[A-Z0-9]{3,})`)")},
    };
    // The lists are compared element by element, so order and repetitions must agree as well as
    // the entries.
    for (const auto& part : parts)
        EXPECT_EQ(matches(german, part.pattern), matches(italian, part.pattern)) << part.what;
    // Two empty lists would be equal, so this makes sure that the code pattern still finds
    // something.
    EXPECT_GT(matches(italian, parts[2].pattern).size(), 15u);
}

// The German texts of the guide, the zip's readme, the desktop entry and the
// installer, held to the glossary as the catalogue's are (Markdown's `code` and
// fenced blocks are skipped like the phrases' backticks).
TEST(Guide, GermanTextsOutsideTheCatalogueKeepToTheGlossary)
{
    const struct {
        const char* path;
        const char* german; // the German texts' pattern; none: the whole file
    } sources[] = {
        {"docs/anleitung.md", nullptr},
        {"packaging/windows/LIESMICH.txt", nullptr},
        {"resources/esiti-viewer.desktop", R"((?:^|\n)\w+\[de\]=([^\n]*))"},
        {"packaging/windows/esiti-viewer.nsi", R"re(LangString \w+ \$\{LANG_GERMAN\} "([^"]*)")re"},
    };
    const std::vector<std::string> banned = wordsNotToUse();
    for (const auto& source : sources) {
        const std::string text = sourceFile(source.path);
        // With a pattern, each captured text is searched by itself; without one, the whole file is
        // a single text.
        const std::vector<std::string> texts
            = source.german ? matches(text, std::regex(source.german)) : std::vector{text};
        // The bool counts as 1 or 0: a file with a pattern must yield at least 3 texts, so that a
        // pattern that no longer matches fails, while a whole file has no minimum.
        EXPECT_GE(texts.size(), 3u * (source.german != nullptr)) << source.path;
        for (const std::string& german : texts)
            EXPECT_EQ(bannedWordsIn(german, banned), std::vector<std::string>{})
                << source.path << ": " << german.substr(0, 80);
    }
}

} // namespace
} // namespace esiti
