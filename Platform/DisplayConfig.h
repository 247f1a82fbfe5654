#pragma once
// The display outputs as the shell's monitor arrangement sees them, read
// from "xrandr --query": each output that is connected or shows a mode is a
// device, in xrandr's order (outputs with nothing attached are left out,
// so a machine's spare sockets never count as monitors); attached when it
// shows a mode, with that mode, its rate (the mode line's '*') and its
// position. Changes are stored by the caller and go out together as one
// "xrandr" call, "--output NAME" with "--mode WxH --rate R --pos XxY" (or
// only "--pos") per device. A colour depth is not an output's setting and
// nothing here ever needs a restart.
//
// Implementations: XrandrDisplayConfigC and RecordingDisplayConfigC. The
// caller's thread; no lock.

#include "Platform/HostIdentity.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct DisplayModeC {
    int width = 0;
    int height = 0;
    std::vector<double> rates; // Hz, as listed
};

struct DisplayOutputC {
    std::string name;
    bool connected = false;
    bool attached = false; // shows a mode
    int width = 0;
    int height = 0;
    double rate = 0.0;
    int x = 0;
    int y = 0;
    std::vector<DisplayModeC> modes;

    // The listed rate of the mode that rounds to frequency, or a negative
    // number when the output lists no such mode and rate.
    double ListedRate(int modeWidth, int modeHeight, int frequency) const;
};

struct DisplayChangeC {
    std::string output;
    bool positionOnly = false;
    int width = 0;
    int height = 0;
    double rate = 0.0;
    int x = 0;
    int y = 0;
};

// The outputs of an "xrandr --query" text; false with the reason in why
// (and no outputs) for a text that is not xrandr's.
bool ParseXrandrQuery(std::string_view text, std::vector<DisplayOutputC>& outputs, std::string& why);
// The argv of the one call that makes the changes ("xrandr" first).
std::vector<std::string> XrandrCommitArguments(const std::vector<DisplayChangeC>& changes);

class IDisplayConfigC {
public:
    virtual ~IDisplayConfigC() = default;
    // 0 and the outputs; an error number (EINVAL for output that does not
    // parse, why then says what) and none otherwise.
    virtual int Query(std::vector<DisplayOutputC>& outputs, std::string& why) = 0;
    // Makes the changes take effect together: 0 or an error number.
    virtual int Commit(const std::vector<DisplayChangeC>& changes) = 0;
};

class XrandrDisplayConfigC final : public IDisplayConfigC {
public:
    // run empty: RunCaptured.
    explicit XrandrDisplayConfigC(CapturedRunT run = {});
    int Query(std::vector<DisplayOutputC>& outputs, std::string& why) override;
    int Commit(const std::vector<DisplayChangeC>& changes) override;

private:
    CapturedRunT m_run;
};

} // namespace Platform
