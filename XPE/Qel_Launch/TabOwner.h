#pragma once
// What a settings tab may ask of its page: request 0 (REQUEST_LOG_OFF) asks
// for a log-off of the user; other requests are ignored. GUI thread.

class TabOwner {
public:
    static constexpr int REQUEST_LOG_OFF = 0;

    virtual ~TabOwner() = default;
    virtual void onTabRequest(int request) = 0;
};
