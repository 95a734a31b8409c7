// bellu-service: the hosted game service. See `bellu-service --help`.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "server/ServiceServer.h"

namespace {

const char* const kHelp =
    "usage: bellu-service [OPTIONS]                 serve the game service over HTTP(S)\n"
    "       bellu-service [OPTIONS] admin COMMAND... one operator command on the database\n"
    "                                               (admin help lists them)\n"
    "options:\n"
    "  --postgres CONNINFO   the PostgreSQL database (libpq form, e.g. \"host=/run/pg\n"
    "                        dbname=bellu\"); default: BELLU_POSTGRES, else libpq's PG* settings\n"
    "  --content DIR         the game's content folder (charts, boards, store)\n"
    "  --data DIR            the service's own folder: signin.secret, the key that signs ID\n"
    "                        tokens and store receipts (made when missing)\n"
    "  --listen ADDRESS      IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N              port (default 0: any free one, see --port-file)\n"
    "  --port-file FILE      write the port listened on into FILE once serving\n"
    "  --tls-cert FILE       PEM certificate; with --tls-key the service speaks HTTPS only\n"
    "  --tls-key FILE        PEM private key\n"
    "  --operator-key FILE   the bearer key of operator commands over HTTP (/v1/admin)\n"
    "  --workers N           requests served at once, each on its own connection (default 4)\n"
    "  --max-body BYTES      larger requests are refused with 413 (default 1048576)\n"
    "  --client-timeout S    seconds a silent client keeps its connection (default 30)\n";

// Gives false only when the file cannot be opened, and then leaves out as it was. An empty file
// counts as read and gives an empty string. Binary mode keeps the bytes of a key or certificate
// unchanged.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Strips the end only, so a key file saved with a final line break gives the same key as one
// without: "abc \r\n" becomes "abc".
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    server::ServerOptions o;
    if (const char* env = std::getenv("BELLU_POSTGRES")) o.postgres = env;
    std::string portFile, dataDir, certFile, keyFile;
    std::size_t i = 0;
    // Accepts v only when the whole of it is a decimal number from lo to hi. The empty test is
    // needed because strtoll reads "" as 0 with end at the terminator; "80x" fails as end stops at
    // the x. A number too large for long long is clamped to the largest one, which is above each
    // hi used below. n is written even when the answer is false.
    const auto number = [&](const std::string& v, long long lo, long long hi, long long& n) {
        char* end = nullptr;
        n = std::strtoll(v.c_str(), &end, 10);
        return !v.empty() && *end == 0 && n >= lo && n <= hi;
    };
    // Stops at the first "admin" that stands where an option would, leaving i on it. One that is
    // an option's value, as in "--data admin", is consumed with its option. Whatever follows the
    // command word is left for the command, even if it looks like an option.
    for (; i < args.size() && args[i] != "admin"; ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        // Past the help test each option takes exactly one value, so a last word without one is
        // refused before its name is looked at.
        if (i + 1 >= args.size()) {
            std::cerr << "bellu-service: " << a << " needs a value (--help lists the options)\n";
            return 2;
        }
        const std::string v = args[++i];
        long long n = 0;
        // The numeric options test their value inside the condition, so a known option with a bad
        // number falls through to the last branch: "--port 70000" is reported there as a bad
        // option.
        if (a == "--postgres")
            o.postgres = v;
        else if (a == "--content")
            o.content = v;
        else if (a == "--data")
            dataDir = v;
        else if (a == "--listen")
            o.address = v;
        else if (a == "--port" && number(v, 0, 65535, n))
            o.port = static_cast<std::uint16_t>(n);
        else if (a == "--port-file")
            portFile = v;
        else if (a == "--tls-cert")
            certFile = v;
        else if (a == "--tls-key")
            keyFile = v;
        else if (a == "--workers" && number(v, 1, 256, n))
            o.workers = static_cast<int>(n);
        else if (a == "--max-body" && number(v, 1024, 1LL << 30, n))
            o.maxBody = static_cast<std::size_t>(n);
        else if (a == "--client-timeout" && number(v, 1, 3600, n))
            o.clientTimeoutSeconds = static_cast<unsigned>(n);
        else if (a == "--operator-key") {
            // The length is measured after trimming: 15 characters and a line break are 16 bytes
            // in the file but are still refused.
            if (!ReadFile(v, o.operatorKey) || Trimmed(o.operatorKey).size() < 16) {
                std::cerr << "bellu-service: the operator key file " << v
                          << " is unreadable or holds fewer than 16 characters\n";
                return 2;
            }
            o.operatorKey = Trimmed(o.operatorKey);
        } else {
            std::cerr << "bellu-service: bad option " << a << " " << v
                      << " (--help lists the options)\n";
            return 2;
        }
    }
    // Done before the two modes part, so an operator command and the server work with the same
    // secret from the same folder.
    try {
        if (!dataDir.empty()) o.secret = backend::LoadOrCreateInstallSecret(dataDir);
    } catch (const std::exception& e) {
        std::cerr << "bellu-service: " << e.what() << "\n";
        return 2;
    }
    // i is short of the end only when the loop stopped at "admin"; the words after it, possibly
    // none, are the command. The TLS and port file options play no part in this mode.
    if (i < args.size()) {
        std::vector<std::string> words(args.begin() + static_cast<long>(i) + 1, args.end());
        return server::RunAdminCommand(o, words, std::cout);
    }
    if (certFile.empty() != keyFile.empty()) {
        std::cerr << "bellu-service: --tls-cert and --tls-key go together\n";
        return 2;
    }
    if (!certFile.empty() &&
        (!ReadFile(certFile, o.tlsCertificate) || !ReadFile(keyFile, o.tlsKey))) {
        std::cerr << "bellu-service: cannot read the certificate or key file\n";
        return 2;
    }
    if (o.secret.empty())
        std::cerr << "bellu-service: no --data folder: ID tokens and receipts are checked with a "
                     "key of this run alone\n";
    // Blocked before the server exists, since sigwait below needs both signals blocked in all
    // threads. One that arrives during start-up stays pending and ends the wait at once instead of
    // killing the process.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's threads inherit the mask
    // Writing to a connection the client has closed raises SIGPIPE, which by default ends the
    // process; ignored, it becomes an ordinary write error.
    signal(SIGPIPE, SIG_IGN);
    try {
        server::ServiceServer service(o);
        if (!portFile.empty()) {
            // Written under another name and then renamed, so a script waiting for the port file
            // does not find it half written. The inner block closes the stream, and so flushes it,
            // before the rename.
            const std::string tmp = portFile + ".tmp";
            {
                std::ofstream out(tmp);
                out << service.Port() << "\n";
            }
            std::rename(tmp.c_str(), portFile.c_str());
        }
        std::cerr << "bellu-service: serving on " << o.address << ":" << service.Port()
                  << (o.tlsCertificate.empty() ? " (http)" : " (https)") << "\n";
        int sig = 0;
        // The main thread sleeps here while the server's threads work. Leaving the try block then
        // destroys service before the process returns 0.
        sigwait(&stop, &sig);
        std::cerr << "bellu-service: stopping\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    return 0;
}
