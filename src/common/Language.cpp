/*
 * Keeps one language for the whole process, Italian until another is stored, and works out a
 * choice from a code, a locale name or the system. Those choices are only returned; setLanguage
 * puts one into effect.
 */
#include "Language.h"

#include <atomic>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace esiti {

namespace {

std::atomic<Language> language{Language::Italian};

} // namespace

Language currentLanguage()
{
    // Relaxed order is enough, as no other data is published through this value.
    return language.load(std::memory_order_relaxed);
}

void setLanguage(Language chosen)
{
    language.store(chosen, std::memory_order_relaxed);
}

std::optional<Language> languageNamed(std::string_view code)
{
    if (code == "it")
        return Language::Italian;
    if (code == "de")
        return Language::German;
    return std::nullopt;
}

Language languageOfLocaleName(std::string_view localeName)
{
    return localeName.starts_with("de") ? Language::German : Language::Italian;
}

Language languageOfEnvironment()
{
#ifdef _WIN32
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? Language::German
                                                                    : Language::Italian;
#else
    // As the C library reads them: an empty variable counts as not set.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides, German or not: LC_ALL=en_US with LANG=de_DE
        // gives Italian.
        if (value && *value)
            return languageOfLocaleName(value);
    }
    return Language::Italian;
#endif
}

} // namespace esiti
