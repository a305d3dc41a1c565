// Hiding the study database's password in every text that reaches a person, a
// log or a file. Every output path (message boxes, the sync log, the file logs,
// the tools' messages and transcripts) passes its text through MaskSecrets.
#pragma once

#include <string>
#include <string_view>

namespace ardeno::platform {

inline constexpr std::string_view kMaskedSecret = "***";

// Remembers a password of this run, wherever it was found, so that MaskSecrets
// hides it even in a text that does not say it is a password (the server
// library quoting part of an address, say). The empty text is ignored.
void RememberSecret(std::string_view secret);

// Remembers the password a server address holds: the one of a postgresql://
// URL's user part (as written and percent-decoded) and of password= items.
void RememberAddressSecrets(std::string_view address);

// True when a server address carries a password of its own.
bool AddressHoldsPassword(std::string_view address);

// The text with every remembered password, the value of any "Password=" item
// (quoted or not) and the password of a URL's user part written as "***".
std::string MaskSecrets(std::string_view text);

}  // namespace ardeno::platform
