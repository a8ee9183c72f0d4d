#include "platform/pointer_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Random inserts and erases against std::map: every key added is found with
// its value, every key erased is gone, whatever the probe runs look like.
TEST(PointerMap, AgreesWithAnOrderedMapThroughInsertsAndErases)
{
    static char pool[512];
    Platform::PointerMap<int> map;
    std::map<const void*, int> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const void* key = &pool[random() % sizeof(pool)];
        if (random() % 3 == 0) {
            map.Erase(key);
            reference.erase(key);
        } else {
            map[key] = step;
            reference[key] = step;
        }
        ASSERT_EQ(map.Size(), reference.size());
    }
    for (std::size_t i = 0; i < sizeof(pool); ++i) {
        const auto it = reference.find(&pool[i]);
        const int* found = map.Find(&pool[i]);
        if (it == reference.end()) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, it->second) << i;
        }
    }
}

TEST(PointerMap, NullAndEmptyAreAnsweredWithNone)
{
    Platform::PointerMap<int> map;
    EXPECT_EQ(map.Find(nullptr), nullptr);
    int x = 0;
    EXPECT_EQ(map.Find(&x), nullptr);
    map.Erase(&x);
    EXPECT_EQ(map.Size(), 0u);
}

} // namespace
