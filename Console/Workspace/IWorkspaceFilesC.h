#pragma once
// The workspace's configuration files as the workspace manager writes them
// at the end of a run: the layout ("wsconfig.dat") and the monitor
// assignment ("wsconfig.vek"). GUI thread. Each answers whether the file
// was written.

class IWorkspaceFilesC {
public:
    virtual ~IWorkspaceFilesC() = default;
    virtual bool SaveWorkspaceLayout(const char* fileName) = 0;
    virtual bool WriteMonitorConfiguration() = 0;
};
