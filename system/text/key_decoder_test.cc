#include "system/text/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "system/text/key_sequences.h"

namespace quarnel {
namespace {

// A key without a character: 0 and its scan code.
std::string Scan(int Code) { return std::string{'\0', static_cast<char>(Code)}; }

std::vector<std::string> TakeAll(KeyDecoder& Decoder) {
  std::vector<std::string> Keys;
  for (std::string Key = Decoder.TakeKey(); !Key.empty(); Key = Decoder.TakeKey())
    Keys.push_back(Key);
  return Keys;
}

// Decodes one terminal byte string fed in one piece.
std::vector<std::string> Decode(const std::string& Bytes) {
  KeyDecoder Decoder;
  Decoder.Feed(Bytes);
  EXPECT_FALSE(Decoder.Pending()) << "bytes left pending";
  return TakeAll(Decoder);
}

struct Case {
  const char* Bytes;
  std::vector<std::string> Keys;
};

void ExpectDecoded(const std::vector<Case>& Cases) {
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(C.Bytes)));
    EXPECT_EQ(Decode(C.Bytes), C.Keys);
  }
}

TEST(KeyDecoderTest, PlainBytes) {
  ExpectDecoded({
      {"a", {"a"}},
      {"Z~ ", {"Z", "~", " "}},
      {"\x7F", {"\b"}},  // Backspace as DEL
      {"\b", {"\b"}},    // and as BS
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\t", {"\t"}},
      {"\x01\x1A", {"\x01", "\x1A"}},
  });
  EXPECT_EQ(Decode(std::string(1, '\0')), std::vector<std::string>{Scan(3)});
}

TEST(KeyDecoderTest, CursorAndEditingKeys) {
  ExpectDecoded({
      // xterm, normal and application cursor mode
      {"\x1B[A", {Scan(72)}},
      {"\x1B[B", {Scan(80)}},
      {"\x1B[C", {Scan(77)}},
      {"\x1B[D", {Scan(75)}},
      {"\x1B[H", {Scan(71)}},
      {"\x1B[F", {Scan(79)}},
      {"\x1BOA", {Scan(72)}},
      {"\x1BOB", {Scan(80)}},
      {"\x1BOC", {Scan(77)}},
      {"\x1BOD", {Scan(75)}},
      {"\x1BOH", {Scan(71)}},
      {"\x1BOF", {Scan(79)}},
      // VT220, the Linux console, screen and tmux
      {"\x1B[1~", {Scan(71)}},
      {"\x1B[2~", {Scan(82)}},
      {"\x1B[3~", {Scan(83)}},
      {"\x1B[4~", {Scan(79)}},
      {"\x1B[5~", {Scan(73)}},
      {"\x1B[6~", {Scan(81)}},
      // rxvt
      {"\x1B[7~", {Scan(71)}},
      {"\x1B[8~", {Scan(79)}},
      {"\x1B[Z", {Scan(15)}},  // Shift+Tab
  });
}

TEST(KeyDecoderTest, FunctionKeys) {
  ExpectDecoded({
      // xterm SS3 and the VT220 numbers
      {"\x1BOP", {Scan(59)}},
      {"\x1BOQ", {Scan(60)}},
      {"\x1BOR", {Scan(61)}},
      {"\x1BOS", {Scan(62)}},
      {"\x1B[15~", {Scan(63)}},
      {"\x1B[17~", {Scan(64)}},
      {"\x1B[18~", {Scan(65)}},
      {"\x1B[19~", {Scan(66)}},
      {"\x1B[20~", {Scan(67)}},
      {"\x1B[21~", {Scan(68)}},
      {"\x1B[23~", {Scan(133)}},
      {"\x1B[24~", {Scan(134)}},
      // rxvt and old xterm
      {"\x1B[11~", {Scan(59)}},
      {"\x1B[12~", {Scan(60)}},
      {"\x1B[13~", {Scan(61)}},
      {"\x1B[14~", {Scan(62)}},
      // the Linux console
      {"\x1B[[A", {Scan(59)}},
      {"\x1B[[B", {Scan(60)}},
      {"\x1B[[C", {Scan(61)}},
      {"\x1B[[D", {Scan(62)}},
      {"\x1B[[E", {Scan(63)}},
  });
}

TEST(KeyDecoderTest, ModifiedKeys) {
  ExpectDecoded({
      // Shift, Ctrl and Alt with F1..F12
      {"\x1B[1;2P", {Scan(84)}},
      {"\x1B[1;2S", {Scan(87)}},
      {"\x1B[15;2~", {Scan(88)}},
      {"\x1B[21;2~", {Scan(93)}},
      {"\x1B[1;5P", {Scan(94)}},
      {"\x1B[21;5~", {Scan(103)}},
      {"\x1B[1;3P", {Scan(104)}},
      {"\x1B[21;3~", {Scan(113)}},
      {"\x1B[23;2~", {Scan(135)}},
      {"\x1B[24;2~", {Scan(136)}},
      {"\x1B[23;5~", {Scan(137)}},
      {"\x1B[24;5~", {Scan(138)}},
      {"\x1B[23;3~", {Scan(139)}},
      {"\x1B[24;3~", {Scan(140)}},
      {"\x1BO2P", {Scan(84)}},  // the older SS3 form
      // Ctrl with the cursor and editing keys
      {"\x1B[1;5D", {Scan(115)}},
      {"\x1B[1;5C", {Scan(116)}},
      {"\x1B[1;5F", {Scan(117)}},
      {"\x1B[6;5~", {Scan(118)}},
      {"\x1B[1;5H", {Scan(119)}},
      {"\x1B[5;5~", {Scan(132)}},
      {"\x1B[1;5A", {Scan(141)}},
      {"\x1B[1;5B", {Scan(145)}},
      {"\x1B[2;5~", {Scan(146)}},
      {"\x1B[3;5~", {Scan(147)}},
      {"\x1B[5D", {Scan(115)}},  // older xterm
      // Alt with them
      {"\x1B[1;3H", {Scan(151)}},
      {"\x1B[1;3A", {Scan(152)}},
      {"\x1B[5;3~", {Scan(153)}},
      {"\x1B[1;3D", {Scan(155)}},
      {"\x1B[1;3C", {Scan(157)}},
      {"\x1B[1;3F", {Scan(159)}},
      {"\x1B[1;3B", {Scan(160)}},
      {"\x1B[6;3~", {Scan(161)}},
      {"\x1B[2;3~", {Scan(162)}},
      {"\x1B[3;3~", {Scan(163)}},
      // Shift alone leaves a cursor key plain; Alt comes before Ctrl, Ctrl
      // before Shift
      {"\x1B[1;2A", {Scan(72)}},
      {"\x1B[3;2~", {Scan(83)}},
      {"\x1B[1;7D", {Scan(155)}},
      {"\x1B[1;6P", {Scan(94)}},
      {"\x1B[1;9A", {Scan(152)}},  // Meta as Alt
      // rxvt's endings: $ Shift, ^ Ctrl, @ Ctrl+Shift; shifted F3..F10 as
      // F13..F20; a..d shifted and controlled cursor keys
      {"\x1B[23$", {Scan(135)}},
      {"\x1B[24^", {Scan(138)}},
      {"\x1B[11^", {Scan(94)}},
      {"\x1B[21^", {Scan(103)}},
      {"\x1B[7^", {Scan(119)}},
      {"\x1B[3$", {Scan(83)}},
      {"\x1B[11@", {Scan(94)}},
      {"\x1B[25~", {Scan(86)}},
      {"\x1B[34~", {Scan(93)}},
      {"\x1B[a", {Scan(72)}},
      {"\x1B[d", {Scan(75)}},
      {"\x1BOa", {Scan(141)}},
      {"\x1BOb", {Scan(145)}},
      {"\x1BOc", {Scan(116)}},
      {"\x1BOd", {Scan(115)}},
  });
}

TEST(KeyDecoderTest, EveryAltLetterHasItsScanCode) {
  const std::map<char, int> Codes = {
      {'Q', 16}, {'W', 17}, {'E', 18}, {'R', 19}, {'T', 20}, {'Y', 21}, {'U', 22},
      {'I', 23}, {'O', 24}, {'P', 25}, {'A', 30}, {'S', 31}, {'D', 32}, {'F', 33},
      {'G', 34}, {'H', 35}, {'J', 36}, {'K', 37}, {'L', 38}, {'Z', 44}, {'X', 45},
      {'C', 46}, {'V', 47}, {'B', 48}, {'N', 49}, {'M', 50}};
  ASSERT_EQ(Codes.size(), 26u);
  for (const auto& [Letter, Code] : Codes) {
    SCOPED_TRACE(Letter);
    const char Lower = static_cast<char>(Letter + 32);
    EXPECT_EQ(Decode(std::string{'\x1B', Lower}), std::vector<std::string>{Scan(Code)});
    if (Letter == 'O') continue;  // ESC O begins the SS3 forms
    EXPECT_EQ(Decode(std::string{'\x1B', Letter}), std::vector<std::string>{Scan(Code)});
  }
}

TEST(KeyDecoderTest, AltWithDigitsAndSigns) {
  ExpectDecoded({
      {"\x1B"
       "1",
       {Scan(120)}},
      {"\x1B"
       "5",
       {Scan(124)}},
      {"\x1B"
       "9",
       {Scan(128)}},
      {"\x1B"
       "0",
       {Scan(129)}},
      {"\x1B-", {Scan(130)}},
      {"\x1B=", {Scan(131)}},
      {"\x1B\x7F", {Scan(14)}},
      {"\x1B\r", {Scan(28)}},
      // No Alt code: Escape, then the key by itself
      {"\x1B!", {"\x1B", "!"}},
      {"\x1B\x01", {"\x1B", "\x01"}},
  });
}

TEST(KeyDecoderTest, Utf8CharactersAreOneKeyEach) {
  ExpectDecoded({
      {"\xC3\xA9", {"\x82"}},      // é
      {"\xE2\x88\x9E", {"\xEC"}},  // ∞
      {"\xC3\x9F", {"\xE1"}},      // ß
      {"\xE2\x96\x91", {"\xB0"}},  // ░
      {"\xC2\xA0", {"\xFF"}},      // no-break space
      {"\xC3\xA9"
       "a\xC3\xBC",
       {"\x82", "a", "\x81"}},
      {"\xE2\x82\xAC", {}},          // € is not in the code page
      {"\xF0\x9F\x98\x80x", {"x"}},  // nor is an emoji, dropped whole
      {"\xE0\x83\xA9", {}},          // é in an overlong form
      {"\xC3"
       "a",
       {"a"}},  // broken off: the next byte counts
      {"\x80\xBF"
       "b",
       {"b"}},  // stray continuation bytes
  });
}

TEST(KeyDecoderTest, SeveralKeysInOneRead) {
  EXPECT_EQ(Decode("a\x1B[Ab\x1BOP\r\x1B[15;5~\x1Bx"),
            (std::vector<std::string>{"a", Scan(72), "b", Scan(59), "\r", Scan(98), Scan(45)}));
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  ExpectDecoded({
      {"\x1B[99~x", {"x"}},
      {"\x1B[?1;2c", {}},    // a private form, such as a terminal's answer
      {"\x1B[I\x1B[O", {}},  // focus reports
      {"\x1B[200~", {}},     // start of a paste
      {"\x1BOz", {}},
      {"\x1B[[Fq", {"q"}},
      {"\x1B[1;\r", {"\r"}},  // broken off by a control byte: that byte counts
      {"\x1B[1;5\x1B[B", {Scan(80)}},
      {"\x1B[\x1BOQ", {Scan(26), Scan(60)}},  // Alt+[, then F2
  });
}

// Bytes fed in pieces, with or without the pause after them.
struct PausedCase {
  const char* Name;
  std::vector<std::string> Feeds;
  std::vector<std::string> BeforePause;
  bool Held;  // bytes still pending before the pause
  std::vector<std::string> AfterPause;
};

TEST(KeyDecoderTest, PendingBytesWaitForMoreOrForThePause) {
  const PausedCase Cases[] = {
      {"lone ESC", {"\x1B"}, {}, true, {"\x1B"}},
      {"ESC ESC", {"\x1B\x1B"}, {"\x1B"}, true, {"\x1B"}},
      {"ESC then a sequence", {"\x1B", "\x1B[A"}, {"\x1B", Scan(72)}, false, {}},
      {"CSI split", {"\x1B[", "1;5", "A"}, {Scan(141)}, false, {}},
      {"SS3 split", {"\x1B", "O", "P"}, {Scan(59)}, false, {}},
      {"Linux console split", {"\x1B[", "[", "B"}, {Scan(60)}, false, {}},
      {"Alt letter split", {"\x1B", "q"}, {Scan(16)}, false, {}},
      {"UTF-8 split", {"\xE2", "\x88", "\x9E"}, {"\xEC"}, false, {}},
      {"ESC [ alone is Alt+[", {"x\x1B["}, {"x"}, true, {Scan(26)}},
      {"ESC O alone is Alt+O", {"\x1BO"}, {}, true, {Scan(24)}},
      {"unfinished sequence dropped", {"\x1B[1;5"}, {}, true, {}},
      {"unfinished Linux form dropped", {"\x1B[["}, {}, true, {}},
      {"unfinished UTF-8 dropped", {"\xE2\x88"}, {}, true, {}},
  };
  for (const PausedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    KeyDecoder Decoder;
    std::vector<std::string> Keys;
    for (const std::string& Feed : C.Feeds) {
      Decoder.Feed(Feed);
      for (const std::string& Key : TakeAll(Decoder)) Keys.push_back(Key);
    }
    EXPECT_EQ(Keys, C.BeforePause);
    EXPECT_EQ(Decoder.Pending(), C.Held);
    Decoder.EndPause();
    EXPECT_EQ(TakeAll(Decoder), C.AfterPause);
    EXPECT_FALSE(Decoder.Pending());
  }
}

TEST(KeyDecoderTest, KeysWaitInOrderUntilTaken) {
  KeyDecoder Decoder;
  Decoder.Feed("a");
  Decoder.Feed("\x1B[B");
  Decoder.Feed("b");
  EXPECT_TRUE(Decoder.HasKey());
  EXPECT_EQ(Decoder.TakeKey(), "a");
  EXPECT_EQ(Decoder.TakeKey(), Scan(80));
  EXPECT_EQ(Decoder.TakeKey(), "b");
  EXPECT_FALSE(Decoder.HasKey());
  EXPECT_EQ(Decoder.TakeKey(), "");
}

TEST(KeyDecoderTest, ExtraBindings) {
  KeyDecoder Decoder({
      {"\x1B[M", Scan(59)},    // a terminal whose F1 is ESC [ M
      {"\x1B[A", Scan(141)},   // overrides the built-in Up
      {"\x1BOPx", Scan(100)},  // longer than the built-in F1
      {"\x7F", "Q"},           // single bytes keep their meaning
  });
  Decoder.Feed("\x1B[M\x1B[A\x7F");
  EXPECT_EQ(TakeAll(Decoder), (std::vector<std::string>{Scan(59), Scan(141), "\b"}));

  Decoder.Feed("\x1BOP");
  EXPECT_TRUE(TakeAll(Decoder).empty());
  EXPECT_TRUE(Decoder.Pending());
  Decoder.Feed("x");
  EXPECT_EQ(TakeAll(Decoder), std::vector<std::string>{Scan(100)});

  Decoder.Feed("\x1BOP");
  Decoder.EndPause();
  EXPECT_EQ(TakeAll(Decoder), std::vector<std::string>{Scan(59)});
}

TEST(KeyDecoderTest, TerminfoKeysAgreeWithTheBuiltInSequences) {
  // The strings of a common terminal description for these capabilities.
  const std::map<std::string, std::string> Strings = {
      {"kf1", "\x1BOP"},     {"kf2", "\x1BOQ"},     {"kf3", "\x1BOR"},     {"kf4", "\x1BOS"},
      {"kf5", "\x1B[15~"},   {"kf6", "\x1B[17~"},   {"kf7", "\x1B[18~"},   {"kf8", "\x1B[19~"},
      {"kf9", "\x1B[20~"},   {"kf10", "\x1B[21~"},  {"kf11", "\x1B[23~"},  {"kf12", "\x1B[24~"},
      {"kcuu1", "\x1BOA"},   {"kcud1", "\x1BOB"},   {"kcub1", "\x1BOD"},   {"kcuf1", "\x1BOC"},
      {"khome", "\x1BOH"},   {"kend", "\x1BOF"},    {"kpp", "\x1B[5~"},    {"knp", "\x1B[6~"},
      {"kich1", "\x1B[2~"},  {"kdch1", "\x1B[3~"},  {"kcbt", "\x1B[Z"},    {"kent", "\x1BOM"},
      {"kLFT", "\x1B[1;2D"}, {"kRIT", "\x1B[1;2C"}, {"kHOM", "\x1B[1;2H"}, {"kEND", "\x1B[1;2F"},
      {"kPRV", "\x1B[5;2~"}, {"kNXT", "\x1B[6;2~"}, {"kIC", "\x1B[2;2~"},  {"kDC", "\x1B[3;2~"},
  };
  ASSERT_EQ(TerminfoKeys().size(), Strings.size());
  for (const TerminfoKey& Entry : TerminfoKeys()) {
    SCOPED_TRACE(Entry.Capability);
    const auto Found = Strings.find(Entry.Capability);
    ASSERT_NE(Found, Strings.end());
    EXPECT_EQ(Decode(Found->second), std::vector<std::string>{std::string(Entry.Key)});
  }
}

}  // namespace
}  // namespace quarnel
