/*
 * Gets the store page, cuts a version out of it and compares that with the app's own. The page
 * comes from a local file when pageFile is set, otherwise from a request that the task waits for
 * over frames. Only a page read without error reaches Compare, where equal text sets a flag and
 * different text puts up the popup.
 */
#include "startup/title/CVersionCheckMgr.h"

#include "startup/title/StoreVersionText.h"

CVersionCheckMgr* CVersionCheckMgr::instance = nullptr;

CVersionCheckMgr::~CVersionCheckMgr() {
    // Another object may be the instance, so only a pointer to this one is cleared. GetInstance
    // can then search the scene again.
    if (instance == this) instance = nullptr;
}

CVersionCheckMgr* CVersionCheckMgr::GetInstance() {
    if (!instance && engine::Engine::HasCurrent()) {
        engine::Engine::Current().CurrentScene().Walk(
            [](engine::SceneObject& o, int) {
                // The visitor has no way to stop the walk, so this keeps the first match.
                if (instance) return;
                if (auto* m = o.Get<CVersionCheckMgr>(); m && m->ActiveAndEnabled()) instance = m;
            },
            /*activeOnly=*/true);
        if (!instance)
            engine::Log(
                "There needs to be one active CVersionCheckMgr script on a VersionCheckManager in "
                "your scene.");
    }
    return instance;
}

void CVersionCheckMgr::Call_PlayStoreVersionCheck() { RunTask(PlayStoreVersionCheck()); }

engine::Task CVersionCheckMgr::PlayStoreVersionCheck() {
    std::string page;
    std::string error;
    if (!pageFile.empty()) {
        const auto text = engine::LoadText(pageFile);
        if (text)
            page = *text;
        else
            error = "Cannot read the store page";
    } else {
        request_ = http::Request::Start(url);
        http::Request* r = request_.get();
        co_await engine::WaitUntil{[r] { return r->Done(); }};
        error = r->Result().error;
        page = r->Result().body;
    }
    // Written on success too, when the empty error clears an earlier message.
    if (_textVersion) _textVersion->text = error;
    if (!error.empty()) {
        engine::Log("store page: ", error);
        co_return;
    }
    Compare(page);
}

void CVersionCheckMgr::Compare(const std::string& page) {
    const std::string& app = engine::AppVersion();
    const auto store = resets::CutStoreVersion(page, app.size());
    if (!store) {
        // No version where the page should show one: nothing to compare, no popup.
        engine::Log("store page: no version found");
        return;
    }
    engine::Log("store version ", *store, ", app version ", app);
    // This compares text, not order: an app at 1.10 with a store at 1.9 also gets the popup.
    if (*store == app) {
        isSamePlayStoreVersion = true;
        return;
    }
    if (_popupVersionCheckerPrefab)
        engine::Instantiate(_popupVersionCheckerPrefab, _transformPopup);
}

std::string CVersionCheckMgr::bundleIdentifier() const {
    const auto first = url.find("details");
    if (first == std::string::npos) return {};
    // With a single match at position 30 in a 50-character address, the count is 31 and the last
    // 20 characters are returned.
    const auto last = url.rfind("details");
    // The length is the last position plus one, cut to what the address holds.
    return url.substr(first, last + 1);
}
