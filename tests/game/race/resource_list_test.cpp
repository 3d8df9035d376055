// The resource list's exclusions: a name ending in an exclusion, in any letter case, is left out.
#include "game/race/resource_list.h"

#include <gtest/gtest.h>

using VykVORNX::ResourceList;

TEST(ResourceList, ExclusionsMatchNameEndingsInAnyCase) {
    const struct {
        const char* name;
        const char* exclusion;
        bool excluded;
    } cases[] = {
        {"tracks\\Sample.trk", "sample.TRK", true},
        {"tracks\\Sample.trk", "Sample", false},
        {"a.trk", "longer than a.trk", false},  // an exclusion longer than the name matches nothing
        {"tracks\\Drag.trk", "", true},
        {"tracks\\Drag.trk", "g.TrK", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceList::endsWithIgnoringCase(c.name, c.exclusion), c.excluded) << c.name << " / " << c.exclusion;
}
