// Quoting outside text in a message. Whatever the text holds, the message stays one short line
// that sends no control sequence to a terminal and hides nothing from its reader.
#pragma once

#include <string>
#include <string_view>

namespace zentrovia {

// `text` between double quotes, cut to 60 characters ("..." marks the cut), with every character
// that a terminal could act on written as an escape: C0 and C1 controls (U+009B included), DEL,
// bidirectional embeddings, overrides and isolates, and bytes that are not UTF-8.
std::string Quoted(std::string_view text);

// A whole message made safe the same way and kept to one line of at most 400 characters.
std::string OneLine(std::string_view message);

// `text` as a JSON string, appended to `out`: quotes and backslashes escaped, C0 controls as
// \u00XX; every other byte is copied, so valid UTF-8 stays as it is.
void AppendJsonString(std::string_view text, std::string& out);

}  // namespace zentrovia
