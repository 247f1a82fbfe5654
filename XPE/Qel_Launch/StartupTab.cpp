/*
 * Moves four start-up settings between the settings store and the tab's widgets. Load resets
 * m_settings to defaults, reads the stored values over them and sets the widgets; Save goes the
 * other way. SetMode writes the mode alone and leaves the widgets as they are. SETTING_NAMES and
 * m_settings are parallel arrays indexed by SettingE, and a mode's number is also its row in the
 * mode list.
 */
#include "XPE/Qel_Launch/StartupTab.h"

#include "Common/AssertHandler.h"
#include "XPE/Qel_Launch/Group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

// The words written to the store, untranslated, in ModeE order. ModeIndex tells them apart by
// their capital first letter, so those letters must stay different.
const std::array<const char*, StartupTab::MODE_COUNT> StartupTab::sm_MultiConsoleModes = {"Master", "Client", "Backup",
                                                                                         "Offline"};
// In SettingE order: ReadSettingList and WriteSettingList get this list and m_settings side by
// side.
const std::array<const char*, StartupTab::SETTING_COUNT> StartupTab::SETTING_NAMES = {
    "MultiConsole\\Mode", "MultiConsole\\AutoSwitch", "MultiConsole\\UserID", "Shell\\WelcomeScreenEnabled"};

StartupTab::StartupTab(QWidget* parent)
    : Tab(parent), m_mode(new QComboBox(this)),
      m_autoSwitch(new QCheckBox(tr("Auto Switch", "when master fails, backup should automatically take control of the rig"),
                                 this)),
      m_userIdLabel(new QLabel(tr("User ID"), this)), m_userId(new QComboBox(this)),
      m_welcome(new QCheckBox(
          tr("Show Welcome Screen", "show the welcome scree when the shell boots, do not automatically launch Vek"),
          this))
{
    // Rows follow ModeE, since onStart and Save take the row number as the mode.
    m_mode->addItems({tr("Master"), tr("Client"), tr("Backup"), tr("Offline")});
    for (uint32_t id = MIN_USER_ID; id <= MAX_USER_ID; ++id)
        m_userId->addItem(QString::number(id));
    // Connected once the list is filled, so that adding the first item, which selects it, does not
    // call onStart.
    connect(m_mode, &QComboBox::currentIndexChanged, this, &StartupTab::onStart);

    auto* group = new Group(tr("Start As", "launch Vek as in mode [Master|Client|Backup|Offline]"), this);
    auto* inside = new QVBoxLayout(group);
    inside->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    auto* modeRow = new QHBoxLayout();
    modeRow->addWidget(m_mode);
    modeRow->addStretch(STRETCH);
    inside->addLayout(modeRow);
    inside->addWidget(m_autoSwitch);
    auto* idRow = new QHBoxLayout();
    idRow->addWidget(m_userIdLabel);
    idRow->addWidget(m_userId);
    idRow->addStretch(STRETCH);
    inside->addLayout(idRow);
    inside->addStretch(STRETCH);

    auto* column = new QVBoxLayout(this);
    auto* groupRow = new QHBoxLayout();
    groupRow->addWidget(group);
    groupRow->addStretch(STRETCH);
    column->addLayout(groupRow);
    column->addWidget(m_welcome);
    column->addStretch(STRETCH);
    SetDefaults();
}

void StartupTab::SetDefaults()
{
    m_settings[SETTING_MODE] = SettingValue(REG_SZ, sm_MultiConsoleModes[MODE_MASTER]);
    m_settings[SETTING_AUTO_SWITCH] = SettingValue(REG_DWORD, 0U);
    m_settings[SETTING_USER_ID] = SettingValue(REG_DWORD, MIN_USER_ID);
    m_settings[SETTING_WELCOME_SCREEN] = SettingValue(REG_DWORD, 0U);
}

// Compares the first letter alone: "backup" gives 'B' and so 2, while null, an empty text or an
// unknown letter gives Offline.
int StartupTab::ModeIndex(const char* name)
{
    if (name == nullptr)
        return MODE_OFFLINE;
    // The cast keeps a character above 127 from reaching toupper as a negative number, which is
    // undefined.
    const int first = std::toupper(static_cast<unsigned char>(name[0]));
    for (int index = 0; index < MODE_COUNT; ++index) {
        const char* mode = sm_MultiConsoleModes[static_cast<std::size_t>(index)];
        if (!VEK_ASSERT_TEXT(mode != nullptr, "sm_MultiConsoleModes[i]"))
            continue;
        if (first != 0 && first == mode[0])
            return index;
    }
    return MODE_OFFLINE;
}

const char* StartupTab::StoredMode() const
{
    const SettingValue& mode = m_settings[SETTING_MODE];
    VEK_ASSERT_TEXT(mode.m_Type == REG_SZ || mode.m_Type == REG_MULTI_SZ, "m_Type==REG_SZ || m_Type==REG_MULTI_SZ");
    return mode.String();
}

void StartupTab::Load(bool /*shown*/)
{
    // Defaults come back first, so that nothing from an earlier Load, Save or SetMode is left when
    // the read starts.
    SetDefaults();
    ReadSettingList(SETTING_NAMES.data(), m_settings.data(), SETTING_COUNT, nullptr, true);
    m_mode->setCurrentIndex(ModeIndex(StoredMode()));
    m_autoSwitch->setChecked(m_settings[SETTING_AUTO_SWITCH].Dword() != 0);
    // A DWORD read as signed: 4294967295 stands for -1, below the range.
    const auto stored = static_cast<int32_t>(m_settings[SETTING_USER_ID].Dword());
    // 0 becomes 1 and 15 becomes 10, so the row set next (ID less 1) is one that exists.
    const int userId = std::clamp<int32_t>(stored, MIN_USER_ID, MAX_USER_ID);
    m_userId->setCurrentIndex(userId - 1);
    m_welcome->setChecked(m_settings[SETTING_WELCOME_SCREEN].Dword() != 0);
    // Called directly because the list signals only a change of row: loading the mode it already
    // shows would leave the visibility untouched.
    onStart(m_mode->currentIndex());
}

bool StartupTab::Save()
{
    int mode = m_mode->currentIndex();
    // The list's row is -1 when nothing is selected; that is stored as Offline.
    if (mode < 0 || mode >= MODE_COUNT)
        mode = MODE_OFFLINE;
    m_settings[SETTING_MODE].SetString(sm_MultiConsoleModes[static_cast<std::size_t>(mode)]);
    m_settings[SETTING_AUTO_SWITCH].SetDword(m_autoSwitch->isChecked() ? 1U : 0U);
    m_settings[SETTING_USER_ID].SetDword(static_cast<uint32_t>(m_userId->currentIndex() + 1));
    m_settings[SETTING_WELCOME_SCREEN].SetDword(m_welcome->isChecked() ? 1U : 0U);
    WriteSettingList(SETTING_NAMES.data(), m_settings.data(), SETTING_COUNT);
    return true;
}

bool StartupTab::SetMode(int mode)
{
    if (mode < 0 || mode >= MODE_COUNT)
        return true;
    m_settings[SETTING_MODE].SetString(sm_MultiConsoleModes[static_cast<std::size_t>(mode)]);
    // A count of 1 writes the mode alone, which works only while SETTING_MODE is the first entry
    // of both arrays.
    WriteSettingList(SETTING_NAMES.data(), m_settings.data(), 1);
    return true;
}

// Shows the controls that matter to the mode. Hiding changes no value: Save still writes the auto
// switch and the user ID.
void StartupTab::onStart(int index)
{
    m_autoSwitch->setVisible(index == MODE_BACKUP);
    m_userIdLabel->setVisible(index != MODE_OFFLINE);
    m_userId->setVisible(index != MODE_OFFLINE);
}
