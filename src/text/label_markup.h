#pragma once

#include <string>
#include <string_view>

namespace corvane {

// The dialog's link labels read a small mark-up: "<br>", "<link=target>caption</link>", b, i,
// u, color= and p tags, tag names in any case. Text from outside (a mirror's error, a file
// host's reply) must never bring its own tags: a forged "<link=...>" would offer the user an
// address nobody signed. In label mark-up "&lt;", "&gt;" and "&amp;" stand for the
// characters themselves, so escaped text shows as it came and opens no tag.

// text as label mark-up that shows exactly text: "<", ">" and "&" become their entities.
std::string EscapeLabelMarkup(std::string_view text);

// A message for a label: escaped, with each CR LF as "<br>".
std::string LabelMarkupFromMessage(std::string_view message);

// What a label shows, as plain text for a console: "<br>" (any case) as CR LF and the three
// entities as their characters; other tags stay as written.
std::string PlainTextFromLabelMarkup(std::string_view markup);

}  // namespace corvane
