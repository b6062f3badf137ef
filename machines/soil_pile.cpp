#include "machines/soil_pile.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"

namespace bw {

BW_REGISTER_COMPONENT(SoilPile)

void SoilPile::Describe(TypeBuilder<SoilPile>& r) {
  r.field("loads", &SoilPile::loads);
  r.field("dugDownHeight", &SoilPile::dugDownHeight);
  r.field("sinkSeconds", &SoilPile::sinkSeconds);
  r.field("sinkSteps", &SoilPile::sinkSteps);
  r.field("keepShape", &SoilPile::keepShape);
}

// A pile is never dug flat: the dig heap it carries is scaled against it.
constexpr float kLowestHeight = 0.1f;

float SoilPile::HeightAfter(int dug, int loads, float dugDownHeight) {
  const float left = std::clamp(dugDownHeight, kLowestHeight, 1.0f);
  if (loads <= 0) return left;
  const float share = std::clamp(static_cast<float>(dug) / static_cast<float>(loads), 0.0f, 1.0f);
  return 1.0f - share * (1.0f - left);
}

void SoilPile::OnCreate() { fullScale_ = sceneObject()->localScale(); }

// Each level starts with the pile as it was built.
void SoilPile::OnActivate() {
  if (keepScales_.size() != keepShape.size()) {
    keepScales_.clear();
    for (SceneObject* o : keepShape) keepScales_.push_back(o ? o->localScale() : Vec3(1.0f));
  }
  dug_ = 0;
  sinkTime_ = -1.0f;
  sinkFrom_ = sinkTo_ = 1.0f;
  Show(1.0f);
}

void SoilPile::TakeLoad() {
  dug_ = std::min(dug_ + 1, std::max(loads, 0));
  sinkFrom_ = shown_;
  sinkTo_ = HeightAfter(dug_, loads, dugDownHeight);
  sinkTime_ = 0.0f;
  if (sinkSeconds <= 0.0f || sinkSteps <= 1) {
    sinkTime_ = -1.0f;
    Show(sinkTo_);
  }
}

void SoilPile::OnFrame() {
  if (sinkTime_ < 0.0f) return;
  sinkTime_ += Clocks::frameTime();
  const float progress = std::min(sinkTime_ / sinkSeconds, 1.0f);
  // Whole steps only: the settling shows as the soil slumping in bites.
  const float stepped = std::floor(progress * static_cast<float>(sinkSteps)) / static_cast<float>(sinkSteps);
  const float height = sinkFrom_ + (sinkTo_ - sinkFrom_) * stepped;
  if (height != shown_) Show(height);
  if (progress >= 1.0f) sinkTime_ = -1.0f;
}

void SoilPile::Show(float height) {
  shown_ = height;
  sceneObject()->setLocalScale(Vec3(fullScale_.x, fullScale_.y * height, fullScale_.z));
  // The kept children scale against the pile, so their world size stays.
  for (size_t i = 0; i < keepShape.size() && i < keepScales_.size(); ++i) {
    if (!keepShape[i]) continue;
    const Vec3 s = keepScales_[i];
    keepShape[i]->setLocalScale(Vec3(s.x, s.y / height, s.z));
  }
}

}  // namespace bw
