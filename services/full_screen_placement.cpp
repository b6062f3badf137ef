/*
 * Supplies the identifier walk and the shared bookkeeping behind the full-screen placements: a
 * load takes CurrentUnit, and a failure goes through NextUnitOrGiveUp back into the virtual
 * LoadAd.
 */
#include "services/full_screen_placement.h"

#include "services/ads_manager_wrapper.h"

namespace bw {

const std::string* FullScreenPlacement::CurrentUnit() {
  // The pointer refers into AdUnitID, so it must not be kept across a change to that list.
  if (AdCount >= 0 && AdCount < static_cast<int>(AdUnitID.size())) return &AdUnitID[static_cast<size_t>(AdCount)];
  AdsManagerWrapper::LogLine(sceneObject()->name() + ": no ad unit identifier " + std::to_string(AdCount));
  AdLoading = false;
  AdCount = 0;
  return nullptr;
}

void FullScreenPlacement::NextUnitOrGiveUp() {
  // With two identifiers, a failure at 0 loads 1, and a failure at 1 goes idle with AdCount back
  // at 0.
  if (AdCount < static_cast<int>(AdUnitID.size()) - 1) {
    ++AdCount;
    LoadAd();
    return;
  }
  AdLoading = false;
  AdCount = 0;
}

void FullScreenPlacement::MarkShown() {
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->AdShown = true;
  // Needed for ReloadIfIdle, which does nothing while AdLoading is set.
  AdLoading = false;
}

// Both kinds log under the interstitial's wording, as the logs have always read.
void FullScreenPlacement::LogLoading() const {
  AdsManagerWrapper::LogLine("interstitial Loading ID Number" + std::to_string(AdCount));
}

void FullScreenPlacement::LogFailed(const ads::AdFailure* error) const {
  AdsManagerWrapper::LogLine("interstitial failed Loading ID Number" + std::to_string(AdCount) +
                             (error ? error->text() : std::string()));
}

}  // namespace bw
