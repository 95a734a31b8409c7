// Small rules the home controller's files share.
#pragma once

#include <string>

#include "game/MainLive2D.h"
#include "game/SharedKeys.h"
#include "platform/engine.h"

namespace game::parts {

inline engine::LocalStore& Store() { return engine::Store(); }

// Member numbers index rows: anything outside 1..5 counts as 1.
inline int MemberOr1(int member) {
    return member >= 1 && member <= MainLive2D::kMembers ? member : 1;
}
inline bool IsMember(int member) { return member >= 1 && member <= MainLive2D::kMembers; }

// "SetNum" as shown: 0 and 3 count as 1.
inline int ShownSet() { return keys::SetNum.Get() == 2 ? 2 : 1; }

inline std::string Suffix(int member, int set) {
    return std::to_string(member) + std::to_string(set);
}

inline bool Shown(const engine::SceneObject* o) { return o != nullptr && o->ActiveInHierarchy(); }

inline void Show(engine::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

// The next member after `member` (5 wraps to 1), or the previous one (1 wraps to 5).
inline int Step(int member, int step) {
    int next = MemberOr1(member) + step;
    if (next > MainLive2D::kMembers) next = 1;
    if (next < 1) next = MainLive2D::kMembers;
    return next;
}

}  // namespace game::parts
