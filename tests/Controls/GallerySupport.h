#pragma once

#include <QDir>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "Support/GalleryUnderTsan.h"

// The gallery scenes' shared steps: a window of a size with a plain ground,
// and saving a picture (optionally enlarged) into the build tree's gallery.
inline void PrepareGalleryWindow(QWidget& window, QSize size, const QColor& ground)
{
    window.resize(size);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ground);
    window.setPalette(palette);
}

inline void SaveGalleryShot(const QImage& shot, const QString& name, int enlargement = 1)
{
    QDir().mkpath(VEK_GALLERY_DIR);
    const QImage picture = enlargement > 1 ? shot.scaled(shot.size() * enlargement) : shot;
    ASSERT_TRUE(picture.save(QString(VEK_GALLERY_DIR) + "/" + name));
}

