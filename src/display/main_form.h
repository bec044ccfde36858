#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "display/single_random.h"
#include "toolkit/controls/image_control.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list_box.h"
#include "toolkit/controls/picture_box.h"
#include "toolkit/controls/timer.h"
#include "toolkit/form.h"

namespace sorazumi {

class Module1;

// The display window: one saying at a time in vertical writing, drawn, faded in,
// held and faded out by four timers that take turns.
class MainForm : public toolkit::Form {
 public:
  explicit MainForm(Module1& module1);

  toolkit::ListBox List1;
  toolkit::Label Label1;
  toolkit::PictureBox Picture1;
  toolkit::PictureBox Picture2;
  toolkit::PictureBox Picture3;
  toolkit::PictureBox Picture4;
  toolkit::ImageControl imgcur;
  toolkit::Timer Timer1;
  toolkit::Timer Timerfadein;
  toolkit::Timer Timerwait;
  toolkit::Timer Timerfadeout;

  // The saying to draw next.
  std::string Cur_Word;
  // Hold ticks counted.
  double flag = 0;
  // The fade level.
  double color_Per = 0;
  // The file number the word list was read under.
  int Free_file = 0;

  // A screen-saver host ends the display: as the user's ending does, with the
  // list position reset when so set.
  [[noreturn]] void end_by_host() { end_it(); }

 protected:
  void Form_Load() override;
  void Form_KeyDown(int KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void load_font_and_colours();
  void next_word();
  bool list_order() const;
  void Timer1_Timer();
  void Timerfadein_Timer();
  void Timerwait_Timer();
  void Timerfadeout_Timer();
  void Picture1_KeyDown(int KeyCode, int Shift);
  void Picture4_Click();
  void composite(std::int32_t mask_colour);
  [[noreturn]] void end_it();

  Module1& module1_;
  SingleRandom random_;
  // A failing fade-out tick is told once a saying, not at every tick.
  bool fade_failure_told_ = false;
  // The list position the store would not take, told once a run.
  std::optional<double> unstored_position_;
  bool unstored_position_told_ = false;
};

}  // namespace sorazumi
