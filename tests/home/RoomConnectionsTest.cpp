// The rooms of "Scene_Main" reach each other through the faces the scene hands them once every
// room is made: each caller holds the scene's own room, none is left without it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <vector>

#include "collection/CostumeScene.h"
#include "collection/CostumeTBList.h"
#include "collection/PhotoCardTBList.h"
#include "fandom/FanVisitList.h"
#include "fandom/FandomManager.h"
#include "game/MainLive2D.h"
#include "gifts/GiftLive2D.h"
#include "gifts/GiftOpenManager.h"
#include "gifts/GiftScene.h"
#include "gifts/MainGiftDraggable.h"
#include "home/AlbumPackageOffer.h"
#include "home/HomeSceneWorld.h"
#include "home/MainInformManager.h"
#include "home/MainPointManage.h"
#include "home/TutorialManager.h"
#include "produce/DormitoryManager.h"
#include "produce/PDTaskManager.h"
#include "produce/ProduceEventManager.h"
#include "produce/ProduceTVManager.h"
#include "produce/ProduceTrainingManager.h"
#include "produce/TrainingManager.h"
#include "quests/QuestListManager.h"
#include "quests/QuestTBList.h"
#include "shop/ShopScene.h"
#include "stages/AlbumActivityManager.h"
#include "stages/AlbumStageResultManager.h"
#include "stages/AlbumStageStartManager.h"
#include "story/StoryRoom.h"

namespace {

// One expected connection: the pointer a caller holds and the address it should be. Both are
// erased to void so that links of unrelated types fit in one vector, which means they must be
// converted to the same type first; L does that.
struct Link {
    const char* what;
    const void* got;
    const void* want;
};

// Face is deduced from the caller's pointer alone, because type_identity_t keeps the second
// argument out of deduction. The room's address is therefore converted to Face* before both become
// void pointers. If a room has several bases, that conversion can shift the address, so a
// QuestListManager* stored directly as void could differ from a pointer to one of its bases even
// for the same object. A room of an unrelated type does not compile.
template <class Face>
Link L(const char* what, Face* got, std::type_identity_t<Face>* want) {
    return {what, got, want};
}

// Finds components in whatever scene is current at the call, so it is of use only after the scene
// has loaded. It keeps a reference to the HomeScene, which has to outlive it.
class Rooms {
  public:
    explicit Rooms(home_test::HomeScene& s) : s_(s) {}
    // Goes through the roots in order and returns the first match, so with two components of one
    // type the one under the earlier root counts as the scene's own.
    template <class T>
    T& Get() {
        engine::Scene& scene = s_.W().Engine().CurrentScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (T* t = scene.Root(i).GetInChildren<T>()) return *t;
        // Throwing fails the test at once, where a null result would compare equal to a link that
        // was never set.
        throw std::logic_error("no such component in the scene");
    }

  private:
    home_test::HomeScene& s_;
};

TEST(RoomConnections, EveryCallerHoldsTheScenesOwnRoom) {
    // Step 8 is the one RewardsWorld also stores to get past the first-run tutorial.
    home_test::HomeScene s(home_test::SceneOptions{.tutoStep = 8});
    ASSERT_TRUE(s.Load());
    Rooms r(s);
    QuestListManager& quests = r.Get<QuestListManager>();
    ProduceEventManager& produce = r.Get<ProduceEventManager>();
    AlbumActivityManager& stages = r.Get<AlbumActivityManager>();
    StoryRoom& story = r.Get<StoryRoom>();
    FandomManager& fandom = r.Get<FandomManager>();
    shop::ShopRoomServices& shop = r.Get<shop::ShopRoomServices>();
    GiftRoom& gifts = r.Get<GiftRoom>();
    PhotoCardTBList& collection = r.Get<PhotoCardTBList>();
    MainLive2D& view = s.View();
    MainInformManager& inform = r.Get<MainInformManager>();
    MainPointManage& points = r.Get<MainPointManage>();
    TutorialManager& tutorial = r.Get<TutorialManager>();
    AlbumStageStartManager& start = r.Get<AlbumStageStartManager>();
    AlbumStageResultManager& result = r.Get<AlbumStageResultManager>();
    FanVisitList& visits = r.Get<FanVisitList>();
    PDTaskManager& task = r.Get<PDTaskManager>();
    TrainingManager& training = r.Get<TrainingManager>();
    ProduceTrainingManager& trainingRoom = r.Get<ProduceTrainingManager>();
    ProduceTVManager& tv = r.Get<ProduceTVManager>();
    DormitoryManager& dormitory = r.Get<DormitoryManager>();
    GiftLive2D& reaction = r.Get<GiftLive2D>();
    costumes::CollectionRoom& costumeRoom = r.Get<costumes::CollectionRoom>();
    // These three are dereferenced while the links are built, so a null has to end the test here;
    // an EXPECT would run on into it.
    ASSERT_NE(gifts.boxes, nullptr);
    ASSERT_NE(gifts.giver, nullptr);
    ASSERT_NE(costumeRoom.room, nullptr);

    // The pointers are copied here, after Load and with no frame run in between, so the table
    // shows what the scene had handed out by then. A null quests.list gives a null got, which
    // fails as a mismatch because &produce is never null, rather than crashing.
    const std::vector<Link> links = {
        L("view: quests", view.questServices, &quests),
        L("view: producer", view.produceServices, &produce),
        L("view: stages", view.stageServices, &stages),
        L("view: story", view.storyServices, &story),
        L("view: shop", view.shopServices, &shop),
        L("view: gifts", view.giftServices, &gifts),
        L("view: collection", view.collectionServices, &collection),
        L("top bar: quests", inform.questServices, &quests),
        L("top bar: producer", inform.produceServices, &produce),
        L("top bar: shop", inform.shopServices, &shop),
        L("top bar: story", inform.storyServices, &story),
        L("top bar: fandom", inform.fandomServices, &fandom),
        L("points: producer", points.produceEventManager, &produce),
        L("points: stages", points.albumActManager, &stages),
        L("tutorial: collection", tutorial.photoTBList, &collection),
        L("tutorial: stages", tutorial.albumActivityManager, &stages),
        L("tutorial: producer", tutorial.produceEventManager, &produce),
        L("tutorial: gifts", tutorial.giftOpenManager, &gifts),
        L("package offer: shop", r.Get<AlbumPackageOffer>().shop, &shop),
        L("quests: producer", quests.produce, &produce),
        L("quests: collection", quests.collection, &collection),
        L("quest list: producer", quests.list ? quests.list->produce : nullptr, &produce),
        L("map: story", stages.storyServices, &story),
        L("stage run: quests", start.questListManager, &quests),
        L("stage run: shop", start.popupShop, &shop),
        L("stage run: story", start.ulmoStoryManager, &story),
        L("stage result: story", result.storyServices, &story),
        L("album: producer", collection.produce, &produce),
        L("album: quests", collection.quests, &quests),
        L("album: costume room", collection.costumeRoom, &costumeRoom),
        L("costume room: quests", costumeRoom.room->quests, &quests),
        L("gift boxes: quests", gifts.boxes->quests, &quests),
        L("gift giver: quests", gifts.giver->quests, &quests),
        L("gift reaction: story", reaction.story, &story),
        L("gift reaction: producer", reaction.produce, &produce),
        L("fandom: shop", fandom.shop, &shop),
        L("fandom: producer", fandom.produce, &produce),
        L("fandom: story", fandom.story, &story),
        L("fandom: quests", fandom.quests, &quests),
        L("fan visits: shop", visits.shop, &shop),
        L("fan visits: quests", visits.quests, &quests),
        L("hub: quests", produce.quests, &quests),
        L("hub: gifts", produce.gifts, &gifts),
        L("hub: fandom", produce.fandom, &fandom),
        L("task: quests", task.quests, &quests),
        L("task: shop", task.shop, &shop),
        L("task: gifts", task.gifts, &gifts),
        L("training: quests", training.quests, &quests),
        L("training: shop", training.shop, &shop),
        L("training room: quests", trainingRoom.quests, &quests),
        L("TV: quests", tv.quests, &quests),
        L("TV: story", tv.story, &story),
        L("dormitory: quests", dormitory.quests, &quests),
    };
    // EXPECT goes on after a mismatch, so one run names each broken link by its what text; the two
    // addresses alone would not tell which caller is meant. An unset pointer fails too, because
    // want is always the address of a found room.
    for (const Link& l : links) EXPECT_EQ(l.got, l.want) << l.what;
}

}  // namespace
