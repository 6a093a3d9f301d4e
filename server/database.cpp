/*
 * Runs the same SQL on SQLite or PostgreSQL. connectDatabase picks a class by the URL's prefix,
 * opens it and hands it out as a Connection, so callers only get one whose open succeeded. Each
 * object owns a single library handle and closes it in its destructor, also after a failed open.
 * Both versions of run bind the values in order and return columns as text or raw bytes, so
 * callers need not know which database answered.
 */
#include "server/database.h"

#include <cstring>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace stompwick::scores {

namespace {

class SqliteConnection final : public Connection {
public:
    ~SqliteConnection() override
    {
        // SQLite usually leaves a handle even when opening fails, and it must be closed as well;
        // it is null only when memory ran out.
        if (db_ != nullptr) {
            sqlite3_close_v2(db_);
        }
    }

    bool open(const std::string& path, std::string& error)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            error = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        // Other processes may hold the file for a moment; wait for them
        // rather than fail.
        sqlite3_busy_timeout(db_, 10000);
        // WAL mode stays with the file, but synchronous and foreign_keys hold for this connection
        // only, so each open must set them again.
        return script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", error);
    }

    // Rewrites placeholders first: "id = $2" becomes "id = ?2", while a $ without a digit after it
    // stays. The scan does not look at quotes, so a $ before a digit inside a literal is changed
    // too. Rows are appended to what the vector already holds, and those read before a failure
    // remain in it.
    bool run(const std::string& pgSql, const std::vector<Value>& params, std::vector<Row>* rows,
             std::string& error) override
    {
        std::string sql;
        for (std::size_t i = 0; i < pgSql.size(); ++i) {
            sql += pgSql[i] == '$' && i + 1 < pgSql.size() && std::isdigit(static_cast<unsigned char>(pgSql[i + 1]))
                       ? '?'
                       : pgSql[i];
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            // SQLite numbers parameters from 1, so params[0] is ?1.
            const int at = static_cast<int>(i + 1);
            switch (v.kind) {
            case Value::kNull:
                sqlite3_bind_null(stmt, at);
                break;
            case Value::kInt:
                sqlite3_bind_int64(stmt, at, v.number);
                break;
            case Value::kText:
                // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
                sqlite3_bind_text(stmt, at, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
                break;
            case Value::kBlob:
                sqlite3_bind_blob(stmt, at, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        int rc = 0;
        // Steps to the end even when the caller wants no rows, since the statement is complete
        // only at SQLITE_DONE.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (rows == nullptr) {
                continue;
            }
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                // Reading a number as a blob converts it to text, so 42 arrives as "42". The
                // length must be asked for after this conversion. An empty blob gives a null
                // pointer and becomes an empty string, distinct from the nullopt of NULL.
                const void* data = sqlite3_column_blob(stmt, c);
                const int n = sqlite3_column_bytes(stmt, c);
                row.emplace_back(std::string(static_cast<const char*>(data), data != nullptr ? n : 0));
            }
            rows->push_back(std::move(row));
        }
        const bool ok = rc == SQLITE_DONE;
        if (!ok) {
            // Taken before the statement is finalized, while the message still belongs to the
            // failed step.
            error = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(stmt);
        return ok;
    }

    bool script(const std::string& sql, std::string& error) override
    {
        char* message = nullptr;
        // Stops at the first statement that fails. Those before it stay in effect unless the
        // script opens a transaction of its own.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message != nullptr ? message : "sqlite error";
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    bool isPostgres() const override { return false; }

private:
    sqlite3* db_ = nullptr;
};

// The type number of bytea columns, which come back as hex text and have to go through unhex.
constexpr Oid kByteaOid = 17;

// Takes both letter cases, so 'f' and 'F' give 15; a character that is no hex digit gives -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

class PostgresConnection final : public Connection {
public:
    ~PostgresConnection() override
    {
        if (conn_ != nullptr) {
            PQfinish(conn_);
        }
    }

    bool open(const std::string& url, std::string& error)
    {
        // Blocks until connected or failed. A failed attempt still returns a handle, which holds
        // the message and is released by the destructor.
        conn_ = PQconnectdb(url.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            error = conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory";
            return false;
        }
        // "relation already exists, skipping" and the like are not news.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        return true;
    }

    bool run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
             std::string& error) override
    {
        // These arrays hold pointers into params and numbers. numbers gets its full size at once,
        // because growing it later could move the strings and leave the pointers dangling.
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        std::vector<std::string> numbers(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            switch (v.kind) {
            case Value::kNull:
                // A null pointer is how libpq is told of an SQL NULL.
                values.push_back(nullptr);
                lengths.push_back(0);
                formats.push_back(0);
                break;
            case Value::kInt:
                numbers[i] = std::to_string(v.number);
                values.push_back(numbers[i].c_str());
                // libpq ignores the length of a parameter in text format and reads up to the
                // closing NUL.
                lengths.push_back(0);
                formats.push_back(0);
                break;
            case Value::kText:
            case Value::kBlob:
                // Bytes as bytes: a blob goes in binary, so a NUL or a
                // quote in it is just another byte.
                values.push_back(v.bytes.data());
                lengths.push_back(static_cast<int>(v.bytes.size()));
                formats.push_back(v.kind == Value::kBlob ? 1 : 0);
                break;
            }
        }
        if (!ensureConnected(error)) {
            return false;
        }
        // Without parameter types the server infers them from the statement. The final 0 asks for
        // results as text, which is why numbers arrive in decimal and bytea in hex.
        PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                     lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(res);
        // A statement that can return rows gives PGRES_TUPLES_OK even when there are none; others
        // give PGRES_COMMAND_OK.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            error = PQresultErrorMessage(res);
            PQclear(res);
            return false;
        }
        if (rows != nullptr) {
            const int n = PQntuples(res), cols = PQnfields(res);
            for (int r = 0; r < n; ++r) {
                Row row;
                for (int c = 0; c < cols; ++c) {
                    if (PQgetisnull(res, r, c)) {
                        row.emplace_back();
                        continue;
                    }
                    // The text belongs to res, so it is copied into the row before PQclear.
                    const char* text = PQgetvalue(res, r, c);
                    const int len = PQgetlength(res, r, c);
                    if (PQftype(res, c) == kByteaOid) {
                        row.emplace_back(unhex(text, len));
                    } else {
                        row.emplace_back(std::string(text, len));
                    }
                }
                rows->push_back(std::move(row));
            }
        }
        PQclear(res);
        return true;
    }

    bool script(const std::string& sql, std::string& error) override
    {
        if (!ensureConnected(error)) {
            return false;
        }
        // PQexec accepts several statements at once, which PQexecParams does not. They run as one
        // transaction unless the script has its own transaction commands, so a failure undoes the
        // earlier ones, unlike on the SQLite side.
        PGresult* res = PQexec(conn_, sql.c_str());
        const ExecStatusType status = PQresultStatus(res);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            error = PQresultErrorMessage(res);
        }
        PQclear(res);
        return ok;
    }

    bool isPostgres() const override { return true; }

private:
    // A database restarted under a running server: one try to reconnect.
    bool ensureConnected(std::string& error)
    {
        // This reads the state libpq last noted and does not ask the server. A lost connection
        // shows only once a statement has failed on it; the next call then reconnects.
        if (PQstatus(conn_) == CONNECTION_OK) {
            return true;
        }
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            error = PQerrorMessage(conn_);
            return false;
        }
        return true;
    }

    static std::string unhex(const char* text, int len)
    {
        std::string out;
        // Text without the \x prefix is returned unchanged. "\x4a4b" gives two bytes: 4 * 16 + 10
        // = 74 and 4 * 16 + 11 = 75.
        if (len < 2 || text[0] != '\\' || text[1] != 'x') {
            return std::string(text, len);
        }
        out.reserve(static_cast<std::size_t>(len / 2));
        for (int i = 2; i + 1 < len; i += 2) {
            out += static_cast<char>(hexValue(text[i]) * 16 + hexValue(text[i + 1]));
        }
        return out;
    }

    PGconn* conn_ = nullptr;
};

} // namespace

std::unique_ptr<Connection> connectDatabase(const std::string& url, std::string& error)
{
    // Only the prefix is cut off, so "sqlite:/srv/s.db" opens /srv/s.db. PostgreSQL gets the URL
    // whole, as libpq parses it itself.
    if (url.rfind("sqlite:", 0) == 0) {
        auto c = std::make_unique<SqliteConnection>();
        if (!c->open(url.substr(7), error)) {
            return nullptr;
        }
        return c;
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        auto c = std::make_unique<PostgresConnection>();
        if (!c->open(url, error)) {
            return nullptr;
        }
        return c;
    }
    error = "the database is sqlite:PATH or postgresql://...";
    return nullptr;
}

} // namespace stompwick::scores
