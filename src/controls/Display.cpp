#include "controls/Display.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <array>

namespace {

// ---------------------------------------------------------------------------
// Seven segments: bit 0 top, 1 middle, 2 bottom, 3 upper-left, 4 upper-right,
// 5 lower-left, 6 lower-right. Codes without a glyph show the middle bar.
constexpr uint8_t kSevenNoGlyph = 0x02;

constexpr std::array<uint8_t, 128> makeSevenTable()
{
    std::array<uint8_t, 128> t{};
    for (auto &v : t)
        v = kSevenNoGlyph;
    t[' '] = 0x00;
    t['0'] = 0x7D;
    t['1'] = 0x50;
    t['2'] = 0x37;
    t['3'] = 0x57;
    t['4'] = 0x5A;
    t['5'] = 0x4F;
    t['6'] = 0x6F;
    t['7'] = 0x51;
    t['8'] = 0x7F;
    t['9'] = 0x5F;
    t['A'] = t['a'] = 0x7B;
    t['B'] = t['b'] = 0x6E;
    t['C'] = t['c'] = 0x2D;
    t['D'] = t['d'] = 0x76;
    t['E'] = t['e'] = 0x2F;
    t['F'] = t['f'] = 0x2B;
    return t;
}
constexpr std::array<uint8_t, 128> kSevenTable = makeSevenTable();

// ---------------------------------------------------------------------------
// Sixteen segments, one bit per segment in drawing order.
enum : uint16_t {
    A1 = 1u << 0,   // top, left half
    A2 = 1u << 1,   // top, right half
    F = 1u << 2,    // upper-left vertical
    H = 1u << 3,    // upper-left diagonal
    I = 1u << 4,    // upper centre vertical
    J = 1u << 5,    // upper-right diagonal
    B = 1u << 6,    // upper-right vertical
    G1 = 1u << 7,   // middle, left half
    G2 = 1u << 8,   // middle, right half
    E = 1u << 9,    // lower-left vertical
    K = 1u << 10,   // lower-left diagonal
    L = 1u << 11,   // lower centre vertical
    M = 1u << 12,   // lower-right diagonal
    C = 1u << 13,   // lower-right vertical
    D1 = 1u << 14,  // bottom, left half
    D2 = 1u << 15,  // bottom, right half
};
constexpr uint16_t kSixteenNoGlyph = G1 | G2;  // the whole middle bar

constexpr std::array<uint16_t, 128> makeSixteenTable()
{
    std::array<uint16_t, 128> t{};
    for (auto &v : t)
        v = kSixteenNoGlyph;
    t[' '] = 0x0000;
    t['"'] = F | I;
    t['#'] = I | L | B | C | G1 | G2 | D1 | D2;
    t['$'] = A1 | A2 | F | G1 | G2 | C | D1 | D2 | I | L;
    t['%'] = A1 | F | I | G1 | J | K | G2 | L | C | D2;
    t['&'] = A1 | H | I | J | G1 | E | D1 | M;
    t['\''] = J;
    t['('] = J | M;
    t[')'] = H | K;
    t['*'] = H | I | J | K | L | M | G1 | G2;
    t['+'] = I | L | G1 | G2;
    t[','] = K;
    t['/'] = J | K;
    // The digits are narrow: left half and the centre verticals.
    t['0'] = 0x4A15;
    t['1'] = 0x0810;
    t['2'] = 0x4291;
    t['3'] = 0x4891;
    t['4'] = 0x0894;
    t['5'] = 0x4885;
    t['6'] = 0x4A85;
    t['7'] = 0x0811;
    t['8'] = 0x4A95;
    t['9'] = 0x4895;
    t[':'] = I | L;
    t[';'] = I | K;
    t['<'] = J | M | G1;
    t['='] = G1 | G2 | D1 | D2;
    t['>'] = H | K | G2;
    t['?'] = A1 | A2 | B | G2 | L;
    t['@'] = A1 | A2 | F | E | D1 | D2 | B | G2 | I;
    t['A'] = A1 | A2 | F | B | G1 | G2 | E | C;
    t['B'] = A1 | A2 | B | C | D1 | D2 | I | L | G2;
    t['C'] = A1 | A2 | F | E | D1 | D2;
    t['D'] = A1 | A2 | B | C | D1 | D2 | I | L;
    t['E'] = A1 | A2 | F | E | D1 | D2 | G1;
    t['F'] = A1 | A2 | F | E | G1;
    t['G'] = A1 | A2 | F | E | D1 | D2 | C | G2;
    t['H'] = F | E | B | C | G1 | G2;
    t['I'] = A1 | A2 | D1 | D2 | I | L;
    t['J'] = B | C | D1 | D2 | E;
    t['K'] = F | E | G1 | J | M;
    t['L'] = F | E | D1 | D2;
    t['M'] = F | E | B | C | H | J;
    t['N'] = F | E | B | C | H | M;
    t['O'] = A1 | A2 | F | E | B | C | D1 | D2;
    t['P'] = A1 | A2 | F | E | B | G1 | G2;
    t['Q'] = A1 | A2 | F | E | B | C | D1 | D2 | M;
    t['R'] = A1 | A2 | F | E | B | G1 | G2 | M;
    t['S'] = A1 | A2 | F | G1 | G2 | C | D1 | D2;
    t['T'] = A1 | A2 | I | L;
    t['U'] = F | E | B | C | D1 | D2;
    t['V'] = F | E | K | J;
    t['W'] = F | E | B | C | K | M;
    t['X'] = 0x1428;  // the four diagonals
    t['Y'] = H | J | L;
    t['Z'] = A1 | A2 | J | K | D1 | D2;
    t['['] = A1 | F | E | D1;
    t['\\'] = H | M;
    t[']'] = A2 | B | C | D2;
    t['^'] = K | M;
    t['_'] = D1 | D2;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = t[c - 'a' + 'A'];
    return t;
}
constexpr std::array<uint16_t, 128> kSixteenTable = makeSixteenTable();

// ---------------------------------------------------------------------------
// 5 x 7 matrix: seven rows from the top, bit 4 the leftmost column.
using Glyph = std::array<uint8_t, 7>;
constexpr Glyph kMatrixMiddleBar = {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};

constexpr std::array<Glyph, 128> kMatrixTable = {{
    // 0..31: a few symbols; unassigned control codes show an empty box.
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // 0   bar (as the segment styles)
    {0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04},  // 1   arrow up
    {0x04, 0x04, 0x04, 0x04, 0x15, 0x0E, 0x04},  // 2   arrow down
    {0x00, 0x04, 0x02, 0x1F, 0x02, 0x04, 0x00},  // 3   arrow right
    {0x00, 0x04, 0x08, 0x1F, 0x08, 0x04, 0x00},  // 4   arrow left
    {0x0C, 0x12, 0x12, 0x0C, 0x00, 0x00, 0x00},  // 5   degree
    {0x02, 0x03, 0x02, 0x02, 0x0E, 0x1E, 0x0C},  // 6   note
    {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04},  // 7   bell
    {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00},  // 8   heart
    {0x00, 0x04, 0x0E, 0x1F, 0x0E, 0x04, 0x00},  // 9   diamond
    {0x00, 0x0E, 0x1F, 0x1F, 0x1F, 0x0E, 0x00},  // 10  disc
    {0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00},  // 11  ring
    {0x08, 0x0C, 0x0E, 0x0F, 0x0E, 0x0C, 0x08},  // 12  play
    {0x00, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x00},  // 13  stop
    {0x00, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x00},  // 14  pause
    {0x04, 0x0E, 0x1F, 0x00, 0x04, 0x0E, 0x1F},  // 15  double up
    {0x1F, 0x0E, 0x04, 0x00, 0x1F, 0x0E, 0x04},  // 16  double down
    {0x01, 0x01, 0x05, 0x09, 0x1F, 0x08, 0x04},  // 17  return
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // 18  caret
    {0x00, 0x00, 0x00, 0x00, 0x11, 0x0A, 0x04},  // 19  inverted caret
    {0x02, 0x04, 0x08, 0x04, 0x02, 0x00, 0x1F},  // 20  less or equal
    {0x08, 0x04, 0x02, 0x04, 0x08, 0x00, 0x1F},  // 21  greater or equal
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x1F},  // 22  plus-minus
    {0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00},  // 23  times
    {0x00, 0x04, 0x00, 0x1F, 0x00, 0x04, 0x00},  // 24  divide
    {0x00, 0x00, 0x11, 0x11, 0x13, 0x1D, 0x10},  // 25  micro
    {0x00, 0x00, 0x1F, 0x0A, 0x0A, 0x0A, 0x13},  // 26  pi
    {0x0E, 0x11, 0x11, 0x11, 0x0A, 0x0A, 0x1B},  // 27  ohm
    {0x00, 0x00, 0x0A, 0x15, 0x15, 0x0A, 0x00},  // 28  infinity
    {0x15, 0x0A, 0x15, 0x0A, 0x15, 0x0A, 0x15},  // 29  checker
    {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F},  // 30  box
    {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F},  // 31  box
    // 32..126: printable ASCII.
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // ' '
    {0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F},  // 2
    {0x0E, 0x11, 0x01, 0x06, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
    // 127: a full block.
    {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F},
}};

// Coordinates are computed in 64 bits and kept in a range QPainter handles
// comfortably, so absurd SegWidth or Margin values draw nonsense but never
// overflow.
constexpr int64_t kCoordLimit = 1 << 24;
int clampCoord(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit));
}
QPoint pt(int64_t x, int64_t y)
{
    return QPoint(clampCoord(x), clampCoord(y));
}

}  // namespace

uint8_t TDisplay::SevenSegmentBits(unsigned char code)
{
    return code < kSevenTable.size() ? kSevenTable[code] : kSevenNoGlyph;
}

uint16_t TDisplay::SixteenSegmentBits(unsigned char code)
{
    return code < kSixteenTable.size() ? kSixteenTable[code] : kSixteenNoGlyph;
}

const uint8_t *TDisplay::MatrixRows(unsigned char code)
{
    return code < kMatrixTable.size() ? kMatrixTable[code].data() : kMatrixMiddleBar.data();
}

TDisplay::TDisplay(QWidget *parent)
    : QWidget(parent),
      onColor_(Qt::red),
      offColor_(QColor(128, 128, 128)),
      backColor_(Qt::black),
      penOnColor_(Qt::black),
      penOffColor_(Qt::black)
{
    resize(120, 200);
    recomputeGeometry();
    updateClip();
}

void TDisplay::changed()
{
    // Drawn with the next paint pass, together with whatever else changed
    // in the same handler.
    update();
}

void TDisplay::updateClip()
{
    // The cell covers its inside with the picture and leaves its one-pixel
    // frame to what lies beneath (the parent, or a neighbouring cell it
    // overlaps). So the cell is masked to its inside and marked opaque
    // there: painting the cell then never repaints the parent or a sibling
    // below it. A cell no larger than its frame draws nothing at all and is
    // transparent like any plain widget.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const bool drawn = inside.isValid();
    setAttribute(Qt::WA_OpaquePaintEvent, drawn);
    if (drawn)
        setMask(QRegion(inside));
    else
        clearMask();
}

void TDisplay::resizeEvent(QResizeEvent *event)
{
    updateClip();
    QWidget::resizeEvent(event);
}

void TDisplay::setDigit(unsigned char value)
{
    if (value == digit_)
        return;
    digit_ = value;
    changed();
}

void TDisplay::setOnColor(const QColor &value)
{
    if (value == onColor_)
        return;
    onColor_ = value;
    pictures_.clear();
    changed();
}

void TDisplay::setOffColor(const QColor &value)
{
    if (value == offColor_)
        return;
    offColor_ = value;
    pictures_.clear();
    changed();
}

void TDisplay::setBackColor(const QColor &value)
{
    if (value == backColor_)
        return;
    backColor_ = value;
    pictures_.clear();
    changed();
}

void TDisplay::setPenOnColor(const QColor &value)
{
    if (value == penOnColor_)
        return;
    penOnColor_ = value;
    pictures_.clear();
    changed();
}

void TDisplay::setPenOffColor(const QColor &value)
{
    if (value == penOffColor_)
        return;
    penOffColor_ = value;
    pictures_.clear();
    changed();
}

void TDisplay::setSegWidth(int value)
{
    if (value == segWidth_)
        return;
    segWidth_ = value;
    recomputeGeometry();
    changed();
}

void TDisplay::setMargin(int value)
{
    if (value == margin_)
        return;
    margin_ = value;
    recomputeGeometry();
    changed();
}

void TDisplay::setDigitStyle(TDigitStyle value)
{
    if (value == digitStyle_)
        return;
    digitStyle_ = value;
    recomputeGeometry();
    changed();
}

void TDisplay::setDigitStyleCode(int value)
{
    // Unknown numbers from a property write keep the current style.
    if (value >= ds7Seg && value <= ds5x7Bulb)
        setDigitStyle(static_cast<TDigitStyle>(value));
}

bool TDisplay::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip && !showHint_) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void TDisplay::recomputeGeometry()
{
    pictures_.clear();
    const int64_t W = width();
    const int64_t H = height();
    const int64_t s = segWidth_;
    const int64_t m = margin_;
    const int64_t b = s / 2;
    const int64_t W2 = W / 2;
    const int64_t H2 = H / 2;

    geometrySize_ = size();
    bevel_ = clampCoord(b);
    shapes_.clear();

    auto poly = [this](std::initializer_list<QPoint> points) {
        shapes_.push_back(Shape{ShapeKind::Polygon, QPolygon(QVector<QPoint>(points)), QRect()});
    };
    auto hexagon = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
        if (h > w)  // standing
            poly({pt(x, y + b), pt(x + b, y), pt(x + w, y + b), pt(x + w, y + h - b),
                  pt(x + b, y + h), pt(x, y + h - b)});
        else  // lying
            poly({pt(x, y + b), pt(x + b, y), pt(x + w - b, y), pt(x + w, y + b),
                  pt(x + w - b, y + h), pt(x + b, y + h)});
    };
    auto wideTop = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
        poly({pt(x, y), pt(x + s, y + h), pt(x + w - s, y + h), pt(x + w, y)});
    };
    auto wideBottom = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
        poly({pt(x, y + h), pt(x + s, y), pt(x + w - s, y), pt(x + w, y + h)});
    };
    auto wideLeft = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
        poly({pt(x, y), pt(x + w, y + s), pt(x + w, y + h - s), pt(x, y + h)});
    };
    auto wideRight = [&](int64_t x, int64_t y, int64_t w, int64_t h) {
        poly({pt(x + w, y), pt(x, y + s), pt(x, y + h - s), pt(x + w, y + h)});
    };
    auto falling = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        poly({pt(x1, y1), pt(x1 + b, y1), pt(x2, y2 - s), pt(x2, y2), pt(x2 - b, y2),
              pt(x1, y1 + s)});
    };
    auto rising = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        poly({pt(x1, y1), pt(x1, y1 - s), pt(x2 - b, y2), pt(x2, y2), pt(x2, y2 + s),
              pt(x1 + b, y1)});
    };

    switch (digitStyle_) {
    case ds7Seg: {
        const int64_t hl = W - 2 * m - s;
        const int64_t vl = H2 - s - b - m;
        horizontalLength_ = clampCoord(hl);
        verticalLength_ = clampCoord(vl);
        hexagon(m + b, m, hl, s);             // top
        hexagon(m + b, H2 - b, hl, s);        // middle
        hexagon(m + b, H - m - s, hl, s);     // bottom
        hexagon(m, m + s, s, vl);             // upper-left
        hexagon(W - m - s, m + s, s, vl);     // upper-right
        hexagon(m, H2 + b, s, vl);            // lower-left
        hexagon(W - m - s, H2 + b, s, vl);    // lower-right
        break;
    }
    case ds16Seg: {
        const int64_t hl = W2 - m - s;
        const int64_t vl = H2 - s - m;
        horizontalLength_ = clampCoord(hl);
        verticalLength_ = clampCoord(vl);
        wideTop(m + b, m, hl, s);                                       // 0
        wideTop(W2 + b, m, hl, s);                                      // 1
        wideLeft(m, m + b, s, vl);                                      // 2
        falling(m + s + b, m + s + b, W2 - s, H2 - s);                  // 3
        hexagon(W2 - b, m + b, s, vl);                                  // 4
        rising(W2 + s, H2 - s, W - m - s - b, m + s + b);               // 5
        wideRight(W - m - s, m + b, s, vl);                             // 6
        hexagon(m + b, H2 - b, hl, s);                                  // 7
        hexagon(W2 + b, H2 - b, hl, s);                                 // 8
        wideLeft(m, H2 + b, s, vl);                                     // 9
        rising(m + s + b, H - m - s - b, W2 - s, H2 + s);               // 10
        hexagon(W2 - b, H2 + b, s, vl);                                 // 11
        falling(W2 + s, H2 + s, W - m - s - b, H - m - s - b);          // 12
        wideRight(W - m - s, H2 + b, s, vl);                            // 13
        wideBottom(m + b, H - m - s, hl, s);                            // 14
        wideBottom(W2 + b, H - m - s, hl, s);                           // 15
        break;
    }
    case ds5x7Dot:
    case ds5x7Bulb: {
        const int64_t gx = (W - 2 * m - 5 * s) / 4;
        const int64_t gy = (H - 2 * m - 7 * s) / 6;
        horizontalLength_ = clampCoord(gx);
        verticalLength_ = clampCoord(gy);
        const ShapeKind kind = digitStyle_ == ds5x7Dot ? ShapeKind::Square : ShapeKind::Bulb;
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k) {
                const QPoint corner = pt(m + k * (s + gx), m + r * (s + gy));
                const int side = clampCoord(s);
                shapes_.push_back(Shape{kind, QPolygon(), QRect(corner, QSize(side, side))});
            }
        break;
    }
    }
}

bool TDisplay::isLit(int index) const
{
    switch (digitStyle_) {
    case ds7Seg:
        return (SevenSegmentBits(digit_) >> index) & 1u;
    case ds16Seg:
        return (SixteenSegmentBits(digit_) >> index) & 1u;
    case ds5x7Dot:
    case ds5x7Bulb: {
        const int row = index / 5;
        const int column = index % 5;
        return (MatrixRows(digit_)[row] >> (4 - column)) & 1u;
    }
    }
    return false;
}

void TDisplay::drawShape(QPainter &p, const Shape &shape, const QColor &fill, const QColor &penColour)
{
    QPen pen(penColour);
    pen.setWidth(0);  // one pixel, like the outline of a filled shape
    switch (shape.kind) {
    case ShapeKind::Polygon:
        p.setPen(pen);
        p.setBrush(fill);
        p.drawPolygon(shape.polygon);
        break;
    case ShapeKind::Square:
    case ShapeKind::Bulb: {
        // A dot covers exactly s x s pixels, outline included.
        const QRect &box = shape.box;
        if (box.width() <= 0)
            break;
        if (box.width() == 1) {
            p.fillRect(box, penColour);
            break;
        }
        p.setPen(pen);
        p.setBrush(fill);
        if (shape.kind == ShapeKind::Square) {
            p.drawRect(box.adjusted(0, 0, -1, -1));
        } else {
            // Smoothed, so that a bulb of a few pixels still reads as round;
            // its outline runs through the middle of the box's edge pixels,
            // so that it stays inside the box.
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        break;
    }
    }
}

QImage TDisplay::renderPicture() const
{
    QImage picture(width() - 2, height() - 2, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(backColor_);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (size_t i = 0; i < shapes_.size(); ++i) {
            const bool lit = isLit(static_cast<int>(i));
            drawShape(p, shapes_[i], lit ? onColor_ : offColor_, lit ? penOnColor_ : penOffColor_);
        }
    }

    return picture;
}

QImage TDisplay::ShapePicture(int Index) const
{
    QImage picture(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (Index < 0 || Index >= ShapeCount())
        return picture;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawShape(p, shapes_[static_cast<size_t>(Index)], Qt::white, Qt::gray);
    return picture;
}

int TDisplay::FittingSegWidth(TDigitStyle Style, int SegWidth, QSize CellSize, int Margin)
{
    if ((Style != ds5x7Dot && Style != ds5x7Bulb) || SegWidth <= 1)
        return SegWidth;
    // The dots start at Margin; the picture ends two pixels before the cell.
    const int64_t W = CellSize.width();
    const int64_t H = CellSize.height();
    const int64_t m = Margin;
    for (int64_t s = SegWidth; s > 1; --s) {
        const int64_t gx = (W - 2 * m - 5 * s) / 4;
        const int64_t gy = (H - 2 * m - 7 * s) / 6;
        if (gx >= 0 && gy >= 0 && m >= 0 && m + 4 * (s + gx) + s <= W - 2 && m + 6 * (s + gy) + s <= H - 2)
            return static_cast<int>(s);
    }
    return 1;
}

void TDisplay::paintEvent(QPaintEvent *)
{
    if (size() != geometrySize_)
        recomputeGeometry();

    // Nothing to draw into when the cell is no larger than its frame.
    if (width() <= 2 || height() <= 2)
        return;

    // A cell shows few different characters; each picture is drawn once
    // and kept until the colours, style or geometry change.
    auto cached = pictures_.find(digit_);
    if (cached == pictures_.end())
        cached = pictures_.emplace(digit_, renderPicture()).first;
    QPainter widgetPainter(this);
    // The cell is opaque inside its frame: a picture that could not be made
    // (too large to allocate) still covers it, with the background.
    if (cached->second.isNull())
        widgetPainter.fillRect(rect().adjusted(1, 1, -1, -1), backColor_);
    else
        widgetPainter.drawImage(QPoint(1, 1), cached->second);
}
