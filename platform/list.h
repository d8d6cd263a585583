// A doubly linked list of objects it does not own, with O(1) append and removal. Links come from
// the list's own pool, which grows in blocks to the longest the list has been and is reused, so a
// burst of thousands of appends allocates nothing once the list has seen one like it.
//
// Walks stay valid whatever the body does: removing the current element or any other, appending
// (appended elements are reached by the same walk) or clearing. A removed link keeps its place
// in memory until no walk is running, and a walk that stands on a removed link finds its way
// forward through the nearest live predecessor, whose successor is always current.
#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <class T> class TList {
  public:
    struct Link {
        T* value = nullptr;
        Link* prev = nullptr;
        Link* next = nullptr;
        bool removed = false;
    };

    TList() { head_.prev = head_.next = &head_; }
    ~TList() {
        Clear();
        Purge();
    }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    Link* Append(T* value) {
        Link* l = Take_Link();
        l->value = value;
        l->prev = head_.prev;
        l->next = &head_;
        head_.prev->next = l;
        head_.prev = l;
        ++count_;
        return l;
    }

    // O(1). Removing a link twice is harmless.
    void Remove(Link* l) {
        if (!l || l->removed || l == &head_) return;
        l->prev->next = l->next;
        l->next->prev = l->prev;
        l->removed = true;
        --count_;
        // l->prev stays: a walk standing on l goes back through it to the live list.
        graveyard_.push_back(l);
        if (walking_ == 0) Purge();
    }

    // O(n): for callers that hold no link.
    bool RemoveValue(const T* value) {
        for (Link* l = head_.next; l != &head_; l = l->next)
            if (l->value == value) {
                Remove(l);
                return true;
            }
        return false;
    }

    void Clear() {
        while (head_.next != &head_) Remove(head_.next);
    }

    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    T* First() const { return head_.next == &head_ ? nullptr : head_.next->value; }
    T* Last() const { return head_.prev == &head_ ? nullptr : head_.prev->value; }

    // Calls f(T*) for each element in order; f may remove, append and clear freely.
    template <class F> void ForEach(F&& f) {
        ++walking_;
        for (Link* l = head_.next; l != &head_; l = Advance(l)) f(l->value);
        if (--walking_ == 0) Purge();
    }

    // The same walk with the link at hand, for O(1) removal of the current element.
    template <class F> void ForEachLink(F&& f) {
        ++walking_;
        for (Link* l = head_.next; l != &head_; l = Advance(l)) f(l);
        if (--walking_ == 0) Purge();
    }

    // Returns removed links to the pool; only while no walk runs.
    void Purge() {
        if (walking_ != 0) return;
        spare_.insert(spare_.end(), graveyard_.begin(), graveyard_.end());
        graveyard_.clear();
    }

  private:
    static constexpr int Block_Links = 256;

    // Out of line, so taking a spare link stays a handful of instructions.
    [[gnu::noinline]] void Grow() {
        blocks_.push_back(std::make_unique<Link[]>(Block_Links));
        Link* block = blocks_.back().get();
        // Handed out from the block's start, so a burst of appends lies together in memory.
        for (int i = Block_Links - 1; i >= 0; --i) spare_.push_back(&block[i]);
    }

    Link* Take_Link() {
        if (spare_.empty()) Grow();
        Link* l = spare_.back();
        spare_.pop_back();
        *l = Link{};
        return l;
    }

    Link* Advance(Link* l) {
        if (!l->removed) return l->next;
        Link* p = l->prev;
        while (p != &head_ && p->removed) p = p->prev;
        return p->next;
    }

    Link head_;
    size_t count_ = 0;
    int walking_ = 0;
    std::vector<Link*> graveyard_;
    std::vector<Link*> spare_;                    // free links of the pool
    std::vector<std::unique_ptr<Link[]>> blocks_; // the pool's storage
};

// The same walks over an array of pointers in append order, for a list walked several times a
// frame: the walk reads the array straight through and asks for the objects a few places ahead,
// where following links waits on memory for each one once objects have come and gone and the
// links lie in no order. Each object keeps its own place in the array (an `int slot` member, -1
// when in no list), so removal is O(1): the place is emptied. The gaps are closed, in order, once
// no walk runs and they are as many as the objects.
template <class T> class TSlotList {
  public:
    TSlotList() = default;
    TSlotList(const TSlotList&) = delete;
    TSlotList& operator=(const TSlotList&) = delete;

    void Append(T* value) {
        value->slot = int(slots_.size());
        slots_.push_back(value);
        ++count_;
    }

    // O(1). Removing an object twice, or one in no list, is harmless.
    void Remove(T* value) {
        if (!value || value->slot < 0) return;
        slots_[size_t(value->slot)] = nullptr;
        value->slot = -1;
        --count_;
        Close_Gaps();
    }

    void Clear() {
        for (T*& value : slots_)
            if (value) {
                value->slot = -1;
                value = nullptr;
            }
        count_ = 0;
        Close_Gaps();
    }

    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    T* First() const {
        for (T* value : slots_)
            if (value) return value;
        return nullptr;
    }

    // Calls f(T*) for each element in order; f may remove, append and clear freely, and
    // elements appended meanwhile are reached by the same walk.
    template <class F> void ForEach(F&& f) {
        ++walking_;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (i + Fetch_Ahead < slots_.size())
                if (const T* ahead = slots_[i + Fetch_Ahead])
                    for (size_t at = 0; at < sizeof(T); at += 64)
                        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + at);
            if (T* value = slots_[i]) f(value);
        }
        --walking_;
        Close_Gaps();
    }

  private:
    static constexpr size_t Fetch_Ahead = 8;

    // Only while no walk runs, whose place in the array would move. Waiting until the gaps are
    // as many as the objects moves each object at most once for every object removed.
    void Close_Gaps() {
        if (walking_ != 0 || slots_.size() - count_ < std::max(count_, Min_Gaps)) return;
        size_t to = 0;
        for (T* value : slots_)
            if (value) {
                value->slot = int(to);
                slots_[to++] = value;
            }
        slots_.resize(to);
    }
    static constexpr size_t Min_Gaps = 64;

    std::vector<T*> slots_;
    size_t count_ = 0;
    int walking_ = 0;
};
