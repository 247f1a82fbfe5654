#pragma once
// Whether this test build runs under ThreadSanitizer. The gallery pictures
// are skipped there: Qt scales and paints on its own pooled threads, whose
// synchronisation the uninstrumented Qt libraries hide from the sanitizer,
// and the pictures are for the eye only.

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
