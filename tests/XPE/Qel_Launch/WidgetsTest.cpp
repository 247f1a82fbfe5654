// The shell's widgets: textures, the logo's animation, the dialog's width
// and button sets, the text box's width and keyboard, the fake click.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/LaunchButton.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/TextBox.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include <tuple>

namespace {

// Drives each widget on its own, without the shell window. Textures, the content area and the text
// box's keyboard are static state that the widgets draw on, so the fixture sets up the first two
// before a widget is built and clears the keyboard afterwards. What would need a user or time is
// replaced: animation ticks are called by hand, dialogs are answered by a queued click and the
// keyboard is a lambda. The last group leaves the textures unloaded to see the widgets do without
// them.
class ShellWidgets : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Graphics::Create();
        // Gives the rectangle from (360, 540) to (1919, 1039), whose numbers the dialog test
        // counts on.
        Graphics::ContentArea = VekShellWindow::ComputeContentArea({1920, 1080}, 360);
    }
    void TearDown() override
    {
        // The keyboard lambda refers to a test's local cases, so it must not stay behind for the
        // next test.
        TextBox::SetKeyboard({});
        ShellFixture::TearDown();
    }
};

TEST_F(ShellWidgets, EveryTextureLoadsAndAnIndexOutOfRangeGivesNone)
{
    for (int i = 0; i < Graphics::TEXTURE_COUNT; ++i) {
        const QPixmap* texture = Graphics::Instance()->Texture(i);
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_GE(texture->width(), 1) << i;
    }
    // Valid indexes run from 0 to TEXTURE_COUNT - 1; the first one past either end gives null.
    EXPECT_EQ(Graphics::Instance()->Texture(Graphics::TEXTURE_COUNT), nullptr);
    EXPECT_EQ(Graphics::Instance()->Texture(-1), nullptr);
    EXPECT_EQ(Graphics::Instance()->Texture(Graphics::TEXTURE_BORDER)->height(), Dialog::BORDER);
    Graphics::Destroy();
    EXPECT_EQ(Graphics::Instance(), nullptr);
    // Find can be called without an instance and then gives null, which Instance()->Texture()
    // could not do.
    EXPECT_EQ(Graphics::Find(Graphics::TEXTURE_LOGO), nullptr);
}

TEST_F(ShellWidgets, ALabelWiderThanItsFaceIsDrawnSmallerUntilItFits)
{
    QFont font;
    font.setPointSizeF(12.0);
    const QFont narrow = Button::FittingFont(font, QStringLiteral("Small"), 32);
    EXPECT_LT(narrow.pointSizeF(), 12.0);
    EXPECT_LE(QFontMetrics(narrow).horizontalAdvance(QStringLiteral("Small")), 32);
    EXPECT_EQ(Button::FittingFont(font, QStringLiteral("Small"), 200).pointSizeF(), 12.0) << "a wide face keeps the font";
    // The least size wins over the width: this label cannot fit into 10 pixels and is left too
    // wide at 6 points or more.
    EXPECT_GE(Button::FittingFont(font, QStringLiteral("A very long label indeed"), 10).pointSizeF(), 6.0)
        << "never below a readable least";
}

TEST_F(ShellWidgets, TheLogoShrinksTo120AndGrowsBackToTheTexturesWidth)
{
    Logo logo;
    logo.show();
    const int full = Graphics::Find(Graphics::TEXTURE_LOGO)->width();
    EXPECT_EQ(logo.width(), full);
    QSignalSpy resized(&logo, &Logo::resized);
    // Shrinking comes first, because growing needs a narrowed logo to start from.
    for (const auto& [mode, target] :
         {std::pair{Logo::MODE_SHRINK, Logo::SHRUNK_WIDTH}, std::pair{Logo::MODE_GROW, full}}) {
        logo.animate(mode);
        EXPECT_TRUE(logo.IsAnimating());
        int ticks = 0;
        // Ticks are called directly, so the test needs no event loop. The cap of 100 ends the loop
        // if the logo never arrives, and the checks below then fail.
        while (logo.IsAnimating() && ticks < 100) {
            logo.onResizeTimer();
            ++ticks;
        }
        EXPECT_EQ(logo.width(), target);
        EXPECT_EQ(logo.Mode(), Logo::MODE_IDLE);
        EXPECT_GT(ticks, 3) << "it eases towards the target";
    }
    EXPECT_GT(resized.count(), 0);
}

TEST_F(ShellWidgets, ALongMessageWrapsWithinHalfTheContentArea)
{
    const QString message = QString("The show archive could not be copied to the drive you chose. ").repeated(8);
    Dialog dialog("Backup", message, DIALOG_OK);
    dialog.show();
    // QRect's right edge is the last column inside, hence the + 1: 1919 - 360 + 1 is 1560, and
    // half of it is 780.
    const int half = (1919 - 360 + 1) / 2;
    EXPECT_EQ(Dialog::MaximumWidth(), half);
    EXPECT_LE(dialog.width(), half);
    EXPECT_GE(dialog.width(), Dialog::MIN_WIDTH);
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height()) << "wrapped over lines";
    const QRect& area = Graphics::ContentArea;
    // One pixel is allowed for halving whole numbers: (360 + 1919) / 2 is 1139, where the exact
    // middle is 1139.5.
    EXPECT_LE(std::abs(dialog.geometry().center().x() - (area.left() + area.right()) / 2), 1);
    EXPECT_LE(std::abs(dialog.geometry().center().y() - (area.top() + area.bottom()) / 2), 1);
    dialog.close();
}

TEST_F(ShellWidgets, EachButtonSetGivesItsResults)
{
    struct CaseC {
        int set;
        QString button;
        int result;
    };
    const CaseC cases[] = {
        {DIALOG_YES_NO, "Yes", 1},
        {DIALOG_YES_NO, "No", 0},
        {DIALOG_LATEST_EVERYTHING, "Latest", 1},
        {DIALOG_LATEST_EVERYTHING, "Everything", 0},
        {DIALOG_OVERWRITE, " Yes, Always Overwrite ", Dialog::RESULT_ALWAYS},
        {DIALOG_OVERWRITE, " No, Never Overwrite ", Dialog::RESULT_NEVER},
        {DIALOG_OVERWRITE, "No", 0},
        {DIALOG_OK, "Ok", 1},
    };
    for (const CaseC& c : cases) {
        Dialog dialog("Title", "Message", c.set, nullptr, true);
        // exec() blocks until the dialog closes, so the click is queued beforehand and runs as
        // soon as the dialog's own event loop turns.
        QTimer::singleShot(0, &dialog, [&dialog, &c] {
            for (Button* button : dialog.findChildren<Button*>()) {
                // The whole text is compared, spaces included, so "No" does not also press " No,
                // Never Overwrite ". A text that no button carries would leave exec() waiting.
                if (button->text() == c.button)
                    button->click();
            }
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.set << " " << c.button.toStdString();
    }
    EXPECT_EQ(Dialog("t", "m", DIALOG_OK, nullptr, true).FocusButton(), nullptr) << "no No to focus";
}

TEST_F(ShellWidgets, ATextWiderThan300PixelsKeepsTheBoxAt300ShowingItsStartOrEnd)
{
    TextBox box(nullptr, 0, 0);
    box.setText("Stage left");
    EXPECT_EQ(box.width(), box.fontMetrics().horizontalAdvance("Stage left") + TextBox::EXTRA_WIDTH);
    EXPECT_EQ(box.height(), box.fontMetrics().height() + TextBox::EXTRA_HEIGHT);
    EXPECT_FALSE(box.IsTooWide());
    EXPECT_EQ(box.TextFlags(), int(Qt::AlignCenter));

    // Four copies go well past the limit. The box then stops growing and aligns the text left, so
    // its start is seen; setShowEnd aligns it right, which shows the end instead.
    box.setText(QString("D:\\ShowArchive\\Spring Gala 2008\\").repeated(4));
    EXPECT_EQ(box.width(), TextBox::MAX_WIDTH);
    EXPECT_TRUE(box.IsTooWide());
    EXPECT_EQ(box.TextFlags(), int(Qt::AlignVCenter | Qt::AlignLeft));
    EXPECT_EQ(box.TextRect().left(), TextBox::TEXT_INSET);
    box.setShowEnd(true);
    EXPECT_EQ(box.TextFlags(), int(Qt::AlignVCenter | Qt::AlignRight));
}

TEST_F(ShellWidgets, TheKeyboardReportsWhetherTheTextWasAcceptedAndChanged)
{
    TextBox box(nullptr, 1, 15);
    box.setText("10.101.50.1");
    QSignalSpy on(&box, &TextBox::keyboardOn);
    QSignalSpy off(&box, &TextBox::keyboardOff);
    struct CaseC {
        bool accept;
        QString typed;
        bool changed;
        QString result;
    };
    // A refused text is dropped, so the box keeps the old one. An accepted text counts as changed
    // only if it differs from what the box held.
    const CaseC cases[] = {
        {false, "1.2.3.4", false, "10.101.50.1"},
        {true, "10.101.50.1", false, "10.101.50.1"},
        {true, "10.101.50.2", true, "10.101.50.2"},
    };
    for (const CaseC& c : cases) {
        TextBox::SetKeyboard([&c](QWidget* parent, int kind, int maxLength, QString& text) {
            EXPECT_EQ(kind, 1);
            EXPECT_EQ(maxLength, 15);
            EXPECT_NE(parent, nullptr);
            text = c.typed;
            return c.accept;
        });
        // Cleared for each case, so that the count of 1 and the first entry belong to this click.
        // The other spy is left to add up to 3.
        off.clear();
        box.click();
        ASSERT_EQ(off.count(), 1);
        // The signal's first argument says whether the text was accepted, the second whether it
        // changed.
        EXPECT_EQ(off.at(0).at(0).toBool(), c.accept);
        EXPECT_EQ(off.at(0).at(1).toBool(), c.changed);
        EXPECT_EQ(box.text(), c.result);
    }
    EXPECT_EQ(on.count(), 3);
    box.setEnabled(false);
    // Called directly rather than by a click, so that the box's own check for being disabled is
    // what is tested.
    box.onEdit();
    EXPECT_EQ(on.count(), 3) << "a disabled box opens nothing";
}

TEST_F(ShellWidgets, AFakeClickShowsThePressUntilItsTimerEnds)
{
    Button button("A");
    button.fakeClick(100);
    EXPECT_TRUE(button.IsFakePressed());
    // The press ends by a timer, which needs the event loop that qWaitFor keeps running.
    EXPECT_TRUE(QTest::qWaitFor([&button] { return !button.IsFakePressed(); }));
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
    // A button with text takes only its least height from the texture and may grow; a picture
    // button has exactly the picture's size.
    EXPECT_EQ(button.minimumHeight(), Graphics::Find(Graphics::TEXTURE_BUTTON)->height());
    Button picture(Graphics::TEXTURE_FACE_BUTTON);
    EXPECT_EQ(picture.size(), Graphics::Find(Graphics::TEXTURE_FACE_BUTTON)->size());
}

TEST_F(ShellWidgets, ByeAndWelcomeShowTheirTexts)
{
    Bye bye;
    // Kind 7 stands for a number without a text of its own, which gives an empty line.
    for (const auto& [kind, text] : {std::pair{0, "Powering Off..."}, std::pair{1, "Logging Off..."},
                                     std::pair{2, "Rebooting..."}, std::pair{7, ""}}) {
        bye.setKind(kind);
        EXPECT_EQ(bye.Text(), text) << kind;
    }

    Welcome welcome;
    // Asks isHidden, not isVisible: the page itself is never shown here, so isVisible would be
    // false in either case.
    EXPECT_TRUE(welcome.Launcher()->isHidden()) << "no number before the countdown";
    welcome.ShowCountDown(21);
    EXPECT_FALSE(welcome.Launcher()->isHidden());
    EXPECT_EQ(welcome.Launcher()->CountText(), "21");
    QSignalSpy stop(&welcome, &Welcome::stopLaunch);
    welcome.Launcher()->click();
    EXPECT_EQ(stop.count(), 1);
}

} // namespace

namespace {

// Adds no Graphics::Create to the fixture, so every texture lookup in these tests gives null.
class ShellWidgetsWithoutTextures : public ShellFixture {};

TEST_F(ShellWidgetsWithoutTextures, AMissingTextureSkipsOnlyItsOwnDrawing)
{
    // Guards the premise: with textures loaded, the checks below would prove nothing.
    ASSERT_EQ(Graphics::Find(Graphics::TEXTURE_BUTTON), nullptr);
    Button button("Master");
    button.resize(160, 40);
    const QImage face = button.grab().toImage();
    bool amberText = false;
    for (int y = 0; y < face.height() && !amberText; ++y) {
        // One pixel of exactly the text colour is enough; the smoothed edges of letters are blends
        // and would not match.
        for (int x = 0; x < face.width() && !amberText; ++x)
            amberText = face.pixelColor(x, y) == QColor(Button::TEXT_COLOUR);
    }
    EXPECT_TRUE(amberText) << "the text is drawn without its face";

    Logo logo;
    EXPECT_EQ(logo.FullWidth(), 0);
    EXPECT_EQ(logo.width(), 0);
    Dialog dialog("Title", "Message", DIALOG_OK);
    // grab() paints the widget without showing it, so this runs the dialog's drawing with no
    // border texture to use.
    EXPECT_FALSE(dialog.grab().isNull());
    TextBox box(nullptr, 0, 0);
    box.setText("x");
    EXPECT_FALSE(box.grab().isNull());
}

} // namespace
