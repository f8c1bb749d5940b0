#pragma once
// One line of a fake sound card's mixer, and the rules by which the fake
// mixers read and write it as the program's mixer would: levels 0..65535,
// a line without a mute control of its own selected (recording sources,
// one at a time) instead of muted.
#include <QString>
#include <vector>

struct FakeMixerLine {
    QString name;
    int left = 0, right = 0;  // right -1: one channel; left -1: no volume
    int mute = -1;            // -1: no mute control of its own
    bool selected = false;    // recording sources: in the destination's source list
};

// Reads line x (nullptr: no such line) of destination dest.
inline bool ReadFakeLine(const FakeMixerLine *x, int dest, int line, int &left, int &right, int &mute, bool &vd,
                         bool &md)
{
    left = right = mute = -1;
    vd = md = true;
    if (!x)
        return false;
    left = x->left;
    right = x->left == -1 ? -1 : x->right;
    vd = left == -1;
    if (x->mute != -1)
        mute = x->mute;
    else if (dest == 1 && line >= 0)
        mute = x->selected ? 1 : 0;
    md = mute == -1;
    return true;
}

// Writes line x of destination dest; Recording (destination 1's lines, may
// be nullptr for destination 0) is where selecting one deselects the others.
inline bool WriteFakeLine(FakeMixerLine *x, std::vector<FakeMixerLine> *Recording, int dest, int line, int left,
                          int right, int mute)
{
    if (!x)
        return false;
    if (left != -1 && x->left != -1) {
        x->left = left;
        if (x->right != -1)
            x->right = right == -1 ? left : right;
    }
    if (mute != -1) {
        if (x->mute != -1) {
            x->mute = mute;
        } else if (dest == 1 && line >= 0) {
            for (FakeMixerLine &o : *Recording)
                o.selected = false;
            x->selected = mute != 0;
        }
    }
    return true;
}
