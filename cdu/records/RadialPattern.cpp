/*
 * Persists the RADIAL and INTERCEPT entries as one 40-byte block stored directly under the
 * caller's key, with no ".data" suffix. On load it checks each course and distance and the return
 * sub-page, and restores the defaults if any fails.
 */
#include "cdu/records/RadialPattern.h"

#include "cdu/records/RecordState.h"
#include "core/ValueRanges.h"

namespace tavi {

namespace {

// Four doubles at 0 to 31, three bools at 32 to 34, one spare byte, and the int32 at 36 end at 40.
constexpr std::size_t kRadialBlockSize = 40;

constexpr auto radialFields = [](auto& pattern, auto field) {
    field.template operator()<0>(pattern.inboundDistance);
    field.template operator()<8>(pattern.inboundCourse);
    field.template operator()<16>(pattern.outboundDistance);
    field.template operator()<24>(pattern.outboundCourse);
    field.template operator()<32>(pattern.inboundTrue);
    field.template operator()<33>(pattern.outboundTrue);
    field.template operator()<34>(pattern.headingSelect);
    field.template operator()<36>(pattern.returnSubPage);
};

// The farthest radial point an entry places from its fix, nm.
constexpr double kFarthestPoint = 999.9;

// Only the exact kNotEntered value passes as not entered. Another negative such as -0.5, which
// isEntered would also treat as not entered, fails here.
bool isCourse(double course) {
    return course == RadialPattern::kNotEntered || isWithin(course, 0.0, 360.0);
}

bool isDistance(double distance) {
    return distance == RadialPattern::kNotEntered || isWithin(distance, 0.0, kFarthestPoint);
}

// The three flags are not checked.
bool isPlausible(const RadialPattern& pattern) {
    return isCourse(pattern.inboundCourse) && isCourse(pattern.outboundCourse) &&
           isDistance(pattern.inboundDistance) && isDistance(pattern.outboundDistance) &&
           isSubPageNumber(pattern.returnSubPage);
}

} // namespace

void RadialPattern::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) const {
    saveBlock<kRadialBlockSize>(reader, file, section, key, *this, radialFields);
}

bool RadialPattern::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) {
    loadBlock<kRadialBlockSize>(reader, file, section, key, *this, radialFields);
    if (isPlausible(*this)) {
        return true;
    }
    *this = RadialPattern{};
    return false;
}

} // namespace tavi
