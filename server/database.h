// The two databases behind one small seam: SQLite for a server on its own,
// PostgreSQL for several servers sharing one queue and one table. Every
// statement is prepared with its values bound as parameters, never pasted
// into the SQL: names and recordings are data, whatever they look like.
// The SQL is written once, with PostgreSQL's $1 placeholders; the SQLite
// side reads them as its own ?1.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stompwick::scores {

struct Value {
    enum Kind { kNull, kInt, kText, kBlob };
    Kind kind = kNull;
    std::int64_t number = 0;
    std::string bytes;

    static Value null() { return {}; }
    static Value integer(std::int64_t n) { return {kInt, n, {}}; }
    static Value text(std::string s) { return {kText, 0, std::move(s)}; }
    static Value blob(std::string s) { return {kBlob, 0, std::move(s)}; }
};

// A row's columns as returned: NULL is nullopt, everything else its bytes
// (numbers in decimal).
using Row = std::vector<std::optional<std::string>>;

class Connection {
public:
    virtual ~Connection() = default;
    // Runs one statement; false with `error` on failure.
    virtual bool run(const std::string& sql, const std::vector<Value>& params, std::vector<Row>* rows,
                     std::string& error) = 0;
    // Several statements without parameters (the schema).
    virtual bool script(const std::string& sql, std::string& error) = 0;
    virtual bool isPostgres() const = 0;
};

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."); nullptr with
// `error` when it cannot connect.
std::unique_ptr<Connection> connectDatabase(const std::string& url, std::string& error);

} // namespace stompwick::scores
