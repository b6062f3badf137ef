/*
 * Runs a routine that waits and then starts the background load, while the frame callback polls
 * the shared load handle to fill the bar.
 */
#include "flow/loading_controller.h"

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "platform/ui/painted.h"

namespace bw {

BW_REGISTER_COMPONENT(LoadingController)

void LoadingController::Describe(TypeBuilder<LoadingController>& r) {
  r.field("movingObject", &LoadingController::movingObject);
  r.field("waitTime", &LoadingController::waitTime);
}

void LoadingController::OnActivate() { StartRoutine(StartLoading()); }

Routine LoadingController::StartLoading() {
  co_await WaitSeconds(waitTime);
  async = SceneLoader::LoadInBackground(SceneController::SceneNumber() + 1);
  co_await WaitUntil([this] { return async->done(); });
}

void LoadingController::OnFrame() {
  // Until the first load starts the handle is null, so the bar keeps its fill.
  if (async && movingObject) movingObject->fillAmount = async->progress();
}

}  // namespace bw
