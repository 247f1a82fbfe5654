#pragma once
// The encoder manager as the input processor sees it, before the surface
// is attached: the processor is made with the console core, the encoder
// manager only when the surface attaches to that core. Until then (and
// after detaching) it answers as a console without encoders. GUI thread.

#include "Console/Input/IEncoderManagerC.h"

class AttachedEncodersC final : public IEncoderManagerC {
public:
    // Null detaches.
    void Attach(IEncoderManagerC* encoders) { m_encoders = encoders; }

    int GetCurrentCategory() const override { return Target().GetCurrentCategory(); }
    void SelectCategory(int category) override { Target().SelectCategory(category); }
    void SelectPage(int page) override { Target().SelectPage(page); }
    int GetCurrentPage() const override { return Target().GetCurrentPage(); }
    bool GetCategoryKeyFlag() const override { return Target().GetCategoryKeyFlag(); }
    void SetCategoryKeyFlag(bool on) override { Target().SetCategoryKeyFlag(on); }
    bool GetEntry(int encoder, EncoderEntryC& entry) const override { return Target().GetEntry(encoder, entry); }
    void PressButton(int encoder) override { Target().PressButton(encoder); }
    void ToggleEffectShapeMode() override { Target().ToggleEffectShapeMode(); }
    void ShowModeKey(int index, bool held) override { Target().ShowModeKey(index, held); }
    CommandItemListC GetModeKeyList(int index) const override { return Target().GetModeKeyList(index); }
    int GetHapticParameter(int encoder) const override { return Target().GetHapticParameter(encoder); }
    int GetHapticResolution(int encoder) const override { return Target().GetHapticResolution(encoder); }

private:
    IEncoderManagerC& Target() const { return m_encoders != nullptr ? *m_encoders : m_none; }

    IEncoderManagerC* m_encoders = nullptr;
    mutable IEncoderManagerC m_none;
};
