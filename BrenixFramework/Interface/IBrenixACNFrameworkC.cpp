/*
 * Keeps a framework's identity and answers for one with no network running. The constructor
 * settles the CID, from the caller's text or the settings file, and stores its text form, which
 * log lines then carry to the listener. Apart from the priorities, which are really stored, the
 * component, property and output operations change no state and return fixed results. Those
 * results have no common meaning: in some operations false or -1 is the failure, in others true or
 * 1 is. Shutdown drops the identity, so later log lines find no listener.
 */
#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"

#include "Platform/PrivateProfile.h"
#include "Platform/Uuid.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* FRAMEWORK_INI_FILE = "vek.ini";
constexpr const char* FRAMEWORK_LOG_SOURCE = "BrenixFramework";
// Characters of a CID's text form.
constexpr std::size_t CID_TEXT_LENGTH = CID::TEXT_SIZE - 1;

} // namespace

IBrenixACNFrameworkC::IBrenixACNFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText,
                                           bool createShowControlClients)
    : m_CreateShowControlClients(createShowControlClients)
{
    m_pNotify = listener;
    // A CID given by the caller is used as it is; the settings file is neither read nor written.
    if (cidText != nullptr) {
        m_CID = CID::CIDFromText(cidText);
    } else {
        // The new UUID is generated on each pass but serves as the default of the read, so it
        // counts only when the file has no CID.
        char fresh[Platform::UUID_TEXT_SIZE];
        Platform::GenerateUuidText(fresh);
        std::string text = Platform::GetPrivateProfileString("ACN", "CID", fresh, FRAMEWORK_INI_FILE);
        // Overlong text is cut to the length of a CID's text form, and the cut text is what goes
        // back to the file. Shorter text passes unchanged.
        if (text.size() > CID_TEXT_LENGTH) {
            text.resize(CID_TEXT_LENGTH);
        }
        // Writing back makes a newly generated CID permanent: the next start reads the same one,
        // so the console keeps its identity.
        Platform::WritePrivateProfileString("ACN", "CID", text.c_str(), FRAMEWORK_INI_FILE);
        m_CID = CID::CIDFromText(text.c_str());
    }
    // The text is made again from the parsed CID, so it matches m_CID even when the input was
    // written differently.
    m_CIDText = std::make_unique<char[]>(CID::TEXT_SIZE);
    m_CID.ToString(m_CIDText.get());
}

IBrenixACNFrameworkC::~IBrenixACNFrameworkC() = default;

void IBrenixACNFrameworkC::logMessage(int, int, std::uint32_t category, std::uint32_t severity, const char* text)
{
    // The pointer is loaded once, so the test and the call use the same listener even if another
    // thread replaces it in between.
    if (IBrenixFrameworkNotifyC* listener = m_pNotify.load()) {
        listener->LogRecord(category, severity, FRAMEWORK_LOG_SOURCE, m_CIDText.get(), text);
    }
}

void IBrenixACNFrameworkC::ReleaseIdentity()
{
    // The listener goes before the CID text: a logMessage that starts after this finds no listener
    // and does not reach for the freed text.
    m_pNotify = nullptr;
    m_pShowControlSink = nullptr;
    m_CIDText.reset();
    m_ComponentName.reset();
}

bool IBrenixACNFrameworkC::Startup(const VersionInfoC*, const char*, const StartupOptionsC&)
{
    return false;
}

bool IBrenixACNFrameworkC::Shutdown(IBrenixFrameworkNotifyC*)
{
    ReleaseIdentity();
    m_Started = false;
    return false;
}

int IBrenixACNFrameworkC::createComponent(const CID&, const CUUID&, const char*, const char*)
{
    return -1;
}

bool IBrenixACNFrameworkC::destroyComponent(int)
{
    return false;
}

bool IBrenixACNFrameworkC::connectComponent(int, int, bool* alreadyMember)
{
    // The output is set even on failure, so a caller that reads it gets a defined value.
    if (alreadyMember != nullptr) {
        *alreadyMember = false;
    }
    return false;
}

bool IBrenixACNFrameworkC::disconnectComponent(int)
{
    return false;
}

int IBrenixACNFrameworkC::Commit()
{
    return 1;
}

int IBrenixACNFrameworkC::GetPropertyValue(int, const CDMPAddress&)
{
    return 1;
}

int IBrenixACNFrameworkC::SetPropertyValue(int, const CDMPAddress&, int, std::uint32_t, const std::uint8_t*, int)
{
    return 1;
}

bool IBrenixACNFrameworkC::Notification(int, int, const CDMPAddress&, bool)
{
    return false;
}

int IBrenixACNFrameworkC::Backedup(int, int, bool, int)
{
    return -1;
}

bool IBrenixACNFrameworkC::Trigger(int, int, const CDMPAddress&, int, std::uint32_t, const std::uint8_t*, int)
{
    // True is the failure here, the reverse of connectComponent and Notification.
    return true;
}

CID IBrenixACNFrameworkC::getComponentCID(int)
{
    return CID();
}

int IBrenixACNFrameworkC::findComponent(const CID&)
{
    return -1;
}

void IBrenixACNFrameworkC::sendChangedUniverses() {}

std::uint8_t IBrenixACNFrameworkC::getACNPriority(bool inControl)
{
    // In control, 100 gives 101, while 200 stays 200. The stored value is not changed, so repeated
    // calls do not add up.
    return inControl && m_ACNPriority < MAX_ACN_PRIORITY ? static_cast<std::uint8_t>(m_ACNPriority + 1)
                                                         : m_ACNPriority;
}

void IBrenixACNFrameworkC::setACNPriority(std::uint8_t priority)
{
    // Stored without a range check; a value above 200 is returned as it is, in control or not.
    m_ACNPriority = priority;
}

bool IBrenixACNFrameworkC::setStreamingPatch(const DataBufferC*, std::uint8_t)
{
    // True reports that no patch was taken, so a caller must not read it as success.
    return true;
}

const DataBufferC* IBrenixACNFrameworkC::getStreamingPatch()
{
    return nullptr;
}

int IBrenixACNFrameworkC::setStreamingLevels(int, int, const std::uint8_t*)
{
    return 1;
}

std::uint8_t IBrenixACNFrameworkC::getWyre2Priority(bool inControl)
{
    // In control, 10 gives 9, while 1 stays 1. A stored 0 also stays 0, so the subtraction cannot
    // wrap round to 255.
    return inControl && m_Wyre2Priority > 1 ? static_cast<std::uint8_t>(m_Wyre2Priority - 1) : m_Wyre2Priority;
}

void IBrenixACNFrameworkC::setWyre2Priority(std::uint8_t priority)
{
    m_Wyre2Priority = priority;
}

bool IBrenixACNFrameworkC::setWyre2Patch(const DataBufferC*, std::uint8_t)
{
    return true;
}

const DataBufferC* IBrenixACNFrameworkC::getWyre2Patch()
{
    return nullptr;
}

int IBrenixACNFrameworkC::setWyre2Levels(int, int, const std::uint8_t*)
{
    return 1;
}

void IBrenixACNFrameworkC::setContextLock(TrackedMutexC*) {}
