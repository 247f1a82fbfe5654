// The console keys and the soft-key list's Return and Escape reach the
// active macro editor only while it records.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Displays/Base/IMacroEditorC.h"

#include <string>
#include <vector>

namespace {

constexpr int MACRO_EDITOR = 25;

// An editor that is its own IMacroEditorC and writes each key it receives to a shared log, with a
// prefix telling which of the two routes the key took.
class RecordingEditorC : public StandInDisplayC, public IMacroEditorC {
public:
    RecordingEditorC(QWidget* parent, std::vector<std::string>& calls)
        : StandInDisplayC(MACRO_EDITOR, parent), m_calls(calls)
    {
    }
    // Cursor mode doubles as the recording state, so a test starts recording with
    // SetCursorMode(true).
    bool IsCursorMode() const override { return m_recording; }
    void SetCursorMode(bool on) override { m_recording = on; }
    void HandleKey(int key) override { m_calls.push_back("qt " + std::to_string(key)); }
    IMacroEditorC* GetMacroEditor() override { return this; }
    int RecordKey(int keyCode, char character) override
    {
        // The character is logged as a number: 'a' becomes 97, and 0 stays readable as "0".
        m_calls.push_back("record " + std::to_string(keyCode) + " " + std::to_string(int(character)));
        return 0;
    }

private:
    // A reference to the fixture's list, so the test can read the calls without reaching into the
    // editor.
    std::vector<std::string>& m_calls;
    bool m_recording = false;
};

class MacroEditorRouting : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here.
        if (IsSkipped())
            return;
        StartWith(2);
        workspace->GetDisplayFactory().RegisterMaker(MACRO_EDITOR, [this](const DisplayMakeArgsC& args) -> IDisplayC* {
            return new RecordingEditorC(args.parent, calls);
        });
    }

    std::vector<std::string> calls;
};

TEST_F(MacroEditorRouting, KeysGoToTheRecorderOnlyWhileTheActiveEditorRecords)
{
    IDisplayC* editor = workspace->OpenDisplay(MACRO_EDITOR, true);
    ASSERT_NE(editor, nullptr);
    // The editor is open and active but not recording yet, so both routes must drop their keys.
    workspace->MacroEditorKey(26, 0);
    workspace->MacroEditorQtKey(Qt::Key_Return);
    EXPECT_TRUE(calls.empty());

    editor->SetCursorMode(true);
    EXPECT_TRUE(workspace->IsMacroEditorRecording());
    workspace->MacroEditorKey(26, 0);
    // A character without a key code goes in with -1 as its code.
    workspace->MacroEditorKey(-1, 'a');
    workspace->MacroEditorQtKey(Qt::Key_Escape);
    // One list for both routes also proves the order in which the keys arrived.
    EXPECT_EQ(calls, (std::vector<std::string>{"record 26 0", "record -1 97",
                                               "qt " + std::to_string(Qt::Key_Escape)}));
}

} // namespace
