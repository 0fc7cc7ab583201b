#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace esiti::test {

// A path from UTF-8 text and back. On Windows the narrow forms of std::filesystem
// take the ANSI code page or single bytes, not UTF-8, which the program's paths are.
std::filesystem::path pathOf(const std::string& utf8);
std::string textOf(const std::filesystem::path& path);

// A new empty folder, removed with everything in it at the end of the test. On
// Windows it lies in the system's temporary folder, as the program was started
// with it; elsewhere in TMPDIR or /tmp.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `bytes` to NAME in the folder and returns the file's path. Names and
    // paths are UTF-8.
    std::string write(const std::string& name, std::string_view bytes) const;
    std::string file(const std::string& name) const { return textOf(m_path / pathOf(name)); }

private:
    std::filesystem::path m_path;
};

// The lines, each followed by CR LF, as the built-in texts are written.
std::string crlfLines(const std::vector<std::string>& lines);

// The names of the files in a folder, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

std::string readFile(const std::filesystem::path& path);

// The folder of the checked-in test data.
std::filesystem::path testData();

// The banner picture as the window encodes it, written beside every report.
std::filesystem::path banner();

// The build's folder for what tests leave to be looked at (screenshots).
std::filesystem::path outputFolder();

} // namespace esiti::test
