#pragma once

#include "cdu/CduKeyCodes.h"

#include <cstdint>

namespace tavi::page_conventions {

// The empty-field marks of the pages: an ident and a latitude/longitude.
inline constexpr const char* kDashedIdent = "\u2013\u2013\u2013\u2013\u2013";
inline constexpr const char* kDashedPosition =
    "\u2013\u2013\u2013\u00B0\u2013\u2013.\u2013 \u2013\u2013\u2013\u2013\u00B0\u2013\u2013.\u2013";

// PREV and NEXT turn a sub-page over 1..count, wrapping at both ends; other keys leave it.
// Answers whether the key was PREV or NEXT.
inline bool turnSubPage(int32_t key, int32_t& subPage, int32_t count) {
    if (key == cdu_key::kPrev) {
        subPage = subPage <= 1 ? count : subPage - 1;
        return true;
    }
    if (key == cdu_key::kNext) {
        subPage = subPage >= count ? 1 : subPage + 1;
        return true;
    }
    return false;
}

} // namespace tavi::page_conventions
