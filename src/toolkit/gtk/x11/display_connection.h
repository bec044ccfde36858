#pragma once
#include <string>

namespace toolkit::gtk {

// What kept the X display named `name` (the text of $DISPLAY; null when it is
// unset) from opening, for a line on standard error: no name, a name that is
// no display's, no server there, or a server that refused us.
std::string XDisplayOpenFailure(const char* name);

// From this call on, a connection to an X display that is lost (its server
// ended or closed it) ends the program with status 1 and a line on standard
// error that says so; GDK alone ends it without a word.
void ReportLostConnection();

}  // namespace toolkit::gtk
