#pragma once
// The typed binary payloads (blobs) that consoles of one show exchange
// inside a data-blob context command: the write side packs a local object,
// the read side applies a received payload to the running console.
//
//   type  payload                    id1 / id2
//   0     effect step                effect / step: 16-byte header (source
//         flag, option bytes, int32 at 12: entry count N), then N entries
//         of 80 bytes: int32 point number, 4 reserved, double dwell
//         (delay), double in time (duration), int32 reference kind, 4 zero,
//         the reference (3 doubles, zero for kind 0), 3 coordinates
//   1     fixture description        1 whole / 0: int32 type (1 fixture,
//                                    4 wheel), int32 sub-kind, memory
//                                    archive (version 5); 0 identity / 0:
//                                    its 16 UUID bytes
//   2     fader pages                any     (FaderPagesC's packed form)
//   3     macro                      number / 0   1 byte: 1 deleted on the
//   6     snapshot                   number / 0   sender; 0 then the
//                                                 object's memory archive
//                                                 (version 5)
//   4     remote directory           0 / 0   (RemoteDirRecord's wire form)
//   5     show request               0 / 0   name\0, int32 filter length L
//                                            (15 or 0), L filter bytes
//
// Little-endian, packed. A request for a listing is answered only by a
// console online and in control, a reply kept only by one that is not;
// the other combinations are ignored with true. A show request is only
// acted on by a console online and in control: the name must be a plain
// name under the show folder ending in ".zod", the filter length must fit
// in the payload. A bad payload gives false; a bad remote-directory or
// show-request payload changes nothing, fader pages applied before a bad
// entry stay applied; an effect step whose N entries do not all fit
// changes nothing.
//
// Source flag 1 of an effect step: the step of the running copy of the
// effect (the sender's own user was in Live), which the receiver's running
// copy takes (none running: nothing applied, true); flag 0: the show's
// effect, whose running copy, if any, takes it afresh. A fixture
// description is added or replaced as a user description (one from the
// library file is never removed); a removal of one the receiver lacks is
// true and changes nothing; a description that does not load changes
// nothing. While a received fader-page, macro or snapshot blob is applied,
// the wrapper's relay of that kind is suppressed until the next main pass;
// the fixture relay is off while the library changes.
//
// The wrapper owns one; every operation takes the context lock for its run
// under its own label ("PackedInputProcessor Read", ...).

#include <cstdint>
#include <string>

class ContextWrapperC;
class GenericDescC;
class RemoteDirRecord;
class ShowFilter;

class PackedInputProcessor {
public:
    static constexpr int EFFECT_STEP = 0;
    static constexpr int FIXTURE = 1;
    static constexpr int FADER_PAGES = 2;
    static constexpr int MACRO = 3;
    static constexpr int REMOTE_DIR = 4;
    static constexpr int SHOW_REQUEST = 5;
    static constexpr int SNAPSHOT = 6;
    static constexpr int STEP_HEADER = 16;
    static constexpr int STEP_ENTRY = 80;
    static constexpr int UUID_SIZE = 16;

    explicit PackedInputProcessor(ContextWrapperC& wrapper)
        : m_wrapper(wrapper)
    {
    }

    // Packs the fader pages (2), a macro (3) or a snapshot (6). True with
    // out empty when there is nothing to pack.
    bool Write(int type, int id1, int id2, std::string& out);
    // The whole description (a fixture or a wheel) or its UUID alone.
    bool WriteFixture(GenericDescC* description, bool whole, std::string& out);
    bool WriteRemoteDir(const RemoteDirRecord& record, bool request, std::string& out);
    bool WriteShowRequest(const char* name, const ShowFilter* filter, std::string& out);
    bool Read(int type, int id1, int id2, const std::uint8_t* data, int size);

private:
    bool ReadRemoteDir(const std::uint8_t* data, int size);
    bool ReadFixture(bool whole, const std::uint8_t* data, int size);
    bool ReadFaderPages(const std::uint8_t* data, int size);
    bool WriteEffectStep(int effect, int step, std::string& out);
    bool ReadEffectStep(int effect, int step, const std::uint8_t* data, int size);
    // A macro or snapshot (type 3 or 6) numbered id1.
    bool ReadObject(int type, int id1, const std::uint8_t* data, int size);
    bool ReadShowRequest(const std::uint8_t* data, int size);

    ContextWrapperC& m_wrapper;
};
