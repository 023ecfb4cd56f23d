// The one way lower code calls higher code. The libraries link in one order
// (platform < engine < net < shell services < world < character < social <
// market < pastimes < main form < app) and each calls only those below it.
// Where a lower library must hand something upward (a dispatcher passing a
// message on, a window raising another subsystem's window), it declares an
// Entry in a table of its own; the higher side fills it when it starts and
// clears it when it goes. An entry nobody filled is passed over: calling it
// does nothing and gives the result type's default, so a window that is not
// built yet simply does not answer.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class Entry;

template <class R, class... Args>
class Entry<R(Args...)> {
 public:
  Entry() = default;
  Entry(std::nullptr_t) {}
  template <class F,
            class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                     !std::is_same_v<std::decay_t<F>, Entry>>>
  Entry(F&& fn) : fn_(std::forward<F>(fn)) {}

  // Filling and clearing: `entry = [..](..) {..};`, `entry = nullptr;`.
  template <class F,
            class = std::enable_if_t<std::is_invocable_r_v<R, F&, Args...> &&
                                     !std::is_same_v<std::decay_t<F>, Entry>>>
  Entry& operator=(F&& fn) {
    fn_ = std::forward<F>(fn);
    return *this;
  }
  Entry& operator=(std::nullptr_t) {
    fn_ = nullptr;
    return *this;
  }

  // True once the higher side has filled the entry.
  explicit operator bool() const { return static_cast<bool>(fn_); }

  // Runs the entry; an unfilled one is passed over.
  R operator()(Args... args) const {
    if (!fn_) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R();
    }
    return fn_(std::forward<Args>(args)...);
  }

 private:
  std::function<R(Args...)> fn_;
};

}  // namespace platform
