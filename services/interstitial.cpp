/*
 * Loads and shows one full-screen ad, with the shared loading and reload steps inherited from the
 * base placement.
 */
#include "services/interstitial.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Interstitial)

void Interstitial::Describe(TypeBuilder<Interstitial>& r) {
  DescribeCommon(r);
  r.op("ShowAd", &Interstitial::ShowAd);
}

void Interstitial::LoadAd() { LoadInto(this, &Interstitial::AdView, true); }

void Interstitial::ShowAd() {
  if (AdView) {
    MarkShown();
    AdView->Show();
  }
  // Reached with or without an ad to show.
  ReloadIfIdle();
}

}  // namespace bw
