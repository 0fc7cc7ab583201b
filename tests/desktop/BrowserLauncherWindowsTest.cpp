// The launcher on Windows: the program that the registry associates with .html
// files (HKEY_CLASSES_ROOT\.html, which Wine reads too) is started with the
// report's path as one argument. A stand-in browser records what it was given.
#include "BrowserLauncher.h"

#include "Environment.h"
#include "TestFiles.h"
#include "Utf16.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include <windows.h>

namespace esiti {
namespace {

namespace fs = std::filesystem;

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

const wchar_t* const extensionKey = L".html";
const wchar_t* const programKey = L"esiti-viewer.test.recorder";

std::optional<std::wstring> defaultValue(const wchar_t* keyName)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, keyName, nullptr, RRF_RT_REG_SZ, nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool setDefaultValue(const wchar_t* keyName, const std::wstring& value)
{
    HKEY created = nullptr;
    if (RegCreateKeyExW(
            HKEY_CLASSES_ROOT, keyName, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr)
        != ERROR_SUCCESS)
        return false;
    const Key key(created);
    return RegSetValueExW(key.get(), nullptr, 0, REG_SZ,
               reinterpret_cast<const BYTE*>(value.c_str()),
               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

// The association of .html files for the life of the object; what was there
// before is put back at the end.
class HtmlAssociation {
public:
    HtmlAssociation()
        : m_previous(defaultValue(extensionKey))
    {
    }
    ~HtmlAssociation()
    {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, programKey);
        if (m_previous)
            setDefaultValue(extensionKey, *m_previous);
        else
            clear();
    }
    HtmlAssociation(const HtmlAssociation&) = delete;
    HtmlAssociation& operator=(const HtmlAssociation&) = delete;

    // .html files open with `program`, given the file's path.
    bool openWith(const fs::path& program)
    {
        const std::wstring command = L"\"" + program.wstring() + L"\" \"%1\"";
        const std::wstring commandKey = std::wstring(programKey) + L"\\shell\\open\\command";
        return setDefaultValue(commandKey.c_str(), command)
            && setDefaultValue(extensionKey, programKey);
    }

    void clear() { RegDeleteKeyValueW(HKEY_CLASSES_ROOT, extensionKey, nullptr); }

private:
    std::optional<std::wstring> m_previous;
};

// The file's text once the stand-in browser has written it, within 10 s. It is
// written whole, but under load Wine was seen to show it a moment before it
// could be opened.
std::optional<std::string> recordedText(const fs::path& file)
{
    for (int i = 0; i < 1000; ++i) {
        if (fs::exists(file)) {
            try {
                return test::readFile(file);
            } catch (const std::exception&) {
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(BrowserLaunch, StartsTheHtmlProgramWithTheFileAsOneArgument)
{
    const test::TempDir home;
    const fs::path browserFolder = home.path() / L"Browser con spazi";
    fs::create_directory(browserFolder);
    const fs::path recorder = browserFolder / L"recorder.exe";
    fs::copy_file(test::pathOf(ESITI_BROWSER_RECORDER), recorder);
    HtmlAssociation association;
    if (!association.openWith(recorder))
        GTEST_SKIP() << "No right to associate .html files with a program (HKEY_CLASSES_ROOT)";

    const std::string temp = home.file("Temp con spazi \xc3\xa8");
    fs::create_directory(test::pathOf(temp));
    const test::ScopedVariable tempVariable("TEMP", temp);
    const std::string report = home.write("Temp con spazi \xc3\xa8/esitiX.html", "<html></html>");
    const fs::path recorded = browserFolder / L"arguments.txt";
    for (int run = 0; run < 2; ++run) {
        fs::remove(recorded);
        EXPECT_EQ(test::pathOf(FindBrowser()), recorder);
        EXPECT_TRUE(OpenInBrowser(report));
        EXPECT_EQ(recordedText(recorded), "1\n" + report + "\n");
        EXPECT_EQ(fs::file_size(test::pathOf(temp + "\\dummy.html")), 0u);
    }
}

TEST(BrowserLaunch, WithoutAnAssociationNothingStarts)
{
    const test::TempDir home;
    HtmlAssociation association;
    association.clear();
    const test::ScopedVariable tempVariable("TEMP", home.path().string());
    EXPECT_EQ(FindBrowser(), "");
    EXPECT_FALSE(OpenInBrowser(home.file("x.html")));
    EXPECT_EQ(test::filesIn(home.path()), std::vector<std::string>{"dummy.html"});
    EXPECT_EQ(fs::file_size(home.path() / "dummy.html"), 0u);
}

} // namespace
} // namespace esiti
