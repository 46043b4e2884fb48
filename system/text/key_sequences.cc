/*
 * Turns single bytes and already split escape sequences into keys in the keyboard buffer's form.
 * For a cursor, editing or function key, the final letter or the number first gives a position in
 * a list of keys plus modifier bits; these pick one scan code from a table, which is then packed
 * behind a 0. Plain bytes, Alt combinations and the keypad take shorter paths of their own.
 * Nothing here keeps state between calls, and a sequence that names no key comes back as an empty
 * string. The terminal description table is written out separately, so its codes have to be kept
 * in step with the others.
 */
#include "system/text/key_sequences.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quarnel {
namespace {

// Modifier bits of the xterm forms (the parameter less one).
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;
// A parameter of 9 less one gives 8; KeyOf treats this bit just like Alt.
constexpr int MetaBit = 8;

// The PC's scan codes for a key without a character, plain and with each
// modifier.
struct ScanCodes {
  std::uint8_t Plain, Shift, Ctrl, Alt;
};

// The order matters: CodesOf computes with the positions of F1 to F10 and indexes a table from F11
// on, and LinuxFunctionKey casts 0 to 4 straight to F1 to F5.
enum class Base {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del
};

constexpr ScanCodes CodesOf(Base Key) {
  const int K = static_cast<int>(Key);
  // F1 to F10 have consecutive codes in each column, so an offset is enough: F5 is position 4 and
  // gives 63, 88, 98 and 108.
  if (K <= static_cast<int>(Base::F10)) {
    const auto I = static_cast<std::uint8_t>(K);
    return {static_cast<std::uint8_t>(59 + I), static_cast<std::uint8_t>(84 + I),
            static_cast<std::uint8_t>(94 + I), static_cast<std::uint8_t>(104 + I)};
  }
  // Shifted cursor and editing keys give the plain code.
  constexpr ScanCodes Rest[] = {
      {133, 135, 137, 139}, {134, 136, 138, 140},  // F11, F12
      {72, 72, 141, 152},   {80, 80, 145, 160},    // Up, Down
      {75, 75, 115, 155},   {77, 77, 116, 157},    // Left, Right
      {71, 71, 119, 151},   {79, 79, 117, 159},    // Home, End
      {73, 73, 132, 153},   {81, 81, 118, 161},    // PgUp, PgDn
      {82, 82, 146, 162},   {83, 83, 147, 163},    // Ins, Del
  };
  // The rows must follow the enumerators from F11 on, since Up, for example, is found as row 12 -
  // 10 = 2.
  return Rest[K - static_cast<int>(Base::F11)];
}

std::string KeyOf(Base Key, int Modifiers) {
  const ScanCodes Codes = CodesOf(Key);
  // The tests run in order of precedence: parameter 7 gives bits 6, Alt and Ctrl, and Left then
  // yields its Alt code 155, not 115.
  if (Modifiers & (AltBit | MetaBit)) return ScanKey(Codes.Alt);
  if (Modifiers & CtrlBit) return ScanKey(Codes.Ctrl);
  if (Modifiers & ShiftBit) return ScanKey(Codes.Shift);
  return ScanKey(Codes.Plain);
}

// The key of the numbered forms ESC [ n ~; rxvt and the Linux console give
// Shift+F3..F10 the numbers of F13..F20.
struct NumberedKey {
  int Number;
  Base Key;
  int Modifiers;
};
constexpr NumberedKey NumberedKeys[] = {
    {1, Base::Home, 0},        {2, Base::Ins, 0},        {3, Base::Del, 0},
    {4, Base::End, 0},         {5, Base::PgUp, 0},       {6, Base::PgDn, 0},
    {7, Base::Home, 0},        {8, Base::End, 0},        {11, Base::F1, 0},
    {12, Base::F2, 0},         {13, Base::F3, 0},        {14, Base::F4, 0},
    {15, Base::F5, 0},         {17, Base::F6, 0},        {18, Base::F7, 0},
    {19, Base::F8, 0},         {20, Base::F9, 0},        {21, Base::F10, 0},
    {23, Base::F11, 0},        {24, Base::F12, 0},       {25, Base::F3, ShiftBit},
    {26, Base::F4, ShiftBit},  {28, Base::F5, ShiftBit}, {29, Base::F6, ShiftBit},
    {31, Base::F7, ShiftBit},  {32, Base::F8, ShiftBit}, {33, Base::F9, ShiftBit},
    {34, Base::F10, ShiftBit},
};

std::optional<NumberedKey> KeyOfNumber(int Number) {
  for (const NumberedKey& Entry : NumberedKeys)
    if (Entry.Number == Number) return Entry;
  // Numbers in the gaps, such as 16 or 22, and the 0 that stands for a missing number end up here.
  return std::nullopt;
}

// The key of a final letter, alike in the CSI and SS3 forms.
std::optional<Base> KeyOfLetter(char Final) {
  switch (Final) {
    case 'A': return Base::Up;
    case 'B': return Base::Down;
    case 'C': return Base::Right;
    case 'D': return Base::Left;
    case 'H': return Base::Home;
    case 'F': return Base::End;
    case 'P': return Base::F1;
    case 'Q': return Base::F2;
    case 'R': return Base::F3;
    case 'S': return Base::F4;
    default: return std::nullopt;
  }
}

// rxvt's shifted (ESC [ a..d) and controlled (ESC O a..d) cursor keys.
std::optional<Base> KeyOfRxvtLetter(char Final) {
  switch (Final) {
    case 'a': return Base::Up;
    case 'b': return Base::Down;
    case 'c': return Base::Right;
    case 'd': return Base::Left;
    default: return std::nullopt;
  }
}

// An absent parameter and an empty one, held as -1, both give the default.
int ParameterOr(const std::vector<int>& Numbers, std::size_t At, int Default) {
  return At < Numbers.size() && Numbers[At] >= 0 ? Numbers[At] : Default;
}

// Modifier bits of the letter forms: ESC [ 1 ; m X, or the older ESC [ m X
// and ESC O m X.
int LetterModifiers(const std::vector<int>& Numbers) {
  const int M = Numbers.size() >= 2 ? ParameterOr(Numbers, 1, 1) : ParameterOr(Numbers, 0, 1);
  // An explicit parameter of 0 would give -1, which has every bit set and would read as Alt; the
  // floor makes it unmodified.
  return std::max(M - 1, 0);
}

// The explicit length of 2 is needed because a view made from the bare literal would end at the
// leading 0 and be empty.
constexpr TerminfoKey TerminfoKeyTable[] = {
    {"kf1", std::string_view("\0;", 2)},     {"kf2", std::string_view("\0<", 2)},
    {"kf3", std::string_view("\0=", 2)},     {"kf4", std::string_view("\0>", 2)},
    {"kf5", std::string_view("\0?", 2)},     {"kf6", std::string_view("\0@", 2)},
    {"kf7", std::string_view("\0A", 2)},     {"kf8", std::string_view("\0B", 2)},
    {"kf9", std::string_view("\0C", 2)},     {"kf10", std::string_view("\0D", 2)},
    {"kf11", std::string_view("\0\x85", 2)}, {"kf12", std::string_view("\0\x86", 2)},
    {"kcuu1", std::string_view("\0H", 2)},   {"kcud1", std::string_view("\0P", 2)},
    {"kcub1", std::string_view("\0K", 2)},   {"kcuf1", std::string_view("\0M", 2)},
    {"khome", std::string_view("\0G", 2)},   {"kend", std::string_view("\0O", 2)},
    {"kpp", std::string_view("\0I", 2)},     {"knp", std::string_view("\0Q", 2)},
    {"kich1", std::string_view("\0R", 2)},   {"kdch1", std::string_view("\0S", 2)},
    {"kcbt", std::string_view("\0\x0F", 2)}, {"kent", "\r"},
    {"kLFT", std::string_view("\0K", 2)},    {"kRIT", std::string_view("\0M", 2)},
    {"kHOM", std::string_view("\0G", 2)},    {"kEND", std::string_view("\0O", 2)},
    {"kPRV", std::string_view("\0I", 2)},    {"kNXT", std::string_view("\0Q", 2)},
    {"kIC", std::string_view("\0R", 2)},     {"kDC", std::string_view("\0S", 2)},
};

}  // namespace

std::string ScanKey(int Code) { return std::string{'\0', static_cast<char>(Code)}; }

int AltScanCode(unsigned char Byte) {
  // Scan codes run on along a keyboard row, so a key's code is its row's start plus its place: 'e'
  // is 16 + 2 = 18, and 'z', after the backslash, 43 + 1 = 44.
  constexpr std::string_view Rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  constexpr int RowStarts[] = {16, 30, 43};
  const char Lower =
      Byte >= 'A' && Byte <= 'Z' ? static_cast<char>(Byte + 32) : static_cast<char>(Byte);
  for (int Row = 0; Row < 3; ++Row) {
    const std::size_t At = Rows[Row].find(Lower);
    if (At != std::string_view::npos) return RowStarts[Row] + static_cast<int>(At);
  }
  // The digit 0 comes after 9 on the keyboard but before 1 in ASCII, so this sum can't cover it
  // and it has its own case below.
  if (Byte >= '1' && Byte <= '9') return 120 + (Byte - '1');
  switch (Byte) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case 0x7F:
    case 0x08: return 14;  // Alt+Backspace
    case '\r':
    case '\n': return 28;  // Alt+Enter
    case '\t': return 165;
    default: return 0;
  }
}

std::string PlainKey(unsigned char Byte) {
  switch (Byte) {
    case '\r':
    case '\n': return "\r";
    case 0x7F:
    case 0x08: return "\b";
    case 0x00: return ScanKey(3);  // Ctrl-@, as the PC gives it
    default: return std::string(1, static_cast<char>(Byte));
  }
}

std::string ControlSequenceKey(const std::vector<int>& Numbers, char Final) {
  if (const auto Key = KeyOfLetter(Final)) return KeyOf(*Key, LetterModifiers(Numbers));
  // No Shift bit is needed for these shifted keys, as the cursor keys' Shift and plain codes are
  // equal.
  if (const auto Key = KeyOfRxvtLetter(Final)) return KeyOf(*Key, 0);
  if (Final == 'Z') return ScanKey(15);  // Shift+Tab
  int Modifiers = 0;
  switch (Final) {
    case '~': Modifiers = std::max(ParameterOr(Numbers, 1, 1) - 1, 0); break;
    case '$': Modifiers = ShiftBit; break;
    case '^': Modifiers = CtrlBit; break;
    case '@': Modifiers = CtrlBit | ShiftBit; break;
    default: return {};
  }
  const auto Key = KeyOfNumber(ParameterOr(Numbers, 0, 0));
  if (!Key) return {};
  // The number can carry a Shift of its own, joined here with that of the ending: 25 with ^ is F3
  // with Shift and Ctrl, and Ctrl wins with 96.
  return KeyOf(Key->Key, Modifiers | Key->Modifiers);
}

std::string SingleShiftKey(const std::vector<int>& Numbers, char Final) {
  if (const auto Key = KeyOfLetter(Final)) return KeyOf(*Key, LetterModifiers(Numbers));
  if (const auto Key = KeyOfRxvtLetter(Final)) return KeyOf(*Key, CtrlBit);
  // The keypad in application mode.
  constexpr std::string_view Keypad = "*+,-./0123456789";
  // The letters j to y match the 16 characters of Keypad one for one: 'p' is 6 places after 'j'
  // and gives '0'.
  if (Final >= 'j' && Final <= 'y')
    return std::string(1, Keypad[static_cast<std::size_t>(Final - 'j')]);
  switch (Final) {
    case 'M': return "\r";
    case 'I': return "\t";
    case 'X': return "=";
    default: return {};
  }
}

std::string LinuxFunctionKey(char Final) {
  // The range check must come before the cast, which would otherwise turn 'F' into F6.
  if (Final < 'A' || Final > 'E') return {};
  return KeyOf(static_cast<Base>(Final - 'A'), 0);
}

// The table has static storage, so the span stays valid after the call.
std::span<const TerminfoKey> TerminfoKeys() { return TerminfoKeyTable; }

}  // namespace quarnel
