// The days of the week as a protocol document and the handheld's alarm rows
// give them: Sunday first, each an attribute of <activeon> and a day flag.
#pragma once

#include <array>

namespace ardeno {

// The attributes of <activeon>, in the order of the alarm rows' day flags.
inline constexpr std::array<const char*, 7> kWeekdayAttributes = {"sun", "mon", "tue", "wed",
                                                                  "thu", "fri", "sat"};
// The same days as a page shows them.
inline constexpr std::array<const char*, 7> kWeekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                             "Thu", "Fri", "Sat"};

}  // namespace ardeno
