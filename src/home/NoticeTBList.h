#pragma once
// The notice board: the service's notices, newest first; a row's detail fetches the notice's
// picture from the upload host (a build setting) and opens the notice popup.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/http.h"
#include "ui/TableViewController.h"

struct NoticeListData {
    std::string noticeTitle;
    std::string noticeTime;  // the posting time text as received
    std::string noticeDesc;
    std::string imgPath;
};

// Width and height of a PNG image (from its header); none for anything else or above 4096.
std::optional<std::pair<int, int>> PngSize(std::string_view bytes);
// The picture's address: the base (ending in "/") and a key of plain path segments; none for an
// empty base or key, or a key with a scheme, a host, "..", "?", "#" or a backslash.
std::optional<std::string> NoticeImageAddress(std::string_view base, std::string_view key);

class NoticeView : public TableViewCell<NoticeListData> {
  public:
    engine::Template noticePref;
    engine::SceneObject* noticeParent = nullptr;
    engine::Text* noticeTimeTx = nullptr;
    engine::Text* noticeTitleTx = nullptr;
    std::string titleKey, descKey, timeKey, imageKey;
    engine::SceneObject* noticeObj = nullptr;
    // The upload host's base address; the HTTP layer's time-out and size cap.
    std::string imageBase;
    http::Options imageOptions;

    void UpdateContent(NoticeListData record) override;
    void NoticeDetailBu();
    engine::Task NoticeCor();
    void NoticeDown();
    void Update() override;

  private:
    std::unique_ptr<http::Request> request_;
    engine::TaskHandle task_;
};

class NoticeTBList : public TableViewController<NoticeListData> {
  public:
    float CellHeightAtIndex(int) override { return 100; }
    void LoadData();
};
