#pragma once
// Gives one test its own VEK_ROOT: a fresh temporary folder, removed again
// (with everything in it) when the object goes out of scope.

#include <string>

class TempVekRoot {
public:
    TempVekRoot();
    ~TempVekRoot();
    TempVekRoot(const TempVekRoot&) = delete;
    TempVekRoot& operator=(const TempVekRoot&) = delete;

    const std::string& Path() const { return m_path; }

    // The mapped path of a Windows path under this root, e.g. "D:\\x.txt".
    std::string Mapped(const std::string& windowsPath) const;

    // Whole contents of a mapped file ("" when missing).
    static std::string ReadFile(const std::string& mappedPath);
    static void WriteFile(const std::string& mappedPath, const std::string& contents);

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};
