/*
 * Takes a notice from the service to its popup, starting with the two helpers that guard its
 * picture. One turns a base and a key into an address or refuses the key; the other reads a
 * picture's size from its first bytes. The fixture tests then fill the service, open the notice
 * list and tap a row, with a local server standing as the upload host. Notices must be added
 * before the list opens, and a row's picture settings must be changed after it opens but before
 * its popup is asked for.
 */
#include <gtest/gtest.h>

#include <thread>

#include "home/GroupChange.h"
#include "home/NoticeTBList.h"
#include "home/RewardsWorld.h"
#include "support/LocalHttpServer.h"

namespace {

using home_test::RewardsWorld;

// A PNG head of the given size (signature and IHDR are all the size needs).
std::string Png(std::uint32_t w, std::uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    // The length is given because the literal starts with zero bytes; read as a plain C string it
    // would end at once and add nothing.
    b += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers with the high byte first, so 64 goes out as 00 00 00 40.
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xff);
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

TEST(NoticeImage, AddressIsTheBaseAndPlainSegments) {
    struct Case {
        const char* base;
        const char* key;
        const char* address;  // none: nothing is sent
    };
    // The first two rows show that a base with or without its closing slash gives a single slash
    // before the key. The refused keys climb out of the folder, name a host or scheme, or carry a
    // query, fragment or backslash; an empty key or base is refused too.
    const Case cases[] = {
        {"http://127.0.0.1:8080/up/", "notice/a.png", "http://127.0.0.1:8080/up/notice/a.png"},
        {"http://127.0.0.1:8080/up", "a.png", "http://127.0.0.1:8080/up/a.png"},
        {"http://h/", "../x", nullptr},
        {"http://h/", "//h/x", nullptr},
        {"http://h/", "http://x", nullptr},
        {"http://h/", "a/../b", nullptr},
        {"http://h/", "a?b", nullptr},
        {"http://h/", "a#b", nullptr},
        {"http://h/", "a\\b", nullptr},
        {"http://h/", "", nullptr},
        {"", "a.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto got = NoticeImageAddress(c.base, c.key);
        if (c.address == nullptr) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, c.address);
        }
    }
}

TEST(NoticeImage, PngHeaderGivesTheSize) {
    EXPECT_EQ(PngSize(Png(64, 32)), (std::pair<int, int>{64, 32}));
    EXPECT_EQ(PngSize(Png(4096, 1)), (std::pair<int, int>{4096, 1}));
    // 4096 is the largest side accepted, so one pixel more gives no size, and neither does a zero
    // side.
    EXPECT_FALSE(PngSize(Png(4097, 1)));
    EXPECT_FALSE(PngSize(Png(0, 10)));
    EXPECT_FALSE(PngSize("<html>not a picture</html>"));
    // Twenty bytes hold the signature, the chunk head and the width (8 + 8 + 4) but stop before
    // the height.
    EXPECT_FALSE(PngSize(Png(64, 32).substr(0, 20)));
}

class Notices : public ::testing::Test {
  protected:
    void Open() {
        w.Load();
        w.Get<GroupChange>().NoticeIni();
        w.Settle(2);
    }
    NoticeView& Row(int i) {
        return *w.W()
                    .Find("Canvas/NoticeGroup/NoticeList/Content/Notice" + std::to_string(i))
                    ->Get<NoticeView>();
    }
    // Opens row i's popup and runs frames until it shows.
    engine::SceneObject* Detail(int i) {
        EXPECT_TRUE(w.W().Tap("Notice" + std::to_string(i) + "/DetailButton"));
        // the request runs on the HTTP layer's worker, in real time
        w.W().RunUntil(
            [&] {
                // Frames run faster than real time, so each check sleeps a little to let the
                // worker finish.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return w.W().Find("Canvas/PopupParent/NoticePopUp") != nullptr;
            },
            1000);
        return w.W().Find("Canvas/PopupParent/NoticePopUp");
    }
    RewardsWorld w;
};

TEST_F(Notices, NewestFirst) {
    w.Service().AddNotice("세 번째", "셋");
    Open();
    const auto& rows = w.Get<NoticeTBList>().tableData;
    // The world starts with two notices of its own; the added one makes three and takes the top
    // row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].noticeTitle, "세 번째");
    EXPECT_EQ(rows[1].noticeTitle, "겨울 스페셜 무대 안내");
    EXPECT_EQ(rows[1].imgPath, "notice/winter_stage.png");
    EXPECT_EQ(rows[2].noticeTitle, "벨루 프로듀서 오픈 안내");
    EXPECT_EQ(w.W().TextOf("Canvas/NoticeGroup/NoticeList/Content/Notice2/TimeTx"),
              "2026/12/20 오후 12:00:00");
}

TEST_F(Notices, PictureFromTheUploadHostTakesItsSize) {
    LocalHttpServer server(LocalHttpServer::Ok(Png(64, 32), "image/png"));
    w.Service().AddNotice("그림", "그림 공지", "pics/stage.png");
    Open();
    Row(0).imageBase = server.Url("/upload/");
    engine::SceneObject* popup = Detail(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/NoticePopUp/Window/TitleTx"), "그림");
    EXPECT_EQ(w.W().TextOf("Canvas/PopupParent/NoticePopUp/Window/ContentTx"), "그림 공지");
    engine::SceneObject* picture = w.W().Find("Canvas/PopupParent/NoticePopUp/Window/Picture");
    EXPECT_TRUE(picture->ActiveSelf());
    // The helper's PNG has no pixel data, so this size can only come from its header.
    EXPECT_EQ(picture->Get<engine::Rect>()->size, (engine::Vec2{64, 32}));
    ASSERT_EQ(server.Requests().size(), 1u);
    // A search fixed at position 0 tests the start of the request; the space after the path proves
    // that nothing follows the file name.
    EXPECT_EQ(server.Requests()[0].rfind("GET /upload/pics/stage.png ", 0), 0u);
    w.W().Back();
    EXPECT_EQ(w.W().Find("Canvas/PopupParent/NoticePopUp"), nullptr);
}

TEST_F(Notices, RefusedKeysSendNothing) {
    LocalHttpServer server(LocalHttpServer::Ok(Png(64, 32), "image/png"));
    for (const char* key : {"../x", "//h/x", "http://x"}) w.Service().AddNotice(key, "", key);
    Open();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Row(i).imageBase = server.Url("/");
        engine::SceneObject* popup = Detail(i);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(w.W().Find("Canvas/PopupParent/NoticePopUp/Window/Picture")->ActiveSelf());
        // The popup must be gone before the next row is tapped, or Detail would find this one and
        // return it at once.
        Row(i).NoticeDown();
        w.Settle(1);
    }
    // The rows point at a server that is listening, so an empty list means the keys were refused
    // before sending.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Notices, SilentHostGivesThePopupWithoutPictureAfterTheTimeOut) {
    LocalHttpServer server("", true);
    w.Service().AddNotice("조용한", "", "pics/stage.png");
    Open();
    Row(0).imageBase = server.Url("/");
    // Shortened so that the request gives up while Detail is still polling.
    Row(0).imageOptions.timeout = std::chrono::milliseconds(200);
    engine::SceneObject* popup = Detail(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(w.W().Find("Canvas/PopupParent/NoticePopUp/Window/Picture")->ActiveSelf());
}

}  // namespace
