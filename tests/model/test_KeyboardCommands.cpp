/*
 * Checks the per-edition keyboard command tables. The tests cover the default key string, the link
 * between 1-based key positions and 0-based command numbers, case-insensitive lookup of command
 * names, and the search for conflicting or repeated keys. The Small edition has fewer commands, so
 * its default string is shorter and its positions end sooner.
 */
#include <gtest/gtest.h>

#include "model/KeyboardCommands.h"

TEST(KeyboardCommands, DefaultKeysOfEachEdition)
{
    // One character per key position: 39 for Full and Middle, 35 for Small, whose last key ":"
    // sits at position 35.
    EXPECT_EQ(DefaultKeyboardCommands(Edition::Full), QStringLiteral("UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:"));
    EXPECT_EQ(DefaultKeyboardCommands(Edition::Middle), QStringLiteral("UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:"));
    EXPECT_EQ(DefaultKeyboardCommands(Edition::Small), QStringLiteral("UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BF:"));
}

TEST(KeyboardCommands, PositionsAndCommandsPerEdition)
{
    struct Case {
        Edition ed;
        int pos;
        int expectedNumber;  // -1: no command
        TKeyboardCommand expected;
    };
    // A command number is its position minus one, for example Full position 39 gives 38. Positions
    // 0, -1 and any past the edition's last give no command, and the expected command is then
    // ignored.
    const Case cases[] = {
        {Edition::Full, 1, 0, cmVolumeUp},
        {Edition::Full, 30, 29, cmReserved},
        {Edition::Full, 35, 34, cmStartStopRecord},
        {Edition::Full, 39, 38, cmPresetsList},
        {Edition::Full, 40, -1, cmVolumeUp},
        {Edition::Full, 0, -1, cmVolumeUp},
        {Edition::Middle, 38, 37, cmStartStopEvent},
        {Edition::Small, 34, 33, cmSignalStrenght},
        {Edition::Small, 35, 34, cmPresetsList},
        {Edition::Small, 36, -1, cmVolumeUp},
        {Edition::Small, -1, -1, cmVolumeUp},
    };
    for (const Case &c : cases) {
        const std::optional<int> n = KeyPosToCommand(c.pos, c.ed);
        SCOPED_TRACE(c.pos);
        if (c.expectedNumber < 0) {
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, c.expectedNumber);
        // The position must come back from the number, and the edition's entry for that number
        // must hold the expected command.
        EXPECT_EQ(CommandToKeyPos(*n), c.pos);
        EXPECT_EQ(KeyboardCommandInfo(*n, c.ed)->Command, c.expected);
    }
    // Small's numbers end at 34, so 35 has no entry and yields nullptr.
    EXPECT_EQ(KeyboardCommandInfo(35, Edition::Small), nullptr);
}

TEST(KeyboardCommands, NamesAreFoundWithoutRegardToCase)
{
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral("cmVolumeUp"), Edition::Full), 0);
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral("CMPRESETSLIST"), Edition::Full), 38);
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral("cmpresetslist"), Edition::Small), 34);
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral("cmSaveWave"), Edition::Small), -1);
    // The empty name matches nothing and gives -1, even though one position holds a reserved
    // command.
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral(""), Edition::Full), -1);  // not the reserved position
    EXPECT_EQ(KeyboardCommandIndex(QStringLiteral("cmNothing"), Edition::Full), -1);
}

TEST(KeyboardCommands, ConflictsAndDuplicates)
{
    const QString keys = DefaultKeyboardCommands(Edition::Full);
    // FindKeyConflict returns the 1-based position of another position using the key, or 0. 'D' is
    // at position 2, so asking for position 1 finds 2, while asking for position 2 finds only
    // itself and gives 0.
    EXPECT_EQ(FindKeyConflict(QLatin1Char('D'), keys, 1), 2);
    EXPECT_EQ(FindKeyConflict(QLatin1Char('D'), keys, 2), 0);  // its own key
    // '7' is the key at position 30, whose command is reserved, and it still counts as a conflict.
    EXPECT_EQ(FindKeyConflict(QLatin1Char('7'), keys, 1), 30);  // the reserved position counts
    EXPECT_EQ(FindKeyConflict(QLatin1Char('#'), keys, 1), 0);
    EXPECT_FALSE(HasDuplicateKeys(keys));
    // An empty string has no repeated key.
    EXPECT_FALSE(HasDuplicateKeys(QString()));
    EXPECT_TRUE(HasDuplicateKeys(QStringLiteral("ABCA")));
}
