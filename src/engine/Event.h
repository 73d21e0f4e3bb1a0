// A multicast notification with explicit subscription tokens.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  int Subscribe(Handler h) {
    handlers_.emplace_back(++next_, std::move(h));
    return next_;
  }
  void Unsubscribe(int token) {
    std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
  }
  // Handlers subscribed or withdrawn during a call take effect for the next call.
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& [token, h] : copy) h(args...);
  }
  [[nodiscard]] std::size_t size() const noexcept { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};

}  // namespace engine
