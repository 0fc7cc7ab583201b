// Which names are devices or pipes, told without opening them.
#include "FileSystem.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace esiti {
namespace {

TEST(FileSystem, DevicesAndPipesAreToldApartFromFilesAndFolders)
{
    const test::TempDir dir;
    const std::string file = dir.write("archivio.sqlite", "x");
    // In the Windows rows the name alone decides: COM1.sqlite is never created and still counts as
    // a device, whatever the case, extension or trailing blank. COM10 and names that merely begin
    // like a device are ordinary, as are drive and UNC paths behind a device prefix. Elsewhere
    // what exists at the path decides, so nul.sqlite is a plain name.
    const struct {
        std::string path;
        bool special;
    } cases[] = {
        {file, false},
        {test::textOf(dir.path()), false},
        {dir.file("mancante.sqlite"), false},
#ifdef _WIN32
        {"NUL", true},
        {"nul.sqlite", true},
        {dir.file("COM1.sqlite"), true},
        {"C:\\dati\\Lpt9", true},
        {"CON ", true},
        {"\\\\.\\pipe\\archivio", true},
        {"//./PhysicalDrive0", true},
        {"\\\\.\\C:\\dati\\archivio.sqlite", false},
        {"\\\\?\\C:\\dati\\archivio.sqlite", false},
        {"\\\\?\\UNC\\server\\dati\\archivio.sqlite", false},
        {"C:\\dati\\console.sqlite", false},
        {"C:\\dati\\com10.sqlite", false},
#else
        {"/dev/null", true},
        {"/dev/full", true},
        {dir.file("tubo"), true},
        {dir.file("nul.sqlite"), false},
#endif
    };
#ifndef _WIN32
    // The table holds only the path, so the pipe has to exist before the loop asks about it.
    ASSERT_EQ(::mkfifo(dir.file("tubo").c_str(), 0600), 0);
#endif
    for (const auto& c : cases)
        EXPECT_EQ(isSpecialFile(c.path), c.special) << c.path;
}

} // namespace
} // namespace esiti
