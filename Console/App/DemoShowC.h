#pragma once
// The demo show a fresh console starts with (tools/run): 48 dimmers on
// universe 1, groups over them, one cue list of timed cues and a few
// submasters, named "Demo", with cue 1 pending on the master playback (the
// first Go runs it). Install builds it through the show data,
// writes it into the show archive with the show-file writer and then opens
// that file into the working files, as a load does, so the console started
// next in the same VEK_ROOT holds it.
//
// Runs in a program of its own (vek-demo-show) or a test, never beside a
// running console of the same VEK_ROOT: it takes the working files.
//
// The show is self-contained: its channels are patched to the default
// fixture type ("Luminaire / Incandescent"), which Fill puts into the
// document's library when the library lacks it, so the show file carries
// the type and plays on a console without the library file.

#include <string>

class FixtureDescListC;
class ShowDocumentC;

class DemoShowC {
public:
    static constexpr int CHANNELS = 48;
    static constexpr int FIRST_ADDRESS = 1; // universe 1
    static constexpr int CUES = 8;
    static constexpr int SUBMASTERS = 4;
    static constexpr int GROUPS = 5;
    static constexpr const char* SHOW_NAME = "Demo";
    static constexpr const char* ARCHIVE_FILE = "D:\\ShowArchive\\Demo.zod";

    // Adds the patch's default fixture type (PatchDefC::DEFAULT_FIXTURE_TYPE),
    // as the default library file describes it, to the library unless the
    // library holds that key already. Needs the context lock held, as every
    // change of the library does; false when the library refused it.
    static bool AddFixtureType(FixtureDescListC& library);
    // Fills an empty show document with the demo show and its fixture type
    // (AddFixtureType). Needs whatever lock the document's context asks for
    // held; false, with the object in why, when the document refused one.
    static bool Fill(ShowDocumentC& document, std::string& why);
    // The whole installation into the current VEK_ROOT: the show file at
    // archivePath (Windows form; its folder is made) and the working files.
    // False with the reason in why when a step failed.
    static bool Install(const std::string& archivePath, std::string& why);
};
