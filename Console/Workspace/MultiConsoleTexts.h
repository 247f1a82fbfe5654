/*
 * Maps the texts of the multi-console dialogs to catalogue lookups. Each enum belongs to one
 * category and its values are the catalogue indexes themselves, cast unchanged, so renumbering an
 * entry makes it fetch another text. The overloads of Text pick the category from the enum's type,
 * which keeps an index from being paired with the wrong category: NetworkModeE::EXIT looks up
 * category 33, index 5.
 */
#pragma once
// The catalogue texts of the multi-console dialogs, by category and index.

#include "Text/TextCatalogueC.h"

#include <QString>

namespace MultiConsoleTexts {

// Category 14.
enum class ConnectionE { LOST = 6, WAITING = 7, ESTABLISHED = 8, TROUBLESHOOT = 9, TAKE_CONTROL = 12 };
// Category 21.
enum class ListE { TITLE = 1, NO_MASTERS = 8 };
// Category 33.
enum class NetworkModeE {
    TITLE = 1,
    OPTIONS = 2,
    GO_OFFLINE = 3,
    NONE = 4,
    EXIT = 5,
    ROLE_PRIMARY = 6,
    ROLE_BACKUP = 7,
    ROLE_CLIENT = 8,
    ROLE_OFFLINE = 9,
    IN_CONTROL = 10,
    TRACKING = 11,
    NOT_IN_CONTROL = 12,
    LOST_BACKUP = 13,
    MASTER_LOST_CONTROL = 14,
    MASTER_SYNCING = 15,
    MASTER_SAVING = 16,
    MASTER_LOADING = 17,
    NO_MASTER = 18,
    NOT_QUEUEING = 19,
    NOT_PROCESSING = 20,
    TAKE_CONTROL = 21,
    RELEASE_CONTROL = 22,
    RECONNECT = 23,
    CHANGE_MASTER = 24,
    SYNC_QUESTION = 25,
    SYNC_YES = 26,
    SYNC_NO = 27,
};

constexpr int CONNECTION_CATEGORY = 14;
constexpr int LIST_CATEGORY = 21;
constexpr int NETWORK_MODE_CATEGORY = 33;

inline QString Text(ConnectionE index) { return GetText(CONNECTION_CATEGORY, static_cast<int>(index)); }
inline QString Text(ListE index) { return GetText(LIST_CATEGORY, static_cast<int>(index)); }
inline QString Text(NetworkModeE index) { return GetText(NETWORK_MODE_CATEGORY, static_cast<int>(index)); }

} // namespace MultiConsoleTexts
