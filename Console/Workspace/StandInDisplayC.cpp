/*
 * Supplies placeholder displays for display types that have no maker of their own. RegisterMissing
 * walks the factory's type table and installs a maker for each gap; the maker later builds a
 * display from its type id and the shape that ShapeOf gives. NameOf turns the same id into the
 * window title and the painted text, so both agree. Calls that arrive afterwards are recorded in
 * members and trigger no console action. Makers already registered when RegisterMissing runs are
 * kept, so it belongs after them.
 */
#include "Console/Workspace/StandInDisplayC.h"

#include "Console/Workspace/DisplayFactoryC.h"

#include <QPaintEvent>
#include <QPainter>

#include <array>

namespace {

struct TypeNameC {
    int type;
    const char* name;
};

// The names of the types that may still come as stand-ins.
constexpr std::array<TypeNameC, 35> kTypeNames = {{
    {5, "Button Module"},
    {7, "Encoders"},
    {11, "Channels"},
    {14, "Browser"},
    {23, "Cue List Index"},
    {25, "Macro Editor"},
    {26, "Groups"},
    {27, "Diagnostics"},
    {28, "Expand"},
    {36, "Color Picker"},
    {37, "Effects"},
    {42, "Keyboard"},
    {50, "Patch Setup"},
    {52, "Magic Sheet"},
    {60, "Setup"},
    {61, "Show Control"},
    {62, "Clear"},
    {63, "Print"},
    {65, "About"},
    {74, "Soft Keys"},
    {75, "Submasters"},
    {76, "Presets and Palettes"},
    {77, "Key Help"},
    {78, "Virtual Keyboard"},
    {80, "Query"},
    {81, "Snapshots"},
    {82, "Advisory"},
    {83, "Lamp Controls"},
    {86, "Curves"},
    {88, "Command History"},
    {StandInDisplayC::TYPE_BUTTON_ARRAY, "Buttons"},
    {StandInDisplayC::TYPE_MESSAGE_LINE, "Message Line"},
    {StandInDisplayC::TYPE_COMMAND_LINE, "Command Line"},
    {StandInDisplayC::TYPE_OPTION_LABELS, "Option Labels"},
    {StandInDisplayC::TYPE_SOFT_KEY_LABELS, "Soft Key Labels"},
}};

constexpr int kButtonModule = 5;
constexpr int kTextMargin = 8;

} // namespace

StandInDisplayC::StandInDisplayC(int type, QWidget* parent) : StandInDisplayC(type, parent, PageShapeC()) {}

StandInDisplayC::StandInDisplayC(int type, QWidget* parent, PageShapeC shape)
    : DisplayC(parent), m_type(type), m_shape(shape)
{
    setWindowTitle(NameOf(type));
}

StandInDisplayC::PageShapeC StandInDisplayC::ShapeOf(int type)
{
    // Starts with all three flags false; wide and tall stay so for every type.
    PageShapeC shape;
    // The browser takes the CIA's focus with it; every other stand-in sits
    // beside the button strip.
    shape.wantsFocus = type == DisplayFactoryC::TYPE_BROWSER;
    return shape;
}

QString StandInDisplayC::NameOf(int type)
{
    // A linear search, because the ids have gaps. An id without a row gets a generated name: 12
    // gives "Display 12".
    for (const TypeNameC& row : kTypeNames) {
        if (row.type == type)
            return QString::fromLatin1(row.name);
    }
    return QStringLiteral("Display %1").arg(type);
}

void StandInDisplayC::RegisterMissing(DisplayFactoryC& factory)
{
    for (const DisplayTypeC& row : DisplayFactoryC::TypeTable()) {
        if (factory.HasMaker(row.type))
            continue;
        // Copied so that the maker captures a plain int and does not depend on the table row when
        // it runs later.
        const int type = row.type;
        factory.RegisterMaker(type, [type](const DisplayMakeArgsC& args) -> IDisplayC* {
            return new StandInDisplayC(type, args.parent, ShapeOf(type));
        });
    }
}

IFaderModuleC* StandInDisplayC::GetFaderModule()
{
    // Every instance inherits the fader interface, but only type 5 hands it out; callers must
    // expect null from the others.
    return m_type == kButtonModule ? this : nullptr;
}

void StandInDisplayC::SetAdvisory(int kind, const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                                  const std::vector<std::int32_t>& list2, int flag2)
{
    (void)flag1, (void)list1, (void)list2, (void)flag2;
    m_advisoryKind = kind;
    m_advisoryText = text;
}

void StandInDisplayC::SetPairMode(bool on, bool top)
{
    m_pairMode = on;
    m_pairTop = top;
}

void StandInDisplayC::ButtonEvent(int buttonId, int action, int slot)
{
    // Events are stored flat, three ints each, so event n starts at index 3n: (4, 1, 0) then (7,
    // 0, 2) gives 4, 1, 0, 7, 0, 2.
    m_buttonEvents.insert(m_buttonEvents.end(), {buttonId, action, slot});
}

void StandInDisplayC::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    const QColor frame(90, 90, 100);
    const QColor text(165, 155, 170);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(frame);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the
    // rectangle shrinks by one to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(text);
    painter.drawText(rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin),
                     Qt::AlignLeft | Qt::AlignTop, NameOf(m_type));
}
