#pragma once
#include <QLoggingCategory>

// The program's log categories, one per area. Warnings and errors are shown
// by default, prefixed with the category's name; the debug lines are off.
// QT_LOGGING_RULES turns them on or off, e.g.
//   QT_LOGGING_RULES='kelvano.*.debug=true'      every line of every area
//   QT_LOGGING_RULES='kelvano.dde.warning=false'  no DDE server warnings
Q_DECLARE_LOGGING_CATEGORY(lcPorts)     // kelvano.ports: the card's port layer
Q_DECLARE_LOGGING_CATEGORY(lcDde)       // kelvano.dde: the DDE server on the session bus
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // kelvano.settings: the settings file
Q_DECLARE_LOGGING_CATEGORY(lcStartup)   // kelvano.startup: the program's start
Q_DECLARE_LOGGING_CATEGORY(lcClock)     // kelvano.clock: the alarm, the sleep timer, scripts and their tones
