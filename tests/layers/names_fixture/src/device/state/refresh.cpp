#include "device/families/family_table.hpp"

// Every family's record, whichever family it is.
void refresh() {}
