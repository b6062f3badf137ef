#pragma once
// Text labels in DejaVu Sans (Normal or Bold), sized in reference units:
//
//   { "type": "Text", "text": "PLAY", "font": "Bold", "fontSize": 64, "color": "#ffffff",
//     "alignment": "MiddleCenter", "outlineWidth": 3, "outlineColor": "#00000080",
//     "shadowColor": "#00000060", "shadowOffset": [0, -4], "shrinkToFit": true }
//
// With richText, <b>...</b>, <color=#rrggbb>...</color> and
// <link=NAME>...</link> are tags; a click on a link calls onLinkClicked with
// the link's name (bind it with "useValue": true). Text does not catch
// pointers unless it has links or pointerTarget is set.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/binding.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"

namespace bw {

BW_DECLARE_ENUM(TextAnchor, (UpperLeft, 0), (UpperCenter, 1), (UpperRight, 2), (MiddleLeft, 3),
    (MiddleCenter, 4), (MiddleRight, 5), (LowerLeft, 6), (LowerCenter, 7), (LowerRight, 8))

class Text : public Painted {
  BW_COMPONENT(Text)
 public:
  Text() { pointerTarget = false; }
  std::string text;
  FontStyle font = FontStyle::Normal;
  float fontSize = 36.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool shrinkToFit = false;
  float minFontSize = 12.0f;
  float lineSpacing = 1.0f;
  bool richText = true;
  float outlineWidth = 0.0f;
  Vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};
  Vec4 shadowColor{0.0f};
  Vec2 shadowOffset{0.0f, -3.0f};
  UiEvent onLinkClicked;

  void SetText(const std::string& value) { text = value; }
  // What the player reads: the text without its tags.
  std::string visibleText() const;
  // The font size used after best fit, for the last layout.
  float shownFontSize() const { return shownSize_; }
  // Link names in order of appearance.
  const std::vector<std::string>& links() const { return linkNames_; }
  // The link under a point in rect space, or -1.
  int LinkAt(const Vec2& local);
  // Where a caret after the last character goes (rect space, at mid-line),
  // and the line height.
  Vec2 EndPosition(float& lineHeight);

  bool handlesPointer() const override { return !onLinkClicked.empty() && !linkNames_.empty(); }
  void OnTap(const PointerEvent& e) override;
  void ForEachBinding(const std::function<void(const UiBinding&)>& fn) const override {
    for (const UiBinding& b : onLinkClicked) fn(b);
  }
  void Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) override;
  void OnLayout(const UiNode& node) override;

 private:
  struct Char {
    uint32_t cp;
    uint32_t color;  // 0: the component's colour
    bool bold;
    int link;
  };
  struct Placed {
    Glyph* glyph;
    Font* font;
    Vec2 pen;  // baseline origin, rect space
    float scale;
    uint32_t color;
    int link;
  };
  void Parse();
  void Layout(Vec2 min, Vec2 max);
  bool LayoutAt(float size, Vec2 min, Vec2 max, bool commit);

  // Cache keys: layout is redone only when one of these changes.
  std::string parsedText_;
  bool parsedRich_ = false;
  FontStyle parsedFont_ = FontStyle::Normal;
  Vec2 laidMin_{0.0f}, laidMax_{0.0f};
  float laidSize_ = -1, laidSpacing_ = -1, laidMinSize_ = -1;
  TextAnchor laidAlign_ = TextAnchor::MiddleCenter;
  bool laidWrap_ = true, laidBestFit_ = false, dirty_ = true;

  std::vector<Char> chars_;
  // Layout scratch, kept so that a changing text (a clock) lays out without allocating.
  std::vector<float> advances_;
  std::vector<std::pair<size_t, size_t>> lines_;
  std::vector<float> lineWidths_;
  std::vector<std::string> linkNames_;
  std::vector<Placed> placed_;
  float shownSize_ = 0;
  Vec2 end_{0.0f};
  float endLineHeight_ = 0;
};

}  // namespace bw
