#pragma once
// Weak handles: every reference to an object or component reads as absent
// once its target has been removed.
#include <memory>
#include <type_traits>

namespace kc {

// Anything a handle can point at carries a token that dies with it.
class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : alive_(std::make_shared<char>(0)) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  const std::shared_ptr<char>& alive_token() const { return alive_; }
  bool is_alive() const { return alive_ != nullptr; }

 protected:
  void end_lifetime() { alive_.reset(); }

 private:
  std::shared_ptr<char> alive_;
};

class Transform;
std::weak_ptr<char> alive_token_of(const Transform* t);
inline std::weak_ptr<char> alive_token_of(const Lifetime* l) { return l ? l->alive_token() : nullptr; }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), alive_(p ? alive_token_of(p) : std::weak_ptr<char>()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !alive_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> alive_;
};

}  // namespace kc
