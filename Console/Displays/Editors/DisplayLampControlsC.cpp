/*
 * Offers a fixture type's lamp commands as buttons holding ready-made command lists, and paints
 * the channel's texts above them. A refresh runs in two stages: ReadSelection copies texts and
 * command names out of the show data under the context lock, then FillButtons works from those
 * copies with the lock released. The page start is kept in m_FirstCommand, which DoMore advances,
 * showEvent resets and FillButtons brings back into range. PlaceButtons takes visibility from the
 * state FillButtons left behind, so a resize does not touch the show data.
 */
#include "Console/Displays/Editors/DisplayLampControlsC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/QueueableName.h"
#include "Console/Displays/Editors/LampControlButtonC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int LAMP_REFRESH_DIVIDER = 1;
constexpr int TEXT_CATEGORY_MORE = 22;
constexpr int TEXT_MORE = 13;
constexpr int TEXT_CATEGORY_TITLES = 9;
constexpr int TEXT_CHANNEL = 69;
constexpr int LAMP_TITLE_POINTS = 14;
constexpr int LAMP_LINE_POINTS = 10;
constexpr int LAMP_FONT_NORMAL = 1;
constexpr int LAMP_FONT_ARIAL = 0;
constexpr int LAMP_FONT_STRETCH = 1;
// The titles stop this far before the right edge.
constexpr int TITLE_RIGHT_GAP = 81;
const QColor LAMP_BACKGROUND(15, 25, 35);
const QColor TITLE_COLOUR(199, 139, 7);

// When GetAppFont gives no font, the text is drawn in whatever font the painter already has.
// Clipping is off, so a long label runs on past the right edge of the box.
void DrawLine(QPainter& painter, const QRect& box, int points, const QString& text)
{
    if (const QFont* font = GetAppFont(points, LAMP_FONT_NORMAL, LAMP_FONT_ARIAL, LAMP_FONT_STRETCH))
        painter.setFont(*font);
    painter.drawText(box, Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, text);
}

} // namespace

DisplayLampControlsC::DisplayLampControlsC(QWidget* parent, IControlCommandQueueC* commands,
                                           std::function<void(const QString&)> log)
    : DisplayC(parent), DataObserverC(LAMP_REFRESH_DIVIDER), m_Log(std::move(log))
{
    m_MoreButton = new SoftSelectButtonC(this);
    m_MoreButton->SetText(GetText(TEXT_CATEGORY_MORE, TEXT_MORE));
    m_MoreButton->show();
    connect(m_MoreButton, &SoftSelectButtonC::released, this, &DisplayLampControlsC::DoMore);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_SELECTION);
    for (auto& button : m_Buttons)
        button = new LampControlButtonC(this, commands);
    // Comes after both kinds of button exist, since it uses them all. With m_CommandCount still 0
    // it also hides the More button shown above.
    PlaceButtons();
}

DisplayLampControlsC::~DisplayLampControlsC()
{
    // A registration has to go with the page, or the notifier would keep a pointer to a destroyed
    // observer. It is null when no registration was made.
    if (RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
}

// An unpatched channel or one of unknown type still returns true: its number is shown, hasList is
// false and commands is left as it came in.
bool DisplayLampControlsC::ReadSelection(std::vector<std::string>& commands, bool& hasList)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    // Held until the function returns, because the selection, patch and library pointers below
    // lead into shared data.
    ScopedTrackedLockC guard(context.Lock(), "DisplayLampControlsC DoRefresh");
    const ChannelLevelListC* selection = context.LastSelection();
    const ChannelLevelC* record = selection != nullptr ? selection->FirstRecord() : nullptr;
    if (record == nullptr)
        return false;
    const int channel = record->GetChannel();
    m_Texts.m_Channel = QStringLiteral("%1").arg(channel);
    // Cleared before the early return below, so that the previous channel's label and type do not
    // stay beside the new number.
    m_Texts.m_Label.clear();
    m_Texts.m_FixtureType.clear();
    hasList = false;
    IShowDataC* show = context.Show();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    const FixtureDescListC* library = show != nullptr ? show->GetFixtureLibrary() : nullptr;
    // The cast to unsigned would turn a channel of -1 into 4294967295, so channels below 1 are not
    // looked up.
    const PatchDefC* entry =
        patch != nullptr && channel > 0 ? patch->GetByChannel(static_cast<std::uint32_t>(channel), -1, false) : nullptr;
    if (entry == nullptr)
        return true;
    m_Texts.m_Label = QString::fromUtf8(entry->GetLabel());
    const GenericDescC* type = library != nullptr ? library->FindByUuid(&entry->GetFixtureType()) : nullptr;
    // The library hands out the base type; this kind check is what makes the downcast valid.
    if (type != nullptr && type->getType() == GenericDescC::FIXTURE_TYPE) {
        const auto* fixture = static_cast<const FixtureDescC*>(type);
        m_Texts.m_FixtureType =
            QStringLiteral("%1 %2").arg(QString::fromStdString(ShownLibraryName(fixture->getManufacturer())),
                                        QString::fromStdString(ShownLibraryName(fixture->getModel())));
        commands = fixture->GetLampCommands();
        hasList = !commands.empty();
    }
    return true;
}

// Shows the commands from m_FirstCommand on. With 45 commands and a start of 40, buttons 0 to 4
// get commands 40 to 44 and the other fifteen are cleared and hidden.
void DisplayLampControlsC::FillButtons(const std::vector<std::string>& commands, bool hasList)
{
    if (!hasList) {
        m_CommandCount = 0;
        m_FirstCommand = 0;
        m_MoreButton->hide();
        for (LampControlButtonC* button : m_Buttons) {
            // Hiding alone is not enough: PlaceButtons shows a button again on the next resize if
            // its command list is not empty.
            button->Commands() = ControlCommandListC();
            button->SetText(QString());
            button->hide();
        }
        return;
    }
    m_CommandCount = static_cast<int>(commands.size());
    // Another channel's list may be shorter than the current start: moving from start 40 to a list
    // of 12 goes back to the first page.
    if (m_FirstCommand >= m_CommandCount)
        m_FirstCommand = 0;
    m_MoreButton->setVisible(m_CommandCount > BUTTON_COUNT);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        LampControlButtonC* button = m_Buttons.at(static_cast<std::size_t>(i));
        button->Commands() = ControlCommandListC();
        const int index = m_FirstCommand + i;
        const QString name =
            index < m_CommandCount ? QString::fromStdString(commands[static_cast<std::size_t>(index)]) : QString();
        // A refused name keeps its place, so the page shows a gap there and later commands do not
        // move up.
        if (index < m_CommandCount && IsLampCommandName(name)) {
            button->Commands().AddKey(KEY_LAMP_CONTROL);
            button->Commands().AddText(name.toLatin1().constData());
            button->Commands().AddKey(KEY_ENTER);
            // Just the caption gets spaces: LAMP_ON reads LAMP ON, while the queued text keeps its
            // underscore. replace works in place, hence the copy.
            button->SetText(QString(name).replace(QLatin1Char('_'), QLatin1Char(' ')));
            button->show();
        } else {
            if (index < m_CommandCount && !m_LoggedBadName) {
                m_LoggedBadName = true;
                if (m_Log)
                    m_Log(QStringLiteral("Lamp controls: command name \"%1\" is not offered (letters, digits and "
                                         "underscores only, at most %2)")
                              .arg(name.left(kLampCommandNameLimit))
                              .arg(kLampCommandNameLimit));
            }
            button->SetText(QString());
            button->hide();
        }
    }
}

void DisplayLampControlsC::DoRefresh()
{
    // Refreshes that arrive while hidden are dropped; showEvent makes up for them.
    if (!isVisible())
        return;
    std::vector<std::string> commands;
    bool hasList = false;
    // With nothing selected, the texts and buttons of the last channel stay up.
    if (!ReadSelection(commands, hasList))
        return;
    FillButtons(commands, hasList);
    update();
}

void DisplayLampControlsC::DoMore()
{
    // Steps a whole page and wraps: 45 commands give starts 0, 20 and 40, then 60 is past the end
    // and becomes 0.
    m_FirstCommand += BUTTON_COUNT;
    if (m_FirstCommand >= m_CommandCount)
        m_FirstCommand = 0;
    DoRefresh();
}

void DisplayLampControlsC::PlaceButtons()
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        LampControlButtonC* button = m_Buttons.at(static_cast<std::size_t>(i));
        // Counts down each column first: button 7 lands in column 1, row 2, at x 98 and y 144.
        const int column = i / BUTTON_ROWS;
        const int row = i % BUTTON_ROWS;
        button->setGeometry(BUTTONS_LEFT + BUTTON_WIDTH * column, BUTTONS_TOP + BUTTON_HEIGHT * row, BUTTON_WIDTH,
                            BUTTON_HEIGHT);
        button->setVisible(!button->Commands().IsEmpty());
    }
    m_MoreButton->setGeometry(MORE_LEFT, MORE_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
    m_MoreButton->setVisible(m_CommandCount > BUTTON_COUNT);
}

void DisplayLampControlsC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    PlaceButtons();
    update();
}

void DisplayLampControlsC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    m_FirstCommand = 0;
    DoRefresh();
}

void DisplayLampControlsC::paintEvent(QPaintEvent* event)
{
    QPixmap image(size());
    image.fill(LAMP_BACKGROUND);
    {
        // Scoped so that this painter is finished with the image before it is copied to the
        // screen.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setPen(TITLE_COLOUR);
        const int right = width() - TITLE_RIGHT_GAP;
        DrawLine(painter, QRect(QPoint(0, 5), QPoint(right, 24)), LAMP_TITLE_POINTS,
                 GetText(TEXT_CATEGORY_TITLES, TEXT_CHANNEL) + QLatin1Char(' ') + m_Texts.m_Channel);
        DrawLine(painter, QRect(QPoint(0, 25), QPoint(right, 39)), LAMP_LINE_POINTS,
                 m_Texts.m_Label + QLatin1Char(' ') + m_Texts.m_FixtureType);
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
