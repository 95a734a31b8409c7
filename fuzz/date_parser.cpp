// The general date parser and the service's UTC stamp reader on any text: a date read is a
// valid date, every stamp the game writes of it reads back, and a stamp the service writes reads
// as the same instant in local time.
#include <chrono>
#include <string>

#include "FuzzCheck.h"
#include "platform/backend.h"
#include "platform/culture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::string_view text = fuzz::Bytes(data, size);

    if (auto t = culture::ParseDate(text)) {
        Require(culture::IsValid(*t), "a date read is a valid date");
        culture::DateTime whole = *t;
        whole.millisecond = 0;
        Require(culture::ParseDate(culture::FormatStamp(*t)) == whole, "a stamp reads back");
        Require(culture::ParseDate(culture::FormatDate(*t, "yyyy-MM-ddTHH:mm:ss")) == whole,
                "a local ISO stamp reads back");
        (void)culture::FormatResetStamp(*t);
        (void)culture::AddDuration(*t, std::chrono::hours(24));
    }

    if (auto utc = backend::ParseUtc(text)) {
        const auto ms = std::chrono::time_point_cast<std::chrono::milliseconds>(*utc);
        const culture::DateTime local = culture::FromUtc(ms);
        if (culture::IsValid(local)) {
            Require(culture::ParseDate(backend::FormatUtc(*utc)) == local,
                    "the service's stamp reads as the same instant");
        }
    }
    return 0;
}
