#pragma once
// The console put together: the console core's services filled with the
// real framework over the ACN stack and the older line (Wyre2), the
// multi-console object from vek.ini, the patch manager and the show-control
// engine. Every program of the
// console (the headless one, the one with the workspace) takes its console
// core's services from here, so that the parts are wired in one place.
//
// The makers run during the console core's start-up (GUI thread): the
// framework with the context wrapper as its listener and the multi-console
// maker set, the show control over the framework and the show, then (in
// Initialize) the multi-console object of the started framework and the
// patch manager bound to the context wrapper.

#include "Console/Input/ConsoleCoreC.h"

#include <memory>
#include <string>

namespace Platform {
class FtdiBackend;
}

// The control surface: the modules behind libftdi1, or the simulated ones of
// a bus the caller keeps alive (vek-headless --simulated-surface).
struct ConsoleSurfaceOptionsC {
    Platform::FtdiBackend* simulatedBus = nullptr;
};

class ConsoleSurfaceC;
class InstanceLockC;
class IWyre2LineFactoryC;
class MultiConsoleC;

class ConsoleAssemblyC {
public:
    // The console core's services with the real makers and the software's
    // release text (the project's version), the program's singletons
    // above the core (ConsoleSingletonsC: the macro player) and the show's
    // macros from that player; every other member keeps its
    // plain default (the caller adds its stages, input services,
    // surface targets and the like).
    // made: where the multi-console object is written each time the console
    // makes one, as its own class, for a program that drives it beyond the
    // console core's seam (null: nowhere); it must outlive the core.
    // surface: the control surface (ConsoleSurfaceOptionsC).
    using SurfaceOptionsC = ConsoleSurfaceOptionsC;
    static ConsoleCoreServicesC Services(MultiConsoleC** made = nullptr, SurfaceOptionsC surface = {});
    // The same makers written into services (others untouched). The
    // hardware maker writes the default key tables into the program folder
    // where they are missing.
    static void Fill(ConsoleCoreServicesC& services, MultiConsoleC** made = nullptr, SurfaceOptionsC surface = {});
    // The console's side of the control surface (the encoder manager, key
    // LEDs and fader wings) put in front of the services' stages, surface
    // targets and singleton hooks, which it calls on, and made the input
    // processor's surface commands and encoders: call it once the program
    // set those, before making the core. The surface must outlive the core.
    static std::unique_ptr<ConsoleSurfaceC> MakeSurface(ConsoleCoreServicesC& services);
    // The older network line the framework is handed (and keeps): the node,
    // node status and WDMX output over the UDP transport server, on the
    // adapter chosen when the node starts.
    static std::unique_ptr<IWyre2LineFactoryC> MakeWyre2Line();
    // Makes the folders a console's disk has before the console starts:
    // the roots of drives C and D (the log "D:\TambConsole.log" and the
    // show archive live there) and the program folder; false when one of
    // them cannot be made.
    static bool PrepareDisk();
    // Start-up, once the console core exists: the show document's storage
    // opens its working files and replays them, so that the console starts
    // with the show it held when it last ran (an empty show the first
    // time) and logs its name and file ("Working show "Demo"
    // (D:\ShowArchive\Demo.zod)"). Working files it cannot both read and
    // write (or a folder that takes no new file) are not opened: false,
    // the reason in the message log and in said, nothing touched (the
    // program ends with EXIT_WORKING_FILES_UNUSABLE). A repair or a
    // recovery of damaged files goes to the message log as an error and
    // into said; it and the wrapper's start problems (a fixture library or
    // keyboard map the console runs without) wait on the own user's
    // message line. Hidden temporaries of saves cut short are removed from
    // the show archive. Takes the context lock. GUI thread, before the first
    // pass.
    static bool OpenWorkingShow(ConsoleCoreC& core, std::string* said = nullptr);
    // The exit status of a start refused on unusable working files.
    static constexpr int EXIT_WORKING_FILES_UNUSABLE = 4;
    // The exit status of a run whose last changes could not be written.
    static constexpr int EXIT_CHANGES_NOT_WRITTEN = 3;
    // The end, however it came (quit, the end of input, a signal, the last
    // window closed, power off), once the event loop returned and before
    // the console goes: the console finishes what it was told and writes
    // every change to the working files (ContextWrapperC::FinishForEnd).
    // status when all is written; otherwise EXIT_CHANGES_NOT_WRITTEN, and
    // the reason on standard error after the program's name. GUI thread.
    static int FinishRun(ConsoleCoreC& core, const char* program, int status);
    // One program on a root's working files: takes vek's single-instance
    // lock (InstanceLockC) for as long as lock lives; when another program
    // holds it, writes vek's refusal ("VEK Application: You can only run 1
    // instance of Vek!") and the lock file to standard error and answers
    // true (the caller ends with InstanceLockC::REFUSAL_EXIT_CODE). Needs
    // the text catalogue.
    static bool RefuseWhileAnotherRuns(InstanceLockC& lock);
};
