#pragma once
// Places glyph images in an atlas: rows filled left to right, top to
// bottom, a pixel apart. Every place it hands out lies inside the atlas.

namespace bw {

class AtlasPacker {
 public:
  AtlasPacker(int width, int height) : width_(width), height_(height) {}
  // Whether a w x h image could fit at all, in an empty atlas.
  bool Fits(int w, int h) const { return w > 0 && h > 0 && w + 2 <= width_ && h + 2 <= height_; }
  // The top left corner for a w x h image; false when it does not fit or
  // the atlas has no room left.
  bool Place(int w, int h, int& x, int& y);
  int width() const { return width_; }
  int height() const { return height_; }
  // More rows below the ones placed so far (the atlas grew); never shrinks.
  void Grow(int height) {
    if (height > height_) height_ = height;
  }

 private:
  int width_, height_;
  int x_ = 1, y_ = 1, rowHeight_ = 0;
};

}  // namespace bw
