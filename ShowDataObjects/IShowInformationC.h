#pragma once
// The show document's show-information interface. The show storage defines
// it (the record is stored, cleared and listened to there); the show data
// root only clears it when the show is cleared. One definition for both.

#include "PersistentStorage/IShowInformationC.h"
