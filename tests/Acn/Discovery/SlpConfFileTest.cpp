// The rewrite of "slp.conf": which lines change, what is appended, and a
// replace that never leaves the file missing.

#include "Acn/Discovery/SlpConfFile.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

// Checks the slp.conf rewrite twice: first as a pure function from old text to new, then on a real
// file under a temporary root. In the table, a line that names a wanted property and holds an '='
// is replaced whole where it stands, unless it is commented out; a property that matched no line
// is appended, scopes before interfaces. Lines come out ending in "\n", even where the old text
// had "\r\n" or no end at all. The file test then follows the text through slp.conf, its ".old"
// copy and the ".tmp" file.
TEST(SlpConfFile, LinesAreReplacedOrAppended)
{
    const std::string longComment = "# " + std::string(150, 'x');
    const std::string longProperty = "net.slp.foo = " + std::string(120, 'y') + " net.slp.useScopes";
    const struct {
        const char* what;
        std::string old;
        bool scopes;
        bool interfaces;
        std::string expected;
    } cases[] = {
        {"neither property", "a = 1\nplain\n", true, true,
         "a = 1\nplain\nnet.slp.useScopes = ACN-DEFAULT\nnet.slp.interfaces = 10.101.1.2,192.168.1.10\n"},
        {"both replaced in place", "net.slp.interfaces=1.2.3.4\r\nx\nnet.slp.useScopes = OLD", true, true,
         "net.slp.interfaces = 10.101.1.2,192.168.1.10\nx\nnet.slp.useScopes = ACN-DEFAULT\n"},
        {"commented-out property", ";net.slp.useScopes = OLD\n#net.slp.interfaces = 1.1.1.1\n", true, true,
         ";net.slp.useScopes = OLD\n#net.slp.interfaces = 1.1.1.1\nnet.slp.useScopes = ACN-DEFAULT\n"
         "net.slp.interfaces = 10.101.1.2,192.168.1.10\n"},
        {"every matching line", "net.slp.useScopes = A\nnet.slp.useScopes = B\n", true, false,
         "net.slp.useScopes = ACN-DEFAULT\nnet.slp.useScopes = ACN-DEFAULT\n"},
        {"a mention without '=' is copied", "see net.slp.useScopes\n", true, false,
         "see net.slp.useScopes\nnet.slp.useScopes = ACN-DEFAULT\n"},
        {"flags off: copied", "net.slp.useScopes = OLD\r\nz", false, false, "net.slp.useScopes = OLD\nz\n"},
        {"long lines stay whole", longComment + "\n" + longProperty + "\n", true, false,
         longComment + "\nnet.slp.useScopes = ACN-DEFAULT\n"},
        {"empty file", "", true, true,
         "net.slp.useScopes = ACN-DEFAULT\nnet.slp.interfaces = 10.101.1.2,192.168.1.10\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewriteSlpConfText(c.old, c.scopes, "ACN-DEFAULT", c.interfaces, "10.101.1.2,192.168.1.10"),
                  c.expected)
            << c.what;
}

TEST(SlpConfFile, ReplaceKeepsTheOldTextAndLeavesNoTemporaryFile)
{
    TempVekRoot root;
    const std::string conf = root.Mapped("C:\\WINDOWS\\slp.conf");
    // Without an slp.conf there is nothing to rewrite: the call returns false and creates neither
    // the file nor a temporary one.
    EXPECT_FALSE(WriteSlpConfFile(true, "ACN-DEFAULT", true, "10.0.0.1"));
    struct stat info;
    EXPECT_NE(::stat(conf.c_str(), &info), 0);
    EXPECT_NE(::stat((conf + ".tmp").c_str(), &info), 0);

    TempVekRoot::WriteFile(conf, "net.slp.useScopes = OLD\n");
    ASSERT_TRUE(WriteSlpConfFile(true, "ACN-DEFAULT", true, "10.0.0.1"));
    EXPECT_EQ(TempVekRoot::ReadFile(conf), "net.slp.useScopes = ACN-DEFAULT\nnet.slp.interfaces = 10.0.0.1\n");
    // The backup holds the text as it was before the rewrite.
    EXPECT_EQ(TempVekRoot::ReadFile(conf + ".old"), "net.slp.useScopes = OLD\n");
    EXPECT_NE(::stat((conf + ".tmp").c_str(), &info), 0);

    // With both flags off the text is copied and the old one still kept.
    ASSERT_TRUE(WriteSlpConfFile(false, "", false, ""));
    // Only one older text is kept: this second call replaced the backup, and "OLD" is gone. The
    // two files are equal because the text already had "\n" line ends.
    EXPECT_EQ(TempVekRoot::ReadFile(conf + ".old"), "net.slp.useScopes = ACN-DEFAULT\nnet.slp.interfaces = 10.0.0.1\n");
    EXPECT_EQ(TempVekRoot::ReadFile(conf), TempVekRoot::ReadFile(conf + ".old"));
}
