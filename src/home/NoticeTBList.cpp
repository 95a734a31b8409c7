/*
 * Fills the notice list from the backend and opens a single notice's popup on demand. LoadData
 * rebuilds tableData, sorts it and calls UpdateContents; UpdateContent copies a record into the
 * cell's key fields. The detail control starts NoticeCor, which turns imageKey into an address,
 * waits for the download and fills the popup from those fields. The picture is optional: a refused
 * key, a failed request or a body that is no accepted PNG still leaves the popup with its texts.
 */
#include "home/NoticeTBList.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/culture.h"
#include "ui/UiKit.h"

namespace {

constexpr int kMaxPicture = 4096;

// Goes through uint8_t because a signed char of 0x80 would widen to a negative value; b must hold
// at + 4 bytes.
std::uint32_t BigEndian(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

}  // namespace

std::optional<std::pair<int, int>> PngSize(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // Signature 8, chunk length 4, IHDR 4, width 4 and height 4 make 24 bytes, so the reads at 16
    // and 20 stay inside. Width bytes 00 00 02 80 give 640.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t w = BigEndian(bytes, 16), h = BigEndian(bytes, 20);
    if (w == 0 || h == 0 || w > kMaxPicture || h > kMaxPicture) return std::nullopt;
    return std::pair<int, int>{int(w), int(h)};
}

std::optional<std::string> NoticeImageAddress(std::string_view base, std::string_view key) {
    if (base.empty() || key.empty()) return std::nullopt;
    // plain path segments only: the key can never leave the upload host's folder
    std::size_t start = 0;
    // <= rather than < lets a trailing slash yield a last, empty segment: for "a/" the second pass
    // starts at 2, finds nothing and refuses the key.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view segment = key.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        for (char c : segment) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                               c == '~';
            if (!plain) return std::nullopt;
        }
        start = end + 1;
    }
    std::string address(base);
    if (address.back() != '/') address += '/';
    address += key;
    if (!http::ParseUrl(address)) return std::nullopt;
    return address;
}

void NoticeView::UpdateContent(NoticeListData record) {
    Object().SetName("Notice" + std::to_string(DataIndex));
    const auto when = culture::ParseDate(record.noticeTime);
    timeKey = when ? culture::FormatStamp(*when) : record.noticeTime;
    if (noticeTitleTx != nullptr) noticeTitleTx->text = record.noticeTitle;
    if (noticeTimeTx != nullptr) noticeTimeTx->text = timeKey;
    titleKey = record.noticeTitle;
    descKey = record.noticeDesc;
    imageKey = record.imgPath;
}

// A second tap while a picture is loading is dropped, so request_ is not replaced under the
// waiting coroutine.
void NoticeView::NoticeDetailBu() {
    if (task_.Running()) return;
    task_ = StartTask(NoticeCor());
}

engine::Task NoticeView::NoticeCor() {
    // Drops the previous request, so a notice without a usable key cannot show the last picture.
    request_.reset();
    const std::optional<std::string> address = NoticeImageAddress(imageBase, imageKey);
    if (address) {
        request_ = http::Request::Start(*address, imageOptions);
        http::Request* request = request_.get();
        co_await engine::WaitUntil([request] { return request->Done(); });
    } else if (!imageKey.empty()) {
        engine::Log("notice: picture key \"", imageKey, "\" refused");
    }
    engine::SceneObject* popup = ui::MakePopup(noticePref, noticeParent);
    if (popup == nullptr) co_return;
    noticeObj = popup;
    const auto buttons = ui::ButtonsOf(popup);
    for (std::size_t i = 0; i < buttons.size() && i < 2; ++i)
        buttons[i]->OnClick().Add([this] { NoticeDown(); });
    const auto texts = ui::TextsOf(popup);
    // Texts 1 and 3 are the popup's fixed captions.
    if (texts.size() > 4) {
        texts[0]->text = titleKey;
        texts[2]->text = timeKey;
        texts[4]->text = descKey;
    }
    if (!request_) co_return;
    const http::Response& r = request_->Result();
    const auto size = r.Ok() ? PngSize(r.body) : std::nullopt;
    if (!size) {
        if (!r.Ok()) engine::Log("notice: picture failed: ", r.error);
        co_return;
    }
    const auto images = ui::ImagesOf(popup);
    if (images.size() > 2) {
        images[2]->sprite = *address;  // the texture as downloaded from there
        images[2]->Object().SetActive(true);
        ui::RectOf(images[2]->Object()).size = {float(size->first), float(size->second)};
    }
}

void NoticeView::NoticeDown() {
    engine::Destroy(noticeObj);
    noticeObj = nullptr;
}

void NoticeView::Update() {
    if (noticeObj != nullptr && ui::BackOrBackspacePressed()) NoticeDown();
}

void NoticeTBList::LoadData() {
    tableData.clear();
    const backend::Reply reply = backend::Current().GetNoticesSync();
    if (!reply.IsSuccess()) engine::Log("notice: the list failed: ", reply.Describe());
    for (const auto& row : reply.Rows()) {
        NoticeListData d;
        d.noticeTitle = backend::TextOf(row, "title");
        d.noticeTime = backend::TextOf(row, "postingDate");
        d.noticeDesc = backend::TextOf(row, "content");
        // A row without the column keeps an empty imgPath, which NoticeCor takes as no picture and
        // does not log.
        if (backend::HasColumn(row, "imageKey")) d.imgPath = backend::TextOf(row, "imageKey");
        tableData.push_back(std::move(d));
    }
    // Compares the received text, which gives date order while the stamps share one layout with
    // the year first; equal stamps keep the service's order.
    std::stable_sort(tableData.begin(), tableData.end(),
                     [](const NoticeListData& a, const NoticeListData& b) {
                         return a.noticeTime > b.noticeTime;
                     });
    UpdateContents();
}
