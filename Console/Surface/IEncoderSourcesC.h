#pragma once
// What the encoder manager reads of the show and the selection: the
// parameter types in use, the mode parameters, the user's parameter groups,
// the selected channels and, per channel, one parameter's value, mode
// parameter and range rows. The console's assembly hands in the show's; tests
// a fake. The plain default is a console without show.
//
// GUI thread only. The reads marked "context lock" need LockContext held.

#include <string>
#include <vector>

struct EncoderParameterTypeC {
    int number = 0;
    std::string name;
    std::string shortName;
    int category = 0; // the parameter category, 0..9
    int position = 0; // 0: in list order; -1: no encoder; p: ordered by 1000 - p
};

struct EncoderRangeRowC {
    std::string name;
    int number = 0;
    double low = 0;
    double high = 0;
    bool sixteenBit = false;
    bool percent = false;
    // The library description the range refers to (a colour filter or an
    // image), as its UUID text; empty for none.
    std::string description;
};

// One parameter of one channel.
struct EncoderChannelValueC {
    bool has = false;
    double value = 0;
    int modeParameter = 0; // 0: none
    bool hasModeValue = false;
    double modeValue = 0;
    std::vector<EncoderRangeRowC> ranges;     // of the parameter
    std::vector<EncoderRangeRowC> modeRanges; // of the mode parameter
    std::string description;                  // the patch entry's description id of the parameter
};

class IEncoderSourcesC {
public:
    virtual ~IEncoderSourcesC() = default;

    virtual bool LockContext(const char* ownerLabel) { return true; }
    virtual void UnlockContext() {}

    // Show data is loaded (with a parameter-type list).
    virtual bool HasShow() { return false; }
    // The show's parameter types in use, in list order.
    virtual std::vector<EncoderParameterTypeC> ParameterTypes() { return {}; }
    // The mode parameters of the patched channels' slots (each once).
    virtual std::vector<int> ModeParameters() { return {}; }
    // The console user's parameter groups: false without them.
    virtual bool HasParameterGroups() { return false; }
    // The group a parameter belongs to; 0: none.
    virtual int ParameterGroup(int parameter) { return 0; }

    // The own command context's last selection when not empty, else its
    // current one.
    virtual std::vector<int> Selection() { return {}; }
    // Which range rows a read fills: the encoder compares every channel's
    // value, mode and description, but shows the first channel's rows only.
    enum class RowsE { NONE, WITH_ROWS };
    // Context lock.
    virtual EncoderChannelValueC ChannelValue(int channel, int parameter, RowsE rows) { return {}; }
    // Context lock: the state code (1..5) of the targeted effect; 0 none.
    virtual int EffectState() { return 0; }

    // The message log: an error with its id, an event line.
    virtual void LogError(const std::string& text, const char* id) {}
    virtual void LogEvent(const std::string& text) {}
};
