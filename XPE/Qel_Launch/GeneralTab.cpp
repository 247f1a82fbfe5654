/*
 * Builds the controls of the General settings page and moves values between them, the stored
 * settings and the host services. The constructor creates the controls and fills the zone,
 * language and keyboard lists. Load then puts defaults into m_settings, reads the stored values
 * over them and selects the matching entries, and Save takes the same path backwards before it
 * applies the zone and the printer. Lists are matched either by position (location, frequency,
 * group) or by an id kept as item data (languages, keyboards). An entry without item data stands
 * for "no id" and is saved as English.
 */
#include "XPE/Qel_Launch/GeneralTab.h"

#include "Common/AssertHandler.h"
#include "Controls/KeyboardMap.h"
#include "Platform/Desktop/LocaleNames.h"
#include "Platform/Desktop/TimeZoneProvider.h"
#include "Platform/DrivePath.h"
#include "Platform/HostIdentity.h"
#include "XPE/Qel_Launch/ActivateKeyboardLayout.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cstdio>

// The order must match SettingE: names and m_settings are handed over as parallel arrays, so the
// same index has to mean the same setting in both. The device name stays first because the
// constructor writes it alone with a count of 1.
const std::array<const char*, GeneralTab::SETTING_COUNT> GeneralTab::SETTING_NAMES = {
    "MultiConsole\\Name", "Shell\\ShowArchivePath", "VEK\\LatLong", "VEK\\HaskFreq",
    "VEK\\HaskGroup",     "VEK\\Language",          "VEK\\Keyboard"};

namespace {

// Room for the longest text FormatLatLong can produce from byte-sized numbers: "255:255N 255:255W"
// is 17 characters, plus the terminating zero.
constexpr std::size_t LAT_LONG_BUFFER = 18;
constexpr char DEGREE_SIGN = '\xB0';
// These six positions index m_location. Each direction follows its minutes and each minutes list
// its degrees, which the row loop in BuildControls relies on when it adds 1 and 2 to the first
// position.
constexpr int LOCATION_LAT_DEGREES = 0;
constexpr int LOCATION_LAT_MINUTES = 1;
constexpr int LOCATION_LAT_DIRECTION = 2;
constexpr int LOCATION_LONG_DEGREES = 3;
constexpr int LOCATION_LONG_MINUTES = 4;
constexpr int LOCATION_LONG_DIRECTION = 5;
constexpr int TOUCH_BUTTON_WIDTH = 100;
constexpr int TOUCH_BUTTON_HEIGHT = 75;
constexpr int SMALL_BUTTON_WIDTH = 32;
constexpr int SMALL_BUTTON_HEIGHT = 48;
constexpr const char* IMAGE_VERSION_VALUE = "Version";
constexpr const char* UNKNOWN_VERSION = "unknown";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The next digit run from at: its value's low byte; at moves behind the run.
// False when no digit remains.
bool NextRun(std::string_view text, std::size_t& at, uint8_t& value)
{
    // Whatever is not a digit is skipped, signs and letters included, so a minus sign has no
    // effect on the value.
    while (at < text.size() && !IsDigit(text[at]))
        ++at;
    // value is left untouched here, so the caller keeps the default it had set.
    if (at >= text.size())
        return false;
    unsigned byte = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // Masking at every step gives the same low byte as masking the whole number and keeps a
        // long run from overflowing. "300" goes 3, 30, then 300 & 0xFF = 44.
        byte = (byte * 10U + static_cast<unsigned>(text[at] - '0')) & 0xFFU;
        ++at;
    }
    value = static_cast<uint8_t>(byte);
    return true;
}

// An unsigned decimal base name ("1031" of "1031.shell.qm").
std::optional<uint32_t> FileId(const QString& fileName)
{
    bool converted = false;
    const uint32_t id = fileName.section(QLatin1Char('.'), 0, 0).toUInt(&converted);
    return converted ? std::optional<uint32_t>(id) : std::nullopt;
}

void AddNumbers(QComboBox& list, int first, int last)
{
    for (int number = first; number <= last; ++number)
        list.addItem(QString::number(number));
}

// Appends a row to the tab and hands it back so that the caller can add its controls behind the
// label. An empty label adds no widget, which leaves a button at the row's start.
QHBoxLayout* Row(QVBoxLayout& tab, const QString& label, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    if (!label.isEmpty())
        row->addWidget(new QLabel(label, parent));
    tab.addLayout(row);
    return row;
}

// The id behind the current entry. Without a selection, or on an entry added without data (the
// first English entry, "None Found"), there is no id and the caller picks the fallback.
std::optional<uint32_t> ItemId(const QComboBox& list)
{
    const QVariant data = list.currentData();
    if (list.currentIndex() < 0 || !data.isValid())
        return std::nullopt;
    return data.toUInt();
}

} // namespace

// The order of the steps matters: the fill, zone and time calls use controls that BuildControls
// creates, and the current zone can be found only once LoadTimeZones has filled the table.
GeneralTab::GeneralTab(bool touchTool, ServicesC services, QWidget* parent)
    : Tab(parent), m_services(std::move(services)), m_timer(new QTimer(this))
{
    // Ask calls this function without a check, so it must be set before a question can come up.
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    const std::array<const char*, 1> versionName = {IMAGE_VERSION_VALUE};
    // Starts out as "unknown", the text meant for the label when the image has no version to read.
    SettingValue version(REG_SZ, UNKNOWN_VERSION);
    ReadRegistrySettings(versionName.data(), &version, 1, IMAGE_KEY);

    m_settings[SETTING_NAME] = SettingValue(REG_SZ, "");
    std::string host;
    const int error = m_services.host != nullptr ? m_services.host->GetName(host) : ENOSYS;
    // The host's present name is written to the settings before any Load, so that the name Load
    // reads back is the host's and not one stored earlier. The count of 1 limits the write to
    // SETTING_NAME.
    if (error == 0) {
        m_settings[SETTING_NAME].SetString(host.c_str());
        WriteSettingList(SETTING_NAMES.data(), m_settings.data(), 1);
    } else {
        ReportError("Could not get computer name, error %d", error);
    }

    BuildControls(touchTool, QString::fromUtf8(version.String() != nullptr ? version.String() : ""));
    LoadTimeZones();
    SelectCurrentTimeZone();
    UpdateTime();
    FillLanguages();
    FillKeyboards();
}

GeneralTab::~GeneralTab() = default;

// Creates the controls once, with this tab as their parent, so Qt deletes them along with it. The
// rows appear in the order of the Row calls.
void GeneralTab::BuildControls(bool touchTool, const QString& imageVersion)
{
    auto* tab = new QVBoxLayout(this);
    m_name = new TextBox(this, MODE_COMPUTER_NAME, NAME_LENGTH);
    Row(*tab, tr("Device Name"), this)->addWidget(m_name);
    // All six clock fields share the two slots: while the keyboard is open for any of them,
    // UpdateTime leaves the whole clock alone.
    for (auto& field : m_clock) {
        field = new TextBox(this, MODE_DIGITS, 0);
        connect(field, &TextBox::keyboardOn, this, &GeneralTab::onStartTimeEdit);
        connect(field, &TextBox::keyboardOff, this, &GeneralTab::onFinishTimeEdit);
    }
    // Only connected here; showEvent starts the timer and hideEvent stops it.
    connect(m_timer, &QTimer::timeout, this, &GeneralTab::UpdateTime);
    QHBoxLayout* time = Row(*tab, tr("Time"), this);
    time->addWidget(m_clock[FIELD_HOUR]);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(m_clock[FIELD_MINUTE]);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(m_clock[FIELD_SECOND]);
    QHBoxLayout* date = Row(*tab, tr("Date"), this);
    date->addWidget(m_clock[FIELD_MONTH]);
    date->addWidget(new QLabel(QStringLiteral("/"), this));
    date->addWidget(m_clock[FIELD_DAY]);
    date->addWidget(new QLabel(QStringLiteral("/"), this));
    date->addWidget(m_clock[FIELD_YEAR]);
    m_zones = new QComboBox(this);
    Row(*tab, tr("Time Zone"), this)->addWidget(m_zones);
    m_languages = new QComboBox(this);
    Row(*tab, tr("Language"), this)->addWidget(m_languages);
    m_keyboards = new QComboBox(this);
    Row(*tab, tr("Keyboard"), this)->addWidget(m_keyboards);
    m_printers = new QComboBox(this);
    Row(*tab, tr("Printer"), this)->addWidget(m_printers);
    m_archive = new TextBox(this, MODE_TEXT, 0);
    QHBoxLayout* archive = Row(*tab, tr("Show Archive Path"), this);
    archive->addWidget(m_archive);
    auto* restore = new Button(tr(" Restore Default ", "Restore default show archive path button"), this);
    connect(restore, &QPushButton::clicked, this, &GeneralTab::onRestoreDefaultShowArchivePath);
    archive->addWidget(restore);

    for (auto& list : m_location)
        list = new QComboBox(this);
    // The number lists of the location start at 0, so an entry's position equals its value.
    // SelectLocation and LocationFromLists depend on this and never read the entry's text.
    AddNumbers(*m_location[LOCATION_LAT_DEGREES], 0, LATITUDE_MAX);
    AddNumbers(*m_location[LOCATION_LAT_MINUTES], 0, MINUTES_MAX);
    // The positive direction has to stay at position 0, here and for the longitude: the code tests
    // the position, not the translated text.
    m_location[LOCATION_LAT_DIRECTION]->addItems(
        {tr("North", "Positive Latitude Direction"), tr("South", "Negative Latitude Direction")});
    AddNumbers(*m_location[LOCATION_LONG_DEGREES], 0, LONGITUDE_MAX);
    AddNumbers(*m_location[LOCATION_LONG_MINUTES], 0, MINUTES_MAX);
    m_location[LOCATION_LONG_DIRECTION]->addItems(
        {tr("East", "Positive Longitude Direction"), tr("West", "Negative Longitude Direction")});
    for (int part = 0; part < 2; ++part) {
        QHBoxLayout* row = Row(*tab, part == 0 ? tr("Latitude") : tr("Longitude"), this);
        const std::size_t first = part == 0 ? LOCATION_LAT_DEGREES : LOCATION_LONG_DEGREES;
        row->addWidget(m_location[first]);
        // The cast keeps the sign at code 0xB0 where char is signed; widened directly it would be
        // a negative value.
        row->addWidget(new QLabel(QString(QChar(static_cast<unsigned char>(DEGREE_SIGN))), this));
        row->addWidget(m_location[first + 1]);
        row->addWidget(new QLabel(QStringLiteral("'"), this));
        row->addWidget(m_location[first + 2]);
    }
    m_haskFrequency = new QComboBox(this);
    // This list and the group list start at 1, while the settings hold the position: an entry
    // showing 5 is stored as 4.
    AddNumbers(*m_haskFrequency, 1, HASK_FREQUENCIES);
    Row(*tab, tr("Vondral - Frequency"), this)->addWidget(m_haskFrequency);
    m_haskGroup = new QComboBox(this);
    AddNumbers(*m_haskGroup, 1, HASK_GROUPS);
    Row(*tab, tr("Vondral - Group"), this)->addWidget(m_haskGroup);

    // The screen numbers do not follow the order of the buttons: left calibrates screen 2, right
    // screen 1 and small screen 3.
    if (touchTool) {
        QHBoxLayout* touch = Row(*tab, tr("Calibrate Touch Screens"), this);
        auto* left = new Button(tr("Left", "calibrate left integrated touch screen"), this);
        left->setFixedSize(TOUCH_BUTTON_WIDTH, TOUCH_BUTTON_HEIGHT);
        connect(left, &QPushButton::clicked, this, &GeneralTab::Calibrate2);
        auto* right = new Button(tr("Right", "calibrate right integrated touch screen"), this);
        right->setFixedSize(TOUCH_BUTTON_WIDTH, TOUCH_BUTTON_HEIGHT);
        connect(right, &QPushButton::clicked, this, &GeneralTab::Calibrate1);
        auto* small = new Button(tr("Small", "calibrate encoder integrated touch screen"), this);
        small->setFixedSize(SMALL_BUTTON_WIDTH, SMALL_BUTTON_HEIGHT);
        connect(small, &QPushButton::clicked, this, &GeneralTab::Calibrate3);
        touch->addWidget(left);
        touch->addWidget(right);
        touch->addWidget(small);
    }
    auto* monitors = new Button(tr(" External Monitor Arrangement... "), this);
    connect(monitors, &QPushButton::clicked, this, &GeneralTab::MonitorSetup);
    Row(*tab, QString(), this)->addWidget(monitors);
    auto* update = new Button(tr(" Software Update... "), this);
    connect(update, &QPushButton::clicked, this, &GeneralTab::SoftwareUpdate);
    Row(*tab, QString(), this)->addWidget(update);
    Row(*tab, tr("XPe [%1]").arg(imageVersion), this);
    Row(*tab, tr("Shell [%1]").arg(QString::fromLatin1(SHELL_VERSION)), this);
    // Runs after the rows have their controls, since a stretch added earlier would end up in front
    // of them. It takes the spare width and keeps the controls to the left; the tab's own stretch,
    // added last, keeps the rows at the top.
    for (int index = 0; index < tab->count(); ++index) {
        if (auto* row = qobject_cast<QHBoxLayout*>(tab->itemAt(index)->layout()))
            row->addStretch(STRETCH);
    }
    tab->addStretch(STRETCH);
}

// Resets each setting to its type and default ahead of the read in Load. The device name is the
// exception: it keeps its current text, because the host's name is the only sensible default.
void GeneralTab::SetDefaults()
{
    // Copied into a string first, because the element the text comes from is replaced on the next
    // line.
    const std::string host = m_settings[SETTING_NAME].String() != nullptr ? m_settings[SETTING_NAME].String() : "";
    m_settings[SETTING_NAME] = SettingValue(REG_SZ, host.c_str());
    m_settings[SETTING_ARCHIVE] = SettingValue(REG_SZ, DEFAULT_ARCHIVE);
    // An empty location has both directions false, which gives "0:0S 0:0W".
    m_settings[SETTING_LAT_LONG] = SettingValue(REG_SZ, FormatLatLong({}).c_str());
    m_settings[SETTING_HASK_FREQ] = SettingValue(REG_DWORD, uint32_t{0});
    m_settings[SETTING_HASK_GROUP] = SettingValue(REG_DWORD, uint32_t{0});
    m_settings[SETTING_LANGUAGE] = SettingValue(REG_DWORD, ENGLISH);
    m_settings[SETTING_KEYBOARD] = SettingValue(REG_DWORD, ENGLISH);
}

// Can run repeatedly: each call starts again from the defaults and selects anew in the lists,
// which drops choices that were not saved.
void GeneralTab::Load(bool /*shown*/)
{
    SetDefaults();
    ReadSettingList(SETTING_NAMES.data(), m_settings.data(), SETTING_COUNT, nullptr, true);
    const char* name = m_settings[SETTING_NAME].String();
    m_name->setText(QString::fromUtf8(name != nullptr ? name : ""));
    const char* archive = m_settings[SETTING_ARCHIVE].String();
    const std::string archivePath = archive != nullptr ? archive : "";
    m_archive->setText(QString::fromUtf8(archivePath.c_str()));
    const QString folder = QString::fromStdString(Platform::MapDrivePath(archivePath));
    // A show archive folder that is missing or cannot be read is created along with its parents,
    // under the path the drive letter maps to. An empty path is left out, since an empty QDir
    // means the current directory.
    if (!archivePath.empty() && !QDir(folder).isReadable())
        QDir().mkpath(QDir(folder).absolutePath());

    const char* location = m_settings[SETTING_LAT_LONG].String();
    SelectLocation(ParseLatLong(location != nullptr ? location : ""));
    // Compares as unsigned before the cast, so a huge stored number cannot turn into a negative
    // position. A value beyond the list selects nothing: with 32 frequencies, 31 is the last that
    // fits and 32 gives -1. Save then leaves the stored number as it is.
    const auto select = [](QComboBox& list, uint32_t value) {
        list.setCurrentIndex(value < static_cast<uint32_t>(list.count()) ? static_cast<int>(value) : -1);
    };
    select(*m_haskFrequency, m_settings[SETTING_HASK_FREQ].Dword());
    select(*m_haskGroup, m_settings[SETTING_HASK_GROUP].Dword());
    // Kept from the first Load only. LanguageChanged compares with it, and a later Load after a
    // Save would otherwise move the starting point to the new language.
    if (!m_firstLanguage)
        m_firstLanguage = m_settings[SETTING_LANGUAGE].Dword();
    SelectLanguage(m_settings[SETTING_LANGUAGE].Dword());
    SelectKeyboard(m_settings[SETTING_KEYBOARD].Dword());
    SelectCurrentTimeZone();
    LoadPrinters();
}

// Collects the controls into m_settings, writes them in one go and then applies the zone and the
// printer, which are not part of the settings list. The result concerns the device name alone and
// is returned at the end, so a refused name does not hold back the rest.
bool GeneralTab::Save()
{
    const std::string name = m_name->text().toStdString();
    m_settings[SETTING_NAME].SetString(name.c_str());
    const bool result = ApplyDeviceName(name);
    m_settings[SETTING_ARCHIVE].SetString(m_archive->text().toUtf8().constData());

    // Must come before the stored text is replaced, because LocationFromLists takes the parts of
    // lists without a selection from it.
    const std::string location = FormatLatLong(LocationFromLists());
    m_settings[SETTING_LAT_LONG].SetString(location.c_str());
    if (m_haskFrequency->currentIndex() >= 0)
        m_settings[SETTING_HASK_FREQ].SetDword(static_cast<uint32_t>(m_haskFrequency->currentIndex()));
    if (m_haskGroup->currentIndex() >= 0)
        m_settings[SETTING_HASK_GROUP].SetDword(static_cast<uint32_t>(m_haskGroup->currentIndex()));
    m_settings[SETTING_LANGUAGE].SetDword(ItemId(*m_languages).value_or(ENGLISH));
    // Comes before the write because it updates the keyboard entry of m_settings.
    SaveKeyboard();
    WriteSettingList(SETTING_NAMES.data(), m_settings.data(), SETTING_COUNT);
    ApplyTimeZone();
    ApplyDefaultPrinter();
    return result;
}

// Returns false only when the host refused the name and the operator wants to enter another. A
// name that cannot be read, is unchanged or is left refused gives true, so Save can count as done.
bool GeneralTab::ApplyDeviceName(const std::string& name)
{
    std::string current;
    const int error = m_services.host != nullptr ? m_services.host->GetName(current) : ENOSYS;
    // Also covers a missing host service, which yields ENOSYS; past this point m_services.host is
    // not null.
    if (error != 0) {
        ReportError("Could not get computer name, error %d", error);
        return true;
    }
    if (name == current)
        return true;
    // One call sets both of the original platform's names.
    const int refused = m_services.host->SetName(name);
    if (refused == 0) {
        // Handed out by NeedsReboot; nothing in this class clears it again.
        m_reboot = true;
        return true;
    }
    ReportError("Could not set dns hostname to \"%s\", error %d", name.c_str(), refused);
    const QString text = tr("The device name \"%1\" is an invalid system name.\n\nWould you like to enter a "
                            "valid system name now?")
                             .arg(QString::fromStdString(name));
    if (Ask(tr("Invalid Device Name"), text, DIALOG_YES_NO) != QDialog::Accepted)
        return true;
    // Brings this tab to the front so that the operator can correct the name.
    if (m_Tabs != nullptr)
        m_Tabs->ShowTab(TAB_INDEX);
    return false;
}

// Compares the choice with the id still in m_settings, so activation has to happen before the new
// id is stored. The outcome of the activation is ignored and the id is stored either way.
void GeneralTab::SaveKeyboard()
{
    const std::optional<uint32_t> id = ItemId(*m_keyboards);
    if (!id) {
        m_settings[SETTING_KEYBOARD].SetDword(ENGLISH);
        return;
    }
    if (*id != m_settings[SETTING_KEYBOARD].Dword() && m_services.keyboardLayout != nullptr) {
        if (m_services.keysFolder.isEmpty())
            (void)ActivateKeyboardLayout(*id, *m_services.keyboardLayout);
        else
            (void)ActivateKeyboardLayout(*id, *m_services.keyboardLayout, m_services.keysFolder);
    }
    m_settings[SETTING_KEYBOARD].SetDword(*id);
}

// Reads texts such as "45:30N 120:15W": 45 and 30, then 'N' for north, 120 and 15, and since 'W'
// is not 'E', east stays false. A text that ends early keeps the parts read so far and leaves the
// rest at 0 and false; "45" gives 45 degrees and nothing else.
GeneralTab::LatLongC GeneralTab::ParseLatLong(std::string_view text)
{
    LatLongC location;
    std::size_t at = 0;
    if (!NextRun(text, at, location.latDegrees) || at >= text.size())
        return location;
    // Steps over one character behind the degrees, whatever it is, so the separator need not be a
    // colon.
    ++at;
    if (!NextRun(text, at, location.latMinutes))
        return location;
    // Only a capital 'N' directly behind the minutes means north; any other character, or the end
    // of the text, means south.
    location.north = at < text.size() && text[at] == 'N';
    if (at >= text.size())
        return location;
    ++at;
    if (!NextRun(text, at, location.longDegrees) || at >= text.size())
        return location;
    ++at;
    if (!NextRun(text, at, location.longMinutes))
        return location;
    location.east = at < text.size() && text[at] == 'E';
    return location;
}

// Writes the form ParseLatLong reads, without padding: 5 minutes come out as "5", not "05".
std::string GeneralTab::FormatLatLong(const LatLongC& location)
{
    std::array<char, LAT_LONG_BUFFER> text{};
    std::snprintf(text.data(), text.size(), "%u:%u%c %u:%u%c", static_cast<unsigned>(location.latDegrees),
                  static_cast<unsigned>(location.latMinutes), location.north ? 'N' : 'S',
                  static_cast<unsigned>(location.longDegrees), static_cast<unsigned>(location.longMinutes),
                  location.east ? 'E' : 'W');
    return text.data();
}

// A part beyond its list selects nothing instead of the nearest entry. For "95:10N 20:5E" the
// latitude list ends at 90, so it shows no degrees, and LocationFromLists later carries the 95
// over from the stored text.
void GeneralTab::SelectLocation(const LatLongC& location)
{
    const auto select = [](QComboBox* list, int value) {
        list->setCurrentIndex(value < list->count() ? value : -1);
    };
    select(m_location[LOCATION_LAT_DEGREES], location.latDegrees);
    select(m_location[LOCATION_LAT_MINUTES], location.latMinutes);
    select(m_location[LOCATION_LAT_DIRECTION], location.north ? 0 : 1);
    select(m_location[LOCATION_LONG_DEGREES], location.longDegrees);
    select(m_location[LOCATION_LONG_MINUTES], location.longMinutes);
    select(m_location[LOCATION_LONG_DIRECTION], location.east ? 0 : 1);
}

GeneralTab::LatLongC GeneralTab::LocationFromLists() const
{
    // A list without a selection keeps its part of the stored text.
    const char* stored = m_settings[SETTING_LAT_LONG].String();
    LatLongC location = ParseLatLong(stored != nullptr ? stored : "");
    const auto take = [this](int list, uint8_t& value) {
        const int index = m_location[static_cast<std::size_t>(list)]->currentIndex();
        if (index >= 0)
            value = static_cast<uint8_t>(index);
    };
    const auto direction = [this](int list, bool& positive) {
        const int index = m_location[static_cast<std::size_t>(list)]->currentIndex();
        if (index >= 0)
            positive = index == 0;
    };
    take(LOCATION_LAT_DEGREES, location.latDegrees);
    take(LOCATION_LAT_MINUTES, location.latMinutes);
    direction(LOCATION_LAT_DIRECTION, location.north);
    take(LOCATION_LONG_DEGREES, location.longDegrees);
    take(LOCATION_LONG_MINUTES, location.longMinutes);
    direction(LOCATION_LONG_DIRECTION, location.east);
    return location;
}

// Falls back step by step: language and territory, then whichever of the two is known, then the
// bare number, so an entry is not left blank.
QString GeneralTab::LanguageName(uint32_t id)
{
    const QString language = Platform::NativeLanguageName(id);
    const QString territory = Platform::NativeTerritoryName(id);
    if (!language.isEmpty() && !territory.isEmpty())
        return QStringLiteral("%1 - %2").arg(language, territory);
    if (!language.isEmpty())
        return language;
    if (!territory.isEmpty())
        return territory;
    return QString::number(id);
}

void GeneralTab::FillLanguages()
{
    // English needs no translation file and is listed first, without item data. SelectLanguage
    // falls back to this position, and Save turns the missing id into ENGLISH.
    m_languages->addItem(LanguageName(ENGLISH));
    const QDir folder(QString::fromStdString(VEKAppHelper::GetProgramDirectory()));
    for (const QString& file : folder.entryList({QStringLiteral("*.shell.qm")}, QDir::Files)) {
        const std::optional<uint32_t> id = FileId(file);
        // Skips names that do not start with a number, and ids already listed: "1031.shell.qm" and
        // "1031.x.shell.qm" both give 1031 but make one entry.
        if (id && m_languages->findData(*id) < 0)
            m_languages->addItem(LanguageName(*id), *id);
    }
}

void GeneralTab::FillKeyboards()
{
    const QDir folder(m_services.keysFolder.isEmpty() ? KeyboardMap::LayoutFolder() : m_services.keysFolder);
    for (const QString& file : folder.entryList({QStringLiteral("*.keys")}, QDir::Files)) {
        const std::optional<uint32_t> id = FileId(file);
        if (id && m_keyboards->findData(*id) < 0)
            m_keyboards->addItem(LanguageName(*id), *id);
    }
    // The placeholder carries no data, so SaveKeyboard sees no id and activates nothing.
    if (m_keyboards->count() == 0)
        m_keyboards->addItem(tr("None Found", "no keyboard map files found"));
}

// An id that is not in the list, such as that of a language whose file is gone, selects the first
// entry, English.
void GeneralTab::SelectLanguage(uint32_t id)
{
    const int index = m_languages->findData(id);
    m_languages->setCurrentIndex(index >= 0 ? index : 0);
}

// Tries the wanted id, then English, then the first entry, which may be the "None Found"
// placeholder.
void GeneralTab::SelectKeyboard(uint32_t id)
{
    int index = m_keyboards->findData(id);
    if (index < 0)
        index = m_keyboards->findData(ENGLISH);
    m_keyboards->setCurrentIndex(index >= 0 ? index : 0);
}

// An entry without an id counts as English, and so does a first language of 0 or one not loaded
// yet. With 1031 read first, choosing 1031 gives false and going to the English entry gives true;
// with 1033 read first, choosing 1031 gives true.
bool GeneralTab::LanguageChanged() const
{
    const uint32_t first = m_firstLanguage.value_or(0);
    const std::optional<uint32_t> selected = ItemId(*m_languages);
    if (!selected)
        return first != 0 && first != ENGLISH;
    return first == 0 || first == ENGLISH || first != *selected;
}

void GeneralTab::onRestoreDefaultShowArchivePath() { m_archive->setText(QString::fromLatin1(DEFAULT_ARCHIVE)); }

int GeneralTab::Ask(const QString& title, const QString& text, int buttonSet)
{
    return m_services.ask(this, title, text, buttonSet, false);
}
