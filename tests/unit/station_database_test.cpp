// The station's database on a real SQLite file: what a batch leaves in it,
// held repeats settled either way, a station that died during a batch, and
// the readers' view.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "station/station_database.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class StationDb : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("fw_station_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "station.db").string();
        reopen();
    }
    void TearDown() override {
        db.reset();
        fs::remove_all(dir_);
    }
    void reopen() {
        db.reset();
        std::string error;
        db = StationDatabase::open(file_, false, error);
        ASSERT_TRUE(db) << error;
    }
    int64_t batch(const std::string& port = "/dev/ttyUSB0") {
        const auto id = db->beginBatch("here", port, stationTimestamp(next_++ * 1000));
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    void store(int64_t b, int number, const std::string& data) {
        ASSERT_TRUE(db->storeRecord(b, number, (number - 1) % 10, stationTimestamp(next_++ * 1000), data, {}))
            << db->lastError();
    }
    std::string all() {
        std::string s;
        for (const StationRecord& r : db->records({})) s += r.data + ";";
        return s;
    }

    fs::path dir_;
    std::string file_;
    std::unique_ptr<StationDatabase> db;
    int64_t next_ = 1'765'000'000;
};

TEST_F(StationDb, ABatchKeepsEveryRecordWithItsPlaceAndTheBatchRowCounts) {
    const int64_t b = batch();
    store(b, 1, "A");
    ASSERT_TRUE(db->storeRecord(b, 2, 1, stationTimestamp(0), std::string("B\0\xE9", 3), {"B", "x"}));
    ASSERT_TRUE(db->endBatch(b, stationTimestamp(5000), kBatchCompleted, ""));

    reopen();
    const auto records = db->records({});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].data, std::string("B\0\xE9", 3));   // bytes exactly, a NUL included
    EXPECT_EQ(records[1].number, 2);
    EXPECT_EQ(records[1].serial, 1);
    EXPECT_EQ(records[1].port, "/dev/ttyUSB0");
    EXPECT_EQ(records[1].station, "here");
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"B", "x"}));
    EXPECT_EQ(records[0].receivedAt.size(), 24u);
    const auto batches = db->batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].records, 2);
    EXPECT_EQ(batches[0].outcome, kBatchCompleted);
    EXPECT_EQ(batches[0].endedAt, "1970-01-01T00:00:05.000Z");

    const PreviousBatch prev = db->previousBatch("here", "/dev/ttyUSB0");
    EXPECT_TRUE(prev.found);
    EXPECT_TRUE(prev.completed);
    EXPECT_EQ(prev.data.size(), 2u);
    EXPECT_FALSE(db->previousBatch("here", "/dev/ttyUSB1").found);
    EXPECT_FALSE(db->previousBatch("elsewhere", "/dev/ttyUSB0").found);
}

TEST_F(StationDb, HeldRepeatsAreSkippedOrStoredAsTheirRunEnds) {
    const int64_t first = batch();
    store(first, 1, "A");
    store(first, 2, "B");
    db->endBatch(first, stationTimestamp(0), kBatchFailed, "Time out!");
    const PreviousBatch prev = db->previousBatch("here", "/dev/ttyUSB0");
    ASSERT_EQ(prev.recordIds.size(), 2u);

    // The whole batch again: two repeats, then a new record.
    const int64_t again = batch();
    ASSERT_TRUE(db->holdRepeat(again, 1, 0, stationTimestamp(0), prev.recordIds[0]));
    ASSERT_TRUE(db->holdRepeat(again, 2, 1, stationTimestamp(0), prev.recordIds[1]));
    ASSERT_TRUE(db->settle(again, {2, 0}));
    store(again, 3, "C");
    db->endBatch(again, stationTimestamp(0), kBatchCompleted, "");
    EXPECT_EQ(all(), "A;B;C;");
    EXPECT_EQ(db->batches()[1].skipped, 2);
    EXPECT_EQ(db->batches()[1].records, 1);

    // The previous batch as the terminal sent it: its repeats in their place.
    const PreviousBatch seen = db->previousBatch("here", "/dev/ttyUSB0");
    EXPECT_EQ(seen.data, (std::vector<std::string>{"A", "B", "C"}));

    // A held record released: stored from the one it matched, in its own place.
    const int64_t third = batch();
    ASSERT_TRUE(db->holdRepeat(third, 1, 0, stationTimestamp(0), seen.recordIds[1]));
    ASSERT_TRUE(db->settle(third, {0, 1}));
    store(third, 2, "D");
    const auto records = db->records({});
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].data, "B");
    EXPECT_EQ(records[3].batch, third);
    EXPECT_EQ(records[3].number, 1);
    EXPECT_EQ(db->batches()[2].records, 2);
}

TEST_F(StationDb, AStationThatDiedDuringABatchLeavesItInterruptedAndSettled) {
    const int64_t first = batch();
    store(first, 1, "A");
    store(first, 2, "B");
    db->endBatch(first, stationTimestamp(0), kBatchStopped, "");
    const PreviousBatch prev = db->previousBatch("here", "/dev/ttyUSB0");

    // Died while "B" was held as a repeat: it ended the previous batch, so
    // it is one. And one batch that died with the first of a run that had
    // not reached the end: kept, never lost.
    const int64_t died = batch();
    db->holdRepeat(died, 1, 0, stationTimestamp(0), prev.recordIds[1]);
    const int64_t other = batch("/dev/ttyUSB1");
    store(other, 1, "X");
    store(other, 2, "Z");
    db->endBatch(other, stationTimestamp(0), kBatchFailed, "");
    const int64_t otherDied = batch("/dev/ttyUSB1");
    db->holdRepeat(otherDied, 1, 0, stationTimestamp(0), db->previousBatch("here", "/dev/ttyUSB1").recordIds[0]);
    reopen();
    EXPECT_EQ(db->recover("here", stationTimestamp(0)), 2);
    EXPECT_EQ(db->recover("here", stationTimestamp(0)), 0);
    const auto batches = db->batches();
    EXPECT_EQ(batches[1].outcome, kBatchInterrupted);
    EXPECT_EQ(batches[1].skipped, 1);
    EXPECT_EQ(batches[1].records, 0);
    EXPECT_EQ(batches[3].outcome, kBatchInterrupted);
    EXPECT_EQ(batches[3].records, 1);
    EXPECT_EQ(all(), "A;B;X;Z;X;");
}

TEST_F(StationDb, ReadersFilterAndTakeEachRecordOnce) {
    const int64_t a = batch("/dev/ttyUSB0");
    store(a, 1, "A");
    const std::string middle = stationTimestamp(next_ * 1000);
    const int64_t b = batch("/dev/ttyUSB1");
    store(b, 1, "B");
    store(a, 2, "C");

    RecordQuery since;
    since.since = middle;
    EXPECT_EQ(db->records(since).size(), 2u);
    RecordQuery port;
    port.port = "/dev/ttyUSB1";
    EXPECT_EQ(db->records(port).size(), 1u);

    // Another connection, as fwxtool records uses, while the station writes.
    std::string error;
    auto reader = StationDatabase::open(file_, true, error);
    ASSERT_TRUE(reader) << error;
    const auto taken = reader->takeRecords({}, stationTimestamp(0));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), 3u);
    store(b, 2, "D");
    const auto next = reader->takeRecords({}, stationTimestamp(0));
    ASSERT_TRUE(next);
    ASSERT_EQ(next->size(), 1u);
    EXPECT_EQ(next->front().data, "D");
    EXPECT_EQ(db->records({}).size(), 4u);   // taken, not removed
}

TEST_F(StationDb, TheFileSaysItsVersionAndRefusesWhatItCannotRead) {
    db.reset();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), kStationSchemaVersion);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    // A file of version 1 counted its batches' records without a trigger:
    // it is brought up to date once, and a record counts once.
    sqlite3_exec(raw, "DROP TRIGGER records_counted; PRAGMA user_version=1", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    reopen();
    reopen();
    store(batch(), 1, "A");
    EXPECT_EQ(db->batches().back().records, 1);
    db.reset();
    sqlite3_open(file_.c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    std::string error;
    EXPECT_FALSE(StationDatabase::open(file_, false, error));
    EXPECT_NE(error.find("later version"), std::string::npos) << error;

    // Some other program's database is not taken over.
    const std::string foreign = (dir_ / "other.db").string();
    sqlite3_open(foreign.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE stock(item TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_FALSE(StationDatabase::open(foreign, false, error));
    // Nor is a file that is not there when it must be, or not a database.
    EXPECT_FALSE(StationDatabase::open((dir_ / "missing.db").string(), true, error));
    std::FILE* junk = std::fopen((dir_ / "junk.db").string().c_str(), "wb");
    std::fputs("this is not a database, not at all, not even close to one", junk);
    std::fclose(junk);
    EXPECT_FALSE(StationDatabase::open((dir_ / "junk.db").string(), false, error));
}

// What the log and the messages show of a --db value: never a password.
TEST(StationDatabaseName, HidesAUrlsPasswordAndLeavesFileNamesAlone) {
    EXPECT_EQ(shownDatabaseName("postgresql://station:s3cr@t@db.example:5432/site"),
              "postgresql://station:***@db.example:5432/site");
    EXPECT_EQ(shownDatabaseName("postgres://db.example/site?user=st&password=x%40y&sslmode=require"),
              "postgres://db.example/site?user=st&password=***&sslmode=require");
    EXPECT_EQ(shownDatabaseName("postgresql://station@db.example/site"), "postgresql://station@db.example/site");
    EXPECT_EQ(shownDatabaseName("C:\\data\\user:pw@site.db"), "C:\\data\\user:pw@site.db");
}

}  // namespace
}  // namespace fw
