// No method of the library shows a message box: for as long as the library is
// loaded, its copy of the handheld layer answers every box without showing it.
// (The library keeps the layer's symbols to itself, so this never reaches a
// host program that carries the same layer.)
#include "platform/environment.h"

namespace ardeno::component {

namespace {

class SilentDialogs : public platform::Dialogs {
 public:
  platform::Answer Show(const std::string&, platform::Buttons buttons,
                        const std::string&) override {
    return buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::Cancel;
  }
};

SilentDialogs silentDialogs;
const platform::ScopedEnvironment withoutBoxes({&silentDialogs, nullptr, nullptr, nullptr});

}  // namespace

}  // namespace ardeno::component
