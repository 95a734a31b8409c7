#pragma once
// The PostgreSQL cluster of the hosted test run (scripts/pg_cluster, started by the pg_cluster
// fixture): connection strings of fresh schemas in it, and direct statements for checks.

#include <libpq-fe.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace support {

// The cluster's folder from the state file named by BELLU_TEST_PG_STATE; empty without one.
inline std::string PgClusterFolder() {
    const char* state = std::getenv("BELLU_TEST_PG_STATE");
    if (!state) return {};
    std::string dir;
    std::getline(std::ifstream(state), dir);
    return dir;
}

inline std::string PgBaseConninfo() {
    const std::string dir = PgClusterFolder();
    if (dir.empty()) throw std::runtime_error("test: BELLU_TEST_PG_STATE names no cluster");
    const char* login = ::getlogin();
    return "host=" + dir + " user=" +
           (::geteuid() == 0 ? std::string("postgres") : std::string(login ? login : "")) +
           " dbname=postgres";
}

// One connection for a test's own statements; every value a parameter.
class PgSession {
  public:
    explicit PgSession(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(c_) != CONNECTION_OK)
            throw std::runtime_error(std::string("test: ") + PQerrorMessage(c_));
    }
    ~PgSession() { PQfinish(c_); }
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;
    // The rows of the result as text (an empty list for a command); throws on an error.
    std::vector<std::vector<std::string>> Run(const std::string& sql,
                                              const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const auto& p : params) values.push_back(p.c_str());
        PGresult* r = PQexecParams(c_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0);
        const auto st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            std::string m = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error("test: " + m);
        }
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < PQntuples(r); ++i) {
            rows.emplace_back();
            for (int k = 0; k < PQnfields(r); ++k) rows.back().push_back(PQgetvalue(r, i, k));
        }
        PQclear(r);
        return rows;
    }
    std::string One(const std::string& sql, const std::vector<std::string>& params = {}) {
        auto rows = Run(sql, params);
        return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    }

  private:
    PGconn* c_;
};

// A fresh, empty schema of the cluster: the connection string that works in it.
inline std::string FreshPgSchema() {
    unsigned char raw[8];
    randombytes_buf(raw, sizeof raw);
    char hex[17];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    const std::string schema = std::string("t_") + hex;
    PgSession(PgBaseConninfo()).Run("CREATE SCHEMA " + schema);
    return PgBaseConninfo() + " options='-c search_path=" + schema + "'";
}

}  // namespace support
