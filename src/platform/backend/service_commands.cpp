#include <charconv>
#include <ostream>

#include "platform/backend/embedded_service.h"

namespace backend {

namespace {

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
    "  delay FRAMES [COUNT] [OP]        hold the next reply (COUNT replies, of OP) back FRAMES\n"
    "                                   frames; SECONDSs (e.g. 20s) holds it back in seconds;\n"
    "                                   delay 0 ends every hold-back\n"
    "  faults                           show the fault plan\n"
    "  clear                            clear the fault plan\n";

std::optional<long long> Number(const std::string& s) {
    long long v = 0;
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string Join(const std::vector<std::string>& w, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < w.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += w[i];
    }
    return out;
}

// "+90", "-2h", "30m", "1d" -> milliseconds.
std::optional<long long> Duration(std::string s) {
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
    if (!n) return std::nullopt;
    return *n * unit;
}

bool IsItemType(const std::string& s) { return s == "Normal" || s == "Gift"; }

}  // namespace

std::string RunServiceCommand(EmbeddedService& service, const std::vector<std::string>& input) {
    std::vector<std::string> w = input;
    if (!w.empty() && w[0] == "service") w.erase(w.begin());
    if (w.empty() || w[0] == "help") return kHelp;
    const std::string& cmd = w[0];
    const auto usage = [&](const std::string& form) { return "usage: service " + form + "\n"; };

    if (cmd == "status") {
        if (w.size() != 2 || !Number(w[1])) return usage("status N");
        service.SetServerStatus(static_cast<int>(*Number(w[1])));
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
            auto t = w.size() == 3 ? ParseUtc(w[2]) : std::nullopt;
            if (!t) return usage("clock set 2026-12-26T08:00:00Z");
            service.SetTime(*t);
            return "service clock set to " + FormatUtc(service.Now()) + "\n";
        }
        auto ms = w.size() == 2 ? Duration(w[1]) : std::nullopt;
        if (!ms) return usage("clock +SECONDS | -SECONDS | set TIME");
        service.MoveClock(std::chrono::milliseconds(*ms));
        return "service clock moved to " + FormatUtc(service.Now()) + "\n";
    }
    if (cmd == "mail") {
        if (w.size() < 3 || !Number(w[2]) || *Number(w[2]) <= 0)
            return usage("mail ITEM_ID COUNT [Normal|Gift] [DAYS] TITLE...");
        std::size_t i = 3;
        std::string type = "Normal";
        if (i < w.size() && IsItemType(w[i])) type = w[i++];
        long long days = 7;
        if (i < w.size() && Number(w[i]) && *Number(w[i]) > 0) days = *Number(w[i++]);
        std::string title = Join(w, i, w.size());
        if (title.empty()) title = w[1];
        auto expires = service.Now() + std::chrono::hours(24 * days);
        std::string key = service.PostAdminMail(title, title, type, w[1],
                                                static_cast<int>(*Number(w[2])), expires);
        return "posted admin mail \"" + title + "\": " + w[2] + " " + w[1] + " (" + type +
               "), expires " + FormatUtc(expires) + ", row key " + key + "\n";
    }
    if (cmd == "notice") {
        if (w.size() < 2) return usage("notice TITLE... [-- TEXT...]");
        std::size_t sep = 1;
        while (sep < w.size() && w[sep] != "--") ++sep;
        std::string title = Join(w, 1, sep);
        std::string text = sep < w.size() ? Join(w, sep + 1, w.size()) : title;
        if (title.empty()) return usage("notice TITLE... [-- TEXT...]");
        service.AddNotice(title, text);
        return "added notice \"" + title + "\"\n";
    }
    if (cmd == "coupon") {
        if (w.size() < 4 || w.size() > 5 || !Number(w[3]) || *Number(w[3]) <= 0 ||
            (w.size() == 5 && !IsItemType(w[4])))
            return usage("coupon CODE ITEM_ID COUNT [Normal|Gift]");
        std::string type = w.size() == 5 ? w[4] : "Normal";
        service.AddCoupon(w[1], type, w[2], static_cast<int>(*Number(w[3])));
        return "added coupon " + w[1] + ": " + w[3] + " " + w[2] + " (" + type + ")\n";
    }
    if (cmd == "fail") {
        if (w.size() < 4 || w.size() > 5 || !Number(w[2]) || *Number(w[2]) <= 0)
            return usage("fail OP COUNT STATUS [TABLE]");
        std::string table = w.size() == 5 ? w[4] : "";
        service.FailNext(w[1], static_cast<int>(*Number(w[2])), w[3], table);
        return "the next " + w[2] + " calls of " + w[1] + (table.empty() ? "" : " on " + table) +
               " fail with " + w[3] + "\n";
    }
    if (cmd == "lose") {
        if (w.size() < 3 || w.size() > 4 || !Number(w[2]) || *Number(w[2]) <= 0)
            return usage("lose OP COUNT [TABLE]");
        std::string table = w.size() == 4 ? w[3] : "";
        service.LoseNext(w[1], static_cast<int>(*Number(w[2])), table);
        return "the next " + w[2] + " calls of " + w[1] + (table.empty() ? "" : " on " + table) +
               " apply, then their reply is lost\n";
    }
    if (cmd == "delay") {
        const std::string form = "delay FRAMES|SECONDSs [COUNT] [OP]";
        if (w.size() < 2 || w.size() > 4) return usage(form);
        std::string amount = w[1];
        const bool seconds = !amount.empty() && amount.back() == 's';
        if (seconds) amount.pop_back();
        auto n = Number(amount);
        if (!n || *n < 0) return usage(form);
        if (*n == 0) {
            service.ClearDelays();
            return "replies are no longer held back\n";
        }
        std::size_t i = 2;
        long long count = 1;
        if (i < w.size() && Number(w[i])) {
            count = *Number(w[i++]);
            if (count <= 0) return usage(form);
        }
        std::string op = i < w.size() ? w[i++] : "";
        if (i != w.size()) return usage(form);
        service.DelayNext(static_cast<int>(count), seconds ? 0 : static_cast<int>(*n),
                          seconds ? static_cast<double>(*n) : 0.0, op);
        return "the next " + std::to_string(count) + " " + (op.empty() ? "replies" : op) +
               " are held back by " + std::to_string(*n) + (seconds ? " seconds" : " frames") +
               "\n";
    }
    if (cmd == "faults") return service.DescribeFaults();
    if (cmd == "clear") {
        service.ClearFaults();
        return "fault plan cleared\n";
    }
    return "unknown service command \"" + cmd + "\"\n" + std::string(kHelp);
}

int RunServiceCommandLine(const std::filesystem::path& dataDir,
                          const std::filesystem::path& contentDir,
                          const std::vector<std::string>& words, std::ostream& out) {
    try {
        EmbeddedService service(ServiceOptions::ForDataFolder(dataDir, contentDir));
        std::string printed = RunServiceCommand(service, words);
        out << printed;
        const bool failed = printed.rfind("usage:", 0) == 0 || printed.rfind("unknown", 0) == 0;
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        out << e.what() << "\n";
        return 2;
    }
}

}  // namespace backend
