// The per-character forms of the escape table and the nice table, shared by
// the escaping routines and the text-layout decoder. Characters are classed
// by their Windows-1252 code.
#pragma once

#include <string>

namespace ardeno {

// The escape-table form of one Windows-1252 code: plain characters stay, other
// characters become a blank, punctuation becomes a %-escape.
std::string EscapedForm(unsigned char code);

// The nice-table form of one Windows-1252 code.
char NiceForm(unsigned char code);

}  // namespace ardeno
