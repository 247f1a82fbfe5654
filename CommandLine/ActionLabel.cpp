/*
 * Builds the longer label in a local copy and stores it only when it fits, so a refused word
 * leaves the action untouched.
 */
#include "CommandLine/ActionLabel.h"

#include <string>

#include "Engine/Context/CommandActionC.h"

bool AppendActionLabelWord(CommandActionC& action, const char* word)
{
    std::string label = action.GetLabel();
    if (!label.empty())
        label += ' ';
    label += word == nullptr ? "" : word;
    if (label.size() > CommandActionC::LABEL_LENGTH - 1)
        return false;
    action.SetLabel(label.c_str());
    return true;
}
