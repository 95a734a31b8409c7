// Expression loader: any bytes give an expression or a refusal with one log line and its reason;
// an expression that loads plays in a queue on a model.
#include "live2d_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    static auto model = fuzz::StageModel();
    fuzz::Live2DRun run;
    std::string error;
    auto expression = live2d::Expression::Load(fuzz::Bytes(data, size), &error);
    if (!expression) {
        Require(!error.empty(), "a refusal says why");
        Require(run.logLines == 1, "a refusal is logged once");
        return 0;
    }
    Require(run.logLines == 0, "an expression that loads logs nothing");
    Require(expression->FadeInMSec() >= 0 && expression->FadeOutMSec() >= 0, "fades are times");
    fuzz::PlayOnStage(*model, expression);
    return 0;
}
