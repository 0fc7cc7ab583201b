/*
 * Gives the tests their files: a temporary folder that lives as long as its TempDir, byte-exact
 * reading and writing, sorted listings and the fixed folders of the test build. Names travel as
 * UTF-8 strings, which pathOf() and textOf() convert at the border to std::filesystem. A file that
 * cannot be opened raises a runtime_error, so a broken setup is not taken for an empty file.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace esiti::test {

std::filesystem::path pathOf(const std::string& utf8)
{
    // From char8_t a path is always read as UTF-8; from plain char, Windows would apply its own
    // code page.
    return std::u8string(utf8.begin(), utf8.end());
}

std::string textOf(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

namespace {

#ifdef _WIN32
// Taken before any test changes TEMP or TMP, which the system's folder follows.
const std::filesystem::path systemTemporaryFolder = std::filesystem::temp_directory_path();
#endif

std::filesystem::path baseFolder()
{
#ifdef _WIN32
    return systemTemporaryFolder;
#else
    // Not temp_directory_path(): it follows TEMP, which the window tests point elsewhere.
    const char* tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
#endif
}

} // namespace

TempDir::TempDir()
{
    const std::filesystem::path base = baseFolder();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("esiti-test-" + std::to_string(random()));
        // False means the name is already taken, so a folder of another run is never shared and
        // the next number is tried. Other failures, such as a missing base folder, throw at once.
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // A destructor must not throw, so errors are dropped and at worst the folder stays behind.
    std::error_code ignored;
    // A test may have taken rights away from the folder, which would keep its content from being
    // removed.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const
{
    const auto path = m_path / pathOf(name);
    // Binary mode keeps Windows from turning "\n" into "\r\n". An existing file of that name is
    // replaced.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + textOf(path));
    return textOf(path);
}

std::string crlfLines(const std::vector<std::string>& lines)
{
    std::string text;
    // The last line gets its ending too, and an empty list gives an empty text.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(textOf(entry.path().filename()));
    // The order of directory_iterator is unspecified, so only a sorted list can be compared.
    // Subfolders are listed by name but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + textOf(path));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path testData()
{
    return ESITI_TEST_DATA;
}

std::filesystem::path outputFolder()
{
    return ESITI_TEST_OUTPUT;
}

std::filesystem::path banner()
{
    return std::filesystem::path(ESITI_RESOURCES) / "banner.jpg";
}

} // namespace esiti::test
