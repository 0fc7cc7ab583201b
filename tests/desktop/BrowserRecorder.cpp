// Stands in for a browser on Windows: writes the number of arguments it was
// started with, then each on a line of its own, into arguments.txt beside itself.
#include "AtomicFile.h"
#include "Utf16.h"

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

int main()
{
    const std::vector<std::string> arguments = esiti::commandLineArguments();
    std::string text = std::to_string(arguments.size()) + "\n";
    for (const std::string& argument : arguments)
        text += argument + "\n";
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    const auto recorded = std::filesystem::path(self).parent_path() / L"arguments.txt";
    // Replaced whole, so the test never reads half of it.
    esiti::writeFileAtomically(esiti::narrow(recorded.native()), text);
    return 0;
}
