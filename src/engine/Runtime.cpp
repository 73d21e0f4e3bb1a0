/*
 * Runs one scene at a time: it passes queued input to controls, advances game time, drives
 * components and their routines, and redraws what changed. Step is the centre and goes through
 * input, Start, Update, routines and drawing in that order; a scene load asked for meanwhile waits
 * until the frame is over. Drawing is recorded in a list and compared with the last one shown,
 * which decides how much reaches the backend. The static Time, SceneManager and ScreenCapture
 * calls find their runtime through one global pointer, which Step and the application
 * notifications set while they run.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>

#include "engine/Backend.h"
#include "engine/UI.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

const char* ToString(LoadSceneMode mode) noexcept {
  return mode == LoadSceneMode::Single ? "Single" : "Additive";
}

Runtime::Runtime() : previous_(g_current) { g_current = this; }

Runtime::~Runtime() {
  if (scene_) {
    // Every OnDisable comes before the first OnDestroy, and the scene is still in place for both.
    auto comps = scene_->AllComponents();
    for (auto* c : comps)
      if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) c->OnDisable();
    for (auto* c : comps)
      if (c->awoken_) c->OnDestroy();
    scene_.reset();
  }
  if (g_current == this) g_current = previous_;
}

Runtime* Runtime::Current() noexcept { return g_current; }

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Runtime::HasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

bool Runtime::LoadScene(std::string_view name) {
  if (!HasScene(name)) return false;
  // During a frame, components are still on the call stack and a load would destroy them, so only
  // the name is kept; a later request replaces it.
  if (inFrame_)
    pendingLoad_ = std::string(name);
  else
    DoLoad(std::string(name));
  return true;
}

bool Runtime::RequestLoad(std::string_view name) {
  if (!HasScene(name)) return false;
  pendingLoad_ = std::string(name);
  return true;
}

// The name must be registered, since the builder is looked up without a check; LoadScene and
// RequestLoad refuse other names before they get here.
void Runtime::DoLoad(const std::string& name) {
  if (scene_) {
    auto old = scene_->AllComponents();
    for (auto* c : old)
      if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) c->OnDisable();
    for (auto* c : old)
      if (c->awoken_) c->OnDestroy();
    scene_.reset();  // destroys components and, with them, their routines
  }
  input_.clear();
  pressedThrough_.clear();
  focusRing_.clear();
  requested_.store(true);  // a new scene is a new picture
  auto scene = std::make_unique<Scene>(name);
  // The scene is not live yet, so components the builder adds are attached without Awake or
  // OnEnable.
  builders_.find(name)->second(*scene);
  scene_ = std::move(scene);
  ++sceneLoads_;
  loadedAtFrame_ = frames_;
  // Awake and OnEnable of every component before the notification and before any Start.
  auto comps = scene_->AllComponents();
  // Goes live only after the snapshot: a component added from an Awake below gets its calls from
  // OnAttached and is not in comps, so it is not awoken twice.
  scene_->live_ = true;
  for (auto* c : comps) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && c->owner_->activeInHierarchy()) c->OnEnable();
  }
  sceneLoaded.Invoke(*scene_, LoadSceneMode::Single);
}

// Events keep the target's name, not its address, and look it up on delivery, so an object that is
// gone by then is simply not found.
void Runtime::QueuePointerDown(GameObject& target, bool throughModal) {
  input_.push_back({InputEvent::Down, target.name(), {}, throughModal, realtime()});
}
void Runtime::QueuePointerUp(GameObject& target, bool throughModal) {
  input_.push_back({InputEvent::Up, target.name(), {}, throughModal, realtime()});
}
void Runtime::QueuePointerCancel(GameObject& target) {
  // Through a modal layer too: a press it already took away is simply not pressed any more.
  input_.push_back({InputEvent::Cancel, target.name(), {}, true, realtime()});
}
void Runtime::QueueText(GameObject& target, std::string text) {
  input_.push_back({InputEvent::Text, target.name(), std::move(text), false, realtime()});
}

// Without a clock this is the sum of the unscaled dt passed to Step, so timeScale does not affect
// it.
double Runtime::realtime() const { return clock ? clock() : steps_; }

GameObject* Runtime::Modal() const {
  if (!scene_) return nullptr;
  GameObject* top = nullptr;
  for (const auto& o : scene_->objects()) {
    // Only a strictly lower sortOrder is skipped, so among equals the later object becomes the
    // modal one.
    if (!o->activeInHierarchy() || (top && o->sortOrder < top->sortOrder)) continue;
    for (const auto& c : o->components())
      if (auto* m = dynamic_cast<const ModalLayer*>(c.get()); m && m->enabled() && m->Blocking()) {
        top = o.get();
        break;
      }
  }
  return top;
}

bool Runtime::Blocked(const GameObject& object) const {
  const GameObject* modal = Modal();
  // With a modal at sortOrder 10, other objects at 10 or below are blocked, while one at 11 still
  // gets input.
  return modal && &object != modal && object.sortOrder <= modal->sortOrder;
}

void Runtime::ApplicationPause(bool paused) {
  Runtime* const outer = g_current;
  g_current = this;
  if (scene_)
    for (auto* c : scene_->AllComponents())
      if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) c->OnApplicationPause(paused);
  applicationPaused.Invoke(paused);
  // The caller's runtime becomes current again; if there was none, this one stays current.
  g_current = outer ? outer : this;
}

void Runtime::ApplicationQuit() {
  Runtime* const outer = g_current;
  g_current = this;
  if (scene_)
    for (auto* c : scene_->AllComponents())
      if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) c->OnApplicationQuit();
  applicationQuitting.Invoke();
  g_current = outer ? outer : this;
}

void Runtime::Deliver(const InputEvent& e) {
  if (!scene_) return;
  GameObject* o = scene_->Find(e.target);
  if (!o || !o->activeInHierarchy()) return;
  if (!e.throughModal && Blocked(*o)) return;
  if (e.kind == InputEvent::Text) {
    if (auto* f = o->GetComponent<InputField>()) f->SetText(e.text);
    return;
  }
  if (auto* b = o->GetComponent<Button>()) {
    // Dropped on every button event, so a name is listed at most once and its exemption ends with
    // the release or cancel.
    std::erase(pressedThrough_, e.target);
    if (e.kind == InputEvent::Down) {
      if (e.throughModal) pressedThrough_.push_back(e.target);
      b->PointerDown();
    } else if (e.kind == InputEvent::Cancel) {
      b->PointerCancel();
    } else {
      b->PointerUp();
    }
  }
}

// A modal layer that came up takes the presses of the controls it covers, so a hold begun
// before it (a finger on SPIN) cannot run on behind it.
void Runtime::CancelCoveredPresses() {
  if (!scene_) return;
  const GameObject* modal = Modal();
  if (!modal) return;
  // Presses made with throughModal are listed in pressedThrough_ and stay held under the modal
  // layer.
  for (const auto& o : scene_->objects())
    if (o.get() != modal && o->sortOrder <= modal->sortOrder &&
        std::find(pressedThrough_.begin(), pressedThrough_.end(), o->name()) == pressedThrough_.end())
      if (auto* b = o->GetComponent<Button>(); b && b->pressed()) b->PointerCancel();
}

GameObject* Runtime::HitTest(Vec2 p) const {
  if (!scene_) return nullptr;
  const GameObject* modal = Modal();
  GameObject* best = nullptr;
  for (const auto& o : scene_->objects()) {
    if (!o->rect.Contains(p)) continue;
    auto* b = o->GetComponent<Button>();
    if (!b || !b->enabled() || !b->interactable || !o->activeInHierarchy()) continue;
    if (modal && o.get() != modal && o->sortOrder <= modal->sortOrder) continue;
    // On equal sortOrder the later object wins, which is also the one Render draws on top.
    if (!best || o->sortOrder >= best->sortOrder) best = o.get();
  }
  return best;
}

void Runtime::Step(float dt) {
  Runtime* const outer = g_current;
  g_current = this;
  // The exchange has to come first: behind another operand, short-circuiting could skip it and
  // leave the request set for the next frame.
  const bool asked = requested_.exchange(false) || !input_.empty() || !pendingLoad_.empty();
  // Unasked: the frame comes before the wait the last frame asked for is over.
  unaskedFrame_ = resting_ && !asked && frames_ > 0 && static_cast<double>(dt) < wantedIn_ - 1e-4;
  if (!pendingLoad_.empty()) DoLoad(std::exchange(pendingLoad_, {}));  // asked for between frames
  // Game time is scaled: with timeScale 0.5 a dt of 0.02 gives 0.01, while steps_ below still
  // grows by 0.02. The smoothed time moves a fifth of the way to each new delta, from 0.010 to
  // 0.012 when the delta is 0.020.
  delta_ = dt * timeScale;
  // A pause is no frame period: the smoothed time that paces the reels and the hold keeps
  // what the frames before it gave.
  if (frames_ == 0)
    smooth_ = delta_;
  else if (!resting_)
    smooth_ += (delta_ - smooth_) * 0.2f;
  time_ += delta_;
  steps_ += static_cast<double>(dt);
  ++frames_;
  inFrame_ = true;

  while (!input_.empty()) {
    // Taken off the queue before delivery, so a handler may queue more input; this same loop
    // delivers that too.
    InputEvent e = std::move(input_.front());
    input_.pop_front();
    // While an event is handled, inputTime_ is the moment it was queued, not the moment the frame
    // got to it.
    inputTime_ = e.at;
    Deliver(e);
  }
  inputTime_ = realtime();
  // Runs after the input, so a modal layer opened by one of these events ends covered presses
  // before any Update sees them.
  CancelCoveredPresses();
  frameStarted.Invoke();
  if (scene_) {
    auto runnable = [](Component* c) { return c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy(); };
    for (auto* c : scene_->AllComponents())
      if (runnable(c) && !c->started_) {
        // Each component is tested just before its call, because an earlier Start may have
        // disabled it; it then stays unstarted until a frame finds it enabled and active.
        c->started_ = true;
        c->Start();
      }
    // A fresh snapshot takes in components added by a Start; they have not started themselves, so
    // their first Update waits for a later frame.
    for (auto* c : scene_->AllComponents())
      if (runnable(c) && c->started_) c->Update();
    // Routines: those started before this frame advance by this frame's game time.
    // A routine resumed here may start others; those wait in newRoutines_ until the next pass.
    for (auto* c : scene_->AllComponents()) {
      for (auto& r : c->newRoutines_) c->routines_.push_back(std::move(r));
      c->newRoutines_.clear();
      for (std::size_t i = 0; i < c->routines_.size();) {
        auto& run = c->routines_[i];
        // A run with startFrame 5 is passed over in frame 5 and first ticked in frame 6. After an
        // erase the index stays put, because the next run has moved into its place.
        if (run.startFrame < frames_ && run.routine.Tick(delta_))
          c->routines_.erase(c->routines_.begin() + static_cast<std::ptrdiff_t>(i));
        else
          ++i;
      }
    }
  }
  Render();
  inFrame_ = false;
  if (!pendingLoad_.empty()) DoLoad(std::exchange(pendingLoad_, {}));
  // Worked out after a possible load: DoLoad sets requested_, so a new scene gives 0 and gets its
  // first frame without waiting.
  wantedIn_ = NextFrameIn();
  resting_ = wantedIn_ > 0;
  g_current = outer ? outer : this;
}

double Runtime::NextFrameIn() const {
  // Work already waiting needs a frame at once, whatever the components say.
  if (!input_.empty() || !pendingLoad_.empty() || !captures_.empty() || requested_.load()) return 0;
  double next = kNoFrame;
  // The smallest wait wins: a clock wanting a frame in 2 s and a routine with 0.5 s left give 0.5.
  for (const auto& [token, wants] : clocks_) next = std::min(next, wants());
  if (!scene_) return next;
  for (const auto& o : scene_->objects()) {
    const bool active = o->activeInHierarchy();
    for (const auto& c : o->components()) {
      // Routines run whatever their component's state; a component wants frames while it runs.
      for (const auto& r : c->routines_) next = std::min(next, static_cast<double>(r.routine.Remaining()));
      for (const auto& r : c->newRoutines_) next = std::min(next, static_cast<double>(r.routine.Remaining()));
      if (!c->awoken_ || !c->enabled_ || !active) continue;
      // Its Start is still to come and only a frame can run it.
      if (!c->started_) return 0;
      next = std::min(next, c->NextFrameIn());
    }
    if (next <= 0) return 0;
  }
  return next;
}

int Runtime::AddClock(std::function<double()> nextFrameIn) {
  clocks_.emplace(nextClock_, std::move(nextFrameIn));
  return nextClock_++;
}

void Runtime::RemoveClock(int token) { clocks_.erase(token); }

void Runtime::RequestFrame() noexcept {
  // Stored before the waker is called, so a loop it wakes already finds the request.
  requested_.store(true);
  if (waker_) waker_();
}

void Runtime::Render() {
  if (!backend_) return;
  drawing_.Clear();
  if (scene_) {
    std::vector<GameObject*> order;
    for (const auto& o : scene_->objects())
      if (o->activeInHierarchy()) order.push_back(o.get());
    // The sort must be stable: objects with equal sortOrder keep their creation order from frame
    // to frame, and a changed order would make Diff report the whole canvas.
    std::stable_sort(order.begin(), order.end(),
                     [](const GameObject* a, const GameObject* b) { return a->sortOrder < b->sortOrder; });
    for (auto* o : order)
      for (const auto& c : o->components())
        if (c->enabled()) {
          drawing_.Begin(c.get());
          c->Render(drawing_);
        }
    // The ring gets this runtime as its owner, so it is compared as an item of its own and not as
    // part of the last component drawn.
    drawing_.Begin(this);
    RenderFocusRing(drawing_);
  }
  Damage changed;
  Diff(shown_, drawing_, changed);
  if (unaskedFrame_ && !changed.empty()) ++unasked_;
  const bool whole = invalidated_ || !retained || !backend_->Retains();
  // An invalidated frame, or any frame with retained off, is drawn even when nothing changed. A
  // backend that does not keep its pixels skips an unchanged frame as well, but needs the whole
  // picture as soon as anything changed.
  if (whole ? (invalidated_ || !retained || !changed.empty()) : !changed.empty()) {
    damage_ = std::move(changed);
    // Settling may turn many or large rectangles into the whole canvas, so all() is asked only
    // afterwards.
    damage_.Settle(focusBounds);
    if (whole || damage_.all()) {
      damage_.All();
      backend_->BeginFrame();
      for (const DrawOp& op : drawing_.ops()) op.Replay(*backend_);
    } else {
      backend_->BeginRegions(damage_.rects());
      // Comes after BeginRegions because it may draw the base layer into those regions; the items
      // it covers are then left out of the loop.
      const std::size_t first = BaseLayer();
      for (std::size_t i = first; i < drawing_.items().size(); ++i) {
        const DrawItem& item = drawing_.items()[i];
        // The item's union bounds rule out all its calls in one test; the calls of an item that
        // passes are tested one by one.
        if (!damage_.Touches(item.bounds)) continue;
        for (std::size_t k = item.first; k < item.first + item.count; ++k)
          if (const DrawOp& op = drawing_.ops()[k]; damage_.Touches(op.bounds)) op.Replay(*backend_);
      }
    }
    backend_->EndFrame();
    ++framesDrawn_;
    invalidated_ = false;
    // Swapped only when the frame was drawn, so shown_ keeps describing what the backend last
    // received.
    std::swap(shown_, drawing_);
  }
  // Captures are saved even when nothing was redrawn, from what the backend holds by now.
  for (auto& path : TakeCaptures())
    if (!backend_->SavePng(path)) failedCaptures_.push_back(std::move(path));
}

// The items of this frame that the base layer stands for (copied into the frame's rectangles),
// 0 when the backend keeps none. The base is the run of items before the first that changed;
// it is drawn again when that run has changed and held for two frames.
std::size_t Runtime::BaseLayer() {
  if (!backend_->CachesBase()) return 0;
  const auto& items = drawing_.items();
  std::size_t changed = 0;  // the first item that is new or drawn differently
  for (; changed < items.size(); ++changed) {
    const DrawItem& item = items[changed];
    const auto& was = shown_.items();
    if (changed >= was.size() || was[changed].owner != item.owner ||
        !drawing_.SameItem(item, shown_, was[changed]))
      break;
  }
  const std::size_t held = std::exchange(lastChanged_, changed);
  // An unchanged run since the last frame is not enough: the base may have been recorded earlier,
  // so its own items are compared with this frame's as well.
  if (!base_.items().empty() && base_.items().size() <= changed &&
      drawing_.SamePrefix(base_, base_.items().size())) {
    backend_->DrawBase();
    return base_.items().size();
  }
  // If the run was 3 items last time and is 5 now, the base waits; if it is 5 again next time,
  // those 5 are recorded.
  if (changed == 0 || held < changed) return 0;  // not settled yet: draw it all this time
  backend_->BeginBase();
  for (std::size_t i = 0; i < changed; ++i)
    for (std::size_t k = items[i].first; k < items[i].first + items[i].count; ++k)
      drawing_.ops()[k].Replay(*backend_);
  backend_->EndBase();
  // Keeps the calls the layer was made from, for the comparison above in later frames.
  base_.CopyPrefix(drawing_, changed);
  backend_->DrawBase();
  return changed;
}

// Two rings a little outside the control, light over dark, so one of them stands out on any
// background; the corners follow a round control.
void Runtime::RenderFocusRing(IRenderBackend& backend) {
  if (focusRing_.empty()) return;
  const GameObject* o = scene_->Find(focusRing_);
  if (!o || !o->activeInHierarchy()) return;
  const Rect c = o->rect;
  const Rect& b = focusBounds;
  // The outer ring reaches 10 units beyond the control, so that much room is needed on each side
  // within focusBounds. Without it the rectangle shrinks by 18, which puts the ring's outline 8
  // units inside the edge.
  const bool fits =
      c.x - 10 >= b.x && c.y - 10 >= b.y && c.x + c.w + 10 <= b.x + b.w && c.y + c.h + 10 <= b.y + b.h;
  // Outside the control where there is room, else just inside its edge.
  const Rect r = fits ? c : Rect{c.x + 18, c.y + 18, c.w - 36, c.h - 36};
  const float round = std::min(r.w, r.h) / 2;
  // A 100 x 100 control counts as round and gets 50 + 8 = 58, half the 116-unit white ring, so a
  // circle. A 200 x 60 one gets min(30, 20) + 8 = 28.
  const float radius = std::abs(r.w - r.h) < 1.0f ? round + 8.0f : std::min(round, 20.0f) + 8.0f;
  backend.DrawRect({r.x - 10, r.y - 10, r.w + 20, r.h + 20}, Color{20, 20, 30, 255}, radius + 2, 7.0f);
  backend.DrawRect({r.x - 8, r.y - 8, r.w + 16, r.h + 16}, Color{255, 255, 255, 255}, radius, 4.0f);
}

// With no current runtime these calls give zero.
float Time::deltaTime() noexcept { return g_current ? g_current->deltaTime() : 0.0f; }
float Time::smoothDeltaTime() noexcept { return g_current ? g_current->smoothDeltaTime() : 0.0f; }
double Time::time() noexcept { return g_current ? g_current->time() : 0.0; }
long Time::frameCount() noexcept { return g_current ? g_current->frameCount() : 0; }
double Time::realtimeSinceStartup() { return g_current ? g_current->realtime() : 0.0; }
double Time::inputTime() noexcept { return g_current ? g_current->inputTime() : 0.0; }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode) {
  // Goes through RequestLoad, so the calling component's scene is not torn down during the call.
  return g_current && g_current->RequestLoad(name);
}
int SceneManager::SubscribeSceneLoaded(std::function<void(const Scene&, LoadSceneMode)> h) {
  // Event numbers its tokens from 1, so 0 can stand for no subscription and withdrawing it removes
  // nothing.
  return g_current ? g_current->sceneLoaded.Subscribe(std::move(h)) : 0;
}
void SceneManager::UnsubscribeSceneLoaded(int token) {
  if (g_current) g_current->sceneLoaded.Unsubscribe(token);
}

int Screen::sleepTimeout = Screen::SystemSetting;

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (g_current) g_current->RequestCapture(path);
}

}  // namespace engine
