#pragma once
// The macro editor as the workspace hands it the console keys while it
// records (IDisplayC::GetMacroEditor gives it). GUI thread.

class IMacroEditorC {
public:
    virtual ~IMacroEditorC() = default;
    // Records a console key (character 0) or a typed character (key -1) at
    // the editor's cursor; 0 done (or not recording), 2 no cursor.
    virtual int RecordKey(int keyCode, char character) = 0;
};
