/*
 * Keeps the queue of recordings and the table of accepted runs in SQL, on SQLite or PostgreSQL
 * with nearly the same statements. enqueue() makes a job 'queued', claim() makes it 'running', and
 * accept(), refuse() or release() moves it on with an UPDATE that matches running jobs only.
 * Connections come from a pool guarded by mutex_; a Lease holds one for the length of a call. Rows
 * are read by position, so the column lists and the functions that read them must change together.
 */
#include "server/store.h"

#include <condition_variable>

namespace stompwick::scores {

namespace {

// The ON CONFLICT clauses below rest on the UNIQUE hash. A change here needs its twin in
// kPostgresSchema, and IF NOT EXISTS leaves an existing table as it is, so a new column does not
// reach an old database by itself.
constexpr const char* kSqliteSchema = R"(
CREATE TABLE IF NOT EXISTS runs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hash TEXT NOT NULL UNIQUE,
    name BLOB NOT NULL,
    monster INTEGER NOT NULL,
    score INTEGER NOT NULL,
    frames INTEGER NOT NULL,
    day INTEGER,
    version TEXT NOT NULL,
    submitted INTEGER NOT NULL,
    recording BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS runs_board ON runs (version, score DESC, id);
CREATE INDEX IF NOT EXISTS runs_daily ON runs (version, day, score DESC, id);
CREATE TABLE IF NOT EXISTS jobs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hash TEXT NOT NULL UNIQUE,
    recording BLOB,
    state TEXT NOT NULL,
    token TEXT,
    lease_until INTEGER NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    run_id INTEGER,
    status INTEGER NOT NULL DEFAULT 0,
    reason TEXT NOT NULL DEFAULT '',
    submitted INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS jobs_state ON jobs (state, id);
)";

// Two servers starting at once must not both create the tables: the
// advisory lock makes the second wait for the first.
constexpr const char* kPostgresSchema = R"(
BEGIN;
SELECT pg_advisory_xact_lock(2701);
CREATE TABLE IF NOT EXISTS runs (
    id BIGSERIAL PRIMARY KEY,
    hash TEXT NOT NULL UNIQUE,
    name BYTEA NOT NULL,
    monster INTEGER NOT NULL,
    score INTEGER NOT NULL,
    frames INTEGER NOT NULL,
    day INTEGER,
    version TEXT NOT NULL,
    submitted BIGINT NOT NULL,
    recording BYTEA NOT NULL);
CREATE INDEX IF NOT EXISTS runs_board ON runs (version, score DESC, id);
CREATE INDEX IF NOT EXISTS runs_daily ON runs (version, day, score DESC, id);
CREATE TABLE IF NOT EXISTS jobs (
    id BIGSERIAL PRIMARY KEY,
    hash TEXT NOT NULL UNIQUE,
    recording BYTEA,
    state TEXT NOT NULL,
    token TEXT,
    lease_until BIGINT NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    run_id BIGINT,
    status INTEGER NOT NULL DEFAULT 0,
    reason TEXT NOT NULL DEFAULT '',
    submitted BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS jobs_state ON jobs (state, id);
COMMIT;
)";

// runFrom() reads these by index, and run() appends the recording after them as index 9: add or
// move a name and both must follow.
constexpr const char* kRunColumns = "id, hash, name, monster, score, frames, day, version, submitted";

std::int64_t toInt(const std::optional<std::string>& s)
{
    return s ? std::stoll(*s) : 0;
}

Run runFrom(const Row& r)
{
    Run run;
    run.id = toInt(r[0]);
    run.hash = r[1].value_or("");
    run.name = r[2].value_or("");
    run.monster = static_cast<int>(toInt(r[3]));
    run.score = static_cast<int>(toInt(r[4]));
    run.frames = static_cast<int>(toInt(r[5]));
    // NULL is -1 in memory, the reverse of what accept() writes; toInt() alone would make it day
    // 0.
    run.day = r[6] ? static_cast<int>(toInt(r[6])) : -1;
    run.version = r[7].value_or("");
    run.submitted = toInt(r[8]);
    return run;
}

Job::State stateFrom(const std::string& s)
{
    if (s == "running") {
        return Job::kRunning;
    }
    if (s == "done") {
        return Job::kDone;
    }
    if (s == "refused") {
        return Job::kRefused;
    }
    if (s == "removed") {
        return Job::kRemoved;
    }
    return Job::kQueued;
}

constexpr const char* kJobColumns = "id, state, hash, run_id, status, reason, submitted";

Job jobFrom(const Row& r)
{
    Job job;
    job.id = toInt(r[0]);
    job.state = stateFrom(r[1].value_or(""));
    job.hash = r[2].value_or("");
    job.runId = toInt(r[3]);
    job.status = static_cast<int>(toInt(r[4]));
    job.reason = r[5].value_or("");
    job.submitted = toInt(r[6]);
    return job;
}

} // namespace

// A connection of the pool for one piece of work, with its transaction.
class Store::Lease {
public:
    Lease(Store& store, std::unique_ptr<Connection> c)
        : store_(store)
        , c_(std::move(c))
    {
    }
    // inTransaction_ is not carried over, so a Lease may be moved only before begin(). The source
    // is left null, and its destructor gives nothing back.
    Lease(Lease&& other) noexcept
        : store_(other.store_)
        , c_(std::move(other.c_))
    {
    }
    ~Lease()
    {
        if (c_ == nullptr) {
            return;
        }
        // An early return between begin() and commit() ends here: the half-done work is undone
        // before another call can get the connection, and before the mutex is taken, so borrowers
        // do not wait for it.
        if (inTransaction_) {
            std::string ignored;
            c_->script("ROLLBACK", ignored);
        }
        std::lock_guard lock(store_.mutex_);
        store_.free_.push_back(std::move(c_));
        poolFreed().notify_one();
    }
    Connection* operator->() { return c_.get(); }
    explicit operator bool() const { return c_ != nullptr; }

    bool begin(std::string& error)
    {
        // SQLite's BEGIN IMMEDIATE takes the write lock at once. With a plain BEGIN, a transaction
        // that reads first, as remove() does, could fail at its first write because another writer
        // got in between.
        inTransaction_ = c_->script(c_->isPostgres() ? "BEGIN" : "BEGIN IMMEDIATE", error);
        return inTransaction_;
    }
    bool commit(std::string& error)
    {
        inTransaction_ = false;
        return c_->script("COMMIT", error);
    }

    static std::condition_variable& poolFreed()
    {
        static std::condition_variable cv;
        return cv;
    }

private:
    Store& store_;
    std::unique_ptr<Connection> c_;
    bool inTransaction_ = false;
};

// Hands out a free connection, else opens one while fewer than max_ exist, else waits for a Lease
// to end. A method must not borrow again while it holds a Lease: with max_ 1 it would wait for
// itself.
Store::Lease Store::borrow()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!free_.empty()) {
            auto c = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(c));
        }
        if (open_ < max_) {
            // The place is counted before the lock is dropped for the slow connect, so two threads
            // cannot both take the last one. With max_ 4 and open_ 3, one thread makes it 4 and
            // the next waits.
            ++open_;
            lock.unlock();
            std::string error;
            auto c = connectDatabase(url_, error);
            lock.lock();
            if (c == nullptr) {
                --open_;
                return Lease(*this, nullptr);
            }
            return Lease(*this, std::move(c));
        }
        Lease::poolFreed().wait(lock);
    }
}

std::unique_ptr<Store> Store::open(const std::string& url, int connections, std::string& error)
{
    auto c = connectDatabase(url, error);
    if (c == nullptr) {
        return nullptr;
    }
    if (!c->script(c->isPostgres() ? kPostgresSchema : kSqliteSchema, error)) {
        return nullptr;
    }
    auto store = std::unique_ptr<Store>(new Store());
    store->url_ = url;
    store->max_ = connections < 1 ? 1 : connections;
    // The connection that made the tables becomes the first of the pool, so it counts against max_
    // already.
    store->open_ = 1;
    store->postgres_ = c->isPostgres();
    store->free_.push_back(std::move(c));
    return store;
}

// Borrows for the rest of the enclosing function, which must return bool and have a string `error`
// in scope. The connection goes back when `name` is destroyed.
#define STORE_LEASE(name)                                                                                    \
    Lease name = borrow();                                                                                     \
    if (!name) {                                                                                               \
        error = "no connection to the database";                                                               \
        return false;                                                                                          \
    }

// Needs no transaction: the insert does nothing when the hash is known, and the closing SELECT
// reads whichever row holds it. Two servers sent the same file at once both report one job, in the
// state it has reached.
bool Store::enqueue(const std::string& hash, const std::string& recording, std::int64_t now, Job& job,
                    std::string& error)
{
    STORE_LEASE(c);
    if (!c->run("INSERT INTO jobs (hash, recording, state, submitted) VALUES ($1, $2, 'queued', $3) "
                "ON CONFLICT (hash) DO NOTHING",
                {Value::text(hash), Value::blob(recording), Value::integer(now)}, nullptr, error)) {
        return false;
    }
    // A file that could not be checked (the verifier failed three times)
    // is tried again when it is sent again; every other answer stands.
    if (!c->run("UPDATE jobs SET state = 'queued', recording = $2, attempts = 0, status = 0, reason = '' "
                "WHERE hash = $1 AND state = 'refused' AND status = 500",
                {Value::text(hash), Value::blob(recording)}, nullptr, error)) {
        return false;
    }
    std::vector<Row> rows;
    if (!c->run(std::string("SELECT ") + kJobColumns + " FROM jobs WHERE hash = $1", {Value::text(hash)}, &rows,
                error)) {
        return false;
    }
    if (rows.empty()) {
        error = "the job vanished";
        return false;
    }
    job = jobFrom(rows[0]);
    return true;
}

bool Store::job(std::int64_t id, Job& job, std::string& error)
{
    STORE_LEASE(c);
    std::vector<Row> rows;
    if (!c->run(std::string("SELECT ") + kJobColumns + " FROM jobs WHERE id = $1", {Value::integer(id)}, &rows,
                error)) {
        return false;
    }
    if (rows.empty()) {
        error.clear();
        return false;
    }
    job = jobFrom(rows[0]);
    return true;
}

// Picks and marks the job in one statement, so two workers do not get the same one. With now 1000
// and leaseSeconds 60, lease_until is 1060 and the job can be claimed again from 1061, as the test
// is a strict less-than. SQLite has no row locks and lets one writer in at a time, so the locking
// clause is for PostgreSQL alone.
bool Store::claim(const std::string& token, std::int64_t now, int leaseSeconds, Job& job, std::string& error)
{
    STORE_LEASE(c);
    const std::string lock = c->isPostgres() ? " FOR UPDATE SKIP LOCKED" : "";
    std::vector<Row> rows;
    if (!c->run("UPDATE jobs SET state = 'running', token = $1, lease_until = $2, attempts = attempts + 1 "
                "WHERE id = (SELECT id FROM jobs WHERE state = 'queued' OR (state = 'running' AND lease_until < $3) "
                "ORDER BY id LIMIT 1" +
                    lock + ") RETURNING id, hash, recording, submitted, attempts",
                {Value::text(token), Value::integer(now + leaseSeconds), Value::integer(now)}, &rows, error)) {
        return false;
    }
    error.clear();
    if (rows.empty()) {
        return false;
    }
    job = Job();
    job.id = toInt(rows[0][0]);
    job.state = Job::kRunning;
    job.hash = rows[0][1].value_or("");
    job.recording = rows[0][2].value_or("");
    job.submitted = toInt(rows[0][3]);
    job.status = static_cast<int>(toInt(rows[0][4])); // the tries so far
    return true;
}

// Stores the run and finishes the job in one transaction, so a crash cannot leave one without the
// other. The run's submission time is the job's, not run.submitted.
bool Store::accept(const Job& job, const Run& run, std::int64_t& runId, std::string& error)
{
    STORE_LEASE(c);
    if (!c.begin(error)) {
        return false;
    }
    // The key is run.hash when set, which judge() derives from the game played, else the file's
    // hash. If it exists already, nothing is inserted and the SELECT below finds the earlier run's
    // id.
    if (!c->run("INSERT INTO runs (hash, name, monster, score, frames, day, version, submitted, recording) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (hash) DO NOTHING",
                {Value::text(run.hash.empty() ? job.hash : run.hash), Value::blob(run.name), Value::integer(run.monster),
                 Value::integer(run.score), Value::integer(run.frames),
                 run.day >= 0 ? Value::integer(run.day) : Value::null(), Value::text(run.version),
                 Value::integer(job.submitted), Value::blob(job.recording)},
                nullptr, error)) {
        return false;
    }
    std::vector<Row> rows;
    if (!c->run("SELECT id FROM runs WHERE hash = $1", {Value::text(run.hash.empty() ? job.hash : run.hash)}, &rows,
                error) ||
        rows.empty()) {
        return false;
    }
    runId = toInt(rows[0][0]);
    // The same game in other bytes is the run it already is.
    std::vector<Row> first;
    if (!c->run("SELECT COUNT(*) FROM jobs WHERE run_id = $1", {Value::integer(runId)}, &first, error)) {
        return false;
    }
    // Counted before this job gets its run_id, so a job still running does not count itself. The
    // first recording of a game finds 0 and gets 201; other bytes of that game find 1 or more and
    // get 200.
    const bool duplicate = !first.empty() && toInt(first[0][0]) > 0;
    // A job another worker finished first stays as it finished.
    if (!c->run("UPDATE jobs SET state = 'done', run_id = $1, recording = NULL, status = $3 "
                "WHERE id = $2 AND state = 'running'",
                {Value::integer(runId), Value::integer(job.id), Value::integer(duplicate ? 200 : 201)}, nullptr,
                error)) {
        return false;
    }
    return c.commit(error);
}

// Drops the recording but keeps the row and its hash, so the same bytes sent again get this answer
// from enqueue() without a new check, unless the status is 500.
bool Store::refuse(const Job& job, int status, const std::string& reason, std::string& error)
{
    STORE_LEASE(c);
    return c->run("UPDATE jobs SET state = 'refused', status = $1, reason = $2, recording = NULL "
                  "WHERE id = $3 AND state = 'running'",
                  {Value::integer(status), Value::text(reason), Value::integer(job.id)}, nullptr, error);
}

bool Store::release(const Job& job, const std::string& reason, std::string& error)
{
    STORE_LEASE(c);
    // claim() left the number of tries in job.status, this one included: 1 and 2 requeue the job
    // with its count kept, 3 ends it. Status 500 is what enqueue() looks for to revive a job, and
    // it must bring the recording again, since it is cleared here.
    if (job.status >= 3) {
        return c->run("UPDATE jobs SET state = 'refused', status = 500, reason = $1, recording = NULL "
                      "WHERE id = $2 AND state = 'running'",
                      {Value::text("could not be checked: " + reason), Value::integer(job.id)}, nullptr, error);
    }
    return c->run("UPDATE jobs SET state = 'queued', token = NULL WHERE id = $1 AND state = 'running'",
                  {Value::integer(job.id)}, nullptr, error);
}

bool Store::run(std::int64_t id, Run& run, std::string* recording, std::string& error)
{
    STORE_LEASE(c);
    std::vector<Row> rows;
    std::string sql = std::string("SELECT ") + kRunColumns + (recording != nullptr ? ", recording" : "") +
                      " FROM runs WHERE id = $1";
    if (!c->run(sql, {Value::integer(id)}, &rows, error)) {
        return false;
    }
    error.clear();
    if (rows.empty()) {
        return false;
    }
    run = runFrom(rows[0]);
    if (recording != nullptr) {
        *recording = rows[0][9].value_or("");
    }
    return true;
}

// A negative day or monster switches its filter off. A day of 0 or more also drops runs whose day
// is NULL, as NULL equals nothing. Ties go to the lower id, which must stay the order rank()
// counts by.
bool Store::board(const BoardQuery& q, std::vector<Run>& runs, std::string& error)
{
    STORE_LEASE(c);
    std::vector<Row> rows;
    if (!c->run(std::string("SELECT ") + kRunColumns +
                    " FROM runs WHERE version = $1 AND (CAST($2 AS INTEGER) < 0 OR day = CAST($2 AS INTEGER)) "
                    "AND (CAST($3 AS INTEGER) < 0 OR monster = CAST($3 AS INTEGER)) "
                    "ORDER BY score DESC, id ASC LIMIT CAST($4 AS INTEGER)",
                {Value::text(q.version), Value::integer(q.day), Value::integer(q.monster), Value::integer(q.limit)},
                &rows, error)) {
        return false;
    }
    runs.clear();
    for (const Row& r : rows) {
        runs.push_back(runFrom(r));
    }
    return true;
}

// Counts the runs that beat this one and adds 1. With scores 900, 700, 700 and 500 under ids 4, 2,
// 6 and 1, run 6 has ids 4 and 2 before it, so place is 3 and `of` is 4.
bool Store::rank(const Run& run, int day, int& place, int& of, std::string& error)
{
    STORE_LEASE(c);
    std::vector<Row> rows;
    if (!c->run("SELECT "
                "COUNT(CASE WHEN score > CAST($2 AS INTEGER) OR (score = CAST($2 AS INTEGER) AND id < CAST($3 AS BIGINT)) "
                "THEN 1 END), COUNT(*) FROM runs "
                "WHERE version = $1 AND (CAST($4 AS INTEGER) < 0 OR day = CAST($4 AS INTEGER))",
                {Value::text(run.version), Value::integer(run.score), Value::integer(run.id), Value::integer(day)},
                &rows, error) ||
        rows.empty()) {
        return false;
    }
    place = static_cast<int>(toInt(rows[0][0])) + 1;
    of = static_cast<int>(toInt(rows[0][1]));
    return true;
}

// Deletes the run and marks its jobs in one transaction. The job rows stay with their hashes, so
// enqueue() finds the 'removed' row for the same bytes instead of queueing them again.
bool Store::remove(std::int64_t id, std::string& error)
{
    STORE_LEASE(c);
    if (!c.begin(error)) {
        return false;
    }
    std::vector<Row> rows;
    if (!c->run("SELECT hash FROM runs WHERE id = $1", {Value::integer(id)}, &rows, error)) {
        return false;
    }
    if (rows.empty()) {
        error = "no run " + std::to_string(id);
        return false;
    }
    if (!c->run("DELETE FROM runs WHERE id = $1", {Value::integer(id)}, nullptr, error) ||
        !c->run("UPDATE jobs SET state = 'removed', run_id = NULL, recording = NULL WHERE run_id = $1",
                {Value::integer(id)}, nullptr, error)) {
        return false;
    }
    return c.commit(error);
}

bool Store::count(const std::string& table, std::int64_t& n, std::string& error)
{
    // A table name cannot be a bound parameter and is joined into the SQL text, so just these two
    // pass.
    if (table != "runs" && table != "jobs") {
        error = "no table " + table;
        return false;
    }
    STORE_LEASE(c);
    std::vector<Row> rows;
    if (!c->run("SELECT COUNT(*) FROM " + table, {}, &rows, error) || rows.empty()) {
        return false;
    }
    n = toInt(rows[0][0]);
    return true;
}

} // namespace stompwick::scores
