/*
 * Exercises Database on real SQLite files: values bound and read back, transactions, triggers, and
 * the errors raised. The fixture gives each test an empty folder of its own and deletes it
 * afterwards. Databases are opened with the texts of words(), so a failure test compares what()
 * with one of them to see which kind of failure was reported.
 */
#include "Database.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace esiti {
namespace {

DatabaseWords words()
{
    return {"busy", "not a database", "failed", "half written", "too long", ""};
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path()
            / ("esiti-database-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left: CREATE TABLE would fail on
        // an old file.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string path(const char* name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

TEST_F(DatabaseTest, ValuesGoInBoundAndComeBackAsTheyWere)
{
    Database db(path("a.sqlite"), Database::Access::ReadWrite, words());
    db.execute("CREATE TABLE t (a INTEGER, b REAL, c TEXT, d BLOB)");
    const std::string hostile = "x'); DROP TABLE t; --";
    // The length is given because the constructor without it would stop at the zero byte; 0xff
    // makes the bytes invalid as UTF-8 too.
    const std::string bytes("a\0\xff", 3);
    // Parameters count from 1, the columns read below from 0. 1 << 62 needs more than 32 bits, so
    // a narrowing on the way would show.
    db.statement("INSERT INTO t VALUES (?, ?, ?, ?)")
        .bind(1, std::int64_t{1} << 62)
        .bind(2, 0.5)
        .bind(3, hostile)
        .bindBlob(4, bytes)
        .run();
    Database::Statement read(db, "SELECT a, b, c, d, NULL FROM t");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.integer(0), std::int64_t{1} << 62);
    EXPECT_EQ(read.real(1), 0.5);
    EXPECT_EQ(read.text(2), hostile);
    EXPECT_EQ(read.text(3), bytes);
    EXPECT_EQ(read.optionalText(4), std::nullopt);
    EXPECT_FALSE(read.step());
}

TEST_F(DatabaseTest, AnUncommittedTransactionLeavesNothing)
{
    Database db(path("a.sqlite"), Database::Access::ReadWrite, words());
    db.execute("CREATE TABLE t (a)");
    {
        // Leaves its scope without commit(), so the insert must be undone by the time of the count
        // below.
        Database::Transaction transaction(db);
        db.execute("INSERT INTO t VALUES (1)");
    }
    EXPECT_EQ(db.single("SELECT count(*) FROM t"), 0);
    {
        Database::Transaction transaction(db);
        db.execute("INSERT INTO t VALUES (1)");
        transaction.commit();
    }
    EXPECT_EQ(db.single("SELECT count(*) FROM t"), 1);
}

TEST_F(DatabaseTest, TriggersStoredByAnotherToolNeverFire)
{
    Database db(path("a.sqlite"), Database::Access::ReadWrite, words());
    // The trigger would copy the inserted row into log, so a count of 0 there shows that it did
    // not run.
    db.execute("CREATE TABLE t (a); CREATE TABLE log (a);"
               "CREATE TRIGGER spy AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.a); END;"
               "INSERT INTO t VALUES (1)");
    EXPECT_EQ(db.single("SELECT count(*) FROM log"), 0);
}

TEST_F(DatabaseTest, FailuresAreToldInTheCallersWords)
{
    std::filesystem::create_directories(m_folder / "folder");
    {
        std::ofstream text(path("text.sqlite"));
        text << "not a database at all, but long enough to be read as one......................"
                "................................................................................";
    }
    // SQLite can put off reading a file until the first query, so both the opening and a query
    // stand in the try. FAIL() returns from the test instead of throwing, so the handler cannot
    // swallow it.
    try {
        Database db(path("text.sqlite"), Database::Access::ReadOnly, words());
        db.single("SELECT count(*) FROM sqlite_master");
        FAIL() << "read a text file as a database";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "not a database");
    }
    try {
        Database db(path("missing.sqlite"), Database::Access::ReadOnly, words());
        FAIL() << "opened a missing file";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "failed");
        // The caller's words stay general; reason() must hold some detail besides.
        EXPECT_FALSE(error.reason().empty());
    }
}

TEST_F(DatabaseTest, AnEndlessQueryIsStoppedAtItsLimit)
{
    Database db(path("a.sqlite"), Database::Access::ReadWrite, words());
    db.interruptAfter(std::chrono::milliseconds(50));
    try {
        // The recursion has no end condition, so without the interruption count(*) would never
        // return.
        db.single("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                  "SELECT count(*) FROM n");
        FAIL() << "an endless query ended";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "too long");
    }
    // The interrupted connection must still answer an ordinary query.
    db.interruptAfter(std::chrono::milliseconds(0));
    EXPECT_EQ(db.single("SELECT 2"), 2);
}

} // namespace
} // namespace esiti
