/*
 * Plugs the rewarded-video ad type into the shared load and reward steps, which work on AdView
 * through a member pointer.
 */
#include "services/rewarded.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Rewarded)

void Rewarded::Describe(TypeBuilder<Rewarded>& r) { DescribeRewarded(r); }

void Rewarded::LoadAd() { LoadInto(this, &Rewarded::AdView, true); }

void Rewarded::ShowAd(std::function<void()> _Reward) { ShowWithReward(this, &Rewarded::AdView, std::move(_Reward)); }

}  // namespace bw
