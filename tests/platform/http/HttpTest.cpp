#include <gtest/gtest.h>

#include "platform/http.h"
#include "support/LocalHttpServer.h"

namespace {

TEST(Http, ParsesOnlyPlainHttpAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"http://127.0.0.1:8080/store?id=1", true, "127.0.0.1", 8080, "/store?id=1"},
        {"HTTP://localhost", true, "localhost", 80, "/"},
        {"http://host.example?q=1#frag", true, "host.example", 80, "/?q=1"},
        {"https://host/", false, "", 0, ""},
        {"http://", false, "", 0, ""},
        {"http://host:0/", false, "", 0, ""},
        {"http://host:65536/", false, "", 0, ""},
        {"http://user@host/", false, "", 0, ""},
        {"http://host/a b", false, "", 0, ""},
        {"http://host/a\r\nX: y", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const auto u = http::ParseUrl(c.text);
        ASSERT_EQ(u.has_value(), c.ok) << c.text;
        if (!u) continue;
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->target, c.target);
    }
}

TEST(Http, GetsBodiesByLengthChunksOrClose) {
    const std::string page = "<html>페이지 softwareVersion</html>";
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
        LocalHttpServer server(c.reply);
        const auto r = http::Get(server.Url("/store"));
        EXPECT_TRUE(r.Ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_TRUE(server.Requests()[0].starts_with("GET /store HTTP/1.1\r\n")) << c.name;
    }
}

TEST(Http, ReportsErrors) {
    struct Case {
        const char* name;
        std::string reply;
        std::string error;
        int status;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!",
         "HTTP/1.1 404 Not Found", 404},
        {"garbage", "SMTP ready\r\n\r\n", "Malformed response", 0},
        {"nothing", "", "Empty reply from server", 0},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
         "Unexpected end of response", 200},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc",
         "Malformed response", 200},
        {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n", "Response too large",
         200},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.reply);
        const auto r = http::Get(server.Url());
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

TEST(Http, TransportErrors) {
    int closedPort;
    {
        LocalHttpServer gone("");
        closedPort = gone.Port();
    }
    EXPECT_EQ(http::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/").error,
              "Cannot connect to destination host");
    EXPECT_EQ(http::Get("https://store.bellu.example/app").error, "Unsupported protocol");
    EXPECT_EQ(http::Get("not an address").error, "Malformed URL");

    LocalHttpServer silent("", /*hang=*/true);
    http::Options quick;
    quick.timeout = std::chrono::milliseconds(100);
    EXPECT_EQ(http::Get(silent.Url(), quick).error, "Request timeout");
}

TEST(Http, RequestRunsOnItsOwnThread) {
    LocalHttpServer server(LocalHttpServer::Ok("page"));
    auto request = http::Request::Start(server.Url());
    while (!request->Done()) std::this_thread::yield();
    EXPECT_TRUE(request->Result().Ok());
    EXPECT_EQ(request->Result().body, "page");
}

}  // namespace
