#pragma once
// A try's record: one value per physics step under key step + 1,000,000 x n.
// Steps of one hero are consecutive, so values sit in fixed-size pages per
// key block instead of one tree node per entry; a step costs its value and
// one bit.
#include <array>
#include <bitset>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace kc::game {

template <class T>
class Step_Map {
 public:
  static constexpr int kBlock = 1000000;
  static constexpr int kPage = 1024;

  bool contains(int key) const { return find(key) != nullptr; }

  const T* find(int key) const {
    if (key < 0) return nullptr;
    auto b = blocks_.find(key / kBlock);
    if (b == blocks_.end()) return nullptr;
    const int off = key % kBlock;
    const size_t page = size_t(off / kPage);
    if (page >= b->second.pages.size() || !b->second.pages[page]) return nullptr;
    const Page& p = *b->second.pages[page];
    return p.present[size_t(off % kPage)] ? &p.values[size_t(off % kPage)] : nullptr;
  }

  // Adds the entry unless the key is already held (the first value stays).
  bool insert(int key, const T& v) {
    if (key < 0) return false;
    Block& b = blocks_[key / kBlock];
    const int off = key % kBlock;
    const size_t page = size_t(off / kPage);
    if (page >= b.pages.size()) b.pages.resize(page + 1);
    if (!b.pages[page]) b.pages[page] = std::make_unique<Page>();
    Page& p = *b.pages[page];
    const size_t i = size_t(off % kPage);
    if (p.present[i]) return false;
    p.present[i] = true;
    p.values[i] = v;
    ++size_;
    return true;
  }

  void clear() {
    blocks_.clear();
    size_ = 0;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Every entry in key order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [block, b] : blocks_)
      for (size_t pg = 0; pg < b.pages.size(); ++pg) {
        if (!b.pages[pg]) continue;
        const Page& p = *b.pages[pg];
        for (size_t i = 0; i < size_t(kPage); ++i)
          if (p.present[i]) f(block * kBlock + int(pg * kPage + i), p.values[i]);
      }
  }

  // Copies the other map's entries in (keys already held keep their value).
  void insert_all(const Step_Map& o) {
    o.for_each([this](int k, const T& v) { insert(k, v); });
  }

  // Memory held by the entries' pages.
  size_t bytes() const {
    size_t n = 0;
    for (const auto& [block, b] : blocks_) {
      n += b.pages.capacity() * sizeof(std::unique_ptr<Page>);
      for (const auto& p : b.pages)
        if (p) n += sizeof(Page);
    }
    return n;
  }

 private:
  struct Page {
    std::array<T, kPage> values{};
    std::bitset<kPage> present;
  };
  struct Block {
    std::vector<std::unique_ptr<Page>> pages;
  };
  std::map<int, Block> blocks_;
  size_t size_ = 0;
};

}  // namespace kc::game
