#pragma once
// The loading screen: each time it opens it waits `waitTime`, then loads the
// next scene in the background; its bar follows the load's progress.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace bw {

class Image;

class LoadingController : public Component {
  BW_COMPONENT(LoadingController)
 public:
  Image* movingObject = nullptr;  // the bar; its fill amount shows the progress
  std::shared_ptr<BackgroundLoad> async;
  float waitTime = 0.0f;

  void OnActivate() override;
  void OnFrame() override;

 private:
  Routine StartLoading();
};

}  // namespace bw
