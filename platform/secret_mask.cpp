// The remembered passwords of a run and the masking of texts before they leave.
#include "platform/secret_mask.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <vector>

namespace ardeno::platform {

namespace {

// Guards the set returned by Secrets. Both are created on first use, so they are ready even for a
// call made during static initialisation.
std::mutex& SecretsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Longest first, so that a password holding a shorter one is hidden whole.
struct LongerFirst {
  bool operator()(const std::string& a, const std::string& b) const {
    // Equal lengths fall back to alphabetical order. Without that, the set would take two
    // different passwords of the same length for one and drop the second.
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  }
};

std::set<std::string, LongerFirst>& Secrets() {
  static std::set<std::string, LongerFirst> secrets;
  return secrets;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// As a URL reader would decode it; a broken escape stays as written.
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present and valid: "p%40ss" becomes "p@ss" (4 * 16 + 0 = 64, the code of
    // "@"), while "50%" stays as it is.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The cast is needed because isspace is undefined for negative char values.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A half-open range of positions: `end` is one past the last character.
struct Span {
  std::size_t begin;
  std::size_t end;
};

// The value after "password" + "=" at `at`: quoted (the quote doubled or
// escaped with "\" inside), else up to the end of the item. In a connection
// string an item ends at ";" or the line's end; elsewhere at a blank, "&",
// ";" or a closing quote.
Span PasswordValue(std::string_view text, std::size_t at, bool connectionStringItem) {
  std::size_t begin = at;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  std::size_t end = begin;
  if (begin < text.size() && (text[begin] == '\'' || text[begin] == '"')) {
    const char quote = text[begin];
    // The span includes both quotes, and a doubled quote does not end it: 'it''s' is covered
    // whole. If the closing quote is missing, the span runs to the end of the text, hiding too
    // much rather than too little.
    for (end = begin + 1; end < text.size(); ++end) {
      if (text[end] == '\\' && end + 1 < text.size()) {
        ++end;
      } else if (text[end] == quote) {
        if (end + 1 < text.size() && text[end + 1] == quote) {
          ++end;
        } else {
          ++end;
          break;
        }
      }
    }
    return {begin, end};
  }
  // For "password=ab cd;x" the value is "ab cd" in a connection string item, but only "ab"
  // elsewhere.
  while (end < text.size() && text[end] != '\n' && text[end] != '\r' && text[end] != ';') {
    if (!connectionStringItem && (IsBlank(text[end]) || text[end] == '&' || text[end] == '"' ||
                                  text[end] == '\'')) {
      break;
    }
    ++end;
  }
  return {begin, end};
}

// Every "password = value" item, in either form, case ignored.
std::vector<Span> PasswordItems(std::string_view text) {
  static constexpr std::string_view kKey = "password";
  static constexpr std::string_view kConnectionStringKey = "database password";
  const std::string lower = AsciiLowered(text);
  std::vector<Span> spans;
  for (std::size_t at = lower.find(kKey); at != std::string::npos;
       at = lower.find(kKey, at + kKey.size())) {
    std::size_t equals = at + kKey.size();
    while (equals < lower.size() && (lower[equals] == ' ' || lower[equals] == '\t')) ++equals;
    if (equals >= lower.size() || lower[equals] != '=') continue;
    const bool connectionStringItem =
        at + kKey.size() >= kConnectionStringKey.size() &&
        std::string_view(lower).substr(at + kKey.size() - kConnectionStringKey.size(),
                                       kConnectionStringKey.size()) == kConnectionStringKey;
    const Span value = PasswordValue(text, equals + 1, connectionStringItem);
    if (value.end > value.begin) spans.push_back(value);
  }
  return spans;
}

// The password of each "scheme://user:password@" in the text, up to the last
// "@" of its word, since a password may hold "@", "/" or ":" as typed.
std::vector<Span> UrlPasswords(std::string_view text) {
  std::vector<Span> spans;
  for (std::size_t at = text.find("://"); at != std::string_view::npos;
       at = text.find("://", at + 3)) {
    const std::size_t start = at + 3;
    std::size_t wordEnd = start;
    while (wordEnd < text.size() && !IsBlank(text[wordEnd]) && text[wordEnd] != '"') ++wordEnd;
    const std::string_view word = text.substr(start, wordEnd - start);
    const std::size_t atSign = word.rfind('@');
    if (atSign == std::string_view::npos) continue;
    const std::size_t colon = word.substr(0, atSign).find(':');
    if (colon == std::string_view::npos) continue;
    spans.push_back({start + colon + 1, start + atSign});
  }
  return spans;
}

// Spans may come unsorted and overlap, since two searches produce them. After sorting, `done`
// marks how far the text is handled: a span wholly before it is skipped, and one reaching past it
// is masked from there on.
std::string WithSpansMasked(std::string_view text, std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin < b.begin; });
  std::string masked;
  std::size_t done = 0;
  for (const Span& span : spans) {
    if (span.end <= done) continue;
    const std::size_t begin = std::max(span.begin, done);
    masked.append(text.substr(done, begin - done)).append(kMaskedSecret);
    done = span.end;
  }
  masked.append(text.substr(done));
  return masked;
}

std::string WithSecretsMasked(std::string text) {
  const std::lock_guard lock(SecretsMutex());
  for (const std::string& secret : Secrets()) {
    // The search goes on behind the inserted mask, so a secret that occurs in the mask text itself
    // is not replaced again and again.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kMaskedSecret.size())) {
      text.replace(at, secret.size(), kMaskedSecret);
    }
  }
  return text;
}

// A password= value as the server library reads it: quotes and "\" escapes gone.
std::string Unquoted(std::string_view value) {
  if (value.empty() || (value.front() != '\'' && value.front() != '"')) return std::string(value);
  std::string plain;
  // Starts behind the opening quote and stops at the closing one, dropping what follows: 'it''s'
  // gives it's. A backslash is dropped and the character after it taken literally.
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      plain += value[++i];
    } else if (value[i] == value.front()) {
      if (i + 1 < value.size() && value[i + 1] == value.front()) {
        plain += value[++i];
      } else {
        break;
      }
    } else {
      plain += value[i];
    }
  }
  return plain;
}

}  // namespace

void RememberSecret(std::string_view secret) {
  // An empty secret would match at every position when texts are masked.
  if (secret.empty()) return;
  const std::lock_guard lock(SecretsMutex());
  Secrets().emplace(secret);
}

void RememberAddressSecrets(std::string_view address) {
  std::vector<Span> spans = UrlPasswords(address);
  const std::vector<Span> items = PasswordItems(address);
  spans.insert(spans.end(), items.begin(), items.end());
  // Later messages may show a password as typed or as it was decoded, so each form is remembered.
  // Forms that turn out equal are stored once.
  for (const Span& span : spans) {
    const std::string_view written = address.substr(span.begin, span.end - span.begin);
    RememberSecret(written);
    RememberSecret(Unquoted(written));
    RememberSecret(PercentDecoded(written));
  }
}

bool AddressHoldsPassword(std::string_view address) {
  return !UrlPasswords(address).empty() || !PasswordItems(address).empty();
}

std::string MaskSecrets(std::string_view text) {
  // Known secrets go first, wherever they stand; the searches by form then catch passwords that
  // were never remembered. They must run on `known`, not on `text`, because the replacements shift
  // the positions.
  const std::string known = WithSecretsMasked(std::string(text));
  std::vector<Span> spans = UrlPasswords(known);
  const std::vector<Span> items = PasswordItems(known);
  spans.insert(spans.end(), items.begin(), items.end());
  return WithSpansMasked(known, spans);
}

}  // namespace ardeno::platform
