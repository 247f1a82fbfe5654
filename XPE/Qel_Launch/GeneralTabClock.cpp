// The general tab's clock, time zones and printers.

#include "Common/AssertHandler.h"
#include "Platform/Desktop/PrinterProvider.h"
#include "Platform/Desktop/TimeZoneProvider.h"
#include "Platform/LocalClock.h"
#include "Platform/SystemClock.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/NetworkTab.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QComboBox>
#include <QTimer>

#include <cerrno>
#include <ctime>

namespace {

// std::tm counts years from 1900, so a tm_year of 124 is shown as 2024.
constexpr int TM_FIRST_YEAR = 1900;

// A field's text as a base-10 16-bit number, 0 when it does not convert.
int FieldNumber(const TextBox& field)
{
    bool converted = false;
    // The conversion fails on an empty text, a sign such as "-1" and numbers above 65535.
    const ushort value = field.text().toUShort(&converted, 10);
    return converted ? value : 0;
}

} // namespace

// Called by the constructor, by showEvent and on every tick of the timer. While a field is being
// edited it does nothing, because the new text would overwrite what the operator types.
void GeneralTab::UpdateTime()
{
    if (m_editing)
        return;
    Platform::ILocalClockC& clock =
        m_services.localClock != nullptr ? *m_services.localClock : Platform::SystemLocalClockC::Instance();
    const std::tm now = clock.LocalNow();
    m_clock[FIELD_HOUR]->setText(QString::number(now.tm_hour));
    // Minutes and seconds are padded to two digits, so 9:05:03 does not read 9:5:3.
    m_clock[FIELD_MINUTE]->setText(QStringLiteral("%1").arg(now.tm_min, 2, 10, QLatin1Char('0')));
    m_clock[FIELD_SECOND]->setText(QStringLiteral("%1").arg(now.tm_sec, 2, 10, QLatin1Char('0')));
    // tm_mon runs from 0 to 11.
    m_clock[FIELD_MONTH]->setText(QString::number(now.tm_mon + 1));
    m_clock[FIELD_DAY]->setText(QString::number(now.tm_mday));
    m_clock[FIELD_YEAR]->setText(QString::number(now.tm_year + TM_FIRST_YEAR));
}

void GeneralTab::showEvent(QShowEvent* event)
{
    Tab::showEvent(event);
    // Fills the fields at once; the first tick comes only after a full period.
    UpdateTime();
    m_timer->start(CLOCK_PERIOD_MS);
}

void GeneralTab::hideEvent(QHideEvent* event)
{
    if (m_timer->isActive())
        m_timer->stop();
    Tab::hideEvent(event);
}

void GeneralTab::onStartTimeEdit() { m_editing = true; }

// Ends the editing that onStartTimeEdit began, whether the input was accepted or not. After a
// cancelled edit the next tick replaces the typed text with the running time.
void GeneralTab::onFinishTimeEdit(bool accepted, bool changed)
{
    // Only a changed field sets the clock: an unchanged one would set it
    // back to the time shown when the keyboard opened.
    if (accepted && changed) {
        // The notice only informs; the clock is set afterwards in either case.
        if (TimeServiceActive()) {
            Ask(tr("Time & Date Settings"),
                tr("It appears that you are setup as a Wyre3 Services SNTP Client.\nThat means you will receive "
                   "time & date updates over the network, so changing the time & date manually here will only be "
                   "temporary."),
                DIALOG_OK);
        }
        SetClockFromFields();
    }
    // Cleared last: a tick during the notice would otherwise put the running time into the fields
    // before SetClockFromFields has read them.
    m_editing = false;
}

// Without the tabs or the network tab the answer is false, which merely leaves out the notice.
bool GeneralTab::TimeServiceActive() const
{
    if (!VEK_ASSERT_TEXT(m_Tabs != nullptr, "m_Tabs && \"No Tabs!\""))
        return false;
    const auto* network = dynamic_cast<const NetworkTab*>(m_Tabs->TabAt(NETWORK_TAB));
    if (!VEK_ASSERT_TEXT(network != nullptr, "tab && \"No Network Tab!\""))
        return false;
    const Platform::ServiceStatusC& state = network->ServiceState(NetworkTab::SERVICE_SNTP);
    // An installed service that is stopped but starts automatically counts too, since it will
    // adjust the clock once it runs.
    return state.installed && (state.running || state.automaticStart);
}

// Sends all six fields, not just the edited one. The ranges are not checked here; an error from
// the clock service is only logged, as is a missing service through ENOSYS.
void GeneralTab::SetClockFromFields()
{
    Platform::LocalTimeFieldsC time;
    time.hour = FieldNumber(*m_clock[FIELD_HOUR]);
    time.minute = FieldNumber(*m_clock[FIELD_MINUTE]);
    time.second = FieldNumber(*m_clock[FIELD_SECOND]);
    time.month = FieldNumber(*m_clock[FIELD_MONTH]);
    time.day = FieldNumber(*m_clock[FIELD_DAY]);
    time.year = FieldNumber(*m_clock[FIELD_YEAR]);
    const int error = m_services.systemClock != nullptr ? m_services.systemClock->SetLocalTime(time) : ENOSYS;
    if (error != 0)
        ReportError("Could not set local time, error %d", error);
}

void GeneralTab::LoadTimeZones()
{
    // The table is filled once. A second pass would insert each zone into the list again.
    if (!m_zoneTable.empty() || m_services.timeZones == nullptr)
        return;
    m_zoneTable = m_services.timeZones->Zones();
    if (m_zoneTable.empty())
        ReportError("No time zone found in %s", "tzdata");
    // Inserts each zone behind those with a greater or equal bias, so the list runs from the
    // highest bias down and equal ones keep the table's order. Biases 300, -60, 300 give the table
    // positions 0, 2, 1. The list's order thus differs from the table's, which is why each item
    // carries its table index as data.
    for (std::size_t index = 0; index < m_zoneTable.size(); ++index) {
        const Platform::TimeZoneEntryC& zone = m_zoneTable[index];
        int before = 0;
        while (before < m_zones->count() &&
               m_zoneTable[m_zones->itemData(before).toUInt()].bias >= zone.bias)
            ++before;
        m_zones->insertItem(before, QString::fromStdString(Platform::TimeZoneDisplayName(zone)),
                            static_cast<uint>(index));
    }
}

// Goes from the zone's id to its table index and from there to the list position. m_loadedZone
// remembers that position, and ApplyTimeZone treats any other as the operator's choice.
void GeneralTab::SelectCurrentTimeZone()
{
    std::string current;
    int found = -1;
    if (m_services.timeZones != nullptr && m_services.timeZones->CurrentZone(current) == 0) {
        for (std::size_t index = 0; index < m_zoneTable.size() && found < 0; ++index) {
            if (m_zoneTable[index].id == current)
                found = m_zones->findData(static_cast<uint>(index));
        }
    }
    // An unknown zone shows none rather than a wrong one.
    m_zones->setCurrentIndex(found);
    m_loadedZone = found;
}

void GeneralTab::ApplyTimeZone()
{
    const int item = m_zones->currentIndex();
    if (item < 0 || item == m_loadedZone || m_services.timeZones == nullptr)
        return;
    const uint index = m_zones->itemData(item).toUInt();
    if (index >= m_zoneTable.size())
        return;
    const int error = m_services.timeZones->SetZone(m_zoneTable[index].id);
    if (error != 0) {
        ReportError("Could not set time zone information, error %d", error);
        return;
    }
    // Set only after success, so a zone that was refused is tried again at the next Save.
    m_loadedZone = item;
}

// Rebuilds the list at each Load. An entry shows "name @ server" for a printer with a server, but
// its data is the bare name, which the default printer is compared with and set by.
void GeneralTab::LoadPrinters()
{
    m_printers->clear();
    m_defaultPrinter.reset();
    std::vector<Platform::PrinterC> printers;
    const int error = m_services.printers != nullptr ? m_services.printers->Printers(printers) : ENOSYS;
    if (error != 0 && m_services.printers != nullptr)
        ReportError("Could not enumerate printers, error %d", error);
    for (const Platform::PrinterC& printer : printers) {
        if (printer.name.empty())
            continue;
        QString text = QString::fromStdString(printer.name);
        if (!printer.server.empty())
            text += QStringLiteral(" @ ") + QString::fromStdString(printer.server);
        m_printers->addItem(text, QString::fromStdString(printer.name));
    }
    // A missing printer service also ends here, as its list stays empty; the calls below can
    // therefore use m_services.printers without a check. The placeholder has no data, so
    // ApplyDefaultPrinter passes over it.
    if (m_printers->count() == 0) {
        m_printers->addItem(tr("None Found", "no printers found"));
        return;
    }
    std::string name;
    const int defaultError = m_services.printers->DefaultPrinter(name);
    if (defaultError != 0) {
        ReportError("Could not get the default printer name, error %d", defaultError);
        return;
    }
    m_defaultPrinter = name;
    const int index = m_printers->findData(QString::fromStdString(name));
    if (index >= 0)
        m_printers->setCurrentIndex(index);
}

void GeneralTab::ApplyDefaultPrinter()
{
    const QVariant data = m_printers->currentData();
    if (m_printers->currentIndex() < 0 || !data.isValid() || m_services.printers == nullptr)
        return;
    const std::string name = data.toString().toStdString();
    // The default already in force is not set again.
    if (name.empty() || (m_defaultPrinter && *m_defaultPrinter == name))
        return;
    const int error = m_services.printers->SetDefaultPrinter(name);
    if (error != 0) {
        ReportError("Could not set the default printer to %s, error %d", name.c_str(), error);
        return;
    }
    // Remembered so that another Save without a new choice leaves the default printer alone.
    m_defaultPrinter = name;
}
