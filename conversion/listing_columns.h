#ifndef QUARNEL_CONVERSION_LISTING_COLUMNS_H
#define QUARNEL_CONVERSION_LISTING_COLUMNS_H

// The wrap of a UTF-8 listing line by columns: wide characters take two,
// combining marks and format characters none (system/text/column_width.h).

#include <cstddef>
#include <string_view>

namespace quarnel {

// NextBodyLength counted in columns instead of bytes: up to the last space
// within the first Limit columns, else, when a space follows further on,
// as many whole characters as fit in Limit columns (at least one), else the
// whole Tail. A character is never parted from the combining marks and
// format characters that follow it, nor cut inside. Limit is at least 1.
std::size_t NextBodyLengthInColumns(std::string_view Tail, std::size_t Limit);

}  // namespace quarnel

#endif
