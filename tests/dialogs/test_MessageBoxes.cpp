/*
 * Checks that an installed recording box set receives every message box call and answers from its
 * queue, then from its defaults. Resetting brings back the Qt boxes. Also checks the display text
 * of the Qt boxes and that an installed beeper takes over the system beep until it is reset.
 */
#include <gtest/gtest.h>

#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "dialogs/RecordingMessageBoxes.h"

TEST(MessageBoxes, RecordingBoxesKeepWhatWasShownAndAnswerFromTheQueue)
{
    RecordingMessageBoxes boxes;
    setMessageBoxes(&boxes);
    boxes.queueAnswer(QMessageBox::No);
    // The queued No answers this first box. With the queue then empty, the next box gets the
    // default Yes, and after the default is set to No, that answer.
    EXPECT_EQ(messageBoxes().confirm(nullptr, "Kelvano", "Save?"), QMessageBox::No);
    EXPECT_EQ(messageBoxes().confirm(nullptr, "Kelvano", "Again?"), QMessageBox::Yes);
    boxes.setDefaultConfirmAnswer(QMessageBox::No);
    EXPECT_EQ(messageBoxes().confirm(nullptr, "Kelvano", "Once more?"), QMessageBox::No);
    EXPECT_EQ(messageBoxes().error(nullptr, "Kelvano - Error", "Bad file"), QMessageBox::Ok);
    EXPECT_EQ(messageBoxes().notice(nullptr, "Kelvano", "Done"), QMessageBox::Ok);
    EXPECT_EQ(messageBoxes().warning(nullptr, "Kelvano", "Refused"), QMessageBox::Ok);

    // One record per box, in call order: three confirmations, then error, notice and warning.
    ASSERT_EQ(boxes.shown().size(), 6);
    EXPECT_EQ(boxes.shown()[0].kind, RecordingMessageBoxes::Confirm);
    EXPECT_EQ(boxes.shown()[0].text, "Save?");
    EXPECT_EQ(boxes.shown()[3].kind, RecordingMessageBoxes::Error);
    EXPECT_EQ(boxes.shown()[3].caption, "Kelvano - Error");
    EXPECT_EQ(boxes.shown()[4].kind, RecordingMessageBoxes::Notice);
    EXPECT_EQ(boxes.shown()[5].kind, RecordingMessageBoxes::Warning);

    resetMessageBoxes();
    // After the reset the recorder is no longer used and the Qt boxes answer again.
    EXPECT_NE(&messageBoxes(), static_cast<MessageBoxes *>(&boxes));
    EXPECT_NE(dynamic_cast<QtMessageBoxes *>(&messageBoxes()), nullptr);
}

TEST(MessageBoxes, CarriageReturnIsALineBreak)
{
    // A lone carriage return becomes a line break, and a carriage return followed by a line feed
    // becomes a single one.
    EXPECT_EQ(QtMessageBoxes::displayText("one\rtwo\r\nthree"), "one\ntwo\nthree");
}

TEST(Beep, AnInstalledBeeperReplacesTheSoundUntilReset)
{
    int beeps = 0;
    setBeeper([&] { ++beeps; });
    systemBeep();
    systemBeep();
    EXPECT_EQ(beeps, 2);
    resetBeeper();
    systemBeep();  // no application object: silent, and no crash
    EXPECT_EQ(beeps, 2);
}
