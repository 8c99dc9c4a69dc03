/*
 * Stores and restores a holding pattern's and a procedure turn's state as fixed-size StateBlobs of
 * 216 and 168 bytes under a section and key. Each record type has one visitor that names every
 * field with its byte offset. Its save and load functions pass that same visitor and blob type to
 * saveRecordBlob and loadRecordBlob, so a record is read back at the offsets it was written at.
 * The two layouts are independent of each other.
 */
#include "fms/PatternState.h"

#include "core/StateBlob.h"
#include "navdata/HoldingPattern.h"
#include "navdata/ProcedureTurn.h"

namespace tavi {

namespace {

using HoldBlob = StateBlob<216>;

// The hold's fields at their offsets in its blob.
constexpr auto visitHold = [](auto& hold, auto field) {
    // Offsets rise in field order: the flags and counts at 56 to 61 and 64 to 67 sit one byte
    // apart, and the corner, entry and turn-centre positions follow from 72 to 184. Changing an
    // offset here changes it for save and load together, and a blob already in a state file is
    // then read at the new place.
    field.template operator()<0>(hold.defaultSpeed);
    field.template operator()<8>(hold.turnRadius);
    field.template operator()<16>(hold.legTimeMin);
    field.template operator()<24>(hold.legLength);
    field.template operator()<32>(hold.holdSpeed);
    field.template operator()<40>(hold.inboundCourseMagnetic);
    field.template operator()<48>(hold.inboundCourse);
    field.template operator()<56>(hold.rightTurns);
    field.template operator()<57>(hold.exitHold);
    field.template operator()<58>(hold.atPresentPosition);
    field.template operator()<59>(hold.lengthByTime);
    field.template operator()<60>(hold.quadrantEntered);
    field.template operator()<61>(hold.spareFlags);
    field.template operator()<64>(hold.holdInPattern);
    field.template operator()<65>(hold.entryPiecesFlown);
    field.template operator()<66>(hold.active);
    field.template operator()<67>(hold.entered);
    field.template operator()<68>(hold.entryKind);
    field.template operator()<72>(hold.cornerLatitudes);
    field.template operator()<104>(hold.cornerLongitudes);
    field.template operator()<136>(hold.entryLatitudes);
    field.template operator()<152>(hold.entryLongitudes);
    field.template operator()<168>(hold.fixTurnCentre);
    field.template operator()<184>(hold.farTurnCentre);
    field.template operator()<200>(hold.holdPhase);
    field.template operator()<204>(hold.enteredTime);
    field.template operator()<208>(hold.spare);
};

using TurnBlob = StateBlob<168>;

// The procedure turn's fields at their offsets in its blob.
constexpr auto visitTurn = [](auto& turn, auto field) {
    // The procedure turn's flags run from 40 to 44, one byte apart, the turn-back position sits at
    // 136 and 144, and spare comes last at 164 in the 168-byte blob.
    field.template operator()<0>(turn.turnBackDistance);
    field.template operator()<8>(turn.outboundTime);
    field.template operator()<16>(turn.outboundDistance);
    field.template operator()<24>(turn.magneticCourse);
    field.template operator()<32>(turn.trueCourse);
    field.template operator()<40>(turn.turnLeft);
    field.template operator()<41>(turn.passed);
    field.template operator()<42>(turn.active);
    field.template operator()<43>(turn.modified);
    field.template operator()<44>(turn.timeMode);
    field.template operator()<48>(turn.speed);
    field.template operator()<56>(turn.extent);
    field.template operator()<64>(turn.minuteDistance);
    field.template operator()<72>(turn.pointLatitudes);
    field.template operator()<104>(turn.pointLongitudes);
    field.template operator()<136>(turn.turnBackLatitude);
    field.template operator()<144>(turn.turnBackLongitude);
    field.template operator()<152>(turn.turnType);
    field.template operator()<156>(turn.procedureTurnPhase);
    field.template operator()<160>(turn.turnAngle);
    field.template operator()<164>(turn.spare);
};

} // namespace

// Whatever saveRecordBlob returns is passed back unchanged; the load functions report nothing.
bool saveHoldingPattern(const HoldingPattern& hold, const Fs9Reader& reader, const StateFile& file,
                        const char* section, const std::string& key) {
    return saveRecordBlob<HoldBlob>(hold, visitHold, reader, file, section, key);
}

void loadHoldingPattern(HoldingPattern& hold, const Fs9Reader& reader, const StateFile& file,
                        const char* section, const std::string& key) {
    loadRecordBlob<HoldBlob>(hold, visitHold, reader, file, section, key);
}

// Uses the same helpers as the hold, but with the turn's own blob size and visitor.
bool saveProcedureTurn(const ProcedureTurn& turn, const Fs9Reader& reader, const StateFile& file,
                       const char* section, const std::string& key) {
    return saveRecordBlob<TurnBlob>(turn, visitTurn, reader, file, section, key);
}

void loadProcedureTurn(ProcedureTurn& turn, const Fs9Reader& reader, const StateFile& file,
                       const char* section, const std::string& key) {
    loadRecordBlob<TurnBlob>(turn, visitTurn, reader, file, section, key);
}

} // namespace tavi
