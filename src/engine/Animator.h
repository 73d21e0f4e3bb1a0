// Animation controller parameters: named floats, booleans and triggers that game code writes
// and the renderer (and tests) read.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace engine {

class Animator : public Component {
 public:
  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  // How many times the trigger has fired since the controller was created.
  [[nodiscard]] int TriggerCount(std::string_view name) const;
  // Time (game clock) at which the trigger last fired, or a negative value.
  [[nodiscard]] double LastTrigger(std::string_view name) const;
  [[nodiscard]] std::string ToString() const;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, std::pair<int, double>, std::less<>> triggers_;
};

}  // namespace engine
