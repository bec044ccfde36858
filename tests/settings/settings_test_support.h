#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/app_fixture.h"

namespace testing_support {

// Sorted lists follow the user's locale: these tests are written for Japanese.
inline const bool kJapaneseCollation = (::setenv("LC_ALL", "ja_JP.UTF-8", 1), true);

// The settings dialog of one program run on the headless backend.
class DialogTest : public ::testing::Test {
 protected:
  // Writes the word list, starts the program with no switch and expects the
  // dialog to be open.
  void open(const std::vector<std::string>& words = {"b", "a"}) {
    app.write_words(words);
    app.start();
    ASSERT_FALSE(app.runtime.ended()) << "the dialog did not stay open";
    ASSERT_NE(window(), nullptr);
  }

  sorazumi::SETTEI& dialog() { return app.module1.settei(); }
  toolkit::HeadlessWindow* window() const { return app.backend.window_titled("設定"); }
  // The widget of a control, as the user sees it.
  toolkit::HeadlessControl& widget(const std::string& name) {
    toolkit::HeadlessControl* c = window()->control(name);
    if (!c) throw std::runtime_error("no widget " + name);
    return *c;
  }
  // The user types into the text box and presses a button.
  void type(const std::string& text) { widget("Text_text").type(text); }
  void press(const std::string& button) { widget(button).click(); }

  std::vector<std::string> entries() {
    std::vector<std::string> all;
    for (long i = 0; i < dialog().List_Words.size(); ++i)
      all.push_back(dialog().List_Words.List(i));
    return all;
  }
  // Closes each message box at once, noting its text.
  std::vector<std::string> messages() const { return app.backend.message_boxes(); }

  App app{""};
};

}  // namespace testing_support
