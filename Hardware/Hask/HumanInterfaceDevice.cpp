/*
 * Ties receivers to slots and moves data both ways between them and the GUI thread. ScanReceivers,
 * run by the timer and by SetSplashImage, compares the enumerated devices with the open slots;
 * OpenSlot starts a reader thread and CloseSlot tells it to stop. Input goes from the reader's
 * post function through the pump to HandleMessage and Deliver, which calls the sink. Output goes
 * from SendCommand through EncodeCommand into the link's queue, which the reader writes out.
 */
#include "Hardware/Hask/HumanInterfaceDevice.h"

#include "Platform/Hid/HidapiBackend.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace Hask {

namespace {

std::unique_ptr<HumanInterfaceDevice>& Singleton()
{
    static std::unique_ptr<HumanInterfaceDevice> instance;
    return instance;
}

// The slot number doubles as the receiver kind and the device number of ONLINE and OFFLINE events;
// -1 means the device is not a known receiver.
int SlotOf(const Platform::HidDeviceInfo& info)
{
    if (info.vendorId != RECEIVER_VENDOR_ID)
        return -1;
    if (info.productId == RECEIVER_PRODUCT_ID_IMAGE)
        return 0;
    if (info.productId == RECEIVER_PRODUCT_ID_TEXT)
        return 1;
    return -1;
}

} // namespace

HumanInterfaceDevice* HumanInterfaceDevice::Instance()
{
    if (!Singleton())
        Singleton() = std::make_unique<HumanInterfaceDevice>(HidLinkOptionsC{});
    return Singleton().get();
}

HumanInterfaceDevice* HumanInterfaceDevice::Create(HidLinkOptionsC options)
{
    // An existing instance is returned and the options are ignored, so Create must come before the
    // first Instance call for them to count.
    if (!Singleton())
        Singleton() = std::make_unique<HumanInterfaceDevice>(std::move(options));
    return Singleton().get();
}

void HumanInterfaceDevice::DestroyInstance() { Singleton().reset(); }

HumanInterfaceDevice::HumanInterfaceDevice(HidLinkOptionsC options)
    : m_options(std::move(options)),
      m_outputLock(std::make_shared<OutputQueueLockC>()),
      m_alive(std::make_shared<int>(0))
{
    // Every message carries the driver's liveness token: none is handled
    // once the driver has begun to go.
    std::weak_ptr<int> alive = m_alive;
    m_window = std::make_unique<HidMessagePumpC>([this, alive](const InputMessageC& message) {
        if (alive.lock())
            HandleMessage(message);
    });
    if (!m_options.backend)
        m_options.backend = std::make_shared<Platform::HidapiBackend>();
    if (m_options.rescanInterval.count() > 0) {
        m_rescan = new QTimer(m_window.get());
        m_rescan->setInterval(static_cast<int>(m_options.rescanInterval.count()));
        QObject::connect(m_rescan, &QTimer::timeout, m_window.get(), [this] { ScanReceivers(); });
    }
}

HumanInterfaceDevice::~HumanInterfaceDevice()
{
    // Expiring the token first makes the pump skip any message still queued. Both slots are told
    // to stop before the first join, so their readers wind down together, and all are joined while
    // m_window still exists, since post holds a plain pointer to it.
    m_alive.reset();
    m_sink = nullptr;
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        CloseSlot(slot);
    for (std::thread& reader : m_finishing)
        if (reader.joinable())
            reader.join();
}

void HumanInterfaceDevice::SetSplashImage(const std::uint8_t* pixels, int width, int rows, int length)
{
    const int kept = std::clamp(length, 0, SPLASH_BYTES);
    m_splash.assign(pixels, pixels + (pixels ? kept : 0));
    m_splashWidth = width;
    m_splashRows = rows;
    // The timer does not run before the first call here. A link copies the image when its slot
    // opens, so a later image reaches only receivers opened after it.
    if (m_rescan && !m_rescan->isActive())
        m_rescan->start();
    ScanReceivers();
}

void HumanInterfaceDevice::ScanReceivers()
{
    std::array<bool, SLOT_COUNT> present{};
    for (const Platform::HidDeviceInfo& info : m_options.backend->Enumerate()) {
        const int slot = SlotOf(info);
        if (slot < 0)
            continue;
        // A slot holds one receiver: a further device of the same kind only marks the slot present
        // and is not opened.
        if (m_slots[static_cast<std::size_t>(slot)].open) {
            present[static_cast<std::size_t>(slot)] = true;
            continue;
        }
        // Opening only proves the receiver can be had now; the reader opens
        // it for itself.
        if (!m_options.backend->Open(info.path))
            continue;
        if (OpenSlot(slot, info.path)) {
            present[static_cast<std::size_t>(slot)] = true;
            Deliver(slot, HidEventKind::ONLINE);
        }
    }
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // The slot is already closed when the sink hears OFFLINE, so a SendCommand made from there
        // returns false.
        if (m_slots[static_cast<std::size_t>(slot)].open && !present[static_cast<std::size_t>(slot)]) {
            CloseSlot(slot);
            Deliver(slot, HidEventKind::OFFLINE);
        }
    }
}

bool HumanInterfaceDevice::OpenSlot(int slot, const std::string& path)
{
    HidReceiverSlot& entry = m_slots[static_cast<std::size_t>(slot)];
    HidReceiverLinkSetupC setup;
    setup.path = path;
    setup.kind = slot;
    setup.splash = m_splash;
    setup.splashWidth = m_splashWidth;
    setup.splashRows = m_splashRows;
    setup.outputLock = m_outputLock;
    setup.timings = m_options.timings;
    setup.iniFile = m_options.iniFile;
    // The driver joins its readers before its pump goes.
    HidMessagePumpC* pump = m_window.get();
    setup.post = [pump](const InputMessageC& message) { pump->Post(message); };
    entry.link = std::make_shared<HidReceiverLink>(std::move(setup));
    entry.open = true;
    std::shared_ptr<HidReceiverLink> link = entry.link;
    std::shared_ptr<Platform::HidBackend> backend = m_options.backend;
    // The thread shares ownership of the link and the backend, so both outlast CloseSlot dropping
    // the slot's reference while Run is still finishing.
    entry.reader = std::thread([link, backend] { link->Run(*backend); });
    return true;
}

void HumanInterfaceDevice::CloseSlot(int slot)
{
    HidReceiverSlot& entry = m_slots[static_cast<std::size_t>(slot)];
    entry.open = false;
    if (entry.link)
        entry.link->RequestStop();
    entry.link.reset();
    // Moving the thread out spares the GUI thread a wait and leaves entry.reader empty for the
    // next OpenSlot; assigning over a joinable std::thread would end the program.
    if (entry.reader.joinable())
        m_finishing.push_back(std::move(entry.reader));
}

bool HumanInterfaceDevice::IsSlotOpen(int slot) const
{
    return slot >= 0 && slot < SLOT_COUNT && m_slots[static_cast<std::size_t>(slot)].open;
}

bool HumanInterfaceDevice::SendCommand(int slot, const DrawCommandC& command)
{
    if (!IsSlotOpen(slot))
        return false;
    std::vector<Report> reports;
    if (!EncodeCommand(command, reports))
        return false;
    HidReceiverLink& link = *m_slots[static_cast<std::size_t>(slot)].link;
    // A report the link drops does not change the result: true means the slot was open and the
    // command was encoded.
    for (const Report& report : reports)
        (void)link.Queue(report);
    return true;
}

void HumanInterfaceDevice::ReportLinkState(bool up)
{
    if (IsSlotOpen(LINK_DEVICE))
        Deliver(LINK_DEVICE, up ? HidEventKind::LINK_UP : HidEventKind::LINK_DOWN);
}

void HumanInterfaceDevice::HandleMessage(const InputMessageC& message)
{
    const std::optional<HidEventC> event = MapInputMessage(message);
    if (!event)
        return;
    // Link events go out under LINK_DEVICE, whatever device the event names, and only while that
    // slot is open; other events pass without a slot check.
    if (event->kind == HidEventKind::LINK_UP || event->kind == HidEventKind::LINK_DOWN) {
        ReportLinkState(event->kind == HidEventKind::LINK_UP);
        return;
    }
    Deliver(event->device, event->kind, event->code, event->value);
}

void HumanInterfaceDevice::Deliver(int device, HidEventKind kind, int code, int value)
{
    if (m_sink)
        m_sink->HidEvent(device, kind, code, value);
}

} // namespace Hask
