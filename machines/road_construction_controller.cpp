/*
 * Lays a surface on the patches the machine touches, either by switching on a child of the patch
 * or by painting a strip. Initialize copies the strip on activation, once a hub is live. Entering
 * a patch to be painted stores its centre, height and width, and a routine turns these into strip
 * points frame by frame. CreateLineRenderer does nothing while there is no strip, so contacts may
 * come before the copy is ready.
 */
#include "machines/road_construction_controller.h"

#include <cmath>
#include <string>

#include "game/tags.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(RoadConstructionController)

namespace {
// What a patch shows when its surface is laid without a painted strip.
constexpr int kAsphaltSurface = 0;
constexpr int kRoadSurface = 1;

// Cells are one unit wide, so 3.2 and 3.9 share cell 3. Truncation goes toward zero, which makes
// the cell around zero wider: -0.9 and 0.9 both fall into cell 0.
bool SameCell(float a, float b) { return std::trunc(a) == std::trunc(b); }
}  // namespace

void RoadConstructionController::Describe(TypeBuilder<RoadConstructionController>& r) {
  r.field("m_RoadTextureType", &RoadConstructionController::m_RoadTextureType);
  r.field("shouldShowLineRenderer", &RoadConstructionController::shouldShowLineRenderer);
  r.field("tileAmount", &RoadConstructionController::tileAmount);
  r.field("widthMultiplier", &RoadConstructionController::widthMultiplier);
  r.field("plowingPatchCount", &RoadConstructionController::plowingPatchCount);
}

void RoadConstructionController::OnActivate() { StartRoutine(Initialize()); }

// The painted strip lives only as long as the machine stays in use.
void RoadConstructionController::OnDeactivate() {
  if (LineRenderer* strip = _lineRenderer.get()) SceneObject::Destroy(strip->sceneObject());
  _lineRenderer.reset(nullptr);
  plowingRoutine = {};
}

Routine RoadConstructionController::Initialize() {
  co_await WaitUntilOrNow([] { return GameplayHub::Live() != nullptr; });
  const SceneObject* road = GameplayHub::Live()->asphaltStripTemplate();
  if (!road || !road->FindComponent<LineRenderer>()) co_return;
  SceneObject* copy = SceneObject::Clone(*road);
  copy->setLocalEuler(Vec3(90.0f, 0.0f, 0.0f));
  copy->SetActive(true);
  LineRenderer* strip = copy->FindComponent<LineRenderer>();
  _lineRenderer.reset(strip);
  if (Material* paint = strip->material(0)) paint->tiling = Vec2(tileAmount, 1.0f);
  strip->positions.reserve(kStripCapacity);
  strip->setPointCount(0);
}

void RoadConstructionController::ShowSurface(SceneObject& patch, int child) {
  if (patch.childCount() > child) patch.child(child)->SetActive(true);
}

void RoadConstructionController::OnTriggerBegin(Collider* other) {
  if (!other) return;
  SceneObject& object = *other->sceneObject();
  if (object.tag() == Tags::BridgePatch) EnterPatch(object, *other);
  if (object.tag() == Tags::Pile) object.SetActive(false);
}

void RoadConstructionController::EnterPatch(SceneObject& patch, const Collider& collider) {
  const std::string* name = EnumInfoOf<RoadTextureType>().NameOf(static_cast<int>(m_RoadTextureType));
  Log::Debug("m_RoadTextureType:" + (name ? *name : std::string()));
  if (m_RoadTextureType != RoadTextureType::Asphalt) {
    ShowSurface(patch, kRoadSurface);
    return;
  }
  if (!shouldShowLineRenderer) {
    ShowSurface(patch, kAsphaltSurface);
    return;
  }
  ++plowingPatchCount;
  const Bounds box = collider.bounds();
  yVal = box.max.y;
  xVal = box.center().x;
  widthMultiplier = std::fabs(box.max.x - box.min.x);
  // Only the first patch starts the routine. Entering a second one before leaving the first just
  // replaces the centre, height and width above, which the running routine picks up at its next
  // step.
  if (plowingPatchCount != 1) return;
  Log::Debug("Start Plowing");
  if (plowingRoutine) StopRoutine(plowingRoutine);
  plowingRoutine = StartRoutine(CreateLine());
}

// Any patch left lowers the count, whatever this task lays.
void RoadConstructionController::OnTriggerEnd(Collider* other) {
  if (!other || other->sceneObject()->tag() != Tags::BridgePatch) return;
  // The test sees the count from before the decrement: leaving one of two overlapping patches
  // reads 2 and painting goes on, leaving the last reads 1 and stops it.
  if (plowingPatchCount-- != 1) return;
  Log::Debug("Stop Plowing");
  if (plowingRoutine) StopRoutine(plowingRoutine);
  plowingRoutine = {};
}

Routine RoadConstructionController::CreateLine() {
  while (enabled()) {
    if (plowingPatchCount > 0) CreateLineRenderer();
    co_await NextFrame();
  }
}

void RoadConstructionController::CreateLineRenderer() {
  LineRenderer* strip = _lineRenderer.get();
  if (!strip) return;
  const float x = xVal, y = yVal, z = sceneObject()->position().z;
  strip->widthMultiplier = widthMultiplier;
  // A machine standing still or creeping within a cell comes here every frame, and this check
  // keeps it from piling up points. Height is not compared, so a cell keeps the height it was
  // first painted at.
  for (const Vec3& point : strip->positions)
    if (SameCell(x, point.x) && SameCell(z, point.z)) return;
  const int count = strip->pointCount();
  strip->setPointCount(count + 1);
  strip->SetPosition(count, Vec3(x, y, z));
}

}  // namespace bw
