#pragma once
#include <cstdint>
#include <vector>

// The tree order (every node before its children, siblings in the order they
// were added) of a tree that grows by giving any node a new last child.
// Whether one node comes before another is answered in constant time however
// deep the tree is, and adding a node takes constant time on average, so a
// tree of n nodes costs time in proportion to n.
//
// Each node is two places in one list in tree order: where it opens, and
// where its subtree closes; a new child opens and closes just before its
// parent's close. The places carry numbers that grow along the list, so two
// of them compare by their numbers. They sit in groups of a few dozen
// neighbours: a place is numbered within its group, and the groups are
// numbered along the list. When no number is left between two neighbours,
// the group is numbered afresh, or split in two when it has grown too big;
// a new group that finds no number free between its neighbours renumbers
// the smallest stretch of groups around it that is sparse enough, so the
// renumbering a node causes stays constant on average.
class tTreeOrder {
public:
    // The root is node 0; the others are numbered 1, 2, ... as they are added.
    tTreeOrder();

    // A new last child of Parent; its number.
    int AddLastChild(int Parent);
    // Whether A comes before B in tree order (false when A is B).
    bool Precedes(int A, int B) const;

private:
    struct Place {
        int prev = -1;
        int next = -1;
        int group = 0;
        uint64_t label = 0;  // its number within its group
    };
    struct Group {
        int prev = -1;
        int next = -1;
        int first = -1;  // its first place in the list
        int count = 0;   // its places
        uint64_t label = 0;
    };

    static int openOf(int Node) { return 2 * Node; }
    static int closeOf(int Node) { return 2 * Node + 1; }

    // A new place right after At, in At's group.
    int insertAfter(int At);
    void numberGroup(int G);
    void splitGroup(int G);
    // H, new, linked in right after G and numbered.
    void insertGroupAfter(int G, int H);

    std::vector<Place> places_;
    std::vector<Group> groups_;
};
