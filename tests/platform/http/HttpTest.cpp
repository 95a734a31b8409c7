/*
 * Runs the HTTP client against small loopback servers that send fixed bytes, and checks status,
 * body and error text for many kinds of reply. Get blocks until the outcome is known, while
 * Request::Start hands the work to a worker and Await spins until it is done. A failure before a
 * valid reply head leaves status 0; once the head has been read, the status stays set even if the
 * body then fails.
 */
#include <gtest/gtest.h>

#include <thread>

#include "LocalTlsServer.h"
#include "platform/http.h"
#include "support/LocalHttpServer.h"

namespace {

http::Options Quick() {
    http::Options o;
    o.timeout = std::chrono::milliseconds(150);
    return o;
}

// Has no limit of its own, so it relies on the request ending by itself, at the latest through its
// time-out. Result is read only once Done is true.
http::Response Await(const http::Request& request) {
    while (!request.Done()) std::this_thread::yield();
    return request.Result();
}

TEST(Http, ParsesOnlyHttpAndHttpsAddresses) {
    // With ok false the remaining fields are not compared. The accepted rows show the normalising:
    // scheme in lower case, port 80 or 443 when none is given, fragment dropped, and an empty path
    // turned into / even before a query, so ?q=1 becomes /?q=1.
    struct Case {
        const char* text;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"http://127.0.0.1:8080/store?id=1", true, "http", "127.0.0.1", 8080, "/store?id=1"},
        {"HTTP://localhost", true, "http", "localhost", 80, "/"},
        {"http://host.example?q=1#frag", true, "http", "host.example", 80, "/?q=1"},
        {"https://host/apps/details?id=x", true, "https", "host", 443, "/apps/details?id=x"},
        {"HTTPS://host:8443", true, "https", "host", 8443, "/"},
        {"ftp://host/", false, "", "", 0, ""},
        {"file:///etc/passwd", false, "", "", 0, ""},
        {"http://", false, "", "", 0, ""},
        {"https://", false, "", "", 0, ""},
        {"http://host:0/", false, "", "", 0, ""},
        {"http://host:65536/", false, "", "", 0, ""},
        {"http://user@host/", false, "", "", 0, ""},
        {"http://host/a b", false, "", "", 0, ""},
        {"https://host/a\tb", false, "", "", 0, ""},
        {"http://host/a\r\nX: y", false, "", "", 0, ""},
        {"https://host/a\x7f", false, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        // Ports must lie in 1..65535, and a user name, space or control character refuses the
        // whole address. A CR LF let through would end the request line and begin a header of its
        // own.
        const auto u = http::ParseUrl(c.text);
        // Must be an ASSERT, because the lines below dereference the optional.
        ASSERT_EQ(u.has_value(), c.ok) << c.text;
        if (!u) continue;
        EXPECT_EQ(u->scheme, c.scheme) << c.text;
        EXPECT_EQ(u->host, c.host) << c.text;
        EXPECT_EQ(u->port, c.port) << c.text;
        EXPECT_EQ(u->target, c.target) << c.text;
    }
}

TEST(Http, GetsBodiesByLengthChunksOrClose) {
    const std::string page = "<html>페이지 softwareVersion</html>";
    // Three ways a body can end. Chunk sizes are hexadecimal, and 7;x=1 carries an extension that
    // is skipped: 5 bytes and then 7 bytes join to the 12 of "hello, world".
    struct Case {
        const char* name;
        std::string reply;
        std::string body;
    } cases[] = {
        {"content length", LocalHttpServer::Ok(page), page},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n7;x=1\r\n, "
         "world\r\n0\r\n\r\n",
         "hello, world"},
        {"until close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it",
         "all of it"},
    };
    for (const auto& c : cases) {
        // A new server for each case, so exactly one request is recorded.
        LocalHttpServer server(c.reply);
        const auto r = http::Get(server.Url("/store?id=1"));
        EXPECT_TRUE(r.Ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_TRUE(server.Requests()[0].starts_with("GET /store?id=1 HTTP/1.1\r\n")) << c.name;
    }
}

TEST(Http, ReportsErrorsOfTheReply) {
    // Ok is false even in the rows with status 200: a body cut off after 5 of 50 announced bytes,
    // or zz where a hexadecimal size belongs, spoils the reply after a good head. Status alone
    // therefore does not tell success.
    struct Case {
        const char* name;
        std::string reply;
        std::string error;
        int status;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!",
         "HTTP/1.1 404 Not Found", 404},
        {"server error", "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 503 Service Unavailable", 503},
        {"garbage", "SMTP ready\r\n\r\n", "Malformed response", 0},
        {"nothing", "", "Empty reply from server", 0},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
         "Unexpected end of response", 200},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc",
         "Malformed response", 200},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.reply);
        const auto r = http::Get(server.Url());
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_FALSE(r.Ok()) << c.name;
    }
}

TEST(Http, LongerBodiesThanTheCapAreErrorsNotTruncations) {
    http::Options capped;
    capped.maxBody = 10;
    const std::string ten(10, 'x');
    const std::string eleven(11, 'x');
    // The cap is inclusive: 10 bytes pass and 11 fail. Chunks of 6 and 5 would each fit, so their
    // sum is what counts. The reply announcing 99999999 sends no body, yet its error is not an
    // early end, so the announced length is judged first.
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
    } cases[] = {
        {"length at the cap", LocalHttpServer::Ok(ten), true},
        {"length over the cap", LocalHttpServer::Ok(eleven), false},
        {"announced far over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n",
         false},
        {"chunks over the cap",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
         "chunked\r\n\r\n6\r\nxxxxxx\r\n5\r\nxxxxx\r\n0\r\n\r\n",
         false},
        {"until close over the cap", "HTTP/1.0 200 OK\r\n\r\n" + eleven, false},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.reply);
        const auto r = http::Get(server.Url(), capped);
        EXPECT_EQ(r.Ok(), c.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, 200) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.body, ten) << c.name;
        } else {
            EXPECT_EQ(r.error, "Response too large") << c.name;
            EXPECT_EQ(r.body, "") << c.name;
        }
    }
}

TEST(Http, TransportErrorsAndRefusedAddresses) {
    int closedPort;
    {
        // Destroyed at the end of this block, which leaves a port number that no server listens
        // on.
        LocalHttpServer gone("");
        closedPort = gone.Port();
    }
    // The ftp and "/a b" addresses name the closed port too; their different errors show that they
    // are turned down before a connection is tried.
    struct Case {
        std::string url;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
         "Cannot connect to destination host"},
        {"ftp://127.0.0.1:" + std::to_string(closedPort) + "/", "Unsupported protocol"},
        {"not an address", "Malformed URL"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/a b", "Malformed URL"},
        {"https://127.0.0.1/a\r\nHost: elsewhere", "Malformed URL"},
    };
    for (const auto& c : cases) {
        const auto r = http::Get(c.url);
        EXPECT_EQ(r.error, c.error) << c.url;
        EXPECT_EQ(r.status, 0) << c.url;
        // The same through the worker.
        auto request = http::Request::Start(c.url);
        EXPECT_EQ(Await(*request).error, c.error) << c.url;
    }
}

TEST(Http, ASilentServerTimesOutOverHttpAndHttps) {
    LocalHttpServer silent("", /*hang=*/true);
    EXPECT_EQ(http::Get(silent.Url(), Quick()).error, "Request timeout");

    // A plain server (which waits for a request head that TLS never sends) fails the handshake
    // cleanly: no hang, no success.
    LocalHttpServer plain(LocalHttpServer::Ok("page"));
    const std::string https = "https://127.0.0.1:" + std::to_string(plain.Port()) + "/";
    const auto r = http::Get(https, Quick());
    // The time limit covers the TLS handshake as well as the wait for a reply.
    EXPECT_EQ(r.error, "Request timeout");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
}

TEST(Http, HttpsRefusesACertificateNoAuthorityVouchesFor) {
    LocalTlsServer server(LocalHttpServer::Ok("page"));
    const auto r = http::Get(server.Url("/store"));
    EXPECT_EQ(r.error, "Server certificate not trusted");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "");
    // Already counted when Get returns, since the server raises this before the handshake in which
    // it sends its certificate.
    EXPECT_EQ(server.Connections(), 1);  // it reached the server, and sent nothing to it
    EXPECT_EQ(server.Handshakes(), 0);
}

TEST(Http, RequestsShareTheWorkerWithoutWaitingForEachOther) {
    LocalHttpServer silent("", /*hang=*/true);
    LocalHttpServer server(LocalHttpServer::Ok("page"));
    // Started first and left hanging, so the two after it can finish early only if the worker
    // serves requests side by side.
    auto stuck = http::Request::Start(silent.Url());  // default time-out: outlasts the others
    auto first = http::Request::Start(server.Url("/a"));
    auto second = http::Request::Start(server.Url("/b"));
    EXPECT_EQ(Await(*first).body, "page");
    EXPECT_EQ(Await(*second).body, "page");
    EXPECT_TRUE(Await(*second).Ok());
    EXPECT_FALSE(stuck->Done());
    // Abandoning an unfinished request neither blocks nor delivers anything.
    stuck.reset();

    // Started after the abandoned one, it shows that the worker still serves new requests.
    auto quick = http::Request::Start(silent.Url(), Quick());
    EXPECT_EQ(Await(*quick).error, "Request timeout");
}

}  // namespace
