/*
 * Stores parameters by name and reads them back with defaults for names never written. The getters
 * use find, so asking for an unknown name adds no entry to the map.
 */
#include "engine/Animator.h"

#include "engine/Runtime.h"

namespace engine {

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
  // The first use of a name creates a zeroed pair here, so the increment below leaves its count at
  // 1.
  auto& t = triggers_[std::string(name)];
  ++t.first;
  t.second = Time::time();
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggers_.find(name);
  return it == triggers_.end() ? 0 : it->second.first;
}

double Animator::LastTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it == triggers_.end() ? -1.0 : it->second.second;
}

std::string Animator::ToString() const { return gameObject().name() + " (Animator)"; }

}  // namespace engine
