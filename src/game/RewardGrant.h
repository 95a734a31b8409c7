#pragma once
// The one way a reward reaches the player's rows. A reward (ID, type, count) lands on a currency
// column of `ResourceInform` that has a "TableList/DT_Reward_Resource" row, on "Heart" or
// "StoryKey" of `ContentInform`, or on a gift of "TableList/DT_GiftList" (its `GiftList` row, or a
// new row with the reward's count). Anything else is logged and grants nothing, so a reward ID
// from mail or a coupon can never name another column or local key. Equal targets merge.
//
// The grant is a list of write steps (additions, a gift insert). A caller sends it alone
// (ToWrite) or appends the steps to its own transaction, which keeps that transaction's one
// operation id. Only after the write succeeded does Applied raise the local mirror by the counts
// and write the audit rows.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

struct RewardItem {
    std::string id;
    std::string type;  // "Normal", "StoryKey" or "Gift"
    int count = 0;
};

struct GrantTarget {
    std::string id;        // the reward ID
    std::string table;     // "ResourceInform", "ContentInform" or "GiftList"
    std::string column;    // the cell that rises
    std::string localKey;  // its mirror key
    std::string inDate;    // the row; empty for a new gift row
    int count = 0;         // every merged item's count
    int baseCount = 0;     // a gift row's count as read, when its mirror key is absent
    std::size_t step = 0;  // index of its step in Steps()
};

class RewardGrant {
  public:
    // `giftRows`: a fresh `GiftList` read (its "rows"), which finds a gift's row before the
    // local gift mirror does.
    static RewardGrant Plan(const std::vector<RewardItem>& items,
                            const backend::Json* giftRows = nullptr);
    static RewardGrant Plan(const RewardItem& item, const backend::Json* giftRows = nullptr) {
        return Plan(std::vector<RewardItem>{item}, giftRows);
    }

    bool Empty() const { return targets_.empty(); }
    const std::vector<backend::WriteStep>& Steps() const { return steps_; }
    const std::vector<GrantTarget>& Targets() const { return targets_; }

    // The grant as a write of its own: a lone addition goes as an addition, anything else as a
    // transaction. An empty id gives a fresh one.
    backend::Write ToWrite(std::string operationId = {}) const;
    // The steps appended to a caller's transaction; returns the index of the first.
    std::size_t AppendTo(std::vector<backend::WriteStep>& steps) const;

    // After the write succeeded: the mirror rises by the counts (a new gift row takes its row
    // key from the reply's "inDates" at firstStep + its step), then the audit rows.
    void Applied(const backend::Reply& reply, std::size_t firstStep = 0) const;

  private:
    std::vector<backend::WriteStep> steps_;
    std::vector<GrantTarget> targets_;
};

// An operation id made from a purpose and a key (a mail's row key, a coupon code): the same
// inputs give the same id, so a repeated claim applies once on the service.
std::string DerivedOperationId(std::string_view purpose, std::string_view key);
