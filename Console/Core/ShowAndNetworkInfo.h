#pragma once
// The name of the loaded show, the time of its last save and the console's
// network mode, copied from the show and the context wrapper on every main
// pass so that the message line repaints only when one of them changed
// (data kind 11). The network mode starts at -1, so the first pass always
// reports.
//
// GUI thread only; the singleton's lock ("ShowAndNetworkInfo") guards
// creation.
//
// A pass compares the show's texts as they are (UTF-8) with the texts last
// read and converts only a text that changed.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <optional>
#include <string>

class ContextWrapperC;

class ShowAndNetworkInfo : public ChangeSetC {
public:
    ShowAndNetworkInfo() = default;

    static ShowAndNetworkInfo* Instance();
    // The instance when it was made, else null (makes nothing).
    static ShowAndNetworkInfo* Existing();
    static void Shutdown();

    // Compares the show's texts and the wrapper's network mode with the
    // copies, copies what differs and reports one change (number 0) when
    // anything did. Without a show document the texts are emptied. Called
    // by the main pass, which holds no lock.
    void Refresh(const ContextWrapperC& context);

    // The show's name, or "(untitled)" when it has none.
    QString GetShowName() const;
    QString GetLastSave() const { return m_LastSave; }

    // 0: the network did not start; else bit 0 ACN, bit 1 the second
    // network.
    int m_NetworkMode = -1;

private:
    QString m_ShowName;
    QString m_LastSave;
    // The show's texts as last read; none without a show.
    std::optional<std::string> m_ShowNameRead;
    std::optional<std::string> m_LastSaveRead;
};
