#pragma once
// The sound thread's requests as the screens raise them (the workspace's
// SoundRequestsC implements it). Any thread; the implementation sets the
// flag under the tracked lock "Sound" with the caller's owner label. The
// plain default plays nothing.

class ISoundRequestsC {
public:
    enum class Request {
        Click,
        Beep,
        Advisory
    };

    virtual ~ISoundRequestsC() = default;
    virtual void Raise(Request request, const char* ownerLabel)
    {
        (void)request;
        (void)ownerLabel;
    }
};
