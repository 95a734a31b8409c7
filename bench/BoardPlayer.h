#pragma once
// One player of a crowded service: signed up, with a producer row and the five members' rows, so
// that every board ranks it. `i` spreads the scores.

#include <string>

#include "platform/backend.h"

namespace bench_support {

inline void AddBoardPlayer(backend::Client& c, const std::string& id, int i) {
    c.SignUp(backend::NoOwner, id, "bench-password-0123456789abcdef01", "", nullptr);
    c.DeliverDue();
    c.InsertSync("ProducerInform", {{"ServerInform", "N;1"}, {"UserNickName", "N"}});
    for (int n = 1; n <= 5; ++n)
        c.InsertSync("character", {{"ChID", "Ch" + std::to_string(n)},
                                   {"TotalUpPopularity", (i * 7919 + n * 104729) % 50000}});
}

}  // namespace bench_support
