/*
 * Looks up a show-control status text in its catalogue category and returns it as UTF-8.
 */
#include "BrenixFramework/ShowControl/ShowControlStatusText.h"

#include "Text/TextCatalogueC.h"

namespace {

constexpr int SHOW_CONTROL_TEXT_CATEGORY = 27;

} // namespace

std::string ShowControlStatusText(ShowControlTextIndex index)
{
    return GetText(SHOW_CONTROL_TEXT_CATEGORY, index).toStdString();
}
