/*
 * Turns a string with optional tags into placed glyphs and draws them. OnLayout compares the
 * fields with the values used last time; when the string changed, Parse rebuilds chars_ and
 * linkNames_, and Layout then picks a size and has LayoutAt fill placed_. Paint, LinkAt and
 * EndPosition take their positions from the last committed layout, so new text shows up there only
 * after the next OnLayout.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/field_codec.h"
#include "platform/ui/painter.h"

namespace bw {

BW_REGISTER_COMPONENT(Text)

void Text::Describe(TypeBuilder<Text>& r) {
  r.base<Painted>();
  r.field("text", &Text::text);
  r.field("font", &Text::font);
  r.field("fontSize", &Text::fontSize);
  r.field("alignment", &Text::alignment);
  r.field("wrap", &Text::wrap);
  r.field("shrinkToFit", &Text::shrinkToFit);
  r.field("minFontSize", &Text::minFontSize);
  r.field("lineSpacing", &Text::lineSpacing);
  r.field("richText", &Text::richText);
  r.field("outlineWidth", &Text::outlineWidth);
  r.field("outlineColor", &Text::outlineColor);
  r.field("shadowColor", &Text::shadowColor);
  r.field("shadowOffset", &Text::shadowOffset);
  r.field("onLinkClicked", &Text::onLinkClicked);
  r.op("SetText", &Text::SetText);
}

namespace {

bool StartsWith(const std::string& s, size_t at, const char* prefix) { return s.compare(at, std::strlen(prefix), prefix) == 0; }

// Packs red into the lowest byte and alpha into the highest, the order Paint unpacks: "ff8000"
// gives 0xff0080ff, with alpha 255 filled in for six digits. Malformed input gives 0, which Paint
// takes as the component's own colour.
uint32_t ParseHexColour(const std::string& hex) {
  if (hex.size() != 6 && hex.size() != 8) return 0;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
  if (!end || *end) return 0;
  const uint32_t rgb = hex.size() == 6 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v >> 8);
  const uint32_t a = hex.size() == 6 ? 255u : static_cast<uint32_t>(v & 0xff);
  return ((rgb >> 16) & 0xff) | (((rgb >> 8) & 0xff) << 8) | ((rgb & 0xff) << 16) | (a << 24);
}

}  // namespace

// A '<' without a closing '>' and an unknown tag stay in the text as ordinary characters. Bold
// tags nest by count and colours by stack, while a link simply lasts until the next link tag.
void Text::Parse() {
  chars_.clear();
  linkNames_.clear();
  // A malformed colour is pushed too, as 0, so that its closing tag does not pop an outer colour.
  std::vector<uint32_t> colours;
  int bold = 0, link = -1;
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") ++bold;
        else if (tag == "/b") bold = std::max(0, bold - 1);
        else if (StartsWith(tag, 0, "color=#")) colours.push_back(ParseHexColour(tag.substr(7)));
        else if (tag == "/color") {
          if (!colours.empty()) colours.pop_back();
        } else if (StartsWith(tag, 0, "link=")) {
          std::string name = tag.substr(5);
          if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
          linkNames_.push_back(name);
          link = static_cast<int>(linkNames_.size() - 1);
        } else if (tag == "/link") link = -1;
        else known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    const uint32_t cp = NextCodepoint(text, i);
    chars_.push_back({cp, colours.empty() ? 0u : colours.back(), bold > 0 || font == FontStyle::Bold, link});
  }
}

// Must accept the same tags as Parse, or the string returned here differs from what is drawn. It
// reads text directly, so it is current even before the next layout.
std::string Text::visibleText() const {
  if (!richText) return text;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string tag = text.substr(i + 1, close - i - 1);
        if (tag == "b" || tag == "/b" || tag == "/color" || tag == "/link" || StartsWith(tag, 0, "color=#") ||
            StartsWith(tag, 0, "link=")) {
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// Breaks chars_ into lines at the given size and tells whether they fit the rect. Without commit
// only the scratch vectors change, so Layout can try sizes while placed_ keeps the last result.
bool Text::LayoutAt(float size, Vec2 min, Vec2 max, bool commit) {
  Font* normal = Font::Get(FontStyle::Normal);
  Font* boldFont = Font::Get(FontStyle::Bold);
  if (!normal && !boldFont) return true;
  if (!normal) normal = boldFont;
  if (!boldFont) boldFont = normal;
  const float scale = size / Font::kBaseSize;
  const float width = max.x - min.x, height = max.y - min.y;
  const size_t n = chars_.size();

  // Break into lines: at newlines, and (with wrap) at the last space that fits.
  std::vector<float>& adv = advances_;
  adv.assign(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    if (chars_[i].cp == '\n') continue;
    Font* f = chars_[i].bold ? boldFont : normal;
    const Glyph& g = f->glyph(chars_[i].cp);
    float a = g.advance * scale;
    if (i + 1 < n && chars_[i + 1].bold == chars_[i].bold && chars_[i + 1].cp != '\n')
      a += f->Kerning(g, f->glyph(chars_[i + 1].cp)) * scale;
    adv[i] = a;
  }
  std::vector<std::pair<size_t, size_t>>& lines = lines_;
  lines.clear();
  size_t start = 0;
  // The test is <= so that empty text, and text ending in a newline, still gets an empty last
  // line; lines is therefore never empty below.
  while (start <= n) {
    float x = 0;
    size_t i = start, lastSpace = std::string::npos;
    while (i < n && chars_[i].cp != '\n') {
      // A space may overhang the width, so only another character forces a break. With advances of
      // 10 and a width of 25, "ab cd" overflows at c and goes back to the space, giving the ranges
      // 0 to 2 and 3 to 5.
      if (wrap && x + adv[i] > width + 0.01f && i > start && chars_[i].cp != ' ') {
        if (lastSpace != std::string::npos) i = lastSpace;
        break;
      }
      if (chars_[i].cp == ' ') lastSpace = i;
      x += adv[i];
      ++i;
    }
    lines.push_back({start, i});
    if (i >= n) break;
    start = i + 1;  // skip the newline or the space broken at
  }
  const float lineHeight = normal->lineHeight() * scale * lineSpacing;
  const float total = lineHeight * static_cast<float>(lines.size() - 1) + (normal->ascent() - normal->descent()) * scale;
  float widest = 0;
  std::vector<float>& widths = lineWidths_;
  widths.assign(lines.size(), 0.0f);
  for (size_t k = 0; k < lines.size(); ++k) {
    size_t e = lines[k].second;
    while (e > lines[k].first && chars_[e - 1].cp == ' ') --e;  // trailing spaces do not count
    for (size_t i = lines[k].first; i < e; ++i) widths[k] += adv[i];
    widest = std::max(widest, widths[k]);
  }
  const bool fits = total <= height + 0.5f && widest <= width + 0.5f;
  if (!commit) return fits;

  placed_.clear();
  // The anchors are numbered row by row, three to a row: LowerCenter is 7, so row 2 and column 1.
  // Since y points up, row 0 hangs from max.y.
  const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
  const float top = row == 0 ? max.y : row == 1 ? (min.y + max.y) * 0.5f + total * 0.5f : min.y + total;
  Vec2 pen(0.0f);
  for (size_t k = 0; k < lines.size(); ++k) {
    const float baseline = top - normal->ascent() * scale - static_cast<float>(k) * lineHeight;
    float x = col == 0 ? min.x : col == 1 ? (min.x + max.x) * 0.5f - widths[k] * 0.5f : max.x - widths[k];
    for (size_t i = lines[k].first; i < lines[k].second; ++i) {
      Font* f = chars_[i].bold ? boldFont : normal;
      // Placed entries hold raw glyph and font pointers, so both must stay at their addresses
      // until the next commit.
      placed_.push_back({&f->glyph(chars_[i].cp), f, {x, baseline}, scale, chars_[i].color, chars_[i].link});
      x += adv[i];
    }
    pen = {x, baseline};
  }
  end_ = {pen.x, pen.y + (normal->ascent() + normal->descent()) * 0.5f * scale};
  endLineHeight_ = (normal->ascent() - normal->descent()) * scale;
  shownSize_ = size;
  return fits;
}

void Text::Layout(Vec2 min, Vec2 max) {
  float size = fontSize;
  if (shrinkToFit && !LayoutAt(size, min, max, false)) {
    // The largest size that fits, to a tenth of a unit.
    float lo = std::min(minFontSize, fontSize), hi = fontSize;
    // lo holds the last size that fitted, or the minimum, which is used even when it does not fit.
    // From 36 down to 12 the gap of 24 falls below 0.1 after 8 halvings.
    for (int i = 0; i < 12 && hi - lo > 0.1f; ++i) {
      const float mid = (lo + hi) * 0.5f;
      if (LayoutAt(mid, min, max, false)) lo = mid;
      else hi = mid;
    }
    size = lo;
  }
  LayoutAt(size, min, max, true);
}

void Text::OnLayout(const UiNode& node) {
  const bool reparse = dirty_ || parsedText_ != text || parsedRich_ != richText || parsedFont_ != font;
  if (reparse) {
    parsedText_ = text;
    parsedRich_ = richText;
    parsedFont_ = font;
    Parse();
  }
  // Colours, outline and shadow are not compared because Paint reads them afresh. A reparse forces
  // a layout, since placed_ holds indices into the linkNames_ that Parse rebuilt.
  const bool relayout = reparse || laidMin_ != node.min || laidMax_ != node.max || laidSize_ != fontSize ||
                        laidSpacing_ != lineSpacing || laidMinSize_ != minFontSize || laidAlign_ != alignment ||
                        laidWrap_ != wrap || laidBestFit_ != shrinkToFit;
  if (!relayout) return;
  laidMin_ = node.min;
  laidMax_ = node.max;
  laidSize_ = fontSize;
  laidSpacing_ = lineSpacing;
  laidMinSize_ = minFontSize;
  laidAlign_ = alignment;
  laidWrap_ = wrap;
  laidBestFit_ = shrinkToFit;
  dirty_ = false;
  Layout(node.min, node.max);
}

int Text::LinkAt(const Vec2& local) {
  for (const Placed& p : placed_) {
    if (p.link < 0) continue;
    const float a = p.font->ascent() * p.scale, d = p.font->descent() * p.scale;
    if (local.x >= p.pen.x && local.x <= p.pen.x + p.glyph->advance * p.scale && local.y >= p.pen.y + d &&
        local.y <= p.pen.y + a)
      return p.link;
  }
  return -1;
}

Vec2 Text::EndPosition(float& lineHeight) {
  lineHeight = endLineHeight_;
  return end_;
}

void Text::OnTap(const PointerEvent& e) {
  const int link = LinkAt(e.local);
  if (link >= 0) InvokeAll(onLinkClicked, OpArg(linkNames_[static_cast<size_t>(link)]));
}

void Text::Paint(UiPainter& painter, const UiNode& node, const Vec4& tint) {
  if (placed_.empty()) return;
  const Texture* atlas = Font::Atlas().get();
  const float ppu = node.pixelsPerUnit();
  auto pass = [&](Vec2 offset, const Vec4* fixed, float dilate, float softness) {
    for (Placed& p : placed_) {
      if (!p.glyph->hasImage || !p.font->EnsureImage(*p.glyph)) continue;
      const Vec4& box = p.glyph->box;
      const Vec2 a = p.pen + Vec2(box.x, box.y) * p.scale + offset, b = p.pen + Vec2(box.z, box.w) * p.scale + offset;
      Vec4 c = color;
      if (p.color) c = Vec4(static_cast<float>(p.color & 0xff), static_cast<float>((p.color >> 8) & 0xff),
                            static_cast<float>((p.color >> 16) & 0xff), static_cast<float>(p.color >> 24)) / 255.0f;
      // Shadow and outline keep their own colour but fade with the glyph and the tint: alpha 0.6
      // under a tint of 0.5 on an opaque glyph gives 0.3.
      c = fixed ? *fixed * Vec4(1, 1, 1, c.w * tint.w) : c * tint;
      painter.Glyph(node, atlas, a, b, p.glyph->uv, c, p.scale * ppu, dilate, softness);
    }
  };
  // Drawn back to front: shadow, outline, then the text itself. The shadow is widened by
  // outlineWidth as well, so it matches the outlined shape.
  if (shadowColor.w > 0) pass(shadowOffset, &shadowColor, outlineWidth * ppu, 1.2f);
  if (outlineWidth > 0) pass({0, 0}, &outlineColor, outlineWidth * ppu, 0.0f);
  pass({0, 0}, nullptr, 0.0f, 0.0f);
}

}  // namespace bw
