#pragma once
// The LEDs of the console's own keys, kept in step with the console state:
// the ten bump keys of the motorised fader board (location -4), thirteen
// mode-key slots of the keyboard (-1) and the face panel (-5), and the six
// status LEDs of the unit's front panel (-11). UpdateLEDs (once per main
// pass) computes each value, compares it with the one last sent and sends
// only changes as EV_LEDBLINKSET; a group whose module is missing is sent
// whole again once it appears.
//
// A value is remembered only once its command was taken: a dropped send is
// repeated on the next pass. Each group reads the console state only while
// a module of its own is there (without one a pass costs the presence
// checks), and is sent whole, as the state is then, once one appears.
//
// GUI thread only. UpdateLEDs takes the context lock ("LEDManagerC
// UpdateLEDs") around the reads and sends while any module is there;
// Instance and Shutdown take the tracked lock "LEDManager".

#include "Console/Surface/ISurfaceConsoleC.h"
#include "Console/Surface/ISurfaceLinkC.h"

#include <array>
#include <cstdint>

class IEncoderManagerC;

class LEDManagerC {
public:
    static constexpr int BUMP_COUNT = 10;
    static constexpr int MODE_KEY_COUNT = 13;
    static constexpr int FRONT_PANEL_COUNT = 6;
    static constexpr int FIRST_BUMP_LED = 343;
    static constexpr int FIRST_FRONT_PANEL_LED = 665;
    static constexpr int NO_LED = -1;
    static constexpr std::int32_t LOCATION_KEYBOARD = -1;
    static constexpr std::int32_t LOCATION_FADER_BOARD = -4;
    static constexpr std::int32_t LOCATION_FACE_PANEL = -5;
    static constexpr std::int32_t LOCATION_FRONT_PANEL = -11;
    // The mode keys' LED ids by slot (slot 3 has no LED).
    static constexpr std::array<int, MODE_KEY_COUNT> MODE_KEY_LEDS{44,  45,  20,  NO_LED, 21,  81, 36,
                                                                   367, 363, 364, 365,    366, 120};

    enum class UpdateE {
        CHANGES,
        FORCE
    };

    struct ServicesC {
        ISurfaceLinkC* link = nullptr;        // null: no surface
        ISurfaceConsoleC* console = nullptr;  // null: a console without show
        IEncoderManagerC* encoders = nullptr; // null: encoders inactive
    };

    LEDManagerC();
    explicit LEDManagerC(ServicesC services);
    // Turns every LED off where its module is present.
    ~LEDManagerC();
    LEDManagerC(const LEDManagerC&) = delete;
    LEDManagerC& operator=(const LEDManagerC&) = delete;

    static LEDManagerC* Instance();
    static void Shutdown();

    // The singleton's services (its Instance is made without them).
    void SetServices(ServicesC services);
    void UpdateLEDs(UpdateE mode = UpdateE::CHANGES);

    std::int32_t LastBumpValue(int index) const { return m_bump[index]; }
    std::int32_t LastModeValue(int slot) const { return m_mode[slot]; }

private:
    std::int32_t BumpValue(int index);
    std::int32_t ModeValue(int slot);
    std::int32_t FrontPanelValue(int index, const SurfaceRoleC& role);
    // Which modules a pass found.
    struct ModulesC {
        bool board = false;
        bool keyboard = false;
        bool facePanel = false;
        bool frontPanel = false;
    };
    void UpdateBumps(bool force, bool present);
    void UpdateModeKeys(bool force, bool keyboard, bool facePanel);
    void UpdateFrontPanel(bool force, bool present);
    // Sends value to the LED at the location, X0 first when leaving an X
    // value; true when every command was taken.
    bool SendLed(std::int32_t location, int led, std::int32_t oldValue, std::int32_t newValue);
    bool Present(std::int32_t location);

    ServicesC m_services;
    std::array<std::int32_t, BUMP_COUNT> m_bump{};
    std::array<std::int32_t, MODE_KEY_COUNT> m_mode{};
    std::array<std::int32_t, FRONT_PANEL_COUNT> m_front{};
    bool m_resendBump = true;
    bool m_resendMode = true;
    bool m_resendFront = true;
};
