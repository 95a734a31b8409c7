#pragma once
// The hosted game service: the service's operations over HTTP/1.1 (keep-alive, JSON bodies; the
// wire form is in platform/backend/hosted_service.h), on libmicrohttpd, with TLS when given a
// certificate. Every request is served by one of a pool of service instances, each on its own
// connection to the one PostgreSQL database; nothing a request needs is kept in memory, so any
// number of processes may serve the same database.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/embedded_service.h"

namespace server {

struct ServerOptions {
    std::string postgres;           // libpq connection string ("" : libpq's PG* settings)
    std::filesystem::path content;  // content/ (charts, boards, store, ...)
    backend::Secret secret;         // verifies ID tokens and store receipts
    std::string operatorKey;        // the bearer key of /v1/admin; empty: refused
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;      // 0: any free port (see Port())
    std::string tlsCertificate;  // PEM text; with the key, the service speaks HTTPS only
    std::string tlsKey;
    int workers = 4;                     // service instances and server threads
    std::size_t maxBody = 1024 * 1024;   // a larger request is refused with 413
    unsigned clientTimeoutSeconds = 30;  // a client silent this long is disconnected
};

class ServiceServer {
  public:
    // Opens the database (creating or migrating its schema) and starts listening. Throws
    // std::runtime_error with the reason when it cannot.
    explicit ServiceServer(ServerOptions options);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;
    std::uint16_t Port() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};

// `bellu-service admin WORDS...`: one operator command run on the database; what it printed and
// its exit code (0 done, 1 usage or refused, 2 the database is unusable).
int RunAdminCommand(const ServerOptions& options, const std::vector<std::string>& words,
                    std::ostream& out);

// The operator's extra words of the hosted service (test runs steer it with them), then the
// service commands: prints into `out`, returns the exit code.
int OperatorCommand(backend::EmbeddedService& service, const std::vector<std::string>& words,
                    std::int64_t deviceTimeMs, std::string& out);

}  // namespace server
