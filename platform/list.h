// A doubly linked list of objects it does not own, with O(1) append and removal. Links come from
// the list's own pool, which grows in blocks to the longest the list has been and is reused, so a
// burst of thousands of appends allocates nothing once the list has seen one like it.
//
// Walks stay valid whatever the body does: removing the current element or any other, appending
// (appended elements are reached by the same walk) or clearing. A removed link keeps its place
// in memory until no walk is running, and a walk that stands on a removed link finds its way
// forward through the nearest live predecessor, whose successor is always current.
#pragma once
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
