#pragma once
// The mail box list: admin posts and the player's own `PostInform` rows in one recycling list,
// newest expiry first. Own rows past their expiry are deleted when the list is built.
#include <string>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/CSVReader.h"
#include "ui/TableViewController.h"

class MainInformRewards;

struct PostListData {
    std::string postTitle;
    std::string postTime;  // the expiry text as received
    std::string content;
    std::string rewardIcon1;
    std::string indateData;
    std::string itemTypeData;
    std::string itemIDData;
    int countData = 0;
    bool postCheck = false;
    int rewardGrade = 0;
};

class PostView : public TableViewCell<PostListData> {
  public:
    MainInformRewards* mainInformManager = nullptr;
    engine::Text* postTitleTx = nullptr;
    engine::Text* postTimeTx = nullptr;
    engine::Text* itemCountTx = nullptr;
    engine::Image* postRewardIcon = nullptr;
    engine::Image* postRewardBGIcon = nullptr;

    std::string titleName, endTime, iconPath1, contentData, indateKey, countData, itemTypeKey,
        itemIDKey;

    void UpdateContent(PostListData record) override;
    // The row's claim control.
    void PostDetailView();
};

class PostTBList : public TableViewController<PostListData> {
  public:
    engine::Text* postCountTx = nullptr;
    MainInformRewards* mainInformManager = nullptr;
    CSVTable rewardResourcesData;

    float CellHeightAtIndex(int) override { return 148; }

    void PostSet();
    void LoadData(const backend::Reply& reply);
    void PostAllReceive();
};
