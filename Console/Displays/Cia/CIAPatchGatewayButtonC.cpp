/*
 * Sends the console key that a gateway button's own text names. The text is the sole link between
 * button and key: it is compared with the catalogue at each press, so changing a button's text
 * changes what it queues.
 */
#include "Console/Displays/Cia/CIAPatchGatewayButtonC.h"

#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/TextCatalogueC.h"

#include <array>

namespace {

struct GatewayChoiceC {
    int text;
    int key;
};

// GatewayKey returns the first row whose text matches, so two equal texts in the catalogue would
// both give the upper row's key.
constexpr std::array<GatewayChoiceC, 3> kChoices = {{
    {PATCH_TEXT_GATEWAY_ACN, PATCH_KEY_ACN},
    {PATCH_TEXT_GATEWAY_WDMX, PATCH_KEY_WDMX},
    {PATCH_TEXT_GATEWAY_ALL, PATCH_KEY_ALL},
}};

} // namespace

CIAPatchGatewayButtonC::CIAPatchGatewayButtonC(QWidget* parent, IControlCommandQueueC* commands)
    : SoftSelectButtonC(parent)
    , m_commands(commands)
{
}

int CIAPatchGatewayButtonC::GatewayKey(const QString& text)
{
    for (const GatewayChoiceC& choice : kChoices) {
        if (text == GetText(PATCH_TEXT_CATEGORY, choice.text)) {
            return choice.key;
        }
    }
    return -1;
}

void CIAPatchGatewayButtonC::mousePressEvent(QMouseEvent* event)
{
    SoftSelectButtonC::mousePressEvent(event);
    const int key = GatewayKey(Text());
    if (key < 0 || m_commands == nullptr) {
        return;
    }
    ControlCommandListC items;
    items.AddKey(key);
    items.AddKey(PATCH_KEY_ENTER);
    ControlQueueOptionsC options;
    options.source = TYPED_COMMAND_SOURCE;
    m_commands->QueueCommands(items, options);
}
