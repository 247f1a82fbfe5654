#pragma once
// Writes a widget as shown into the build tree's gallery (VEK_GALLERY_DIR)
// for the developer to look at, and checks that it shows something: more
// than 50 of every fourth pixel lighter than near-black.

#include "Support/GalleryUnderTsan.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

inline void SaveGalleryShot(QWidget& widget, const QString& name)
{
    if (kGalleryUnderTsan)
        return;
    QCoreApplication::processEvents();
    const QImage shot = widget.grab().toImage();
    QDir().mkpath(VEK_GALLERY_DIR);
    ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
    int lit = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            lit += qGray(shot.pixel(x, y)) > 40 ? 1 : 0;
    EXPECT_GT(lit, 50) << name.toStdString();
}
