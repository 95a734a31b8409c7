/*
 * Turns the words of an operator's command into calls on an EmbeddedService and answers with text.
 * RunServiceCommand checks the encoding of the words, then Run picks a branch by the first one,
 * checks the form and the ranges, and only then lets the service change. A command of the wrong
 * form comes back as a "usage:" text, while a value out of range is thrown as Refused and becomes
 * a "refused:" text. RunServiceCommandLine does the same on a service it opens itself and derives
 * the exit code from how the text begins, so those openings must stay as they are.
 */
#include <charconv>
#include <ostream>

#include "platform/backend/embedded_service.h"

namespace backend {

namespace {

// Printed for "help", for an empty command and after an unknown one. Its first words are none of
// the openings RunServiceCommandLine takes for a failure, so asking for help exits with 0.
const char* const kHelp =
    "service commands:\n"
    "  status N                         server status (0 open, 2 maintenance)\n"
    "  version TEXT                     latest app version\n"
    "  clock                            show the service clock\n"
    "  clock +SECONDS | -SECONDS        move it (suffix s, m, h or d)\n"
    "  clock set 2026-12-26T08:00:00Z   set it\n"
    "  mail ITEM_ID COUNT [Normal|Gift] [DAYS] TITLE...   post admin mail (default 7 days)\n"
    "  notice TITLE... [-- TEXT...]     add a notice\n"
    "  coupon CODE ITEM_ID COUNT [Normal|Gift]            add a coupon\n"
    "  fail OP COUNT STATUS [TABLE]     fail the next COUNT calls of OP\n"
    "  lose OP COUNT [TABLE]            apply the next COUNT calls of OP, then lose the reply\n"
    "  delay FRAMES [COUNT] [OP [TABLE]]\n"
    "                                   hold the next reply back FRAMES frames (COUNT replies,\n"
    "                                   of OP on TABLE); SECONDSs (e.g. 20s) holds it back in\n"
    "                                   seconds; delay 0 ends every hold-back\n"
    "  seed N                           seed the probability draws\n"
    "  cell TABLE COLUMN VALUE [ROW]    set one cell of the signed-in player's row (typed like\n"
    "                                   the column; ROW: its row key, else the table's first)\n"
    "  nth N fail STATUS [COUNT]        fail the Nth write call from now (and COUNT-1 retries)\n"
    "  nth N lose [COUNT]               lose the reply of the Nth write call from now\n"
    "  nth N hang                       never answer the Nth write call from now\n"
    "  writes [record]                  list the write calls recorded (record: start afresh)\n"
    "  rows [before N]                  the players' rows as JSON, keys and times left out\n"
    "  faults                           show the fault plan\n"
    "  clear                            clear the fault plan\n";

std::optional<long long> Number(const std::string& s) {
    long long v = 0;
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    // from_chars takes a leading minus but no plus, so the plus of "+90" is stepped over. A lone
    // "+" leaves nothing to parse and gives no number.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    // The whole word has to be used up: "12x" stops at the x and is no number. A value too large
    // for long long sets ec and is none either.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Joins the words from `from` up to but not including `to` with single spaces. A start past the
// end gives an empty string, which the callers use to detect a missing title.
std::string Join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < w.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    return out;
}

bool IsItemType(const std::string& s) { return s == "Normal" || s == "Gift"; }

// It is also the largest 32-bit int, so a count that passed InRange can be cast to int without
// loss.
constexpr long long kMaxCount = 2'147'483'647;  // what the service stores as a count

// A refusal: nothing was changed.
struct Refused {
    std::string message;
};

// A whole number of `what` from lo to hi, or a refusal naming the range.
long long InRange(const std::string& word, long long lo, long long hi, const std::string& what) {
    auto n = Number(word);
    // Both ends of the range are allowed. Throwing lets callers use the result directly, but it
    // must happen before they change the service, or Refused would no longer mean that nothing was
    // changed.
    if (!n || *n < lo || *n > hi)
        throw Refused{what + " must be a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not \"" + word.substr(0, 32) + "\""};
    return *n;
}

// "+90", "-2h", "30m", "1d" -> milliseconds, or nothing when it is no such form or overflows.
std::optional<long long> Duration(std::string s) {
    // A bare number counts as seconds. "-2h" loses its h and becomes -2 * 3'600'000 = -7'200'000
    // ms; "h" alone leaves an empty string, which Number turns down.
    long long unit = 1000;
    if (!s.empty()) {
        switch (s.back()) {
            case 's':
                unit = 1000;
                s.pop_back();
                break;
            case 'm':
                unit = 60'000;
                s.pop_back();
                break;
            case 'h':
                unit = 3'600'000;
                s.pop_back();
                break;
            case 'd':
                unit = 86'400'000;
                s.pop_back();
                break;
            default:
                break;
        }
    }
    auto n = Number(s);
    long long ms = 0;
    // The product is checked because a number that fits long long may not fit once multiplied, by
    // up to 86'400'000 for days.
    if (!n || __builtin_mul_overflow(*n, unit, &ms)) return std::nullopt;
    return ms;
}

UtcMs NowMs(const EmbeddedService& service) {
    // floor rounds towards the past on both sides of 1970, where a plain cast would round towards
    // 1970: half a millisecond before it gives -1, not 0.
    return std::chrono::floor<std::chrono::milliseconds>(service.Now());
}

// A clock reading the service can hold, or a refusal.
std::chrono::system_clock::time_point ClockTime(UtcMs t) {
    // The check has to come before the cast. Where system_clock counts 64-bit nanoseconds, it
    // reaches only about 292 years either side of 1970, while ParseUtcMs results are in
    // milliseconds and can lie far outside.
    if (!FitsClock(t))
        throw Refused{"the service clock holds times from 1678 to 2261 only, not " + FormatUtc(t)};
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(t);
}

// Takes its own copy of the words, so that an optional leading "service" can be dropped; after
// that w[0] is the command and its arguments start at w[1].
std::string Run(EmbeddedService& service, std::vector<std::string> w) {
    if (!w.empty() && w[0] == "service") w.erase(w.begin());
    if (w.empty() || w[0] == "help") return kHelp;
    const std::string cmd = w[0];
    const auto usage = [&](const std::string& form) { return "usage: service " + form + "\n"; };

    if (cmd == "status") {
        // The pattern of most branches: a word that is no number gets the usage text, a number
        // outside the range gets InRange's refusal. "status x" shows the form, "status 100" is
        // refused.
        if (w.size() != 2 || !Number(w[1])) return usage("status N");
        service.SetServerStatus(static_cast<int>(InRange(w[1], 0, 99, "the status")));
        return "server status is now " + std::to_string(service.ServerStatus()) + "\n";
    }
    if (cmd == "version") {
        if (w.size() != 2) return usage("version TEXT");
        service.SetLatestVersion(w[1]);
        return "latest version is now " + w[1] + "\n";
    }
    if (cmd == "clock") {
        if (w.size() == 1) return "service clock: " + FormatUtc(service.Now()) + "\n";
        if (w[1] == "set") {
            auto t = w.size() == 3 ? ParseUtcMs(w[2]) : std::nullopt;
            if (!t) return usage("clock set 2026-12-26T08:00:00Z (years 0001 to 9999)");
            service.SetTime(ClockTime(*t));
            return "service clock set to " + FormatUtc(service.Now()) + "\n";
        }
        auto ms = w.size() == 2 ? Duration(w[1]) : std::nullopt;
        if (!ms) return usage("clock +SECONDS | -SECONDS | set TIME");
        long long target = 0;
        // Two valid numbers can still overflow when added, so the sum is tested before it is made
        // into a time.
        if (__builtin_add_overflow(NowMs(service).time_since_epoch().count(), *ms, &target))
            throw Refused{"the service clock cannot move by " + w[1]};
        // Called only for its refusal; the result is dropped. The clock then moves by the offset
        // rather than being set to this target, which was rounded down to whole milliseconds.
        ClockTime(UtcMs(std::chrono::milliseconds(target)));
        service.MoveClock(std::chrono::milliseconds(*ms));
        return "service clock moved to " + FormatUtc(service.Now()) + "\n";
    }
    if (cmd == "mail") {
        if (w.size() < 3 || !Number(w[2]))
            return usage("mail ITEM_ID COUNT [Normal|Gift] [DAYS] TITLE...");
        const long long count = InRange(w[2], 1, kMaxCount, "the count");
        std::size_t i = 3;
        std::string type = "Normal";
        // The optional words are taken in a fixed order, each moving i on only when it fits, and
        // the rest is the title. "mail gem 5 Gift 3 Hello all" gives type Gift, 3 days and the
        // title "Hello all".
        if (i < w.size() && IsItemType(w[i])) type = w[i++];
        long long days = 7;
        // A number in this place is read as the days even when meant as the start of a title;
        // giving the days first keeps such a title whole.
        if (i < w.size() && Number(w[i])) days = InRange(w[i++], 1, 36500, "the days");
        std::string title = Join(w, i, w.size());
        if (title.empty()) title = w[1];
        // Computed before the mail is posted: with a clock set late enough, even a permitted
        // number of days can pass what the clock holds, and then nothing may be posted.
        const auto expires = ClockTime(NowMs(service) + std::chrono::days(days));
        std::string key =
            service.PostAdminMail(title, title, type, w[1], static_cast<int>(count), expires);
        return "posted admin mail \"" + title + "\": " + w[2] + " " + w[1] + " (" + type +
               "), expires " + FormatUtc(expires) + ", row key " + key + "\n";
    }
    if (cmd == "notice") {
        if (w.size() < 2) return usage("notice TITLE... [-- TEXT...]");
        std::size_t sep = 1;
        while (sep < w.size() && w[sep] != "--") ++sep;
        std::string title = Join(w, 1, sep);
        // "notice A B -- C" gives the title "A B" and the text "C". Without "--" the title serves
        // as the text too; with "--" as the last word the text is empty.
        std::string text = sep < w.size() ? Join(w, sep + 1, w.size()) : title;
        if (title.empty()) return usage("notice TITLE... [-- TEXT...]");
        service.AddNotice(title, text);
        return "added notice \"" + title + "\"\n";
    }
    if (cmd == "coupon") {
        if (w.size() < 4 || w.size() > 5 || !Number(w[3]) || (w.size() == 5 && !IsItemType(w[4])))
            return usage("coupon CODE ITEM_ID COUNT [Normal|Gift]");
        const long long count = InRange(w[3], 1, kMaxCount, "the count");
        std::string type = w.size() == 5 ? w[4] : "Normal";
        service.AddCoupon(w[1], type, w[2], static_cast<int>(count));
        return "added coupon " + w[1] + ": " + w[3] + " " + w[2] + " (" + type + ")\n";
    }
    if (cmd == "fail") {
        if (w.size() < 4 || w.size() > 5 || !Number(w[2]))
            return usage("fail OP COUNT STATUS [TABLE]");
        const long long count = InRange(w[2], 1, kMaxCount, "the count");
        // Only the check matters here: the status goes on to the service as the word that was
        // typed.
        InRange(w[3], 100, 599, "the status");
        std::string table = w.size() == 5 ? w[4] : "";
        service.FailNext(w[1], static_cast<int>(count), w[3], table);
        return "the next " + w[2] + " calls of " + w[1] + (table.empty() ? "" : " on " + table) +
               " fail with " + w[3] + "\n";
    }
    if (cmd == "lose") {
        if (w.size() < 3 || w.size() > 4 || !Number(w[2])) return usage("lose OP COUNT [TABLE]");
        const long long count = InRange(w[2], 1, kMaxCount, "the count");
        std::string table = w.size() == 4 ? w[3] : "";
        service.LoseNext(w[1], static_cast<int>(count), table);
        return "the next " + w[2] + " calls of " + w[1] + (table.empty() ? "" : " on " + table) +
               " apply, then their reply is lost\n";
    }
    if (cmd == "delay") {
        const std::string form = "delay FRAMES|SECONDSs [COUNT] [OP [TABLE]]";
        if (w.size() < 2 || w.size() > 5) return usage(form);
        std::string amount = w[1];
        // A trailing s switches the unit: "20s" means 20 seconds, "20" means 20 frames. DelayNext
        // gets the amount in one of its two arguments and zero in the other.
        const bool seconds = !amount.empty() && amount.back() == 's';
        if (seconds) amount.pop_back();
        if (!Number(amount)) return usage(form);
        const long long n = InRange(amount, 0, kMaxCount, seconds ? "the seconds" : "the frames");
        // Zero cannot be planned as a delay, so it is the sign to end them; further words after it
        // are not looked at.
        if (n == 0) {
            service.ClearDelays();
            return "replies are no longer held back\n";
        }
        std::size_t i = 2;
        long long count = 1;
        // The count may be left out, so "delay 5 OP" and "delay 5 2 OP" both work: a word that is
        // no number is taken as the operation. Both operation and table may stay empty, which
        // means any.
        if (i < w.size() && Number(w[i])) count = InRange(w[i++], 1, kMaxCount, "the count");
        std::string op = i < w.size() ? w[i++] : "";
        std::string table = i < w.size() ? w[i++] : "";
        if (i != w.size()) return usage(form);
        service.DelayNext(static_cast<int>(count), seconds ? 0 : static_cast<int>(n),
                          seconds ? static_cast<double>(n) : 0.0, op, table);
        return "the next " + std::to_string(count) + " " + (op.empty() ? "replies" : op) +
               (table.empty() ? "" : " on " + table) + " are held back by " + std::to_string(n) +
               (seconds ? " seconds" : " frames") + "\n";
    }
    if (cmd == "seed") {
        if (w.size() != 2 || !Number(w[1])) return usage("seed N");
        service.SeedDraws(static_cast<std::uint64_t>(InRange(w[1], 0, kMaxCount, "the seed")));
        return "probability draws seeded with " + w[1] + "\n";
    }
    if (cmd == "cell") {
        if (w.size() < 4 || w.size() > 5) return usage("cell TABLE COLUMN VALUE [ROW]");
        return service.SetCell(w[1], w[2], w[3], w.size() == 5 ? w[4] : "") + "\n";
    }
    if (cmd == "nth") {
        const std::string form = "nth N fail STATUS [COUNT] | nth N lose [COUNT] | nth N hang";
        if (w.size() < 3 || w.size() > 5 || !Number(w[1])) return usage(form);
        const int nth = static_cast<int>(InRange(w[1], 1, kMaxCount, "the call"));
        // Index of the first word after the action. Only "fail" has a status there and moves i
        // past it, so that the optional count is read from the right place for each action.
        std::size_t i = 3;
        std::string status;
        if (w[2] == "fail") {
            if (w.size() < 4) return usage(form);
            status = w[i++];
            InRange(status, 100, 599, "the status");
        } else if (w[2] != "lose" && w[2] != "hang") {
            return usage(form);
        }
        long long count = 1;
        if (i < w.size()) count = InRange(w[i++], 1, kMaxCount, "the count");
        // Words left over mean a wrong form, and "hang" takes none at all. It is planned below as
        // a delay of 86'400 seconds, since FaultNthWrite knows no kind of that name.
        if (i != w.size() || (w[2] == "hang" && w.size() != 3)) return usage(form);
        // a reply held back for a day is one the client never sees
        service.FaultNthWrite(nth, w[2] == "hang" ? "delay" : w[2], static_cast<int>(count), status,
                              w[2] == "hang" ? 86'400.0 : 0.0);
        // The count includes the call itself, so "nth 2 fail 503 3" reports 2 further tries.
        return "write call " + w[1] + " from now: " + w[2] + (status.empty() ? "" : " " + status) +
               (count > 1 ? " (and its next " + std::to_string(count - 1) + " tries)" : "") + "\n";
    }
    if (cmd == "writes") {
        if (w.size() == 2 && w[1] == "record") {
            service.RecordWrites();
            return "write calls are recorded from now\n";
        }
        if (w.size() != 1) return usage("writes [record]");
        return service.DescribeWrites();
    }
    if (cmd == "rows") {
        if (w.size() == 3 && w[1] == "before")
            return service.DumpPlayerRows(
                static_cast<int>(InRange(w[2], 1, kMaxCount, "the write call")));
        if (w.size() != 1) return usage("rows [before N]");
        return service.DumpPlayerRows();
    }
    if (cmd == "faults") return service.DescribeFaults();
    if (cmd == "clear") {
        service.ClearFaults();
        return "fault plan cleared\n";
    }
    return "unknown service command \"" + cmd + "\"\n" + std::string(kHelp);
}

}  // namespace

std::string ServiceCommandHelp() { return kHelp; }

// Turns Refused and ServiceError into text; any other exception goes on to the caller. Refused is
// not a std::exception, so it has to be caught here and not in RunServiceCommandLine.
std::string RunServiceCommand(EmbeddedService& service, const std::vector<std::string>& input) {
    // Text is checked at the door: nothing of a command with malformed text is written.
    for (const auto& word : input)
        if (!IsUtf8(word)) return "refused: the command holds text that is not UTF-8\n";
    try {
        return Run(service, input);
    } catch (const Refused& r) {
        return "refused: " + r.message + "\n";
    } catch (const ServiceError& e) {
        return std::string("refused: ") + e.what() + "\n";
    }
}

// Returns 0 when the command was carried out, 1 when the text shows it was not, and 2 when an
// exception got through, such as one from opening the service.
int RunServiceCommandLine(const std::filesystem::path& dataDir,
                          const std::filesystem::path& contentDir,
                          const std::vector<std::string>& words, std::ostream& out) {
    try {
        EmbeddedService service(ServiceOptions::ForDataFolder(dataDir, contentDir));
        std::string printed = RunServiceCommand(service, words);
        out << printed;
        // rfind with position 0 looks at the start only, so "refused:" inside a title does not
        // count as a failure.
        const bool failed = printed.rfind("usage:", 0) == 0 || printed.rfind("unknown", 0) == 0 ||
                            printed.rfind("refused:", 0) == 0;
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        out << e.what() << "\n";
        return 2;
    }
}

}  // namespace backend
