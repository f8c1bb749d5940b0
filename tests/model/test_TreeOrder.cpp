// The tree order of a growing tree, checked against the order of the whole
// tree worked out by walking it, for trees of many shapes: the order of two
// nodes never changes as the tree grows, so the final tree's order holds at
// every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "model/TreeOrder.h"

namespace {

// Node n (n >= 1) hangs under Parents[n - 1]; the number of each node in
// tree order, by a walk of the whole tree.
std::vector<int> ranksOf(const std::vector<int> &Parents)
{
    const int n = static_cast<int>(Parents.size()) + 1;
    std::vector<std::vector<int>> children(n);
    for (int i = 1; i < n; ++i)
        children[Parents[i - 1]].push_back(i);
    std::vector<int> rank(n);
    std::vector<int> pending{0};
    int next = 0;
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        rank[node] = next++;
        for (auto it = children[node].rbegin(); it != children[node].rend(); ++it)
            pending.push_back(*it);
    }
    return rank;
}

struct ShapeCase {
    const char *name;
    int nodes;
    // The parent of node n, chosen among 0 .. n - 1.
    std::function<int(int n, std::mt19937 &rng)> parent;
};

class TreeOrderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TreeOrderShapes, EveryStepAgreesWithTheWalk)
{
    const ShapeCase &c = GetParam();
    std::mt19937 rng(20260328);
    std::vector<int> parents;
    for (int n = 1; n <= c.nodes; ++n)
        parents.push_back(c.parent(n, rng));
    const std::vector<int> rank = ranksOf(parents);

    tTreeOrder order;
    for (int n = 1; n <= c.nodes; ++n) {
        ASSERT_EQ(order.AddLastChild(parents[n - 1]), n);
        // The new node against its parent, its parent's previous child, and
        // a few nodes anywhere.
        std::vector<int> others{parents[n - 1], n - 1, 0};
        for (int k = 0; k < 4; ++k)
            others.push_back(static_cast<int>(rng() % n));
        for (int o : others) {
            ASSERT_EQ(order.Precedes(n, o), rank[n] < rank[o]) << c.name << ": " << n << " / " << o;
            ASSERT_EQ(order.Precedes(o, n), rank[o] < rank[n]) << c.name << ": " << o << " / " << n;
        }
    }
    // Every node before the next one in the walk's order.
    std::vector<int> byRank(rank.size());
    for (size_t i = 0; i < rank.size(); ++i)
        byRank[rank[i]] = static_cast<int>(i);
    for (size_t i = 1; i < byRank.size(); ++i) {
        ASSERT_TRUE(order.Precedes(byRank[i - 1], byRank[i])) << c.name << " at " << i;
        ASSERT_FALSE(order.Precedes(byRank[i], byRank[i - 1])) << c.name << " at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TreeOrderShapes,
    ::testing::Values(
        ShapeCase{"chain", 30000, [](int n, std::mt19937 &) { return n - 1; }},
        ShapeCase{"star", 30000, [](int, std::mt19937 &) { return 0; }},
        // Every new node lands at the same place in the list: the numbers
        // between two neighbours run out again and again.
        ShapeCase{"one spot", 30000, [](int n, std::mt19937 &) { return n <= 100 ? n - 1 : 100; }},
        ShapeCase{"few spots", 30000, [](int n, std::mt19937 &rng) { return n <= 10 ? n - 1 : int(rng() % 10); }},
        ShapeCase{"recent", 30000, [](int n, std::mt19937 &rng) { return std::max(0, n - 1 - int(rng() % 3)); }},
        ShapeCase{"random", 30000, [](int n, std::mt19937 &rng) { return int(rng() % n); }},
        // Two long chains grown in turn, then a crowd under the first end.
        ShapeCase{"two chains", 30000, [](int n, std::mt19937 &) {
                      if (n <= 2)
                          return 0;
                      if (n <= 20000)
                          return n - 2;
                      return 19999;
                  }}),
    [](const auto &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(TreeOrder, TheRootComesFirstAndNothingPrecedesItself)
{
    tTreeOrder order;
    const int a = order.AddLastChild(0);
    const int b = order.AddLastChild(0);
    const int c = order.AddLastChild(a);
    EXPECT_TRUE(order.Precedes(0, a));
    EXPECT_TRUE(order.Precedes(a, c));
    EXPECT_TRUE(order.Precedes(c, b));  // a's subtree before its next sibling
    EXPECT_FALSE(order.Precedes(b, c));
    for (int x : {0, a, b, c})
        EXPECT_FALSE(order.Precedes(x, x));
}

}  // namespace
