/*
 * Builds the shared widgets and popups and trims white space off texts. AddLabel, AddButton and
 * AddPanel follow one pattern: make a named child, give it a Rect, then its components, and return
 * the part the caller goes on with. Template popups come from MakePopup and are then changed by
 * index: SetNthText and AddNthButtonAction go through NthText and NthButton, which answer null for
 * an index out of range. Trim reads UTF-8 at both ends with Decode and LastCodePoint, unless ASCII
 * spaces are enough.
 */
#include "ui/UiKit.h"

#include <algorithm>

namespace ui {

using engine::Vec2;

engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name,
                       const std::string& text, Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& t = o.Add<engine::Text>(text);
    t.color = engine::Color::Black();
    t.raycastTarget = false;
    return t;
}

engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const char* caption,
                          Vec2 pos, Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>("UI/Common/Btn_Common");
    auto& b = o.Add<engine::Button>();
    // The label lets hits through, so a tap on the caption still reaches the button. The default
    // size of 220 by 90 leaves a caption of 200 by 80.
    if (caption != nullptr) AddLabel(o, "Caption", caption, {0, 0}, {size.x - 20, size.y - 10});
    return b;
}

engine::SceneObject& AddImage(engine::SceneObject& parent, const std::string& name, Vec2 pos,
                              Vec2 size, engine::Color colour, bool takesHits) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    auto& image = o.Add<engine::Image>();
    image.color = colour;
    image.raycastTarget = takesHits;
    return o;
}

engine::SceneObject& AddPanel(engine::SceneObject& parent, const std::string& name, Vec2 pos,
                              Vec2 size, const std::string& sprite) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>(sprite).raycastTarget = false;
    return o;
}

engine::SceneObject& AddDot(engine::SceneObject& control, const std::string& name) {
    // The control must already have its Rect. A control of 220 by 90 puts the centre of the
    // 20-wide dot at (100, 35), its edges flush with the corner at (110, 45).
    const Vec2 size = control.Get<engine::Rect>()->size;
    engine::SceneObject& dot =
        AddImage(control, name, {size.x / 2 - 10, size.y / 2 - 10}, {20, 20}, {1, 0, 0, 1}, false);
    AddLabel(dot, name + "Tx", "●", {0, 0}, {20, 20}).color = {1, 0, 0, 1};
    dot.SetActive(false);
    return dot;
}

engine::SceneObject& AddHiddenPanel(engine::SceneObject& parent, const std::string& name, Vec2 pos,
                                    Vec2 size) {
    engine::SceneObject& o = parent.AddChild(name);
    o.Add<engine::Rect>(pos, size);
    o.Add<engine::Image>("UI/Common/PopUp_BG");
    o.SetActive(false);
    return o;
}

engine::SceneObject& AddPopupWindow(engine::SceneObject& root) {
    root.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    root.Add<engine::Image>("").color = engine::Color::Black(0.6f);
    engine::SceneObject& window = root.AddChild("Window");
    window.Add<engine::Rect>(Vec2{0, 0}, Vec2{600, 420});
    window.Add<engine::Image>("UI/Common/PopUp_BG");
    return window;
}

engine::SceneObject& AddCanvas(engine::Scene& scene, const char* name) {
    engine::SceneObject& canvas = scene.CreateObject(name);
    // Placed by its centre, so a child at (0, 0) lies in the middle of the screen.
    canvas.Add<engine::Rect>(Vec2{engine::kScreenWidth / 2, engine::kScreenHeight / 2},
                             Vec2{engine::kScreenWidth, engine::kScreenHeight});
    return canvas;
}

engine::SceneObject& AddPopupParent(engine::SceneObject& canvas, const char* name) {
    engine::SceneObject& parent = canvas.AddChild(name);
    parent.Add<engine::Rect>(Vec2{0, 0}, Vec2{engine::kScreenWidth, engine::kScreenHeight});
    return parent;
}

engine::SceneObject* MakePopup(const engine::Template& pref, engine::SceneObject* parent) {
    if (!pref) {
        engine::Log("popup without a template");
        return nullptr;
    }
    engine::SceneObject& popup = engine::Instantiate(pref, parent);
    ShowPopup(popup);
    return &popup;
}

void ShowPopup(engine::SceneObject& popup) {
    popup.SetActive(true);
    if (engine::Rect* rect = popup.Get<engine::Rect>()) rect->scale = 1;
}

engine::Text* NthText(engine::SceneObject* popup, int index) {
    // A negative index is turned away before the cast below, which would make it a huge unsigned
    // number.
    if (!popup || index < 0) return nullptr;
    auto texts = TextsOf(popup);
    return static_cast<std::size_t>(index) < texts.size() ? texts[index] : nullptr;
}

engine::Button* NthButton(engine::SceneObject* popup, int index) {
    if (!popup || index < 0) return nullptr;
    auto buttons = ButtonsOf(popup);
    return static_cast<std::size_t>(index) < buttons.size() ? buttons[index] : nullptr;
}

bool SetNthText(engine::SceneObject* popup, int index, const std::string& text) {
    engine::Text* t = NthText(popup, index);
    if (!t) return false;
    t->text = text;
    return true;
}

bool AddNthButtonAction(engine::SceneObject* popup, int index, std::function<void()> action) {
    engine::Button* b = NthButton(popup, index);
    if (!b) return false;
    b->OnClick().Add(std::move(action));
    return true;
}

engine::LocalStore& Store() { return engine::Store(); }

engine::Color Fade(engine::Color opaque, float t) {
    // The incoming alpha is replaced, not scaled: t = 0.25 gives 0.75, and a t outside 0 to 1 is
    // clamped.
    opaque.a = 1.0f - std::clamp(t, 0.0f, 1.0f);
    return opaque;
}

bool BackOrBackspacePressed() { return engine::BackPressedThisFrame(); }

std::string LoadTextAsset(const std::string& path) { return engine::LoadText(path).value_or(""); }

namespace {

// Code point of a UTF-8 sequence at s[i]; length in len. A malformed byte is one replacement
// character (no space, whatever its value), and so is an overlong form's first byte: it hides a
// character behind another's bytes.
constexpr char32_t kReplacement = 0xFFFD;
// Takes the length from the lead byte, then gathers six bits from each continuation byte. i must
// lie inside s. Whatever the failure, len is 1, so a caller that steps by len still moves on. E3
// 80 80 gives 3, then 0xC0, then 0x3000, the ideographic space.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& len) {
    auto b = static_cast<unsigned char>(s[i]);
    len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (b < 0x80) return b;
    // Length 1 here means a stray continuation byte or an impossible lead byte; the second test
    // catches a sequence cut off by the end of the text.
    if (len == 1 || i + len > s.size()) {
        len = 1;
        return kReplacement;
    }
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            len = 1;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length: the least code point that needs so many bytes. C0 A0 would decode to
    // 0x20, a blank, but that is below 0x80 and so refused.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len]) {
        len = 1;
        return kReplacement;
    }
    return cp;
}

// Start of the last code point that ends at e, no further back than b (a code point boundary):
// the one lead byte whose sequence ends exactly at e, else the last byte alone. The same code
// points a forward decode from b finds, as no valid sequence has a lead byte inside it.
std::size_t LastCodePoint(std::string_view s, std::size_t b, std::size_t e) {
    for (std::size_t k = 1; k <= 4 && k <= e - b; ++k) {
        auto c = static_cast<unsigned char>(s[e - k]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        std::size_t len;
        Decode(s, e - k, len);
        // A sequence shorter or longer than k doesn't end at e, so the last byte stands alone.
        return len == k ? e - k : e - 1;
    }
    return e - 1;
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsSpace(char32_t c, Spaces spaces) {
    if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
    if (spaces == Spaces::Ascii) return false;
    // These are code points, not bytes: U+0085 matches only when it came as C2 85, since a bare 85
    // byte decodes to the replacement character.
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

// Only the ends are read: a long text costs no more than a short one.
std::string_view Trim(std::string_view text, Spaces spaces) {
    // The result is a view into the caller's text, which must outlive it. Blank text brings b up
    // to e and gives an empty view.
    std::size_t b = 0, e = text.size();
    if (spaces == Spaces::Ascii) {
        // no byte of a multi-byte sequence is below 0x80
        while (b < e && IsAsciiSpace(text[b])) ++b;
        while (e > b && IsAsciiSpace(text[e - 1])) --e;
        return text.substr(b, e - b);
    }
    while (b < e) {
        std::size_t len;
        if (!IsSpace(Decode(text, b, len), spaces)) break;
        b += len;
    }
    while (e > b) {
        // The loop above left b on a code point boundary, as LastCodePoint requires.
        const std::size_t last = LastCodePoint(text, b, e);
        std::size_t len;
        if (!IsSpace(Decode(text, last, len), spaces)) break;
        e = last;
    }
    return text.substr(b, e - b);
}

}  // namespace ui
