// The hosted service over loopback HTTP on PostgreSQL: a read and a write of one player's rows,
// and the boards, from one and from several clients at once. Starts a throw-away cluster
// (scripts/pg_cluster) and one bellu-service in this process; run from the top folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend/hosted_service.h"
#include "server/ServiceServer.h"

namespace {

// Times single requests against a real HTTP service and database that are started for this process
// alone. The first Device to be built brings up the shared HostedWorld, and later ones reach the
// same server through its URL. Each benchmark thread builds its own Device before its timed loop,
// so sign-up and the seed rows stay out of the figures. The process id in this path keeps two
// benches running at once from sharing one cluster state file.
const std::string kState = "/tmp/bellu_bench_hosted_" + std::to_string(::getpid()) + ".state";

// Gives what the command printed, without the trailing newlines, since the text is used as a
// connection setting as it stands. A command that cannot be started gives an empty string.
std::string Output(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

struct HostedWorld {
    std::unique_ptr<server::ServiceServer> server;
    std::string url;
    HostedWorld() {
        if (std::system(("scripts/pg_cluster start " + kState + " >/dev/null").c_str()) != 0 ||
            std::system(("scripts/pg_cluster createdb " + kState + " bench").c_str()) != 0)
            throw std::runtime_error("bench: no PostgreSQL cluster (scripts/setup installs it)");
        // Registered before the constructor ends, so at exit it runs after the static world's
        // destructor: the server goes down first, then the cluster it uses.
        std::atexit([] { std::system(("scripts/pg_cluster stop " + kState).c_str()); });
        server::ServerOptions o;
        o.postgres = Output("scripts/pg_cluster conninfo " + kState + " bench");
        o.content = "content";
        o.secret = backend::NewSecret();
        o.workers = 8;
        server = std::make_unique<server::ServiceServer>(o);
        url = "http://127.0.0.1:" + std::to_string(server->Port());
    }
    // The static is built once even when eight threads ask for it together; the others wait until
    // the server is up.
    static HostedWorld& Get() {
        static HostedWorld w;
        return w;
    }
};

// One device: a player of its own with a resource row and the five members' rows.
struct Device {
    backend::HostedService service;
    backend::Client client;
    std::string key;
    explicit Device(int n)
        : service(backend::HostedOptions::For(HostedWorld::Get().url)), client(service) {
        static std::mutex m;
        static int made = 0;
        int id = 0;
        {
            std::lock_guard lock(m);
            // Counted across all devices, because the library may run a benchmark function several
            // times with the same thread index and a repeated number would repeat a sign-up name.
            // Device 12 signs up as 8310000012.
            id = ++made;
        }
        (void)n;
        client.SignUp(backend::NoOwner, "83" + std::to_string(10000000 + id),
                      "bench-password-0123456789abcdef01", "", nullptr);
        client.DeliverDue();
        key = backend::TextOf(client.InsertSync("ResourceInform", {{"Coin", 100}}).GetBody(),
                              "inDate");
        client.InsertSync("ProducerInform", {{"ServerInform", "N;1"}});
        for (int c = 1; c <= 5; ++c)
            client.InsertSync("character",
                              {{"ChID", "Ch" + std::to_string(c)}, {"TotalUpPopularity", id + c}});
    }
};

void BM_Hosted_GetRows(benchmark::State& state) {
    Device d(state.thread_index());
    for (auto _ : state)
        if (!d.client.GetRowsSync("ResourceInform").IsSuccess()) state.SkipWithError("read failed");
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the client thread's CPU time would leave out its wait for the server.
BENCHMARK(BM_Hosted_GetRows)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each thread writes the row of its own device, so eight clients do not queue for one row's lock.
void BM_Hosted_UpdateAdd(benchmark::State& state) {
    Device d(state.thread_index());
    for (auto _ : state)
        if (!d.client.UpdateAddSync("ResourceInform", d.key, {{"Coin", 1}}).IsSuccess())
            state.SkipWithError("write failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hosted_UpdateAdd)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Hosted_RankTop100(benchmark::State& state) {
    Device d(state.thread_index());
    for (auto _ : state) {
        // Set by the callback; if no good reply has come by the end of DeliverDue, the run is
        // marked as failed.
        bool ok = false;
        d.client.GetRankTop(backend::NoOwner, "TotalPopularity", 100,
                            [&](const backend::Reply& r) { ok = r.IsSuccess(); });
        d.client.DeliverDue();
        if (!ok) state.SkipWithError("ranking failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Hosted_RankTop100)->Threads(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
