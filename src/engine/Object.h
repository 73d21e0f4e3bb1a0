// Scene objects and their components, with the lifecycle calls the runtime makes:
// Awake and OnEnable when created (all of a scene before any Start), Start before the first
// Update, Update every frame, OnDisable and OnDestroy when the scene goes away.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Scene;
class IRenderBackend;

// No frame wanted: the runtime waits for input (or another component's change) instead.
inline constexpr double kNoFrame = std::numeric_limits<double>::infinity();

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The application went to the background (true) or came back (false), and is about to quit.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Draws the component; called once per rendered frame for enabled components of active objects.
  virtual void Render(IRenderBackend& /*backend*/) const {}
  // Seconds of game time until the component needs a frame though no input comes: 0 while it
  // moves or counts on its own clock (an animation, a countdown in Update, a drawing that reads
  // the game time), the time left of a long wait, kNoFrame when it only follows input and the
  // other components. Between frames the runtime asks every enabled component of an active
  // object, and a front-end sleeps while none wants a frame.
  [[nodiscard]] virtual double NextFrameIn() const { return kNoFrame; }

  [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void SetEnabled(bool on);
  template <class T>
  [[nodiscard]] T* GetComponent() const;

  // Starts an independent run of a timed routine owned by this component. The routine has
  // already run up to its first wait; it is resumed between frames and is destroyed, never
  // resumed, when this component is destroyed.
  void StartCoroutine(std::string_view name, Routine routine);
  [[nodiscard]] std::size_t RunningRoutines() const noexcept;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  struct Run {
    Routine routine;
    long startFrame;  // a run is first advanced by the frame after the one it started in
  };
  std::vector<Run> routines_;
  std::vector<Run> newRoutines_;  // started since the last routine pass
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] Scene& scene() const noexcept { return *scene_; }

  // Adds a component. While a scene is being built the lifecycle calls wait for the whole scene;
  // on a live scene Awake and OnEnable run at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept {
    return components_;
  }

  [[nodiscard]] bool activeSelf() const noexcept { return active_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept;
  void SetActive(bool on);

  [[nodiscard]] GameObject* parent() const noexcept { return parent_; }
  [[nodiscard]] const std::vector<GameObject*>& children() const noexcept { return children_; }
  // Re-parents; with worldPositionStays the on-canvas rectangle is kept as it is.
  void SetParent(GameObject* parent, bool worldPositionStays = true);

  // Layout on the logical canvas, and a depth used by line renderers.
  Rect rect{};
  float z = 0.0f;
  int sortOrder = 0;  // higher draws later (on top)
  [[nodiscard]] Vec3 position() const noexcept { return {rect.x, rect.y, z}; }

 private:
  void Attach(std::unique_ptr<Component> c);
  Scene* scene_;
  std::string name_;
  bool active_ = true;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // The first object with this name, or nullptr.
  [[nodiscard]] GameObject* Find(std::string_view name) const noexcept;
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const noexcept { return objects_; }
  [[nodiscard]] bool live() const noexcept { return live_; }

  // Every component of the scene, in creation order (snapshot: safe while components are added).
  [[nodiscard]] std::vector<Component*> AllComponents() const;

 private:
  friend class Runtime;
  friend class GameObject;
  void OnAttached(Component& c);
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  bool live_ = false;
};

}  // namespace engine
