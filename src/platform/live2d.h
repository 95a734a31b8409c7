// Character runtime: layered 2D models with named float parameters and texture slots, text
// motions, JSON expressions, motion queues, eye blink, hair pendulums and lip-sync helpers.
//
// The runtime knows nothing of the game or of the engine. Time comes in as a user clock in
// milliseconds that the caller advances (every time-driven call takes `nowMs`), random numbers
// come through an injected source, and models, motions and expressions are made from the bytes
// of text assets that the caller has loaded.
//
// Per-frame use by a character view:
//   hairFront.Update(model, nowMs);            // pendulums
//   bodyQueue.UpdateParam(model, nowMs);       // queues in the view's order
//   faceQueue.UpdateParam(model, nowMs);
//   eyeBlink->SetParam(model, nowMs);
//   model.SetParamFloat("PARAM_MOUTH_OPEN_Y", lipValue);
//   model.Update();                            // closes the frame
//   model.Draw();                              // render hook
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace live2d {

class Model;

// ---------------------------------------------------------------------------------------------
// Runtime-wide settings.

using LogSink = std::function<void(std::string_view line)>;
using RandomSource = std::function<double()>;  // uniform in [0, 1)
using DrawHook = std::function<void(const Model& model)>;

// Prepares the runtime; safe to call again (keeps the sinks already set).
void Init();
// Where the runtime's log lines go; null restores the default (standard error).
void SetLogSink(LogSink sink);
// The random source used by eye blinks made without their own; null restores the built-in
// generator (fixed seed).
void SetRandomSource(RandomSource source);
// Called by Model::Draw; null makes drawing a no-op (the headless default).
void SetDrawHook(DrawHook hook);

void Log(std::string_view line);
double Random();

// ---------------------------------------------------------------------------------------------
// Model matrix: maps canvas units to view units. A column-major 4x4 matrix of which only the
// scale (0, 5) and translation (12, 13) entries are used.

class ModelMatrix {
  public:
    ModelMatrix() = default;
    ModelMatrix(float canvasWidth, float canvasHeight);

    void Scale(float sx, float sy);      // sets the scale
    void MultScale(float sx, float sy);  // multiplies the scale
    void SetPosition(float x, float y);  // places the canvas origin
    // Places the canvas centre, using the scale set so far.
    void SetCenterPosition(float x, float y);

    float ScaleX() const { return m_[0]; }
    float ScaleY() const { return m_[5]; }
    float TranslateX() const { return m_[12]; }
    float TranslateY() const { return m_[13]; }
    float CanvasWidth() const { return width_; }
    float CanvasHeight() const { return height_; }
    const float* Array() const { return m_; }

    // A canvas point in view units.
    float TransformX(float canvasX) const { return m_[0] * canvasX + m_[12]; }
    float TransformY(float canvasY) const { return m_[5] * canvasY + m_[13]; }

  private:
    float width_ = 0;
    float height_ = 0;
    float m_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// ---------------------------------------------------------------------------------------------
// Model.
//
// File format (JSON):
//   { "name": "Midra",
//     "canvas": { "width": 1000, "height": 1500 },
//     "textures": ["skin", "hair", "body"],
//     "parameters": [ { "id": "PARAM_ANGLE_X", "min": -30, "max": 30, "default": 0 }, ... ] }
//
// Parameter writes: Set blends toward a value by a weight (1 replaces). AddTo and Mult are
// relative layers of the current frame: they act on what the frame's other writes left and are
// cleared by the first write after Update(), so an expression applied every frame does not pile
// up. A Set after them in the same frame overrides them. Reads give ((base + add) * mult) clamped
// to the parameter's range. Writing an id the model does not know adds it (no range).

struct ParameterInfo {
    std::string id;
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();
    float defaultValue = 0;
};

class Model {
  public:
    // Null on malformed bytes; `error` (when given) says why, and one log line is written.
    static std::unique_ptr<Model> Load(std::string_view bytes, std::string* error = nullptr);

    const std::string& Name() const { return name_; }
    float CanvasWidth() const { return canvasWidth_; }
    float CanvasHeight() const { return canvasHeight_; }
    // Unique per loaded model; caches of queues and pendulums key on it.
    std::uint64_t Serial() const { return serial_; }

    int ParamCount() const { return static_cast<int>(params_.size()); }
    const ParameterInfo& Param(int index) const { return params_[index]; }
    int ParamIndex(std::string_view id) const;   // -1 when unknown
    int RequireParamIndex(std::string_view id);  // adds an unknown id

    float GetParamFloat(std::string_view id) const;  // 0 for an unknown id
    float GetParamFloat(int index) const;
    void SetParamFloat(std::string_view id, float value, float weight = 1.0f);
    void SetParamFloat(int index, float value, float weight = 1.0f);
    void AddToParamFloat(std::string_view id, float value, float weight = 1.0f);
    void AddToParamFloat(int index, float value, float weight = 1.0f);
    void MultParamFloat(std::string_view id, float value, float weight = 1.0f);
    void MultParamFloat(int index, float value, float weight = 1.0f);

    // Texture slots, as the model file names them (0 skin, 1 hair, 2 body). The runtime records
    // the texture's resource path; an empty path leaves the slot empty.
    int TextureSlotCount() const { return static_cast<int>(textureSlots_.size()); }
    const std::string& TextureSlotName(int slot) const { return textureSlots_[slot].name; }
    void SetTexture(int slot, std::string path);
    const std::string& TexturePath(int slot) const;  // empty for an empty or unknown slot
    bool HasTexture(int slot) const { return !TexturePath(slot).empty(); }

    void SetMatrix(const ModelMatrix& matrix) { matrix_ = matrix; }
    const ModelMatrix& Matrix() const { return matrix_; }

    // Ends the frame: the parameters take effect for drawing.
    void Update();
    int UpdateCount() const { return updateCount_; }

    // Render hook: a no-op unless a draw hook is set (see SetDrawHook).
    void Draw() const;
    int DrawCount() const { return drawCount_; }

    // The model's state as text, for a person to look at.
    std::string DumpState() const;

  private:
    Model() = default;
    void BeginWrite();
    float Compose(int index) const;
    int AddParam(ParameterInfo info);

    struct Slot {
        std::string name;
        std::string path;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::string name_;
    float canvasWidth_ = 0;
    float canvasHeight_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<ParameterInfo> params_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> index_;
    std::vector<float> base_;
    std::vector<float> add_;
    std::vector<float> mult_;
    bool layersUsed_ = false;
    bool frameClosed_ = false;
    std::vector<Slot> textureSlots_;
    ModelMatrix matrix_;
    int updateCount_ = 0;
    mutable int drawCount_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Something a motion queue plays: a motion or an expression. Shared between queues; loop and
// fade settings are read while it plays.

// Parameter indices resolved for one model; owned by the queue entry that plays the motion.
struct ParamCache {
    std::uint64_t modelSerial = 0;
    std::vector<int> indices;
};

class AMotion {
  public:
    virtual ~AMotion() = default;

    void SetFadeIn(int ms) { fadeInMs_ = ms < 0 ? 0 : ms; }
    void SetFadeOut(int ms) { fadeOutMs_ = ms < 0 ? 0 : ms; }
    int FadeInMSec() const { return fadeInMs_; }
    int FadeOutMSec() const { return fadeOutMs_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool IsLoop() const { return loop_; }

    // Length of one pass in ms; -1 for endless (an expression plays until stopped).
    virtual std::int64_t DurationMSec() const = 0;

    // Writes the motion's values at `timeMs` since its start into the model, blended by weight.
    virtual void Apply(Model& model, ParamCache& cache, std::int64_t timeMs,
                       float weight) const = 0;

  private:
    int fadeInMs_ = 0;
    int fadeOutMs_ = 0;
    bool loop_ = false;
};

// Text motion format (".mtn"):
//   # comment
//   $fps=30
//   $fadein=300        (ms, optional)
//   $fadeout=300       (ms, optional)
//   PARAM_ANGLE_X=0,1.5,3,4.5
// One value per frame; a value between frames is interpolated linearly; a track shorter than the
// longest holds its last value. Bytes of a JSON document (an expression file) load as an empty
// motion without complaint; any other malformed bytes load as an empty motion with one log line.
class Motion : public AMotion {
  public:
    static std::shared_ptr<Motion> Load(std::string_view bytes, std::string* error = nullptr);

    float Fps() const { return fps_; }
    int FrameCount() const { return frameCount_; }
    bool IsEmpty() const { return tracks_.empty(); }
    std::int64_t DurationMSec() const override;

    // Value of a track at a time since start (ms); nullopt for a parameter the motion lacks.
    std::optional<float> ValueAt(std::string_view id, std::int64_t timeMs) const;

    void Apply(Model& model, ParamCache& cache, std::int64_t timeMs, float weight) const override;

  private:
    struct Track {
        std::string id;
        std::vector<float> values;
    };
    float TrackValue(const Track& track, std::int64_t timeMs) const;

    float fps_ = 30;
    int frameCount_ = 0;
    std::vector<Track> tracks_;
};

// Expression format (JSON):
//   { "fade_in": 300, "fade_out": 300,
//     "params": [ { "id": "PARAM_EYE_L_OPEN", "val": 0.8, "calc": "mult" }, ... ] }
// "calc" is "add" (the default), "mult" (or "multiply") or "set".
class Expression : public AMotion {
  public:
    enum class Blend { Add, Multiply, Set };
    struct Entry {
        std::string id;
        float value = 0;
        Blend blend = Blend::Add;
    };

    // Null on malformed bytes; `error` (when given) says why, and one log line is written.
    static std::shared_ptr<Expression> Load(std::string_view bytes, std::string* error = nullptr);

    const std::vector<Entry>& Entries() const { return entries_; }
    std::int64_t DurationMSec() const override { return -1; }
    void Apply(Model& model, ParamCache& cache, std::int64_t timeMs, float weight) const override;

  private:
    std::vector<Entry> entries_;
};

// ---------------------------------------------------------------------------------------------
// Motion queue: the motions of one layer of a model (body, face, breath, talk).

class MotionQueue {
  public:
    // Starts a motion; the running ones fade out over their fade-out time (at once when they
    // have none) while the new one fades in. A null motion is ignored (returns -1).
    int StartMotion(std::shared_ptr<AMotion> motion);
    // True when nothing plays: every motion has ended or none was started.
    bool IsFinished() const;
    void StopAllMotions();
    // Applies every running motion in start order; false when nothing was applied.
    bool UpdateParam(Model& model, std::int64_t nowMs);

  private:
    struct Entry {
        int id = 0;
        std::shared_ptr<AMotion> motion;
        ParamCache cache;
        std::int64_t startMs = -1;
        std::int64_t endMs = -1;  // -1: no end yet
        bool fadeOutRequested = false;
        bool finished = false;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Eye blink: waits a random time up to twice the interval, then closes, stays closed and opens
// the eye-open parameters.

class EyeBlink {
  public:
    enum class State { First, Interval, Closing, Closed, Opening };

    // A null source uses the runtime's random source.
    explicit EyeBlink(RandomSource random = nullptr);

    void SetInterval(int ms) { intervalMs_ = ms; }
    void SetEyeMotion(int closingMs, int closedMs, int openingMs);
    void SetParam(Model& model, std::int64_t nowMs);

    State CurrentState() const { return state_; }
    std::int64_t NextBlinkMSec() const { return nextBlinkMs_; }

    static constexpr std::string_view kEyeL = "PARAM_EYE_L_OPEN";
    static constexpr std::string_view kEyeR = "PARAM_EYE_R_OPEN";

  private:
    std::int64_t NextBlink(std::int64_t nowMs);

    RandomSource random_;
    State state_ = State::First;
    int intervalMs_ = 4000;
    int closingMs_ = 100;
    int closedMs_ = 50;
    int openingMs_ = 150;
    std::int64_t nextBlinkMs_ = 0;
    std::int64_t stateStartMs_ = 0;
    ParamCache cache_;
};

// ---------------------------------------------------------------------------------------------
// Hair pendulum: a bob of the given mass on a rigid rod of the given length (m) under gravity,
// slowed by air resistance. Sources move the rod's base sideways or tilt gravity; targets take
// the rod's angle from the vertical (degrees).

class PhysicsHair {
  public:
    enum class Src { X, GravityAngle };
    enum class Target { Angle };

    PhysicsHair() = default;
    PhysicsHair(float length, float airResistance, float mass);

    // Starts afresh with these constants: state, sources and targets are cleared.
    void Setup(float length, float airResistance, float mass);
    // value of `id` × scale × weight moves the base (m) or tilts gravity (degrees). Adding the
    // same kind and id again replaces the earlier one.
    void AddSrcParam(Src kind, std::string id, float scale, float weight);
    // angle (degrees) × scale written to `id` with the weight. Same replacement rule.
    void AddTargetParam(Target kind, std::string id, float scale, float weight);

    // Steps the pendulum to `nowMs` (the first call only places it at rest) and writes targets.
    void Update(Model& model, std::int64_t nowMs);

    float AngleDeg() const;
    float Length() const { return length_; }

  private:
    struct Link {
        int kind;
        std::string id;
        float scale;
        float weight;
    };
    void Resolve(Model& model);
    void WriteTargets(Model& model) const;

    float length_ = 0.3f;
    float airResistance_ = 0.5f;
    float mass_ = 0.1f;
    std::vector<Link> srcs_;
    std::vector<Link> targets_;
    std::vector<int> srcIndex_;
    std::vector<int> targetIndex_;
    std::uint64_t modelSerial_ = 0;
    bool started_ = false;
    std::int64_t lastMs_ = 0;
    float baseX_ = 0, baseY_ = 0;
    float gravityDeg_ = 0;
    float bobX_ = 0, bobY_ = 0;
    float velX_ = 0, velY_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Lip sync helpers. The view takes output samples of its voice source, turns them into a target
// mouth opening and smooths it before setting "PARAM_MOUTH_OPEN_Y".

inline constexpr std::string_view kMouthOpenY = "PARAM_MOUTH_OPEN_Y";

// Critically damped smoothing from `current` toward `target` over about `smoothTime` seconds;
// `velocity` carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Gain by the voice volume setting: 10000 below 0.3, 1000 below 0.6, else 100.
float LipSyncGain(float voiceValue);

// sqrt(mean of squares) × gain, clamped to 0..1. With `zeroSampleAs`, a sample that is exactly 0
// counts as that value (the home view counts it as the current mouth opening).
float LipSyncTarget(std::span<const float> samples, float voiceValue,
                    std::optional<float> zeroSampleAs = std::nullopt);

}  // namespace live2d

namespace live2d {

// ---------------------------------------------------------------------------------------------
// Debug playback for a person: runs a model as the home view does (the two hair pendulums, the
// body motion, an optional expression, the looping breath and the eye blink, in that order) on
// simulated time and prints the chosen parameters every step.

struct PreviewRequest {
    std::string modelBytes;
    std::string bodyBytes;              // the body motion
    std::string faceBytes;              // an expression; empty for none
    std::string breathBytes;            // looped; empty for none
    std::vector<std::string> textures;  // resource paths by slot
    double seconds = 3;
    int stepMs = 100;
    int frameMs = 16;
    std::vector<std::string> params;  // empty: a default set of head, eye, mouth and hair ones
};

// The model's state, then one line per step ("t=0.100 PARAM_ANGLE_X=1.234 ..."). Empty with
// `error` set when the model does not load.
std::string Preview(const PreviewRequest& request, std::string* error = nullptr);

}  // namespace live2d
