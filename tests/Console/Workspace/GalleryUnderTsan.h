#pragma once
// VEK_GALLERY_UNDER_TSAN is defined in a ThreadSanitizer build: the
// galleries that paint through Qt skip there, since painting starts Qt's
// pooled threads, whose synchronisation the uninstrumented Qt libraries
// hide from the race detector.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_GALLERY_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_GALLERY_UNDER_TSAN 1
#endif
