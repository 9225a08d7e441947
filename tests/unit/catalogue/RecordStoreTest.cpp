// The blocks the spawn records live in: records keep their place and their values while the store
// grows, each is destroyed exactly once, and a cleared store starts over.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/c_RecordStore.h"

namespace {

std::string nameOf(int id) { return "record " + std::to_string(id) + ", a name too long to be kept inline"; }

struct s_Counted {
    static int alive;
    int id;
    std::string name;  // owns memory: a record never destroyed leaks it, one destroyed twice frees it twice
    explicit s_Counted(int i) : id(i), name(nameOf(i)) { ++alive; }
    ~s_Counted() { --alive; }
};
int s_Counted::alive = 0;

}  // namespace

TEST(RecordStore, RecordsKeepTheirPlaceAndAreDestroyedOnceAtClear) {
    c_RecordStore<s_Counted> store;
    for (int round = 0; round < 2; ++round) {  // the second round fills a cleared store
        std::vector<s_Counted*> made;
        for (int i = 0; i < 10000; ++i) made.push_back(store.Make(i));  // several blocks
        EXPECT_EQ(store.size(), 10000u);
        EXPECT_EQ(s_Counted::alive, 10000);
        EXPECT_EQ(std::set<s_Counted*>(made.begin(), made.end()).size(), made.size());
        s_Counted apart(-1);
        EXPECT_TRUE(store.Holds(made.front()) && store.Holds(made.back()));
        EXPECT_FALSE(store.Holds(&apart));
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(made[static_cast<size_t>(i)]->id, i);
            ASSERT_EQ(made[static_cast<size_t>(i)]->name, nameOf(i));
        }
        store.Clear();
        EXPECT_EQ(s_Counted::alive, 1);  // `apart` only
        EXPECT_EQ(store.size(), 0u);
        EXPECT_FALSE(store.Holds(made.front()));
    }
}

TEST(RecordStore, DestroyingTheStoreDestroysItsRecords) {
    {
        c_RecordStore<s_Counted> store;
        for (int i = 0; i < 100; ++i) store.Make(i);
        EXPECT_EQ(s_Counted::alive, 100);
    }
    EXPECT_EQ(s_Counted::alive, 0);
}
