#include "platform/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The linked list hands out links; the array list keeps each object's place in the object.
struct Linked {
    using Item = struct Linked_Item {
        int id;
        TList<Linked_Item>::Link* link = nullptr;
    };
    TList<Item> list;
    void Append(Item* it) { it->link = list.Append(it); }
    void Remove(Item* it) { list.Remove(it->link); }
};
struct Slotted {
    using Item = struct Slotted_Item {
        int id;
        int slot = -1;
    };
    TSlotList<Item> list;
    void Append(Item* it) { list.Append(it); }
    void Remove(Item* it) { list.Remove(it); }
};

template <class L> std::vector<int> Ids(L& l) {
    std::vector<int> out;
    l.list.ForEach([&](typename L::Item* it) { out.push_back(it->id); });
    return out;
}

template <class L> class List : public testing::Test {};
using Kinds = testing::Types<Linked, Slotted>;
TYPED_TEST_SUITE(List, Kinds);
} // namespace

TYPED_TEST(List, RemovalsAndAppendsDuringAWalk) {
    TypeParam l;
    typename TypeParam::Item items[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
    for (int i = 0; i < 4; ++i) l.Append(&items[i]);

    std::vector<int> seen;
    l.list.ForEach([&](typename TypeParam::Item* it) {
        seen.push_back(it->id);
        if (it->id == 0) l.Remove(it);        // the current one
        if (it->id == 1) l.Remove(&items[2]); // one ahead
        if (it->id == 3) {                    // the last one, then append after it
            l.Remove(it);
            l.Append(&items[4]);
        }
        if (it->id == 4) l.Append(&items[5]);
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Ids(l), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(l.list.Count(), 3u);
}

TYPED_TEST(List, ClearDuringAWalkEndsItButReachesLaterAppends) {
    TypeParam l;
    typename TypeParam::Item a{1}, b{2}, c{3};
    l.Append(&a);
    l.Append(&b);
    std::vector<int> seen;
    l.list.ForEach([&](typename TypeParam::Item* it) {
        seen.push_back(it->id);
        if (it->id == 1) {
            l.list.Clear();
            l.Append(&c);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(l.list.Count(), 1u);
}

// Many removals, some during walks (when the gaps must stay) and some between them (when they
// are closed): the order stays that of the appends, and every object can still be removed.
TYPED_TEST(List, OrderAndRemovalOutlastManyComingsAndGoings) {
    TypeParam l;
    std::vector<typename TypeParam::Item> items(1000);
    std::vector<int> want;
    for (int i = 0; i < 1000; ++i) {
        items[size_t(i)].id = i;
        l.Append(&items[size_t(i)]);
    }
    l.list.ForEach([&](typename TypeParam::Item* it) {
        if (it->id % 3 == 0) l.Remove(it);
    });
    for (int i = 1; i < 1000; i += 3) l.Remove(&items[size_t(i)]);
    for (int i = 0; i < 1000; ++i)
        if (i % 3 == 2) want.push_back(i);
    EXPECT_EQ(Ids(l), want);
    for (int i = 2; i < 1000; i += 3) l.Remove(&items[size_t(i)]);
    EXPECT_TRUE(l.list.Empty());
    EXPECT_EQ(l.list.First(), nullptr);
}
