#pragma once
// The ranking lists over the service's ranking boards: the board list of the ranking screen (the
// top 100 of a chosen board), the server ranking list (rows of the player's own server) and the
// member ranking list. Names on them are other players' texts: they show as typed, never as
// markup.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "ui/TableViewController.h"

class NetworkReconnectManager;

namespace fandom {

// The ranking boards of this build, by their identifiers on the service.
struct RankBoards {
    std::string total;
    std::array<std::string, 5> members;  // in member order
    std::string server, header, character;
};
const RankBoards& Boards();

// A text's parts at ";".
std::vector<std::string> SplitParts(std::string_view text);
// A server board row belongs to the player's server when both texts give at least two parts and
// their second parts are equal.
bool SameServer(std::string_view extraData, std::string_view own);

}  // namespace fandom

struct TotalRankListData {
    std::string nickNameData;
    int rankData = 0;
    int scoreData = 0;
};

struct RankListData {
    std::string nickNameData;
    int rankData = 0;
    int scoreData = 0;
    int totalCountData = 0;
};
using CharacterRankListData = RankListData;

class TotalRankView : public TableViewCell<TotalRankListData> {
  public:
    engine::Text *rankTx = nullptr, *nameTx = nullptr, *scoreTx = nullptr;
    engine::SceneObject* topRankObj = nullptr;
    engine::Image* topRankImg = nullptr;
    std::array<std::string, 3> medalSprites;
    void UpdateContent(TotalRankListData itemData) override;
};

class RankView : public TableViewCell<RankListData> {
  public:
    engine::Text *rankTx = nullptr, *nameTx = nullptr, *scoreTx = nullptr, *totalCountTx = nullptr;
    void UpdateContent(RankListData itemData) override;
};
using CharacterRankView = RankView;

class TotalRankTBList : public TableViewController<TotalRankListData> {
  public:
    engine::SceneObject* viewGroup = nullptr;
    float CellHeightAtIndex(int) override { return 112; }
    void LoadData(const backend::Reply& reply);
    // Back to the top, a moment, then the view group hides.
    void RankingViewDown();

  private:
    engine::Task ViewDownCor();
    engine::TaskHandle downCor_;
};

class RankTBList : public TableViewController<RankListData> {
  public:
    engine::Text *headerNameTx = nullptr, *headerScoreTx = nullptr;
    float CellHeightAtIndex(int) override { return 148; }
    void RankingSet();
    void LoadData(const backend::Reply& reply);
};

class CharacterRankTBList : public TableViewController<CharacterRankListData> {
  public:
    NetworkReconnectManager* net = nullptr;
    float CellHeightAtIndex(int) override { return 148; }
    void RegisterRetry(NetworkReconnectManager& retry);
    void RankingListSet();
    void LoadData(const backend::Reply& reply);
};

// Holds nothing; its one operation does nothing.
class RankingManager : public engine::Behaviour {
  public:
    void RankingSet() {}
};
