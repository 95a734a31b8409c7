/*
 * Adds the ads word, whose handler keeps a pointer to the caller's RewardedAds, so that object
 * must outlive the command.
 */
#include "app/AdsCommand.h"

#include <ostream>

#include "home/RewardedAds.h"

namespace app {

void AddAdsCommand(Terminal& terminal, RewardedAds& ads) {
    RewardedAds* a = &ads;
    terminal.AddCommand(
        "ads", "ads | ads finish|skip|fail",
        [a](const std::vector<std::string>& words, std::ostream& out) {
            if (words.empty()) {
                out << (a->Showing() ? "a video of " + a->ShowingPlacement() + " is showing\n"
                                     : std::string("no video is showing\n"));
                return true;
            }
            auto result = home::ParseShowResult(words[0]);
            // "ads finish now" is refused too, although its first word parses.
            if (!result || words.size() != 1) return false;
            // Ending with no video showing is answered as a handled command, not as wrong usage.
            if (!a->End(*result)) {
                out << "ads: no video is showing\n";
                return true;
            }
            out << "ads: the video " << home::ShowResultName(*result) << "\n";
            return true;
        },
        -1);
}

}  // namespace app
