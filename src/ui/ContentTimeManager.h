#pragma once
// The countdown to the next daily reset at 05:00, shown in a text element a screen hands over.
// Measured once from the service's clock, then counted down on game time once a second.

#include <cstdint>
#include <string>

#include "platform/culture.h"
#include "platform/engine.h"

class ContentTimeManager : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> countTx;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t second = 0;
    engine::TaskHandle timeCor;

    // Binds the text element and (re)starts the countdown from the server clock.
    void CountSet(engine::Text* textKey);
    void CorStop();
    void OnFocus(bool focused) override;

    // Seconds from now to the first 05:00 after it (whole seconds).
    static std::int64_t SecondsToNextTurn(const culture::DateTime& now);
    // "07:05:09" of hours (whole days dropped), minutes and seconds of a time left.
    static std::string Display(std::int32_t hour, std::int32_t minute, std::int32_t second);

  private:
    engine::Task CountTimeCor();
    void Show();
};
