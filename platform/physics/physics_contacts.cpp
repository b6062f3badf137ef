// Contacts: after each step the world reads the contact manifolds Bullet
// recomputed into one entry per collider pair, compares them with the pairs
// already touching, and sends trigger and contact begin/end to both sides.
// A touching pair whose sides both slept through the step was not looked at
// and stays as it was. Pairs also end when a collider or body leaves the world.
#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internal.h"

namespace bw {

using physics_internal::CallOn;

namespace {

constexpr uint64_t kTriggerBit = 1ull << 63;

uint32_t LowId(uint64_t key) { return static_cast<uint32_t>((key >> 32) & 0x7fffffffu); }
uint32_t HighId(uint64_t key) { return static_cast<uint32_t>(key & 0xffffffffu); }

}  // namespace

void PhysicsWorld::CollectContacts() {
  now_.clear();
  btDispatcher* dispatcher = bullet_->world->getDispatcher();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (!Stirred(m->getBody0()) && !Stirred(m->getBody1())) continue;  // as it was
      const int points = m->getNumContacts();
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& cp = m->getContactPoint(p);
      Collider* a = ColliderOf(m->getBody0(), cp.m_index0);
      Collider* b = ColliderOf(m->getBody1(), cp.m_index1);
      if (!a || !b || a == b) continue;
      const bool aFirst = a->id_ < b->id_;
      const uint64_t lo = static_cast<uint64_t>(aFirst ? a->id_ : b->id_);
      const uint64_t hi = static_cast<uint64_t>(aFirst ? b->id_ : a->id_);
      const uint64_t key = ((a->builtTrigger_ || b->builtTrigger_) ? kTriggerBit : 0) | (lo << 32) | hi;
      if (!now_.empty() && now_.back().key == key) {
        ++now_.back().count;
        continue;
      }
      // Bullet's normal points from body 1 towards body 0.
      const Vec3 normal = FromBt(cp.m_normalWorldOnB);
      now_.push_back({key, FromBt(cp.getPositionWorldOnB()), aFirst ? normal : -normal, 1});
    }
  }
  std::sort(now_.begin(), now_.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
  size_t out = 0;
  for (size_t i = 0; i < now_.size(); ++i) {
    if (out > 0 && now_[out - 1].key == now_[i].key) {
      now_[out - 1].count += now_[i].count;
      continue;
    }
    now_[out++] = now_[i];
  }
  now_.resize(out);

  // A pair that was touching and is not now ends only if Bullet looked at it.
  exits_.clear();
  enters_.clear();
  size_t i = 0, k = 0;
  while (i < entered_.size() || k < now_.size()) {
    if (k >= now_.size() || (i < entered_.size() && entered_[i] < now_[k].key)) {
      if (PairStirred(entered_[i])) exits_.push_back(entered_[i]);
      ++i;
    } else if (i >= entered_.size() || now_[k].key < entered_[i]) {
      enters_.push_back(k++);
    } else {
      ++i;
      ++k;
    }
  }
}

bool PhysicsWorld::PairStirred(uint64_t key) const {
  const uint32_t lo = LowId(key), hi = HighId(key);
  if (lo >= colliders_.size() || hi >= colliders_.size() || !colliders_[lo] || !colliders_[hi]) return true;
  return Stirred(colliders_[lo]) || Stirred(colliders_[hi]);
}

void PhysicsWorld::DeliverPairs() {
  // Notifications may change the scene (and these tables): look each pair up again.
  for (uint64_t key : exits_) {
    auto it = std::lower_bound(entered_.begin(), entered_.end(), key);
    if (it == entered_.end() || *it != key) continue;
    entered_.erase(it);
    Deliver(key, false, nullptr);
  }
  for (size_t index : enters_) {
    const Contact& contact = now_[index];
    const uint32_t lo = LowId(contact.key), hi = HighId(contact.key);
    if (lo >= colliders_.size() || hi >= colliders_.size() || !colliders_[lo] || !colliders_[hi]) continue;
    if (!colliders_[lo]->bound_ || !colliders_[hi]->bound_) continue;
    auto it = std::lower_bound(entered_.begin(), entered_.end(), contact.key);
    if (it != entered_.end() && *it == contact.key) continue;
    entered_.insert(it, contact.key);
    Deliver(contact.key, true, &contact);
  }
}

void PhysicsWorld::EndPairsOf(Collider* c) {
  const uint32_t id = static_cast<uint32_t>(c->id_);
  std::vector<uint64_t> ending;
  for (size_t i = 0; i < entered_.size();) {
    if (LowId(entered_[i]) == id || HighId(entered_[i]) == id) {
      ending.push_back(entered_[i]);
      entered_.erase(entered_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (uint64_t key : ending) {
    if (key == deliveringKey_) pendingExit_ = true;  // sent once its enter is complete
    else Deliver(key, false, nullptr);
  }
}

void PhysicsWorld::EndPairsOfBody(PhysicsBody* rb) {
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (Collider* c = colliders_[i]; c && c->body_ == rb) EndPairsOf(c);
}

void PhysicsWorld::Deliver(uint64_t key, bool enter, const Contact* contact) {
  const uint32_t lo = LowId(key), hi = HighId(key);
  if (lo >= colliders_.size() || hi >= colliders_.size()) return;
  Collider* a = colliders_[lo];
  Collider* b = colliders_[hi];
  if (!a || !b) return;
  // Both sides hear an enter before either hears its exit, even when the
  // first side's handler ends the pair (a spot that hides itself). The
  // colliders stay in memory until the end of the frame, whatever happens.
  const uint64_t outer = deliveringKey_;
  const bool outerPending = pendingExit_;
  if (enter) {
    deliveringKey_ = key;
    pendingExit_ = false;
  }
  if (key & kTriggerBit) {
    SendTrigger(a, b, enter);
    SendTrigger(b, a, enter);
  } else {
    SendCollision(a, b, enter, contact, true);
    SendCollision(b, a, enter, contact, false);
  }
  if (!enter) return;
  const bool ended = pendingExit_;
  deliveringKey_ = outer;
  pendingExit_ = outerPending;
  if (!ended) return;
  if (key & kTriggerBit) {
    SendTrigger(a, b, false);
    SendTrigger(b, a, false);
  } else {
    SendCollision(a, b, false, nullptr, true);
    SendCollision(b, a, false, nullptr, false);
  }
}

void PhysicsWorld::SendTrigger(Collider* self, Collider* other, bool enter) {
  SceneObject* own = self->sceneObject();
  PhysicsBody* body = self->body_;
  auto send = [other, enter](Component* c) {
    if (enter) c->OnTriggerBegin(other);
    else c->OnTriggerEnd(other);
  };
  CallOn(own, send);
  if (body && body->sceneObject() != own) CallOn(body->sceneObject(), send);
}

void PhysicsWorld::SendCollision(Collider* self, Collider* other, bool enter, const Contact* contact, bool first) {
  Collision collision;
  collision.collider = other;
  collision.body = other->body_;
  collision.sceneObject = other->sceneObject();
  if (enter && contact) {
    collision.point = contact->point;
    collision.normal = first ? contact->normal : -contact->normal;
    collision.contactCount = contact->count;
    const Vec3 mine = self->body_ ? self->body_->VelocityAt(contact->point) : Vec3(0.0f);
    const Vec3 theirs = other->body_ ? other->body_->VelocityAt(contact->point) : Vec3(0.0f);
    collision.relativeVelocity = theirs - mine;
  }
  SceneObject* own = self->sceneObject();
  PhysicsBody* body = self->body_;
  auto send = [&collision, enter](Component* c) {
    if (enter) c->OnContactBegin(collision);
    else c->OnContactEnd(collision);
  };
  CallOn(own, send);
  if (body && body->sceneObject() != own) CallOn(body->sceneObject(), send);
}

}  // namespace bw
