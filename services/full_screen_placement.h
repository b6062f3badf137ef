#pragma once
// What the four full-screen ad placements share: an ordered list of ad unit
// identifiers, tried one after another until one loads.
//
// States: idle (not loading, no ad), loading (one identifier after another),
// loaded (an ad waits in AdView; AdLoading stays true) and back to loading
// right after a show. Giving up after the last identifier returns to idle.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/ads_sdk.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

class FullScreenPlacement : public Component {
 public:
  std::vector<std::string> AdUnitID;
  int AdCount = 0;
  bool AdLoading = false;

  virtual void LoadAd() = 0;
  virtual bool IsAdAvailable() = 0;

 protected:
  // The identifier to load now, or null (with an error line) when the list
  // has none at AdCount; the placement then goes idle.
  const std::string* CurrentUnit();
  // Common steps after a failed load: the next identifier, or give up.
  void NextUnitOrGiveUp();
  // Each load gets a number; a result for an older load is ignored, so that
  // a reload while one is in flight cannot interleave two chains.
  unsigned BeginLoad() { return ++loadGeneration_; }
  bool IsCurrentLoad(unsigned generation) const { return generation == loadGeneration_; }

  // Loads the identifier at AdCount with the kit's `Ad::Load` into
  // `self->*view`; a failure moves on to the next identifier. `logged`
  // writes the placement's load lines.
  template <class Ad, class Self>
  void LoadInto(Self* self, std::shared_ptr<Ad> Self::*view, bool logged);
  // Tells the ad manager a full-screen ad is up; the placement is no longer
  // loading until its next load.
  void MarkShown();
  // After a show: load again from the first identifier unless a load runs.
  void ReloadIfIdle() {
    if (AdLoading) return;
    AdCount = 0;
    LoadAd();
  }
  void LogLoading() const;
  void LogFailed(const ads::AdFailure* error) const;

  template <class T>
  static void DescribeCommon(TypeBuilder<T>& r) {
    r.field("AdUnitID", static_cast<std::vector<std::string> T::*>(&FullScreenPlacement::AdUnitID));
    r.field("AdCount", static_cast<int T::*>(&FullScreenPlacement::AdCount));
    r.field("AdLoading", static_cast<bool T::*>(&FullScreenPlacement::AdLoading));
    r.op("LoadAd", &T::LoadAd);
  }

 private:
  unsigned loadGeneration_ = 0;
};

template <class Ad, class Self>
void FullScreenPlacement::LoadInto(Self* self, std::shared_ptr<Ad> Self::*view, bool logged) {
  AdLoading = true;
  self->*view = nullptr;
  const std::string* unit = CurrentUnit();
  if (!unit) return;
  if (logged) LogLoading();
  const unsigned generation = BeginLoad();
  WeakRef<Self> weak(self);
  Ad::Load(*unit, AdsManagerWrapper::Request(), [weak, view, generation, logged](std::shared_ptr<Ad> ad, const ads::AdFailure* error) {
    Self* me = weak.get();
    if (!me || !me->IsCurrentLoad(generation)) return;
    if (ad) {
      me->*view = std::move(ad);
      return;
    }
    if (logged) me->LogFailed(error);
    me->NextUnitOrGiveUp();
  });
}

}  // namespace bw
