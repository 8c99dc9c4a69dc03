// Routes from FL200 down through altitude constraints that the page flights fly: each with a
// long leg holding the top of descent, the constraints all past it.
#pragma once

#include "support/ConstrainedRoute.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

struct DescentRoute {
    const char* name;
    std::vector<ConstrainedFix> fixes;
};

inline std::ostream& operator<<(std::ostream& out, const DescentRoute& route) {
    return out << route.name;
}

// The route's name as a test name.
inline std::string descentRouteTestName(const DescentRoute& route) {
    std::string name;
    for (const char* c = route.name; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// North from ZZAA past four fixes onto a 45 nm leg that holds the top of descent, then down
// through three altitudes 9 nm apart; past IE1 the route turns back south to ZZAE.
inline const DescentRoute kDescentPastSeveralLegs{"north past several legs",
                                                  {{{"IC1", 47.1, 8.0}, ""},
                                                   {{"IC2", 47.2, 8.0}, ""},
                                                   {{"IC3", 47.3, 8.0}, ""},
                                                   {{"IC4", 47.45, 8.0}, ""},
                                                   {{"IX", 48.2, 8.0}, ""},
                                                   {{"ID1", 48.35, 8.0}, "8000"},
                                                   {{"ID2", 48.5, 8.0}, "6000"},
                                                   {{"ID3", 48.65, 8.0}, "4000"},
                                                   {{"IE1", 48.8, 8.0}, ""}}};

// North from ZZAA onto a 45 nm leg that holds the top of descent, a 110-degree turn right at
// KX, and the first constraint 15 nm past it on the way east-south-east: the path cuts the
// turn's corner by about 2 nm.
inline const DescentRoute kDescentPastATurn{"first constraint past a turn",
                                            {{{"KC1", 47.1, 8.0}, ""},
                                             {{"KC2", 47.25, 8.0}, ""},
                                             {{"KX", 48.0, 8.0}, ""},
                                             {{"KD1", 47.9145, 8.3508}, "8000"},
                                             {{"KD2", 47.8632, 8.561}, "6000"},
                                             {{"KD3", 47.8119, 8.771}, "4000"},
                                             {{"KE1", 47.7606, 8.9808}, ""}}};

// North from ZZAA onto one 60 nm leg from FL200 down to 8000 at LD1, through the speed limit's
// band where the descent keeps its level miles to slow down, then 6000 at LD2 9 nm on.
inline const DescentRoute kLongDescentLeg{"one long descent leg",
                                          {{{"LC1", 47.1, 8.0}, ""},
                                           {{"LD1", 48.1, 8.0}, "8000"},
                                           {{"LD2", 48.25, 8.0}, "6000"},
                                           {{"LE1", 48.4, 8.0}, ""}}};

} // namespace tavi::test
