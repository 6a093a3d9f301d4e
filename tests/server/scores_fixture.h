// A real stompwick-scores on an ephemeral loopback port, over SQLite in a
// temporary directory or over a PostgreSQL cluster the fixture starts
// itself (initdb and pg_ctl, on a Unix socket only).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace stompwick::testing {

std::string readFile(const std::string& path);
std::string golden(const std::string& name);

class TempTree {
public:
    TempTree();
    ~TempTree();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A PostgreSQL cluster of its own; ok() false with why() when this machine
// cannot run one (no binaries, root without a postgres user).
class Postgres {
public:
    Postgres();
    ~Postgres();
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }
    std::string url() const;

private:
    bool run(const std::vector<std::string>& command);
    TempTree dir_;
    std::string bin_, socketDir_, dataDir_;
    bool asPostgres_ = false;
    bool ok_ = false;
    std::string why_;
};

class ScoresServer {
public:
    ScoresServer(const std::string& db, std::vector<std::string> extra = {});
    ~ScoresServer();
    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    void kill9();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace stompwick::testing
