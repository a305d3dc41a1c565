// Numbers as the database routines write and recognise them in text.
#pragma once

#include <string>
#include <string_view>

namespace ardeno::studydb {

// The shortest plain decimal text that reads back as the same number: "." as the
// decimal point, no exponent, no digit grouping ("12", "-0.5", "1000000").
std::string PlainDecimalText(double number);

// True for text that reads as a decimal number: blanks around, an optional sign,
// digits with an optional fraction ("12", " -3.5 ", ".5"). The empty text is not one.
bool ReadsAsNumber(std::string_view text);

// A number the way a query result hands it on: one blank before zero or a
// positive number, "-" before a negative one (" 12", "-3.5", " 0"). Whole
// numbers are written by ardeno::SignedNumberText of the logs.
std::string LeadingSignText(double number);
// For text that ReadsAsNumber: the number it reads as, written the same way
// ("0012" gives " 12", "-1.50" gives "-1.5").
std::string LeadingSignText(std::string_view numericText);

}  // namespace ardeno::studydb
