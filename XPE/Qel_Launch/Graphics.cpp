/*
 * Owns the one set of pixmaps the shell paints with, from Create until Destroy, and hands out
 * plain pointers that must not be used after Destroy.
 */
#include "XPE/Qel_Launch/Graphics.h"

#include "Common/AssertHandler.h"

#include <QString>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitShellResources() { Q_INIT_RESOURCE(shell_images); }

QRect Graphics::ContentArea;
std::unique_ptr<Graphics> Graphics::sm_Instance;

Graphics::Graphics()
{
    // Must come before the first pixmap is loaded: resources linked in from a static library are
    // not found under ":/images" until they are registered.
    InitShellResources();
    for (int i = 0; i < TEXTURE_COUNT; ++i) {
        auto image = std::make_unique<QPixmap>(QString(":/images/%1.PNG").arg(i));
        // An image that fails this test leaves its slot null, which Texture and Find pass on.
        if (!image->isNull() && image->width() >= 1 && image->height() >= 1)
            m_textures[static_cast<std::size_t>(i)] = std::move(image);
    }
}

void Graphics::Create()
{
    if (sm_Instance == nullptr)
        sm_Instance.reset(new Graphics());
}

void Graphics::Destroy() { sm_Instance.reset(); }

Graphics* Graphics::Instance()
{
    VEK_ASSERT_TEXT(sm_Instance, "sm_Instance");
    return sm_Instance.get();
}

const QPixmap* Graphics::Texture(int index) const
{
    if (!VEK_ASSERT_TEXT(index >= 0 && index < TEXTURE_COUNT, "index>=0 && index<TEXTURE_COUNT"))
        return nullptr;
    return m_textures[static_cast<std::size_t>(index)].get();
}

const QPixmap* Graphics::Find(int index) { return sm_Instance != nullptr ? sm_Instance->Texture(index) : nullptr; }
