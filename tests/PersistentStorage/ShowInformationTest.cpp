/*
 * Checks the record of seven show texts through its setters, its listeners and its archive form. A
 * setter marks the record changed when the stored text really differs, Notify then calls the
 * listeners and takes the mark away, and a second Notify stays silent. The tests depend on that
 * order: they call Notify to get back to an unchanged record before they look at the effect of the
 * next call.
 */
#include "ShowFileTestSupport.h"


#include <memory>
#include <vector>

using namespace ShowFileTest;

namespace {

// Writes its id into a vector shared with other listeners, so one comparison shows both who was
// called and in which order. The vector is held by reference and has to outlive the listener.
class CountingListenerC : public IShowInformationC::ListenerC {
public:
    CountingListenerC(std::vector<int>& calls, int id) : m_calls(calls), m_id(id) {}
    void OnShowPropertyChanged() override
    {
        // The id is stored before the action runs, so the call is counted even if the action
        // changes the listener list.
        m_calls.push_back(m_id);
        if (m_action)
            m_action();
    }
    std::function<void()> m_action;

private:
    std::vector<int>& m_calls;
    int m_id;
};

} // namespace

TEST(ShowInformation, ListenersHearOfChangesOncePerNotification)
{
    ShowInformationC record;
    std::vector<int> calls;
    CountingListenerC first(calls, 1);
    CountingListenerC second(calls, 2);
    record.AddListener(&first);
    record.AddListener(&second);
    // A listener added twice is still called once: the expected calls below are 1, 2 and not 1, 2,
    // 1.
    record.AddListener(&first);

    record.Notify();
    EXPECT_TRUE(calls.empty()) << "nothing changed yet";

    record.SetShowName("Gala");
    record.SetText2("Lighting: A. Person");
    record.Notify();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    record.Notify();
    EXPECT_EQ(calls.size(), 2u);

    // Setting a text to its value is no change.
    record.SetShowName("Gala");
    // A null pointer counts as an empty text, and this text was not set before, so nothing
    // changes.
    record.SetText1(nullptr);
    EXPECT_FALSE(record.IsChanged());
    record.Notify();
    EXPECT_EQ(calls.size(), 2u);

    // A listener that removes another during the notification: the removed
    // one is not called any more.
    calls.clear();
    // The first listener runs before the second because it was added first; that is what lets it
    // remove the second in time.
    first.m_action = [&] { record.RemoveListener(&second); };
    record.SetShowFilePath("D:\\Shows\\Gala.zod");
    record.Notify();
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(ShowInformation, TextsAreCutToTheirCapacityAndClearReportsOnce)
{
    ShowInformationC record;
    const std::string longText(150, 'n');
    const std::string longPath(300, 'p');
    record.SetShowName(longText.c_str());
    record.SetFileCreated("2024-03-01 19:30:05");
    record.SetShowFilePath(longPath.c_str());
    EXPECT_EQ(std::string(record.GetShowName()), longText.substr(0, 99));
    EXPECT_EQ(std::string(record.GetShowFilePath()), longPath.substr(0, 259));
    EXPECT_STREQ(record.GetFileCreated(), "2024-03-01 19:30:05");

    // The cut text is what is stored, so setting the long text again is no change.
    record.Notify();
    record.SetShowName(longText.c_str());
    EXPECT_FALSE(record.IsChanged());

    // The Notify above took the mark away, so a set mark here comes from Clear alone.
    record.Clear();
    EXPECT_TRUE(record.IsChanged());
    for (const char* text : {record.GetText1(), record.GetText2(), record.GetText3(), record.GetShowName(),
                             record.GetFileCreated(), record.GetLastSaved(), record.GetShowFilePath()})
        EXPECT_STREQ(text, "");
    record.Notify();
    record.Clear();
    EXPECT_FALSE(record.IsChanged()) << "clearing an empty record changes nothing";
}

TEST(ShowInformation, ArchiveHoldsTheSevenTextsInOrderAndLoadingMarksChanged)
{
    ShowInformationC stored;
    stored.SetText1("one");
    stored.SetText2("two");
    stored.SetText3("three");
    stored.SetShowName("Gala");
    stored.SetFileCreated("2024-01-02 03:04:05");
    stored.SetLastSaved("2024-03-01 19:30:05");
    stored.SetShowFilePath("D:\\Shows\\Gala.zod");

    TambFile out;
    const std::int32_t version = 5;
    // The version is passed beside the data: the expected bytes below do not contain it, and the
    // reader is given it again.
    ASSERT_TRUE(out.OpenMemoryForWrite(false, &version));
    stored.Serialize(out);
    std::uint32_t size = 0;
    const unsigned char* bytes = out.GetMemoryData(size);
    ASSERT_NE(bytes, nullptr);

    // Memory form: seven int32 counts with their characters, in field order.
    std::string expected;
    for (const char* t : {"one", "two", "three", "Gala", "2024-01-02 03:04:05", "2024-03-01 19:30:05",
                          "D:\\Shows\\Gala.zod"}) {
        // The count leaves out the terminator: "one" becomes the number 3 and three characters, 7
        // bytes. All seven texts make 28 + 70 = 98 bytes.
        const std::int32_t n = static_cast<std::int32_t>(std::strlen(t));
        expected.append(reinterpret_cast<const char*>(&n), 4);
        expected += t;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), expected);

    ShowInformationC loaded;
    TambFile in;
    ASSERT_TRUE(in.OpenMemoryForRead(bytes, size, false, &version));
    loaded.Serialize(in);
    // Loading counts as a change, so a following Notify would reach the listeners.
    EXPECT_TRUE(loaded.IsChanged());
    EXPECT_STREQ(loaded.GetText1(), "one");
    EXPECT_STREQ(loaded.GetText2(), "two");
    EXPECT_STREQ(loaded.GetText3(), "three");
    EXPECT_STREQ(loaded.GetShowName(), "Gala");
    EXPECT_STREQ(loaded.GetFileCreated(), "2024-01-02 03:04:05");
    EXPECT_STREQ(loaded.GetLastSaved(), "2024-03-01 19:30:05");
    EXPECT_STREQ(loaded.GetShowFilePath(), "D:\\Shows\\Gala.zod");
}
