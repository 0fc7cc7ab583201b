#pragma once

#include <optional>
#include <string_view>

namespace esiti {

// The language of everything the program says to its reader: Italian, or German
// for the German-speaking staff of the bilingual province. Values from the file,
// codes and the specified texts stay as they are in both.
enum class Language { Italian, German };

// The language of this run: set once at start, before any thread is started.
Language currentLanguage();
void setLanguage(Language language);

// "it" or "de"; nullopt for any other code.
std::optional<Language> languageNamed(std::string_view code);

// The user's language as the system tells it: on Windows the display language,
// elsewhere the first of LC_ALL, LC_MESSAGES and LANG that is set. German when it
// is German, Italian otherwise.
Language languageOfEnvironment();

// The same choice made from the value of those variables: German when it starts
// with "de".
Language languageOfLocaleName(std::string_view localeName);

} // namespace esiti
