/*
 * Shows the toolkit's colour dialog from a record that lives as long as the object, so the colour
 * left by one call is where the next one starts. The sixteen custom colours stay in an array here;
 * ShowColor lends the dialog a copy in global memory and takes it back, through cTransCol, only
 * when a colour was chosen.
 */
#include "dialogs/cColor.h"

#include <cstring>
#include <stdexcept>

#include "dialogs/cTransCol.h"
#include "toolkit/common_dialogs/choose_font.h"
#include "toolkit/runtime.h"

namespace sorazumi {

namespace {

// The call's own copy of the custom colours, where the record can point at it.
class ColourCopy {
 public:
  ColourCopy(toolkit::GlobalMemory& memory, const std::array<std::int32_t, 16>& colours)
      : memory_(memory),
        handle_(memory.GlobalAlloc(toolkit::GlobalMemory::GMEM_ZEROINIT, sizeof colours)),
        address_(memory.GlobalLock(handle_)) {
    std::span<std::uint8_t> bytes = memory_.at(address_, sizeof colours);
    if (bytes.empty()) throw std::runtime_error("no memory for the custom colours");
    std::memcpy(bytes.data(), colours.data(), sizeof colours);
  }
  ~ColourCopy() {
    memory_.GlobalUnlock(handle_);
    memory_.GlobalFree(handle_);
  }
  ColourCopy(const ColourCopy&) = delete;
  ColourCopy& operator=(const ColourCopy&) = delete;

  std::uint32_t address() const { return address_; }
  // The index is not checked, so it must be 0 to 15. The 64 bytes are sixteen colours of four
  // bytes: index 3 reads bytes 12 to 15.
  std::int32_t operator[](int index) const {
    const std::span<std::uint8_t> bytes = memory_.at(address_, 64);
    if (bytes.empty()) throw std::runtime_error("the custom colours are gone");
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + index * 4, 4);
    return v;
  }

 private:
  toolkit::GlobalMemory& memory_;
  std::uint32_t handle_;
  std::uint32_t address_;
};

}  // namespace

cColor::cColor(toolkit::Runtime& runtime) : runtime_(runtime) { Class_Initialize(); }

cColor::~cColor() { Class_Terminate(); }

void cColor::Class_Initialize() {
  // All sixteen start out white.
  for (std::int32_t& c : custom_) c = 0xFFFFFF;
  record_.lStructSize = sizeof(toolkit::CHOOSECOLORA);
  record_.hInstance = static_cast<std::uint32_t>(runtime_.hInstance());
}

void cColor::Class_Terminate() { custom_.fill(0); }

std::int32_t cColor::Color() const { return static_cast<std::int32_t>(record_.rgbResult); }
void cColor::Color(std::int32_t v) { record_.rgbResult = static_cast<std::uint32_t>(v); }

std::int32_t cColor::CustomColor(int index) const {
  if (index < 0 || index > 15) return 0;
  // The setter stores values untranslated, so a display element's colour is looked up afresh at
  // each read; one that cannot be turned reads as -1.
  return cTransCol(runtime_).TranslateColor(custom_[static_cast<std::size_t>(index)], 0);
}

void cColor::CustomColor(int index, std::int32_t v) {
  if (index < 0 || index > 15) return;
  custom_[static_cast<std::size_t>(index)] = v;
}

bool cColor::ShowColor(std::uint32_t owner_hwnd, std::int32_t flags) {
  const cTransCol translate(runtime_);
  // Must outlive the dialog call and the reading back below, since the record holds only an
  // address into it.
  ColourCopy copy(runtime_.global_memory(), custom_);
  record_.lpCustColors = copy.address();
  record_.hwndOwner = owner_hwnd;
  record_.Flags = static_cast<std::uint32_t>(flags);
  const bool chosen = toolkit::ChooseColorA(runtime_, record_) != 0;
  if (chosen)
    for (int i = 0; i < 16; ++i)
      custom_[static_cast<std::size_t>(i)] = translate.TranslateColor(copy[i], 0);
  // The copy is gone with the call: the record must not point at it.
  record_.lpCustColors = 0;
  return chosen;
}

// Red is the lowest byte: a result of 0x336699 gives red 0x99, green 0x66 and blue 0x33.
std::uint8_t cColor::Red() const { return static_cast<std::uint8_t>(record_.rgbResult & 0xFF); }
std::uint8_t cColor::Green() const {
  return static_cast<std::uint8_t>((record_.rgbResult >> 8) & 0xFF);
}
std::uint8_t cColor::Blue() const {
  return static_cast<std::uint8_t>((record_.rgbResult >> 16) & 0xFF);
}

}  // namespace sorazumi
