#pragma once

#include <QDir>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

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

// Under ThreadSanitizer the pictures are skipped: Qt scales and paints on
// its own pooled threads, whose synchronisation the uninstrumented Qt
// libraries hide from the sanitizer; the pictures are for the eye only.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_GALLERY_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_GALLERY_UNDER_TSAN 1
#endif
#ifdef VEK_GALLERY_UNDER_TSAN
inline constexpr bool kGalleryUnderTsan = true;
#else
inline constexpr bool kGalleryUnderTsan = false;
#endif
