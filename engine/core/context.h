#pragma once
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// What the layers above the engine keep for one run: at most one record of each type, made
// with its default values when first asked for and destroyed with the engine, the newest first.
// A new engine starts with none, so a second run in the same process starts clean without a
// reset that could forget a field.
class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context() {
    while (!entries_.empty()) entries_.pop_back();
  }

  // This run's record of type T, made on first use.
  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    auto holder = std::make_unique<Holder<T>>();
    T& value = holder->value;
    entries_.push_back({Key<T>(), std::move(holder)});
    return value;
  }

  // The record of type T if one has been made this run.
  template <class T>
  [[nodiscard]] T* Find() const {
    for (const Entry& e : entries_)
      if (e.key == Key<T>()) return &static_cast<Holder<T>*>(e.holder.get())->value;
    return nullptr;
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    T value{};
  };
  struct Entry {
    const void* key;
    std::unique_ptr<HolderBase> holder;
  };

  // One address per type, as its name in the list.
  template <class T>
  static const void* Key() {
    static const char kKey = 0;
    return &kKey;
  }

  std::vector<Entry> entries_;
};

}  // namespace eng
