#include "model/TreeOrder.h"

#include <cmath>

namespace {

// The numbers of the places within a group, and of the groups, lie below
// 2^62.
constexpr int kLabelBits = 62;
constexpr uint64_t kLabelEnd = uint64_t(1) << kLabelBits;
// A group of more places than this is split in two.
constexpr int kGroupMost = 64;
// How many groups a stretch of 2^b numbers may hold and be left sparse
// enough after renumbering: at most kSparse^b (kSparse between 1 and 2: the
// wider the stretch, the fuller it may be).
constexpr double kSparse = 4.0 / 3.0;

}  // namespace

tTreeOrder::tTreeOrder()
{
    // The root's open and close, alone in the first group.
    places_.resize(2);
    places_[0].next = 1;
    places_[1].prev = 0;
    Group g;
    g.first = 0;
    g.count = 2;
    groups_.push_back(g);
    numberGroup(0);
}

int tTreeOrder::AddLastChild(int Parent)
{
    // Just before the parent's close: after its whole subtree so far.
    const int open = insertAfter(places_[closeOf(Parent)].prev);
    insertAfter(open);
    return static_cast<int>(places_.size() / 2) - 1;
}

bool tTreeOrder::Precedes(int A, int B) const
{
    const Place &a = places_[openOf(A)];
    const Place &b = places_[openOf(B)];
    if (a.group != b.group)
        return groups_[a.group].label < groups_[b.group].label;
    return a.label < b.label;
}

int tTreeOrder::insertAfter(int At)
{
    const int p = static_cast<int>(places_.size());
    const int g = places_[At].group;
    const int next = places_[At].next;
    Place place;
    place.prev = At;
    place.next = next;
    place.group = g;
    places_.push_back(place);
    places_[At].next = p;
    if (next >= 0)
        places_[next].prev = p;
    ++groups_[g].count;
    const uint64_t low = places_[At].label;
    const uint64_t high = (next >= 0 && places_[next].group == g) ? places_[next].label : kLabelEnd;
    if (high - low > 1)
        places_[p].label = low + (high - low) / 2;
    else
        numberGroup(g);
    if (groups_[g].count > kGroupMost)
        splitGroup(g);
    return p;
}

void tTreeOrder::numberGroup(int G)
{
    const Group &g = groups_[G];
    const uint64_t step = kLabelEnd / (static_cast<uint64_t>(g.count) + 1);
    int p = g.first;
    for (int k = 1; k <= g.count; ++k) {
        places_[p].label = static_cast<uint64_t>(k) * step;
        p = places_[p].next;
    }
}

void tTreeOrder::splitGroup(int G)
{
    const int h = static_cast<int>(groups_.size());
    groups_.push_back(Group{});
    const int keep = groups_[G].count / 2;
    int p = groups_[G].first;
    for (int k = 0; k < keep; ++k)
        p = places_[p].next;
    groups_[h].first = p;
    groups_[h].count = groups_[G].count - keep;
    groups_[G].count = keep;
    for (int k = 0; k < groups_[h].count; ++k) {
        places_[p].group = h;
        p = places_[p].next;
    }
    numberGroup(G);
    numberGroup(h);
    insertGroupAfter(G, h);
}

void tTreeOrder::insertGroupAfter(int G, int H)
{
    const int next = groups_[G].next;
    groups_[H].prev = G;
    groups_[H].next = next;
    groups_[G].next = H;
    if (next >= 0)
        groups_[next].prev = H;
    const uint64_t low = groups_[G].label;
    const uint64_t high = next >= 0 ? groups_[next].label : kLabelEnd;
    if (high - low > 1) {
        groups_[H].label = low + (high - low) / 2;
        return;
    }
    // No number free: the groups whose numbers share all but the last b bits
    // with G's, for the smallest b at which they (H counted) are few enough,
    // are numbered evenly across those 2^b numbers.
    int first = G;
    int last = H;
    uint64_t count = 2;
    for (int bits = 1;; ++bits) {
        const uint64_t width = uint64_t(1) << bits;
        const uint64_t base = low & ~(width - 1);
        while (groups_[first].prev >= 0 && groups_[groups_[first].prev].label >= base) {
            first = groups_[first].prev;
            ++count;
        }
        while (groups_[last].next >= 0 && groups_[groups_[last].next].label - base < width) {
            last = groups_[last].next;
            ++count;
        }
        if (bits == kLabelBits || static_cast<double>(count) <= std::pow(kSparse, bits)) {
            const uint64_t step = width / count;
            uint64_t label = base;
            for (int x = first;; x = groups_[x].next) {
                groups_[x].label = label;
                label += step;
                if (x == last)
                    return;
            }
        }
    }
}
