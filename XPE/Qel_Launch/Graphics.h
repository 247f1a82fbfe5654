#pragma once
// The shell's textures and the page area dialogs are centred on. One
// instance, made by the main window's set-up before any widget and
// destroyed when the shell ends. GUI thread.

#include <QPixmap>
#include <QRect>

#include <array>
#include <memory>

class Graphics {
public:
    static constexpr int TEXTURE_COUNT = 11;
    // What each texture is for.
    enum TextureE {
        TEXTURE_LOGO = 0,
        TEXTURE_BUTTON = 1,
        TEXTURE_BUTTON_DOWN = 2, // pressed, checked or highlighted
        TEXTURE_BUTTON_DISABLED = 3,
        TEXTURE_TAB_HEADER = 4,
        TEXTURE_PANEL = 5,    // tiled: dialogs, text boxes, tab headers
        TEXTURE_TAB_PAGE = 6, // tiled: the settings page's tab pages
        TEXTURE_BORDER = 7,   // tiled in 6-pixel strips
        TEXTURE_MONITOR = 8,
        TEXTURE_MONITOR_PICTURE = 9,
        TEXTURE_FACE_BUTTON = 10,
    };

    // The page area right of the logo (screen coordinates); the empty
    // rectangle (0, 0, -1, -1) until the main window's set-up sets it.
    static QRect ContentArea;

    // Makes the instance and loads ":/images/0.PNG" .. "10.PNG" (a second
    // call does nothing).
    static void Create();
    // Frees the textures and the instance (nothing when there is none).
    static void Destroy();
    // The instance; asserts "sm_Instance" and gives null when there is none.
    static Graphics* Instance();

    // The texture, null when it did not load (or is smaller than 1 x 1);
    // asserts "index>=0 && index<TEXTURE_COUNT" for an index out of range.
    const QPixmap* Texture(int index) const;

    // The texture of the instance, null without one (no assertion): what
    // widgets paint with, skipping what needs a missing texture.
    static const QPixmap* Find(int index);

private:
    Graphics();

    static std::unique_ptr<Graphics> sm_Instance;
    std::array<std::unique_ptr<QPixmap>, TEXTURE_COUNT> m_textures;
};
