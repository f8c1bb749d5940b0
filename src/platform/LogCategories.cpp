/*
 * Defines the program's five log categories; each starts with only warnings and worse enabled.
 */
#include "platform/LogCategories.h"

Q_LOGGING_CATEGORY(lcPorts, "kelvano.ports", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDde, "kelvano.dde", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "kelvano.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartup, "kelvano.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcClock, "kelvano.clock", QtWarningMsg)
