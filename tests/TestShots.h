#pragma once
// Pictures of forms for a person to look at. They are written only when
// KELVANO_SHOTS names a folder, so an ordinary test run leaves no file
// outside its own temporary folders.
#include <QDir>
#include <QImage>
#include <QWidget>
#include <QtTest>

// The folder the pictures go to, or empty when none are wanted.
inline QString shotFolder()
{
    return qEnvironmentVariable("KELVANO_SHOTS");
}

inline void saveShot(const QImage &picture, const QString &name)
{
    const QString dir = shotFolder();
    if (dir.isEmpty())
        return;
    QVERIFY(QDir().mkpath(dir));
    QVERIFY2(picture.save(QDir(dir).filePath(name + QStringLiteral(".png"))), qPrintable(name));
}

inline void saveShot(QWidget &w, const QString &name)
{
    if (!shotFolder().isEmpty())
        saveShot(w.grab().toImage(), name);
}
