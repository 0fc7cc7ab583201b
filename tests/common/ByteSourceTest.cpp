#include "ByteSource.h"
#include "Error.h"
#include "ReportAssembly.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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

TEST(FileBytes, AFileChangedBetweenReadingsIsAnError)
{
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

TEST(FileBytes, APipeIsReadOnceAndHeld)
{
    TempDir dir;
    const std::string path = dir.file("pipe.xml");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const std::string bytes = numberedBytes(300000);
    std::thread writer([&] { std::ofstream(path, std::ios::binary) << bytes; });
    FileBytes source(path);
    EXPECT_EQ(readAll(source), bytes);
    writer.join();
    source.rewind();
    EXPECT_EQ(readAll(source), bytes);
}

TEST(FileBytes, WhatCannotBeReadIsNotOpened)
{
    TempDir dir;
    for (const std::string& path :
        {dir.file("missing.xml"), dir.path().string(), std::string("/dev/null")}) {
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
