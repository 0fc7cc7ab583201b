#include "ByteSource.h"
#include "Error.h"
#include "ReportAssembly.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#ifdef _WIN32
#include "Utf16.h"

#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace esiti {
namespace {

using test::TempDir;

// Reads the source to its end in pieces of an odd size, so that pieces and the
// source's blocks never line up.
std::string readAll(ByteSource& source)
{
    std::string all;
    char buffer[4001];
    while (std::size_t count = source.read(buffer, sizeof buffer))
        all.append(buffer, count);
    return all;
}

// Bytes that differ from block to block: a block read in the wrong place shows.
std::string numberedBytes(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + ' ';
    bytes.resize(size);
    return bytes;
}

void overwrite(const std::string& path, std::size_t offset, std::string_view bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(FileBytes, GivesTheSameBytesAtEveryReading)
{
    TempDir dir;
    // Empty, shorter than a block, exactly two blocks, and a short last block.
    for (std::size_t size :
        {std::size_t(0), std::size_t(10), std::size_t(131072), std::size_t(200000)}) {
        SCOPED_TRACE(size);
        const std::string bytes = numberedBytes(size);
        FileBytes source(dir.write("f.xml", bytes));
        EXPECT_EQ(source.sizeHint(), size);
        EXPECT_EQ(readAll(source), bytes);
        source.rewind();
        EXPECT_EQ(readAll(source), bytes);
        EXPECT_EQ(source.read(nullptr, 0), 0u);
    }
}

#ifdef _WIN32

// The file is opened so that others may read it but not write it: it cannot
// change between the readings.
TEST(FileBytes, NoOneWritesAFileWhileItIsRead)
{
    TempDir dir;
    const std::string bytes = numberedBytes(200000);
    const std::string path = dir.write("f.xml", bytes);
    FileBytes source(path);
    EXPECT_EQ(readAll(source), bytes);
    EXPECT_FALSE(std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).is_open());
    std::error_code refused;
    std::filesystem::resize_file(path, 0, refused);
    EXPECT_TRUE(refused);
    source.rewind();
    EXPECT_EQ(readAll(source), bytes);
}

#endif

TEST(FileBytes, AFileChangedBetweenReadingsIsAnError)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no one write a file while it is read "
                    "(NoOneWritesAFileWhileItIsRead)";
#endif
    const std::size_t size = 200000; // three blocks and a short one
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> changes = {
        {"first byte", [](const std::string& p) { overwrite(p, 0, "X"); }},
        {"last byte", [](const std::string& p) { overwrite(p, size - 1, "X"); }},
        {"two words swapped",
            [](const std::string& p) {
                overwrite(p, 65536,
                    "98765432"
                    "12345678");
            }},
        {"grown", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }},
        {"cut at a block's end",
            [](const std::string& p) { std::filesystem::resize_file(p, 131072); }},
        {"cut inside a block",
            [](const std::string& p) { std::filesystem::resize_file(p, 150000); }},
        {"emptied", [](const std::string& p) { std::filesystem::resize_file(p, 0); }},
    };
    TempDir dir;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::string path = dir.write("f.xml", numberedBytes(size));
        overwrite(path, 65536,
            "12345678"
            "98765432");
        FileBytes source(path);
        readAll(source);
        change(path);
        source.rewind();
        try {
            readAll(source);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_STREQ(
                error.what(), ("File \"" + path + "\" changed while it was being read").c_str());
        }
    }
}

#ifdef _WIN32
// A named pipe that one thread serves with `bytes` once a reader has opened it,
// then closes, which the reader sees as the end.
class PipeServer {
public:
    PipeServer(const std::string& path, const std::string& bytes)
        : m_path(widen(path))
        , m_writer([pipe = CreateNamedPipeW(m_path.c_str(), PIPE_ACCESS_OUTBOUND,
                        PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr),
                       bytes] {
            if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
                DWORD written = 0;
                WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            }
            CloseHandle(pipe);
        })
    {
    }
    ~PipeServer()
    {
        // A writer still waiting for its reader (the test failed before reading)
        // gets one that leaves at once.
        const HANDLE reader = CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (reader != INVALID_HANDLE_VALUE)
            CloseHandle(reader);
        m_writer.join();
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

private:
    std::wstring m_path;
    std::thread m_writer;
};
#endif

TEST(FileBytes, APipeIsReadOnceAndHeld)
{
    const std::string bytes = numberedBytes(300000);
#ifdef _WIN32
    const std::string path = "\\\\.\\pipe\\esiti-test-" + std::to_string(GetCurrentProcessId());
    PipeServer writer(path, bytes);
#else
    TempDir dir;
    const std::string path = dir.file("pipe.xml");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::jthread writer([&] { std::ofstream(path, std::ios::binary) << bytes; });
#endif
    FileBytes source(path);
    EXPECT_EQ(readAll(source), bytes);
    source.rewind();
    EXPECT_EQ(readAll(source), bytes);
}

#ifndef _WIN32
// A file found in a folder that was swapped for a pipe with no writer is refused
// at once: the run never waits for a writer that will not come.
TEST(FileBytes, APipeWhereOnlyAFileMayBeIsRefusedWithoutWaiting)
{
    TempDir dir;
    const std::string path = dir.file("scambiato.xml");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    try {
        FileBytes source(path, FileBytes::RegularOnly);
        ADD_FAILURE() << "opened";
    } catch (const Error& error) {
        EXPECT_EQ(specifiedWithReason(error), "Unable to open file \"" + path + "\": a pipe");
        EXPECT_EQ(withReason(error), "Il file «" + path + "» non si può aprire: è una pipe");
    }
}
#endif

TEST(FileBytes, WhatCannotBeReadIsNotOpened)
{
    TempDir dir;
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    for (const std::string& path : {dir.file("missing.xml"), dir.path().string(), device}) {
        try {
            FileBytes source(path);
            ADD_FAILURE() << path;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), ("Unable to open file \"" + path + "\"").c_str());
        }
    }
}

// Changes the file on the first sign of reading: by then the first pass has read
// the file's first blocks, which the second pass then finds changed.
class ChangingProgress : public NoProgress {
public:
    explicit ChangingProgress(std::string path)
        : m_path(std::move(path))
    {
    }
    void stillReading() override
    {
        if (!m_changed)
            overwrite(m_path, 0, "<R>");
        m_changed = true;
    }
    void BeginLots(std::size_t) override { ++lotCalls; }
    void LotReached(std::size_t) override { ++lotCalls; }
    int lotCalls = 0;

private:
    std::string m_path;
    bool m_changed = false;
};

TEST(FileBytes, AReportOfAFileChangedWhileReadIsAnErrorBeforeAnyLot)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows lets no one write a file while it is read "
                    "(NoOneWritesAFileWhileItIsRead)";
#endif
    TempDir dir;
    std::string xml = "<r><data>";
    for (int i = 0; i < 20000; ++i)
        xml += "<lotto><cig>" + std::to_string(i) + "</cig></lotto>";
    xml += "</data></r>";
    const std::string path = dir.write("changing.xml", xml);
    ChangingProgress progress(path);
    try {
        AssembleReport(path, progress);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(
            error.what(), ("File \"" + path + "\" changed while it was being read").c_str());
    }
    EXPECT_EQ(progress.lotCalls, 0);
}

} // namespace
} // namespace esiti
