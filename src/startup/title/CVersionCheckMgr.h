#pragma once
// Compares the app's version with the one on the game's store page; a different version opens
// the update popup. The page is fetched over HTTP, or read from a content file in the embedded
// default (the build setting "StorePageFile").

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/http.h"

class CVersionCheckMgr : public engine::Behaviour {
  public:
    static CVersionCheckMgr* instance;
    engine::SceneObject* _transformPopup = nullptr;
    engine::Template _popupVersionCheckerPrefab;
    std::string url;
    std::string pageFile;  // content path of a stand-in page; empty: fetch `url`
    engine::Text* _textVersion = nullptr;
    bool isSamePlayStoreVersion = false;

    ~CVersionCheckMgr() override;
    static CVersionCheckMgr* GetInstance();
    void Call_PlayStoreVersionCheck();
    engine::Task PlayStoreVersionCheck();
    std::string bundleIdentifier() const;

  private:
    void Compare(const std::string& page);
    std::unique_ptr<http::Request> request_;
};
