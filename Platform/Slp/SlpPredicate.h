#pragma once
// The search filter of a service request (an LDAPv3 filter string):
//
//   filter  = "(" ( "&" filter+ | "|" filter+ | "!" filter | item ) ")"
//   item    = tag "=*"                    present
//           | tag ("=" | "~=" | ">=" | "<=") value
//
// A value with '*' in an "=" item is a wildcard pattern. An attribute
// matches when any of its values does; integers (both sides) compare as
// numbers, everything else as folded text. Nesting deeper than 32 levels is
// a parse error.

#include "Platform/Slp/SlpAttributeList.h"

#include <string_view>
#include <vector>

namespace Platform {

enum class SlpPredicateResult { MATCH, NO_MATCH, PARSE_ERROR };

// An empty or blank predicate matches every service.
SlpPredicateResult EvaluateSlpPredicate(std::string_view predicate, const std::vector<SlpAttribute>& attributes);

} // namespace Platform
