/*
 * Carries out state changes on components, objects and scenes and makes the lifecycle calls that
 * follow from them. OnEnable reaches only awoken components whose object and all its ancestors are
 * active, so changes made while a scene is being built stay silent until the load makes the calls.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace engine {

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!awoken_ || !owner_->activeInHierarchy()) return;
  if (on)
    OnEnable();
  else
    OnDisable();
}

void Component::StartCoroutine(std::string_view name, Routine routine) {
  if (routine.Done()) return;  // finished without waiting
  routine.SetName(std::string(name));
  newRoutines_.push_back({std::move(routine), Time::frameCount()});
}

std::size_t Component::RunningRoutines() const noexcept { return routines_.size() + newRoutines_.size(); }

bool GameObject::activeInHierarchy() const noexcept {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  // The effective state is compared before and after: under an inactive parent active_ changes,
  // but no callback runs.
  const bool wasActive = activeInHierarchy();
  active_ = on;
  if (!scene_->live() || wasActive == activeInHierarchy()) return;
  for (auto& c : components_) {
    if (!c->enabled_ || !c->awoken_) continue;
    if (on)
      c->OnEnable();
    else
      c->OnDisable();
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent_) std::erase(parent_->children_, this);
  const Rect old = rect;
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    // Rectangles are in canvas coordinates, so keeping the position needs no work; otherwise the
    // old corner counts as an offset, and x 20 under a parent at 100 becomes 120.
    if (!worldPositionStays) rect = {parent_->rect.x + old.x, parent_->rect.y + old.y, old.w, old.h};
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Set before OnAttached, because on a live scene Awake runs there and may ask for its object.
  c->owner_ = this;
  components_.push_back(std::move(c));
  scene_->OnAttached(*components_.back());
}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.SetParent(parent);
  return o;
}

GameObject* Scene::Find(std::string_view name) const noexcept {
  for (const auto& o : objects_)
    if (o->name() == name) return o.get();
  return nullptr;
}

std::vector<Component*> Scene::AllComponents() const {
  std::vector<Component*> out;
  for (const auto& o : objects_)
    for (const auto& c : o->components()) out.push_back(c.get());
  return out;
}

void Scene::OnAttached(Component& c) {
  if (!live_) return;  // the load runs Awake/OnEnable for the whole scene
  c.awoken_ = true;
  c.Awake();
  if (c.enabled_ && c.owner_->activeInHierarchy()) c.OnEnable();
}

}  // namespace engine
