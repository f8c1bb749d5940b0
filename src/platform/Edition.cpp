/*
 * Holds the process's edition in one variable, Full until setEdition() changes it.
 */
#include "platform/Edition.h"

namespace {
Edition currentEdition = Edition::Full;
}

Edition edition() { return currentEdition; }
void setEdition(Edition e) { currentEdition = e; }
