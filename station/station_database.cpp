#include "station/station_database.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>

#include "texts/code_page.h"

namespace fw {

// The SQL below is the same for every engine: parameters $1, $2, ... and
// RETURNING, which both SQLite and PostgreSQL read alike.

int64_t sqlInteger(const std::string& column) {
    int64_t v = 0;
    std::from_chars(column.data(), column.data() + column.size(), v);
    return v;
}

namespace {

SqlValue val(int64_t x) { return SqlValue::of(x); }
SqlValue val(const std::string& x) { return SqlValue::of(x); }

// A transaction rolled back unless committed.
class Transaction {
public:
    Transaction(SqlSession& s, bool write) : s_(s), begun_(s.begin(write)) {}
    ~Transaction() {
        if (begun_ && !done_) s_.rollback();
    }
    bool begun() const { return begun_; }
    bool commit() {
        done_ = begun_ && s_.commit();
        return done_;
    }

private:
    SqlSession& s_;
    bool begun_;
    bool done_ = false;
};

bool insertFields(SqlSession& s, int64_t recordId, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!s.run("INSERT INTO fields(record_id, number, text) VALUES ($1, $2, $3)",
                   {val(recordId), val(int64_t(i + 1)), val(fields[i])}, nullptr)) {
            return false;
        }
    }
    return true;
}

// The columns of a record as recordsFrom() reads them, and the choice of a
// query: since ($1), port ($2).
constexpr const char* kRecordColumns = "id, station, port, batch_id, number, serial, received_at, data";
constexpr const char* kRecordFilter = "($1 = '' OR received_at >= $1) AND ($2 = '' OR port = $2)";

bool isPostgresUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

}  // namespace

class StationDatabase::Lease {
public:
    explicit Lease(SqlSessions& sessions) : sessions_(sessions), session_(sessions.take()) {}
    ~Lease() { sessions_.giveBack(session_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlSession& operator*() { return session_; }

private:
    SqlSessions& sessions_;
    SqlSession& session_;
};

std::string stationTimestamp(int64_t unixMs) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds(unixMs)};
    const sys_days day = floor<days>(t);
    const year_month_day ymd(day);
    const hh_mm_ss<milliseconds> clock(t - day);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()),
                  int(clock.subseconds().count()));
    return buf;
}

std::string stationTimestampNow() {
    using namespace std::chrono;
    return stationTimestamp(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string shownDatabaseName(const std::string& where) {
    if (!isPostgresUrl(where)) return where;
    // postgresql://user:password@host/db?password=...
    std::string shown = where;
    const std::size_t from = shown.find("://") + 3;
    const std::size_t end = std::min(shown.find_first_of("/?", from), shown.size());
    const std::size_t at = shown.rfind('@', end);
    if (at != std::string::npos && at >= from) {
        const std::size_t colon = shown.find(':', from);
        if (colon < at) shown.replace(colon + 1, at - colon - 1, "***");
    }
    for (std::size_t p = shown.find("password=", from); p != std::string::npos;
         p = shown.find("password=", p + 1)) {
        if (shown[p - 1] != '?' && shown[p - 1] != '&') continue;
        const std::size_t valueAt = p + 9;
        const std::size_t valueEnd = std::min(shown.find('&', valueAt), shown.size());
        shown.replace(valueAt, valueEnd - valueAt, "***");
    }
    return shown;
}

std::unique_ptr<StationDatabase> StationDatabase::open(const std::string& where, bool mustExist,
                                                       std::string& error) {
    std::unique_ptr<SqlSessions> sessions = isPostgresUrl(where) ? openPostgresSessions(where, mustExist, error)
                                                                 : openSqliteSessions(where, mustExist, error);
    if (!sessions) return nullptr;
    return std::make_unique<StationDatabase>(std::move(sessions));
}

bool StationDatabase::failed(SqlSession& session) {
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_ = session.error();
    return false;
}

std::string StationDatabase::lastError() const {
    std::lock_guard<std::mutex> lock(errorMutex_);
    return error_;
}

bool StationDatabase::claim(const std::string& station) {
    std::string error;
    if (sessions_->claim(station, error)) return true;
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_ = error;
    return false;
}

std::optional<int64_t> StationDatabase::beginBatch(const std::string& station, const std::string& port,
                                                   const std::string& now) {
    Lease s(*sessions_);
    std::vector<SqlRow> id;
    if (!(*s).run("INSERT INTO batches(station, port, started_at, outcome) VALUES ($1, $2, $3, $4) RETURNING id",
                  {val(station), val(port), val(now), val(std::string(kBatchReceiving))}, &id) ||
        id.size() != 1) {
        failed(*s);
        return std::nullopt;
    }
    return sqlInteger(id[0][0]);
}

// The batch row counts its records by itself (a trigger): without fields,
// a record is one statement, committed on its own.
bool StationDatabase::storeRecord(int64_t batch, int number, int serial, const std::string& now,
                                  const std::string& data, const std::vector<std::string>& fields) {
    static constexpr const char* kInsert =
        "INSERT INTO records(station, port, batch_id, number, serial, received_at, data, text) "
        "SELECT station, port, id, $1, $2, $3, $4, $5 FROM batches WHERE id = $6 RETURNING id";
    const std::vector<SqlValue> params = {val(int64_t(number)), val(int64_t(serial)), val(now),
                                          SqlValue::bytes(data), val(utf8FromCodePage(data)), val(batch)};
    Lease s(*sessions_);
    std::vector<SqlRow> id;
    if (fields.empty()) return ((*s).runCommitted(kInsert, params, &id) && id.size() == 1) || failed(*s);
    Transaction t(*s, true);
    return (t.begun() && (*s).run(kInsert, params, &id) && id.size() == 1 &&
            insertFields(*s, sqlInteger(id[0][0]), fields) && t.commit()) ||
           failed(*s);
}

bool StationDatabase::holdRepeat(int64_t batch, int number, int serial, const std::string& now,
                                 int64_t recordId) {
    Lease s(*sessions_);
    return (*s).run("INSERT INTO repeats(batch_id, number, serial, received_at, record_id) "
                    "VALUES ($1, $2, $3, $4, $5)",
                    {val(batch), val(int64_t(number)), val(int64_t(serial)), val(now), val(recordId)}, nullptr) ||
           failed(*s);
}

bool StationDatabase::settle(int64_t batch, const RepeatSettlement& settlement) {
    Lease s(*sessions_);
    return settleIn(*s, batch, settlement);
}

bool StationDatabase::settleIn(SqlSession& s, int64_t batch, const RepeatSettlement& settlement) {
    Transaction t(s, true);
    std::vector<SqlRow> held;
    bool ok = t.begun() &&
              s.run("SELECT number FROM repeats WHERE batch_id = $1 AND settled = 0 ORDER BY number", {val(batch)}, &held);
    for (std::size_t i = 0; ok && i < held.size(); ++i) {
        const int64_t number = sqlInteger(held[i][0]);
        if (i < settlement.repeats) {
            ok = s.run("UPDATE repeats SET settled = 1 WHERE batch_id = $1 AND number = $2", {val(batch), val(number)},
                       nullptr);
            continue;
        }
        // Alike but new after all: stored from the record it matched, with
        // its own place, serial and time.
        std::vector<SqlRow> id;
        ok = s.run("INSERT INTO records(station, port, batch_id, number, serial, received_at, data, text) "
                   "SELECT b.station, b.port, b.id, r.number, r.serial, r.received_at, o.data, o.text "
                   "FROM repeats r JOIN batches b ON b.id = r.batch_id JOIN records o ON o.id = r.record_id "
                   "WHERE r.batch_id = $1 AND r.number = $2 RETURNING id",
                   {val(batch), val(number)}, &id) &&
             id.size() == 1 &&
             s.run("INSERT INTO fields(record_id, number, text) SELECT $1, f.number, f.text "
                   "FROM fields f JOIN repeats r ON f.record_id = r.record_id "
                   "WHERE r.batch_id = $2 AND r.number = $3",
                   {val(sqlInteger(id[0][0])), val(batch), val(number)}, nullptr) &&
             s.run("DELETE FROM repeats WHERE batch_id = $1 AND number = $2", {val(batch), val(number)}, nullptr);
    }
    const std::size_t repeats = std::min(settlement.repeats, held.size());
    ok = ok &&
         s.run("UPDATE batches SET skipped = skipped + $1 WHERE id = $2", {val(int64_t(repeats)), val(batch)},
               nullptr) &&
         t.commit();
    return ok || failed(s);
}

bool StationDatabase::endBatch(int64_t batch, const std::string& now, const std::string& outcome,
                               const std::string& message) {
    Lease s(*sessions_);
    return (*s).run("UPDATE batches SET ended_at = $1, outcome = $2, message = $3 WHERE id = $4",
                    {val(now), val(outcome), val(message), val(batch)}, nullptr) ||
           failed(*s);
}

PreviousBatch StationDatabase::previousBatch(const std::string& station, const std::string& port) {
    Lease s(*sessions_);
    return previousBatchBefore(*s, station, port, INT64_MAX);
}

PreviousBatch StationDatabase::previousBatchBefore(SqlSession& s, const std::string& station,
                                                   const std::string& port, int64_t before) {
    PreviousBatch prev;
    // The last batch in which the terminal sent anything: an ask answered by
    // a line that then fell silent says nothing about what it holds.
    std::vector<SqlRow> last;
    if (!s.run("SELECT b.id, b.outcome FROM batches b WHERE b.station = $1 AND b.port = $2 "
               "AND b.id < $3 AND (b.records > 0 OR EXISTS "
               "(SELECT 1 FROM repeats r WHERE r.batch_id = b.id)) ORDER BY b.id DESC LIMIT 1",
               {val(station), val(port), val(before)}, &last) ||
        last.empty()) {
        return prev;
    }
    prev.found = true;
    const int64_t batch = sqlInteger(last[0][0]);
    prev.completed = last[0][1] == kBatchCompleted;
    std::vector<SqlRow> seq;
    s.run("SELECT number, id, data FROM records WHERE batch_id = $1 "
          "UNION ALL SELECT r.number, o.id, o.data FROM repeats r "
          "JOIN records o ON o.id = r.record_id WHERE r.batch_id = $1 ORDER BY 1",
          {val(batch)}, &seq);
    for (const SqlRow& row : seq) {
        prev.recordIds.push_back(sqlInteger(row[1]));
        prev.data.push_back(row[2]);
    }
    return prev;
}

int StationDatabase::recover(const std::string& station, const std::string& now) {
    Lease s(*sessions_);
    std::vector<SqlRow> open;
    (*s).run("SELECT id, port FROM batches WHERE station = $1 AND outcome = $2 ORDER BY id",
             {val(station), val(std::string(kBatchReceiving))}, &open);
    for (const SqlRow& row : open) {
        const int64_t batch = sqlInteger(row[0]);
        // The held repeats are matched again as they were when the station
        // died; the run then ends there.
        const PreviousBatch prev = previousBatchBefore(*s, station, row[1], batch);
        RepeatMatcher matcher(prev.data, prev.completed ? RepeatScope::whole : RepeatScope::tail);
        std::vector<SqlRow> held;
        (*s).run("SELECT o.data FROM repeats r JOIN records o ON o.id = r.record_id "
                 "WHERE r.batch_id = $1 AND r.settled = 0 ORDER BY r.number",
                 {val(batch)}, &held);
        for (const SqlRow& h : held) matcher.offer(h[0]);
        settleIn(*s, batch, matcher.finish());
        (*s).run("UPDATE batches SET outcome = $1, ended_at = coalesce(ended_at, $2) WHERE id = $3",
                 {val(std::string(kBatchInterrupted)), val(now), val(batch)}, nullptr);
    }
    return int(open.size());
}

// Records from rows of kRecordColumns, in the order stored, with their fields.
std::vector<StationRecord> StationDatabase::recordsFrom(SqlSession& s, std::vector<SqlRow> rows) {
    std::vector<StationRecord> out;
    out.reserve(rows.size());
    for (SqlRow& row : rows) {
        StationRecord r;
        r.id = sqlInteger(row[0]);
        r.station = std::move(row[1]);
        r.port = std::move(row[2]);
        r.batch = sqlInteger(row[3]);
        r.number = int(sqlInteger(row[4]));
        r.serial = int(sqlInteger(row[5]));
        r.receivedAt = std::move(row[6]);
        r.data = std::move(row[7]);
        out.push_back(std::move(r));
    }
    std::sort(out.begin(), out.end(), [](const StationRecord& a, const StationRecord& b) { return a.id < b.id; });
    if (out.empty()) return out;
    // The fields of all of them at once, rather than a query per record.
    std::map<int64_t, StationRecord*> byId;
    for (StationRecord& r : out) byId[r.id] = &r;
    std::vector<SqlRow> fields;
    s.run("SELECT record_id, text FROM fields WHERE record_id >= $1 AND record_id <= $2 ORDER BY record_id, number",
          {val(out.front().id), val(out.back().id)}, &fields);
    for (SqlRow& f : fields) {
        const auto it = byId.find(sqlInteger(f[0]));
        if (it != byId.end()) it->second->fields.push_back(std::move(f[1]));
    }
    return out;
}

std::vector<StationRecord> StationDatabase::records(const RecordQuery& query) {
    Lease s(*sessions_);
    Transaction t(*s, false);   // one consistent view
    std::vector<SqlRow> rows;
    (*s).run(std::string("SELECT ") + kRecordColumns + " FROM records WHERE " + kRecordFilter +
                 " AND ($3 = 0 OR exported_at IS NULL)",
             {val(query.since), val(query.port), val(int64_t(query.notExportedOnly ? 1 : 0))}, &rows);
    std::vector<StationRecord> out = recordsFrom(*s, std::move(rows));
    t.commit();
    return out;
}

std::optional<std::vector<StationRecord>> StationDatabase::takeRecords(const RecordQuery& query,
                                                                      const std::string& now) {
    Lease s(*sessions_);
    Transaction t(*s, true);
    // One statement that marks and returns: a job that marks at the same
    // moment finds the rows marked once this one commits, and skips them.
    std::vector<SqlRow> rows;
    if (!t.begun() || !(*s).run(std::string("UPDATE records SET exported_at = $3 WHERE exported_at IS NULL AND ") +
                                    kRecordFilter + " RETURNING " + kRecordColumns,
                                {val(query.since), val(query.port), val(now)}, &rows)) {
        failed(*s);
        return std::nullopt;
    }
    std::vector<StationRecord> out = recordsFrom(*s, std::move(rows));
    if (!t.commit()) {
        failed(*s);
        return std::nullopt;
    }
    return out;
}

std::vector<StationBatch> StationDatabase::batches() {
    Lease s(*sessions_);
    std::vector<SqlRow> rows;
    (*s).run("SELECT id, station, port, started_at, coalesce(ended_at, ''), records, skipped, "
             "outcome, message FROM batches ORDER BY id",
             {}, &rows);
    std::vector<StationBatch> out;
    for (SqlRow& row : rows) {
        StationBatch b;
        b.id = sqlInteger(row[0]);
        b.station = std::move(row[1]);
        b.port = std::move(row[2]);
        b.startedAt = std::move(row[3]);
        b.endedAt = std::move(row[4]);
        b.records = int(sqlInteger(row[5]));
        b.skipped = int(sqlInteger(row[6]));
        b.outcome = std::move(row[7]);
        b.message = std::move(row[8]);
        out.push_back(std::move(b));
    }
    return out;
}

}  // namespace fw
