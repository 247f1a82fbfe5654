#pragma once
// The one on/off phase that everything that blinks follows, so that all of it
// blinks together. The main pass ticks it once every nine passes.
//
// GUI thread only; the singleton's lock ("Blink Manager") guards creation.

#include <list>

class BlinkPhaseC {
public:
    // Something that blinks: told after every change of the phase.
    class ClientC {
    public:
        virtual ~ClientC() = default;
        virtual void OnBlink() = 0;
    };

    BlinkPhaseC() = default;
    // Turns the phase off and tells every client still registered.
    virtual ~BlinkPhaseC();
    BlinkPhaseC(const BlinkPhaseC&) = delete;
    BlinkPhaseC& operator=(const BlinkPhaseC&) = delete;

    static BlinkPhaseC* Instance();
    static void Shutdown();

    // Toggles the phase, then tells the clients, newest first.
    void Tick();
    // A client registers at the front and removes every entry of itself.
    void AddClient(ClientC* client) { m_clients.push_front(client); }
    void RemoveClient(ClientC* client) { m_clients.remove(client); }

    bool m_Phase = false;

private:
    std::list<ClientC*> m_clients;
};
