// Text from a file or an argument, made safe to print in a message: control
// bytes become escapes (\e, \x07, ...) so a name or a field cannot move the
// cursor, clear the screen or set the window title, and a long one is cut.
#pragma once

#include <cstddef>
#include <string>

// text with every control byte, DEL and byte that is not part of valid UTF-8
// written as an escape, cut after about limit bytes with "..." to show it.
std::string shownText(const std::string& text, size_t limit = 120);

// text as one word for a shell, so a command in a message can be copied and
// run as it stands: between single quotes, or where it holds bytes that
// shownText escapes, as $'...' with those escapes, which the shell turns
// back into the same bytes. Never cut.
std::string shellQuoted(const std::string& text);
