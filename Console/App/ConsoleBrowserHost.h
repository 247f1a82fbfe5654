#pragma once
// The browser display as the console program makes it: its host filled
// from the console (the input processor's queue, the context wrapper's show,
// show file record, remote folders and multi-console object, the message
// line, the workspace's displays and CIA, the drives of this machine, the
// application's device listener) and its maker registered with the
// workspace's display factory. GUI thread.

class IConsoleDialogsC;
class WorkspaceManagerC;

// Registers the browser's maker (type 14); the CIA manager makes it. The
// dialogs run the new-folder name entry (not owned; must outlive the
// workspace).
void RegisterBrowser(WorkspaceManagerC& workspace, IConsoleDialogsC& dialogs);
