// Model loader: any bytes give a model or a refusal with one log line and its reason; a model
// that loads takes parameter writes, textures and a short preview.
#include "live2d_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    // Stands before the load because its constructor installs the log sink, and its count starts
    // at zero for this input.
    fuzz::Live2DRun run;
    const std::string_view bytes = fuzz::Bytes(data, size);
    std::string error;
    auto model = live2d::Model::Load(bytes, &error);
    if (!model) {
        Require(!error.empty(), "a refusal says why");
        Require(run.logLines == 1, "a refusal is logged once");
        return 0;
    }
    Require(run.logLines == 0, "a model that loads logs nothing");
    Require(model->CanvasWidth() > 0 && model->CanvasHeight() > 0, "the canvas is positive");

    for (int i = 0; i < model->ParamCount(); ++i) {
        const live2d::ParameterInfo& p = model->Param(i);
        const float v = model->GetParamFloat(i);
        Require(v >= p.min && v <= p.max, "a parameter reads inside its range");
        // This also rules out repeated ids, since one id cannot give two indexes.
        Require(model->ParamIndex(p.id) == i, "a parameter is found by its id");
        // The three writes build on one another to push past the range: where it is 0 to 1, a sum
        // above 1 must be held at 1.
        model->SetParamFloat(i, p.max, 0.5f);
        model->AddToParamFloat(p.id, 1.0f);
        model->MultParamFloat(i, 2.0f);
        const float w = model->GetParamFloat(i);
        Require(!(w < p.min) && !(w > p.max), "a written parameter stays in its range");
    }
    // Runs one slot past both ends: three slots give -1, 0, 1, 2, 3.
    for (int slot = -1; slot <= model->TextureSlotCount(); ++slot) {
        model->SetTexture(slot, "Character/Texture/skin");
    }
    model->Update();
    model->Draw();
    (void)model->DumpState();

    live2d::PreviewRequest request;
    // The preview loads its own model from the same bytes, so the writes above don't reach it. Its
    // motion and expression are fixed, which leaves the model as the part that varies.
    request.modelBytes = std::string(bytes);
    request.bodyBytes = "$fps=30\nPARAM_ANGLE_X=0,10,20\n";
    request.faceBytes = R"({"params": [{"id": "PARAM_EYE_L_OPEN", "val": 0.5, "calc": "mult"}]})";
    request.seconds = 0.2;
    std::string why;
    Require(!live2d::Preview(request, &why).empty() && why.empty(), "a model that loads previews");
    return 0;
}
