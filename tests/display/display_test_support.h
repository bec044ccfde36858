#pragma once
#include <string>
#include <vector>

#include "display/main_form.h"

namespace testing_support {

// The name of the one enabled timer of the cycle, or a list when not exactly one.
inline std::string enabled_timer(sorazumi::MainForm& f) {
  std::vector<std::string> on;
  if (f.Timer1.Enabled()) on.push_back("Timer1");
  if (f.Timerfadein.Enabled()) on.push_back("Timerfadein");
  if (f.Timerwait.Enabled()) on.push_back("Timerwait");
  if (f.Timerfadeout.Enabled()) on.push_back("Timerfadeout");
  if (on.size() == 1) return on[0];
  std::string all = "[";
  for (const auto& s : on) all += s + " ";
  return all + "]";
}

}  // namespace testing_support
