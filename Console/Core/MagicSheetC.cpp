/*
 * Keeps a sheet's items in one owning list and a second list of plain pointers to its channel
 * items, so a removal has to touch both. Adding and deleting also change the selection and report
 * through the sheet's list, while loading appends at most one item per call and leaves the
 * selection alone. The channel cursor is an index into the channel list, shared by the channel hit
 * test and the first/next walk.
 */
#include "Console/Core/MagicSheetC.h"

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetLineC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MagicSheetTexts.h"

#include <algorithm>

MagicSheetC::MagicSheetC(const QString& name, MagicSheetListC* list) : m_name(name), m_list(list) {}

MagicSheetC::~MagicSheetC() = default;

MagicSheetItemC* MagicSheetC::HitTest(int x, int y, bool all)
{
    const QPoint point(x, y);
    if (all) {
        for (const auto& item : m_items) {
            if (item->HitTest(point))
                return item.get();
        }
        return nullptr;
    }
    // A miss leaves the cursor where it was; after a hit NextChannel continues from the channel
    // found.
    for (std::size_t index = 0; index < m_channels.size(); ++index) {
        if (m_channels[index]->HitTest(point)) {
            m_channelCursor = static_cast<int>(index);
            return m_channels[index];
        }
    }
    return nullptr;
}

MagicSheetChannelC* MagicSheetC::FirstChannel()
{
    m_channelCursor = m_channels.empty() ? -1 : 0;
    return m_channels.empty() ? nullptr : m_channels.front();
}

MagicSheetChannelC* MagicSheetC::NextChannel()
{
    if (m_channelCursor < 0)
        return nullptr;
    // With two channels the cursor goes 0, 1, and then 2 ends the walk at -1; further calls return
    // null until FirstChannel or a channel hit sets it again.
    ++m_channelCursor;
    if (m_channelCursor >= static_cast<int>(m_channels.size())) {
        m_channelCursor = -1;
        return nullptr;
    }
    return m_channels[static_cast<std::size_t>(m_channelCursor)];
}

void MagicSheetC::AddItem(std::unique_ptr<MagicSheetItemC> item, bool channel)
{
    if (item == nullptr)
        return;
    item->SetSheet(this);
    if (channel && item->Kind() == MagicSheetItemC::KindC::CHANNEL)
        m_channels.push_back(static_cast<MagicSheetChannelC*>(item.get()));
    // Taken before the move below, which leaves item null.
    m_selected = item.get();
    m_items.push_back(std::move(item));
    ReportChange();
}

void MagicSheetC::DeleteSelected()
{
    if (m_selected == nullptr)
        return;
    // The channel pointer goes before the item is destroyed, so that none is left dangling. The
    // cursor is reset because the indexes after a removed channel shift, and m_selected is cleared
    // last because the erase_if predicate still reads it.
    std::erase(m_channels, m_selected);
    m_channelCursor = -1;
    std::erase_if(m_items, [this](const auto& item) { return item.get() == m_selected; });
    m_selected = nullptr;
    ReportChange();
}

void MagicSheetC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                            const MagicSheetSymbolTableC& symbols, const IMagicSheetTextMetricsC* metrics)
{
    using namespace MagicSheetTexts;
    if (!load) {
        for (const auto& item : m_items)
            item->Serialise(false, document, element, symbols);
        return;
    }
    const QDomElement typeElement = element.firstChildElement(TYPE);
    if (typeElement.isNull())
        return;
    const QString type = typeElement.text();
    std::unique_ptr<MagicSheetItemC> item;
    if (type == TYPE_LINE)
        item = std::make_unique<MagicSheetLineC>();
    else if (type == TYPE_BOX)
        item = std::make_unique<MagicSheetBoxC>();
    else if (type == TYPE_LABEL)
        item = std::make_unique<MagicSheetLabelC>(QPoint(), metrics);
    else if (type == TYPE_CHANNEL)
        item = std::make_unique<MagicSheetChannelC>();
    // An unknown type, like a missing one, adds nothing.
    if (item == nullptr)
        return;
    item->Serialise(true, document, element, symbols);
    item->SetSheet(this);
    if (item->Kind() == MagicSheetItemC::KindC::CHANNEL)
        m_channels.push_back(static_cast<MagicSheetChannelC*>(item.get()));
    m_items.push_back(std::move(item));
}

void MagicSheetC::SetMetrics(const IMagicSheetTextMetricsC* metrics)
{
    for (const auto& item : m_items) {
        if (item->Kind() == MagicSheetItemC::KindC::LABEL)
            static_cast<MagicSheetLabelC*>(item.get())->SetMetrics(metrics);
    }
}

void MagicSheetC::ReportChange()
{
    if (m_list != nullptr)
        m_list->ReportChange();
}
