/*
 * Fills rows with one-pixel gaps; an image too wide for the current row starts another below that
 * row's tallest image.
 */
#include "platform/ui/atlas_packer.h"

#include <algorithm>

namespace bw {

bool AtlasPacker::Place(int w, int h, int& x, int& y) {
  if (!Fits(w, h)) return false;
  if (x_ + w + 1 > width_) {
    x_ = 1;
    y_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  if (y_ + h + 1 > height_) return false;
  x = x_;
  y = y_;
  x_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

}  // namespace bw
