// The run-once lists: deleted unrun at the very first start; later, each
// entry checked (type, text, path, hive file, SHA-256 manifest), confirmed
// by the operator, deleted and started in order.

#include "tests/XPE/Qel_Launch/ShellLaunchFixture.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/RunOnceC.h"

#include <QCryptographicHash>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

using Platform::RegistryRoot;

// Starts a shell over an in-memory registry and a temporary drive tree, and checks what becomes of
// the programs listed in the run-once key. The fixture writes scripts and their SHA-256 manifest
// into the mapped tools folder, puts raw registry values under the key, and then lets MakeShell or
// Restart process them. Results are read back from the names left in the registry, the question
// recorded in askedRunOnce, the detached commands and the log. FIRST_START_VALUE has to be set
// before the shell is made, otherwise the start counts as the first one. The last test calls
// RunOnceC's static checks directly, without a shell.
class RunOnce : public ShellLaunchFixture {
protected:
    void SetUp() override
    {
        ShellLaunchFixture::SetUp();
        // Both hives get the key up front, so a test can put values in either one and a missing
        // key is never the reason for an empty list.
        for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
            registry.CreateKey(root, RunOnceC::RUN_ONCE_KEY);
    }
    // Takes the type and the raw bytes separately, so a test can store data that does not fit its
    // type or is not valid text. No terminator is added here; Text() does that.
    void Put(RegistryRoot root, const std::string& name, uint32_t type, const std::string& bytes)
    {
        registry.SetValue(root, RunOnceC::RUN_ONCE_KEY, name, {type, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    // Registry strings carry their terminating NUL in the data. It is appended as a counted
    // character, because a plain "\0" literal would convert to an empty string and add nothing.
    static std::string Text(const std::string& text) { return text + std::string(1, '\0'); }
    std::vector<std::string> Names(RegistryRoot root)
    {
        std::vector<std::string> names;
        registry.EnumValues(root, RunOnceC::RUN_ONCE_KEY, names);
        return names;
    }
    // A program in the tools folder, listed (or not) in its manifest.
    std::string Program(const std::string& name, bool listed = true)
    {
        const std::string path = root.Mapped("C:\\Tools\\" + name);
        TempVekRoot::WriteFile(path, "#!/bin/sh\n# " + name + "\n");
        if (listed) {
            // The hash is taken from the file as it is on disk now, so the script must be written
            // first, and a later rewrite makes the manifest line stale.
            const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(TempVekRoot::ReadFile(path)),
                                                             QCryptographicHash::Sha256);
            // Lines have the form "hash, two spaces, bare file name". The text accumulates in the
            // member and the whole file is rewritten, so programs added earlier in the same test
            // stay listed.
            manifest += hash.toHex().toStdString() + "  " + name + "\n";
            TempVekRoot::WriteFile(root.Mapped("C:\\Tools\\SHA256SUMS"), manifest);
        }
        return path;
    }
    // Keeps the order of the launches, so a test can compare sequence as well as content.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> started;
        for (const auto& command : processes.detached)
            started.push_back(command.program);
        return started;
    }
    std::string manifest;
};

TEST_F(RunOnce, TheFirstStartDeletesEveryEntryUnrun)
{
    // Both programs exist and are listed with the right hash, so their entries vanish because this
    // is the first start and not because a check failed.
    Put(RegistryRoot::LocalMachine, "a", REG_SZ, Text(Program("a")));
    Put(RegistryRoot::CurrentUser, "b", REG_SZ, Text(Program("b")));
    MakeShell(false);
    EXPECT_TRUE(Names(RegistryRoot::LocalMachine).empty());
    EXPECT_TRUE(Names(RegistryRoot::CurrentUser).empty());
    // The first start leaves its mark behind, which is what makes the next start treat the entries
    // as real.
    EXPECT_EQ(ShellValue(RunOnceC::FIRST_START_VALUE), 1U);
    EXPECT_TRUE(processes.detached.empty());
    EXPECT_TRUE(askedRunOnce.empty());
}

TEST_F(RunOnce, LaterStartsRunCheckedEntriesInOrderAndDeleteTheRest)
{
    // With the mark already set, this start takes the checking path instead of deleting the
    // entries unrun.
    SetShellValue(RunOnceC::FIRST_START_VALUE, 1);
    const std::string a = Program("a");
    const std::string b = Program("b");
    const std::string c = Program("c");
    const std::string d = Program("d");
    const std::string u = Program("u");
    const std::string unlisted = Program("unlisted", false);
    const std::string changed = Program("changed");
    // Rewritten after Program() hashed it, so the file is listed but no longer matches its line.
    TempVekRoot::WriteFile(changed, "#!/bin/sh\n# changed since it was listed\n");
    ::setenv("VEK_RUN_ONCE_TOOLS", root.Mapped("C:\\Tools").c_str(), 1);
    Put(RegistryRoot::LocalMachine, "a", REG_SZ, Text(a));
    // A multi-string is a run of NUL-terminated strings closed by one more NUL, so this single
    // value names two programs. The second uses the drive form and must be mapped before it can
    // start.
    Put(RegistryRoot::LocalMachine, "multi", REG_MULTI_SZ, Text(b) + Text("C:\\Tools\\c") + std::string(1, '\0'));
    Put(RegistryRoot::LocalMachine, "expand", REG_EXPAND_SZ, Text("%VEK_RUN_ONCE_TOOLS%/d"));
    Put(RegistryRoot::LocalMachine, "empty", REG_SZ, Text(""));
    // Byte E9 opens a three-byte UTF-8 sequence, but the letter t follows instead of a
    // continuation byte, so the text cannot be decoded.
    Put(RegistryRoot::LocalMachine, "latin1", REG_SZ, Text("C:\\Tools\\\xe9t\xe9"));
    Put(RegistryRoot::LocalMachine, "relative", REG_SZ, Text("tools\\a.exe"));
    // The length is given because the data contains NUL bytes, at which a plain literal would be
    // cut off.
    Put(RegistryRoot::LocalMachine, "number", REG_DWORD, std::string("\x01\0\0\0", 4));
    Put(RegistryRoot::LocalMachine, "unlisted", REG_SZ, Text(unlisted));
    Put(RegistryRoot::LocalMachine, "changed", REG_SZ, Text(changed));
    Put(RegistryRoot::CurrentUser, "u", REG_SZ, Text(u));

    runOnceAnswer = false;
    MakeShell(false);
    ASSERT_EQ(askedRunOnce.size(), 1U);
    // The question shows the paths in the order the values were put, local machine before current
    // user, with the variable expanded but the drive path as written. The unlisted and the changed
    // program are still in it, so a manifest failure does not keep a program out of the question.
    EXPECT_EQ(askedRunOnce[0], (QStringList{QString::fromStdString(a), QString::fromStdString(b), "C:\\Tools\\c",
                                            QString::fromStdString(d), QString::fromStdString(unlisted),
                                            QString::fromStdString(changed), QString::fromStdString(u)}));
    EXPECT_TRUE(processes.detached.empty()) << "declined";
    // Of nine values, the four that are empty, undecodable, relative or of the wrong type are gone
    // even though the operator said no. The other five wait for the next start.
    EXPECT_EQ(Names(RegistryRoot::LocalMachine),
              (std::vector<std::string>{"a", "multi", "expand", "unlisted", "changed"}))
        << "bad entries deleted, declined ones kept";
    EXPECT_EQ(Names(RegistryRoot::CurrentUser), std::vector<std::string>{"u"});
    for (const char* why : {"empty", "not UTF-8", "not an absolute path [tools\\a.exe]", "of type 4"})
        EXPECT_NE(ShellLog().find(why), std::string::npos) << why;

    runOnceAnswer = true;
    Restart(false);
    // Seven paths were confirmed and five started: the two that fail the manifest are skipped
    // without stopping those after them, as u still runs.
    EXPECT_EQ(Started(), (std::vector<std::string>{a, b, c, d, u}));
    // The entries of the two refused programs are deleted as well, so a failed manifest check is
    // not retried at the next start.
    EXPECT_TRUE(Names(RegistryRoot::LocalMachine).empty());
    EXPECT_TRUE(Names(RegistryRoot::CurrentUser).empty());
    EXPECT_TRUE(Logged("Could not Run " + unlisted + ", not listed in SHA256SUMS"));
    EXPECT_TRUE(Logged("Could not Run " + changed + ", does not match its SHA-256 in SHA256SUMS"));
    EXPECT_TRUE(Logged("Ran " + a + " successfully"));
    ::unsetenv("VEK_RUN_ONCE_TOOLS");
}

TEST_F(RunOnce, NoTouchReadsNothingAndTheQuestionAnswersNoByItself)
{
    SetShellValue(RunOnceC::FIRST_START_VALUE, 1);
    Put(RegistryRoot::LocalMachine, "a", REG_SZ, Text(Program("a")));
    // Only lines recorded from here on count, since the setup itself touches the run-once key.
    const std::size_t before = recorder.Lines().size();
    MakeShell(true);
    EXPECT_TRUE(askedRunOnce.empty());
    const std::vector<std::string> lines = recorder.Lines();
    for (std::size_t i = before; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("\\RunOnce"), std::string::npos) << lines[i];
    EXPECT_EQ(Names(RegistryRoot::LocalMachine), std::vector<std::string>{"a"});

    useDialogs = true;
    QString focused;
    bool timerFound = false;
    // Queued before the restart, because the question is answered inside that call. The callback
    // runs once events are processed there, finds the open dialog and may write to the locals by
    // reference, as they outlive it.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible())
                continue;
            focused = dialog->FocusButton() != nullptr ? dialog->FocusButton()->text() : QString();
            for (QTimer* timer : dialog->findChildren<QTimer*>()) {
                // The answer timer is recognised by its interval, so other timers in the dialog
                // are left alone. Restarting it with 0 makes it fire at the next chance, and the
                // test need not wait the full time.
                if (timer->isActive() && timer->interval() == ShellLaunchC::RUN_ONCE_ANSWER_MS) {
                    timerFound = true;
                    timer->start(0); // its 30 s are up
                }
            }
        }
    });
    Restart(false);
    EXPECT_EQ(focused, "No");
    EXPECT_TRUE(timerFound);
    EXPECT_TRUE(processes.detached.empty()) << "No by itself";
    // An answer given by the timer counts like a declined question: nothing starts and the entry
    // is kept.
    EXPECT_EQ(Names(RegistryRoot::LocalMachine), std::vector<std::string>{"a"});
}

// Write permission for the group (0664) or for others (0646) makes the hive file fail, while read
// permission for them (0644) does not. A missing file fails too, but an empty path passes, as it
// stands for a registry without a file.
TEST(RunOnceChecks, HiveFilesOthersMayWriteAreNotTrustedAndVariablesExpand)
{
    TempVekRoot root;
    const std::string hive = root.Path() + "/HKLM.reg";
    TempVekRoot::WriteFile(hive, "");
    struct CaseC {
        mode_t mode;
        bool trusted;
    };
    for (const CaseC& c : {CaseC{0600, true}, CaseC{0644, true}, CaseC{0664, false}, CaseC{0646, false}}) {
        // The mode is set with chmod, as the umask would mask bits given at creation.
        ASSERT_EQ(::chmod(hive.c_str(), c.mode), 0);
        EXPECT_EQ(RunOnceC::IsTrustedHive(hive), c.trusted) << std::oct << c.mode;
    }
    EXPECT_FALSE(RunOnceC::IsTrustedHive(root.Path() + "/missing.reg"));
    EXPECT_TRUE(RunOnceC::IsTrustedHive("")) << "a registry in memory";

    ::setenv("VEK_X", "/opt/x", 1);
    ::unsetenv("VEK_UNSET");
    EXPECT_EQ(RunOnceC::ExpandEnvironment("%VEK_X%/bin/%VEK_X%"), "/opt/x/bin//opt/x");
    // An unset variable keeps its name and percent signs, and a percent sign without a partner
    // stays as text.
    EXPECT_EQ(RunOnceC::ExpandEnvironment("%VEK_UNSET%/a%"), "%VEK_UNSET%/a%");
    // A doubled percent sign is not folded into one, and it does not upset the pairing of the
    // variable after it.
    EXPECT_EQ(RunOnceC::ExpandEnvironment("100%% %VEK_X%"), "100%% /opt/x");
    ::unsetenv("VEK_X");
}

} // namespace
