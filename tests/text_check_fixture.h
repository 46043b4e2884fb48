#ifndef QUARNEL_TESTS_TEXT_CHECK_FIXTURE_H
#define QUARNEL_TESTS_TEXT_CHECK_FIXTURE_H

// For tests that read what the program wrote: a file whole, and whether a text holds a part or
// begins with one.

#include <fstream>
#include <sstream>
#include <string>

namespace quarnel {

inline bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

inline bool IsPrefix(const std::string& Part, const std::string& Whole) {
  return Whole.compare(0, Part.size(), Part) == 0;
}

inline std::string ReadFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Content;
  Content << File.rdbuf();
  return Content.str();
}

}  // namespace quarnel

#endif
