// The terminal key decoder under any bytes, cut anywhere, with pauses
// anywhere: every key is one character or 0 and a scan code, and a pause
// leaves nothing pending.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "system/text/key_decoder.h"

namespace quarnel {
namespace {

// Bindings of the kind a terminal description gives, overlapping the
// built-in sequences and each other.
std::vector<KeyBinding> Bindings() {
  return {{"\x1BOP", std::string("\0;", 2)},  {"\x1B[11~", std::string("\0;", 2)},
          {"\x1B[A", std::string("\0H", 2)},  {"\x1B[1;5A", std::string("\0\x8D", 2)},
          {"\x1B[[A", std::string("\0;", 2)}, {"\x1B[3~", std::string("\0S", 2)},
          {"\x1B", "ignored: too short"},     {"x", "ignored: no ESC"}};
}

void TakeKeys(KeyDecoder& Decoder) {
  while (Decoder.HasKey()) {
    const std::string Key = Decoder.TakeKey();
    Require(Key.size() == 1 || (Key.size() == 2 && Key[0] == '\0'),
            "a key is one character, or 0 and a scan code");
  }
  Require(Decoder.TakeKey().empty(), "no key once none is ready");
}

}  // namespace
}  // namespace quarnel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace quarnel;
  FuzzInput Input(Data, Size);
  const bool WithBindings = Input.Byte() & 1;
  KeyDecoder Decoder = WithBindings ? KeyDecoder(Bindings()) : KeyDecoder();
  // Each piece: a length byte (the high bit asks for a pause after it),
  // then that many bytes.
  while (!Input.Rest().empty()) {
    const std::uint8_t Control = Input.Byte();
    std::string Piece;
    for (int I = 0; I < (Control & 0x3F); ++I) Piece += static_cast<char>(Input.Byte());
    Decoder.Feed(Piece);
    TakeKeys(Decoder);
    if (Control & 0x80) {
      Decoder.EndPause();
      Require(!Decoder.Pending(), "a pause settles what is pending");
      TakeKeys(Decoder);
    }
  }
  Decoder.EndPause();
  Require(!Decoder.Pending(), "a pause settles what is pending");
  TakeKeys(Decoder);
  return 0;
}
