/*
 * Exercises the preset editing session, which is built over a tPresetsP table and an opening
 * current entry number and tidies that table in place as it opens. Each test builds a table with
 * the helpers below, opens a session on it, applies one step or a short sequence of edits, and
 * then checks the session's entries, its current entry, its button states, its duplicate and
 * changed flags, or the table it hands back. A tTunerRange is passed into the calls that default,
 * clamp or snap a frequency, and into the button states that depend on whether the card has AM.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/EditedPresets.h"
#include "model/TuningText.h"

namespace {

// A table with the given stored FM entries (number, MHz).
tPresetsP tableOf(const std::vector<std::pair<int, double>> &Stored)
{
    // The table is cleared first, so every entry not listed in Stored is empty and not stored.
    tPresetsP T;
    ClearPresets(T);
    // Every listed entry is stored as FM mono and named "St n", which is the name TunerTest
    // expects entry 3 to keep.
    for (const auto &[n, f] : Stored)
        StorePreset(T[n], QStringLiteral("St %1").arg(n), f, bFM, false);
    return T;
}

// Entries 1..10 at 90.0, 91.0, ... 99.0 MHz.
tPresetsP tenStations()
{
    // Entry n holds 89.0 + n, so entry 1 holds 90.0 and entry 10 holds 99.0, and entries 11 to 100
    // stay empty.
    std::vector<std::pair<int, double>> S;
    for (int n = 1; n <= 10; ++n)
        S.push_back({n, 89.0 + n});
    return tableOf(S);
}

// Only FMMin is set, and every other field keeps its default; ButtonsTest sets HasAM itself.
// Passing kJapaneseFMMin moves the frequency that a name typed into an empty entry is stored at.
tTunerRange fmAndAm(double FMMin = kFMMin)
{
    tTunerRange R;
    R.FMMin = FMMin;
    return R;
}

}  // namespace

// Opening the session trims the blanks around a stored name, keeps that entry's stereo flag, and
// resets an unstored entry that still holds old values to the cleared state: frequency 0, FM, no
// name.
TEST(EditedPresets, OpeningTidiesTheWindowsTableInPlace)
{
    tPresetsP Main;
    ClearPresets(Main);
    StorePreset(Main[1], QStringLiteral("One"), 98.5, bFM, true);
    // The padded name is written after StorePreset, so only the session's constructor can have
    // trimmed it.
    Main[1].Name = QStringLiteral("  One  ");
    // An empty preset still holding an old station.
    Main[7].Frequency = 1.2;
    Main[7].Band = bAM;
    Main[7].Name = QStringLiteral("old");
    Main[7].Stereo = true;
    EditedPresets E(Main, 1);
    EXPECT_EQ(Main[1].Name, QStringLiteral("One"));
    EXPECT_TRUE(Main[1].Stereo);
    EXPECT_EQ(Main[7].Frequency, 0.0);
    EXPECT_EQ(Main[7].Band, bFM);
    EXPECT_TRUE(Main[7].Name.isEmpty());
    EXPECT_FALSE(Main[7].Stored);
    // The session's working copy starts equal to the tidied table.
    EXPECT_EQ(E.Entries(), Main);
    EXPECT_EQ(E.CurrentEntry(), 1);
}

TEST(EditedPresets, CurrentOutsideTheTableIsNone)
{
    // Every number outside 1..100 opens with no current entry (0); 0 itself also stays 0.
    for (int Current : {-1, 0, 101, 255}) {
        tPresetsP Main = tenStations();
        EditedPresets E(Main, Current);
        EXPECT_EQ(E.CurrentEntry(), 0) << Current;
    }
}

struct DuplicateCase {
    const char *Name;
    std::vector<std::pair<int, double>> Stored;
    // The band is changed directly after storing, so the entry keeps its stored frequency while
    // its band differs.
    std::vector<std::pair<int, tBand>> Bands;  // band changes after storing
    std::vector<int> Unstored;                 // entries that keep a frequency but are not stored
    bool Duplicate;
};

class DuplicateTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTest, SameFrequencyTextOfTwoStoredEntries)
{
    const DuplicateCase &C = GetParam();
    tPresetsP Main = tableOf(C.Stored);
    for (const auto &[n, b] : C.Bands)
        Main[n].Band = b;
    EditedPresets E(Main, 0);
    // An entry not stored whose frequency field holds a station (as the
    // tuner panel leaves it) is not compared.
    for (int n : C.Unstored)
        E.SetFrequency(n, bFM, -1, fmAndAm());
    EXPECT_EQ(E.HasDuplicate(), C.Duplicate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateTest,
    ::testing::Values(
        DuplicateCase{"TwoAt98_5", {{1, 98.5}, {9, 98.5}}, {}, {}, true},
        DuplicateCase{"DifferentStations", {{1, 98.5}, {2, 98.6}, {3, 100.0}}, {}, {}, false},
        DuplicateCase{"SameTextAfterRounding", {{4, 98.5}, {5, 98.5004}}, {}, {}, true},
        DuplicateCase{"OneThousandthApart", {{4, 98.5}, {5, 98.501}}, {}, {}, false},
        DuplicateCase{"BandIsNotCompared", {{1, 0.531}, {2, 0.531}}, {{2, bAM}}, {}, true},
        DuplicateCase{"EmptyEntriesAt76AreNotCompared", {{1, 76.0}}, {}, {2, 3}, false},
        DuplicateCase{"NoStoredEntries", {}, {}, {}, false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// One editing step on ten stations (90..99 MHz at entries 1..10).
struct EditCase {
    const char *Name;
    int Current;
    // Runs the edits on the session; ExpectedCurrent is the current entry after them, and 0 means
    // none.
    std::function<void(EditedPresets &)> Step;
    int ExpectedCurrent;
    // Entry -> MHz it holds afterwards (0: empty).
    std::vector<std::pair<int, double>> Expected;
};

class EditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTest, EntriesAndCurrentEntry)
{
    const EditCase &C = GetParam();
    tPresetsP Main = tenStations();
    EditedPresets E(Main, C.Current);
    C.Step(E);
    EXPECT_EQ(E.CurrentEntry(), C.ExpectedCurrent);
    for (const auto &[n, f] : C.Expected) {
        // For an entry expected to be empty, only the Stored flag is checked and its frequency is
        // not.
        if (f == 0) {
            EXPECT_FALSE(E.Entry(n).Stored) << "entry " << n;
        } else {
            EXPECT_TRUE(E.Entry(n).Stored) << "entry " << n;
            EXPECT_DOUBLE_EQ(E.Entry(n).Frequency, f) << "entry " << n;
        }
    }
}

// Delete shifts every higher entry down one place, and the current entry follows its station. For
// example, Delete(5) with current 9 leaves 95.0 at entry 5 and 99.0 at entry 9, leaves entry 10
// empty, and moves the current entry to 8. Insert shifts entries up one place, so 99.0 moves to
// entry 11. Deleting or clearing the current entry leaves no current entry, and Clear shifts
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTest,
    ::testing::Values(
        EditCase{"DeleteBelowTheCurrentEntry", 9, [](EditedPresets &E) { E.Delete(5); }, 8,
                 {{4, 93.0}, {5, 95.0}, {8, 98.0}, {9, 99.0}, {10, 0}, {100, 0}}},
        EditCase{"DeleteTheCurrentEntry", 5, [](EditedPresets &E) { E.Delete(5); }, 0, {{5, 95.0}}},
        EditCase{"DeleteAboveTheCurrentEntry", 3, [](EditedPresets &E) { E.Delete(5); }, 3, {{3, 92.0}}},
        EditCase{"DeleteTheLastEntry", 0, [](EditedPresets &E) { E.Delete(100); }, 0, {{100, 0}, {10, 99.0}}},
        EditCase{"InsertAtTheCurrentEntry", 3, [](EditedPresets &E) { E.Insert(3); }, 4,
                 {{2, 91.0}, {3, 0}, {4, 92.0}, {11, 99.0}}},
        EditCase{"InsertBelowTheCurrentEntry", 2, [](EditedPresets &E) { E.Insert(3); }, 2, {{3, 0}}},
        // An opening current preset on the empty last entry would be pushed
        // out of the table: it becomes none.
        EditCase{"InsertPushesAnEmptyCurrentLastEntryOut", 100, [](EditedPresets &E) { E.Insert(5); }, 0,
                 {{5, 0}, {6, 94.0}}},
        EditCase{"SwapCarriesTheCurrentEntryUp", 5, [](EditedPresets &E) { E.SwapEntries(4, 5); }, 4,
                 {{4, 94.0}, {5, 93.0}}},
        EditCase{"SwapCarriesTheCurrentEntryDown", 4, [](EditedPresets &E) { E.SwapEntries(4, 5); }, 5, {}},
        EditCase{"SwapElsewhereKeepsTheCurrentEntry", 7, [](EditedPresets &E) { E.SwapEntries(4, 5); }, 7, {}},
        EditCase{"ClearTheCurrentEntry", 6, [](EditedPresets &E) { E.Clear(6); }, 0, {{6, 0}, {7, 96.0}}},
        EditCase{"ClearAnotherEntry", 6, [](EditedPresets &E) { E.Clear(2); }, 6, {{2, 0}}},
        EditCase{"UndoBringsBackTheOpeningEntry", 1,
                 [](EditedPresets &E) {
                     // Undo restores entry 4 as it was at opening (93.0), discarding both the
                     // clear and the new frequency.
                     E.Clear(4);
                     E.SetFrequency(4, bFM, 101.0, fmAndAm());
                     E.Undo(4);
                 },
                 1, {{4, 93.0}}},
        EditCase{"UndoAfterAMoveTakesWhatWasThere", 0,
                 [](EditedPresets &E) {
                     // Undo works per entry number from the opening table and does not reverse the
                     // swap, so entry 1 gets back 90.0 while entry 2 keeps the 90.0 that was moved
                     // into it.
                     E.SwapEntries(1, 2);
                     E.Undo(1);
                 },
                 0, {{1, 90.0}, {2, 90.0}}},
        EditCase{"ClearAll", 4, [](EditedPresets &E) { E.ClearAll(); }, 0, {{1, 0}, {4, 0}, {10, 0}}},
        EditCase{"ClearAllThenANewStation", 4,
                 [](EditedPresets &E) {
                     E.ClearAll();
                     // A frequency set on an empty entry stores it, so entry 50 becomes a stored
                     // station right after ClearAll.
                     E.SetFrequency(50, bFM, 100.0, fmAndAm());
                 },
                 0, {{1, 0}, {50, 100.0}}},
        EditCase{"ReloadRestoresTableAndCurrentEntry", 4,
                 [](EditedPresets &E) {
                     // Reload drops every edit and brings back both the opening table and the
                     // opening current entry (4).
                     E.Delete(1);
                     E.Clear(3);
                     E.Reload();
                 },
                 4, {{1, 90.0}, {3, 92.0}, {4, 93.0}}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

struct ButtonsCase {
    const char *Name;
    std::vector<std::pair<int, double>> Stored;
    std::vector<int> OnAM;
    int Selected;
    bool CardHasAM;
    // The fields are Insert, Delete, Clear, MoveUp, MoveDown and Listen, in the order of the
    // column header below.
    tEditButtons Expected;
};

class ButtonsTest : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(ButtonsTest, StatesForTheSelectedEntry)
{
    const ButtonsCase &C = GetParam();
    tPresetsP Main = tableOf(C.Stored);
    // An AM entry is set directly on the table, after storing, at 0.531.
    for (int n : C.OnAM) {
        Main[n].Band = bAM;
        Main[n].Frequency = 0.531;
    }
    EditedPresets E(Main, 0);
    tTunerRange R = fmAndAm();
    R.HasAM = C.CardHasAM;
    // Across the cases below, Insert is off when entry 100 is selected, when entry 100 is stored,
    // or when nothing is stored, and Delete is off only when nothing is stored. Clear and Listen
    // need a stored selected entry, and Listen is also off for an AM entry on a card without AM.
    // Up is off on entry 1, and Down is off on entry 100.
    const tEditButtons B = E.Buttons(C.Selected, R);
    EXPECT_EQ(B.Insert, C.Expected.Insert);
    EXPECT_EQ(B.Delete, C.Expected.Delete);
    EXPECT_EQ(B.Clear, C.Expected.Clear);
    EXPECT_EQ(B.MoveUp, C.Expected.MoveUp);
    EXPECT_EQ(B.MoveDown, C.Expected.MoveDown);
    EXPECT_EQ(B.Listen, C.Expected.Listen);
}

//                                                  Insert Delete Clear  Up     Down   Listen
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonsTest,
    ::testing::Values(
        ButtonsCase{"StoredInTheMiddle", {{5, 98.5}}, {}, 5, true, {true, true, true, true, true, true}},
        ButtonsCase{"EmptyEntry", {{5, 98.5}}, {}, 6, true, {true, true, false, true, true, false}},
        ButtonsCase{"FirstEntry", {{1, 98.5}}, {}, 1, true, {true, true, true, false, true, true}},
        ButtonsCase{"LastEntry", {{5, 98.5}}, {}, 100, true, {false, true, false, true, false, false}},
        ButtonsCase{"LastEntryStored", {{100, 98.5}}, {}, 3, true, {false, true, false, true, true, false}},
        ButtonsCase{"NothingStored", {}, {}, 3, true, {false, false, false, true, true, false}},
        ButtonsCase{"AMEntryOnACardWithoutAM", {{2, 1.0}}, {2}, 2, false, {true, true, true, true, true, false}},
        ButtonsCase{"AMEntryOnACardWithAM", {{2, 1.0}}, {2}, 2, true, {true, true, true, true, true, true}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

struct TunerCase {
    const char *Name;
    bool StoredBefore;
    std::function<void(EditedPresets &, const tTunerRange &)> Step;
    double FMMin;
    bool Stored;
    tBand Band;
    double Frequency;
    const char *EntryName;
};

class TunerTest : public ::testing::TestWithParam<TunerCase> {};

TEST_P(TunerTest, TheSelectedEntryFollowsThePanel)
{
    const TunerCase &C = GetParam();
    // With StoredBefore, entry 3 starts as a stored FM station at 99.0 named "St 3"; otherwise the
    // table is empty.
    tPresetsP Main = C.StoredBefore ? tableOf({{3, 99.0}}) : tableOf({});
    EditedPresets E(Main, 0);
    const tTunerRange R = fmAndAm(C.FMMin);
    C.Step(E, R);
    EXPECT_EQ(E.Entry(3).Stored, C.Stored);
    EXPECT_EQ(E.Entry(3).Band, C.Band);
    EXPECT_NEAR(E.Entry(3).Frequency, C.Frequency, 1e-9);
    EXPECT_EQ(E.Entry(3).Name, QString::fromUtf8(C.EntryName));
}

// A name typed into an empty entry stores it at the range's FMMin (87.0, or 76.0 with the Japanese
// range), and the name is kept untrimmed. An FM frequency is snapped (98.52 gives 98.5) and
// clamped to 76.0..108.0 even when FMMin is 87. The AM default is kAMMin.
INSTANTIATE_TEST_SUITE_P(
    Cases, TunerTest,
    ::testing::Values(
        TunerCase{"NameTypedIntoAnEmptyEntry", false,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetName(3, QStringLiteral("R"), R); }, kFMMin,
                  true, bFM, 87.0, "R"},
        TunerCase{"NameTypedIntoAnEmptyEntryJapanese", false,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetName(3, QStringLiteral("R"), R); },
                  kJapaneseFMMin, true, bFM, 76.0, "R"},
        TunerCase{"NameKeptUntrimmed", true,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetName(3, QStringLiteral(" Radio "), R); },
                  kFMMin, true, bFM, 99.0, " Radio "},
        TunerCase{"EmptyNameLeavesAnEmptyEntryEmpty", false,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetName(3, QString(), R); }, kFMMin, false, bFM,
                  0, ""},
        TunerCase{"SliderOnAnEmptyEntryStoresItWithoutName", false,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bFM, 101.3, R); }, kFMMin, true,
                  bFM, 101.3, ""},
        TunerCase{"BandDefaultOnAnEmptyEntryDoesNotStoreIt", false,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bFM, -1, R); }, kFMMin, false,
                  bFM, 76.0, ""},
        TunerCase{"AMDefaultIsTheCardsLowest", true,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bAM, -1, R); }, kFMMin, true, bAM,
                  kAMMin, "St 3"},
        TunerCase{"SnappedToTheCardsGridFrom76", true,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bFM, 98.52, R); }, kFMMin, true,
                  bFM, 98.5, "St 3"},
        TunerCase{"BelowTheBandIsKeptAt76", true,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bFM, 70.0, R); }, kFMMin, true,
                  bFM, 76.0, "St 3"},
        TunerCase{"AboveTheBandIsTheTopEnd", true,
                  [](EditedPresets &E, const tTunerRange &R) { E.SetFrequency(3, bFM, 120.0, R); }, kFMMin, true,
                  bFM, 108.0, "St 3"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

struct CompareCase {
    const char *Name;
    std::function<void(EditedPresets &)> Step;
    bool Differs;
};

class CompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTest, WhatCancelAsksAbout)
{
    const CompareCase &C = GetParam();
    tPresetsP Main = tenStations();
    EditedPresets E(Main, 2);
    C.Step(E);
    EXPECT_EQ(E.DiffersFromOpening(), C.Differs);
}

// Cancel only reports a difference for name, band, frequency or placement. Stereo, the case of the
// name, blanks around the name, the current entry, and a band default shown on an empty entry all
// count as unchanged, and an edit that is undone counts as unchanged too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTest,
    ::testing::Values(
        CompareCase{"Nothing", [](EditedPresets &) {}, false},
        CompareCase{"StereoOnly", [](EditedPresets &E) { E.SetStereo(3, true); }, false},
        CompareCase{"CaseOnly", [](EditedPresets &E) { E.SetName(3, QStringLiteral("ST 3"), tTunerRange()); },
                    false},
        CompareCase{"BlanksAroundTheName",
                    [](EditedPresets &E) { E.SetName(3, QStringLiteral("  St 3 "), tTunerRange()); }, false},
        CompareCase{"CurrentEntryOnly", [](EditedPresets &E) { E.SetCurrentEntry(7); }, false},
        CompareCase{"ShowingAnEmptyEntry", [](EditedPresets &E) { E.SetFrequency(50, bFM, -1, tTunerRange()); },
                    false},
        CompareCase{"NameChanged", [](EditedPresets &E) { E.SetName(3, QStringLiteral("Other"), tTunerRange()); },
                    true},
        CompareCase{"BandChanged", [](EditedPresets &E) { E.SetFrequency(3, bAM, -1, tTunerRange()); }, true},
        CompareCase{"FrequencyChanged", [](EditedPresets &E) { E.SetFrequency(3, bFM, 92.05, tTunerRange()); },
                    true},
        CompareCase{"EntryCleared", [](EditedPresets &E) { E.Clear(3); }, true},
        CompareCase{"EntriesSwapped", [](EditedPresets &E) { E.SwapEntries(3, 4); }, true},
        CompareCase{"ChangedAndUndone",
                    [](EditedPresets &E) {
                        E.Clear(3);
                        E.Undo(3);
                    },
                    false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(EditedPresets, ResultHandsBackCleanEntries)
{
    tPresetsP Main = tenStations();
    EditedPresets E(Main, 2);
    // An empty entry left on the panel's default, an FM stereo entry moved
    // to AM, and a cleared entry with its stereo flag.
    E.SetFrequency(40, bFM, -1, tTunerRange());
    // This stereo flag is set while entry 5 is still FM, just before entry 5 moves to AM.
    E.SetStereo(5, true);
    E.SetFrequency(5, bAM, -1, tTunerRange());
    E.SetStereo(6, true);
    E.Clear(6);
    E.SetCurrentEntry(4);
    // The Current flag of the returned table marks only the session's current entry (4).
    const tPresetsP R = E.Result();
    for (int n = 1; n <= kPresetCount; ++n) {
        EXPECT_EQ(R[n].Current, n == 4) << n;
        // Each unstored entry comes back exactly as ClearPreset leaves it, so entry 40's default
        // 76.0 and entry 6's stereo flag are gone.
        if (!R[n].Stored) {
            tPreset Cleared;
            ClearPreset(Cleared);
            EXPECT_EQ(R[n], Cleared) << n;
        }
    }
    // Entry 5, moved from FM stereo to AM, stays stored but loses its stereo flag.
    EXPECT_TRUE(R[5].Stored);
    EXPECT_EQ(R[5].Band, bAM);
    EXPECT_FALSE(R[5].Stereo);
}

TEST(EditedPresets, ResultMarksNoEmptyEntryCurrent)
{
    tPresetsP Main = tenStations();
    // Entry 30 is in range but empty, so the session keeps it as the current entry while Result
    // marks no entry current.
    EditedPresets E(Main, 30);  // an empty entry at opening
    const tPresetsP R = E.Result();
    for (int n = 1; n <= kPresetCount; ++n)
        EXPECT_FALSE(R[n].Current) << n;
    EXPECT_EQ(E.CurrentEntry(), 30);
}
