#include "platform/list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Item {
    int id;
    TList<Item>::Link* link = nullptr;
};

std::vector<int> Ids(TList<Item>& list) {
    std::vector<int> out;
    list.ForEach([&](Item* it) { out.push_back(it->id); });
    return out;
}
} // namespace

TEST(List, RemovalsAndAppendsDuringAWalk) {
    TList<Item> list;
    Item items[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
    for (int i = 0; i < 4; ++i) items[i].link = list.Append(&items[i]);

    std::vector<int> seen;
    list.ForEach([&](Item* it) {
        seen.push_back(it->id);
        if (it->id == 0) list.Remove(it->link);      // the current one
        if (it->id == 1) list.Remove(items[2].link); // one ahead
        if (it->id == 3) {                           // the last one, then append after it
            list.Remove(it->link);
            items[4].link = list.Append(&items[4]);
        }
        if (it->id == 4) items[5].link = list.Append(&items[5]);
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(List, ClearDuringAWalkEndsItButReachesLaterAppends) {
    TList<Item> list;
    Item a{1}, b{2}, c{3};
    list.Append(&a);
    list.Append(&b);
    std::vector<int> seen;
    list.ForEach([&](Item* it) {
        seen.push_back(it->id);
        if (it->id == 1) {
            list.Clear();
            list.Append(&c);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 1u);
}
