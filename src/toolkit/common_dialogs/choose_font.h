#pragma once
#include "toolkit/common_dialogs/records.h"

namespace toolkit {

class Runtime;

// Runs the font dialog on the record: modal over the form whose window is
// hwndOwner; with CF_INITTOLOGFONTSTRUCT it starts from the LOGFONTA at
// lpLogFont. On OK it writes there the chosen font (lfHeight the negated
// character height at the screen's pixels per inch), iPointSize and
// rgbColors, and gives non-zero; on Cancel, or for a record it cannot use, 0,
// writing nothing.
int ChooseFontA(Runtime& runtime, CHOOSEFONTA& record);

// The colour dialog likewise: starts on rgbResult with CC_RGBINIT, offers the
// 16 colours at lpCustColors; on OK writes rgbResult and the 16 colours and
// gives non-zero; on Cancel 0, the colours untouched.
int ChooseColorA(Runtime& runtime, CHOOSECOLORA& record);

// The dialogs behind ChooseFontA and ChooseColorA. Any that honours the
// records drives their callers; ours unless another is put in their place
// (Runtime::common_dialogs).
class CommonDialogs {
 public:
  virtual ~CommonDialogs() = default;
  virtual int ChooseFont(Runtime& runtime, CHOOSEFONTA& record) = 0;
  virtual int ChooseColor(Runtime& runtime, CHOOSECOLORA& record) = 0;
};

// Ours: the font dialog and the colour dialog of this toolkit.
int RunFontDialog(Runtime& runtime, CHOOSEFONTA& record);
int RunColorDialog(Runtime& runtime, CHOOSECOLORA& record);

}  // namespace toolkit
