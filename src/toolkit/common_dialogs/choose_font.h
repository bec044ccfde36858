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

}  // namespace toolkit
