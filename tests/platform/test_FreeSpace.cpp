#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FreeSpace.h"

// The free space is asked of the path itself: a folder, a file in it and the
// folder of a fresh temporary folder all answer; what cannot be asked is -1.
TEST(FreeSpace, AnswersForWhatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("f")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_GT(FreeBytesAt(dir.path()), 0);
    // Not compared with the folder's answer: tests running beside this one
    // write to the same disk in between.
    EXPECT_GT(FreeBytesAt(file.fileName()), 0);
    EXPECT_GT(FreeBytesAt(QDir::tempPath()), 0);
}

TEST(FreeSpace, WhatCannotBeAskedIsMinusOne)
{
    QTemporaryDir dir;
    EXPECT_EQ(FreeBytesAt(QString()), -1);
    EXPECT_EQ(FreeBytesAt(dir.filePath(QStringLiteral("no/such/folder"))), -1);
}
