#pragma once

#include "avionics/RadioUnit.h"
#include "core/Side.h"
#include "core/System.h"

#include <cstdint>
#include <string>

namespace tavi {

// The aircraft's radios: the two radio sides with their receivers, the COM audio selection of
// the audio panel, the transponder ident and the aircraft's ATC identification.
class Radio : public System {
public:
    // The longest ATC identification or flight number kept.
    static constexpr std::size_t kAtcTextLength = 15;

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // The audio panel's COM buttons: a selection goes off only while the other is on.
    void toggleCom1Audio();
    void toggleCom2Audio();
    bool isCom1AudioLit(const Aircraft& aircraft) const;
    bool isCom2AudioLit(const Aircraft& aircraft) const;
    void transponderIdent(uint32_t now);

    // The receivers of side 1 or side 2.
    RadioUnit& unit(int32_t side) { return ofSide(side, unit1, unit2); }
    const RadioUnit& unit(int32_t side) const { return ofSide(side, unit1, unit2); }

    // The side whose radio management unit shows the transponder changes to the other.
    void swapTransponderSide() { transponderSide_ = transponderSide_ == 1 ? 2 : 1; }

    bool started() const { return started_; }
    bool com1Audio() const { return com1Audio_; }
    bool com2Audio() const { return com2Audio_; }
    bool enableSb3Integration() const { return enableSb3Integration_; }
    bool identActive() const { return identActive_; }
    int32_t transponderSide() const { return transponderSide_; }
    int32_t token354Value() const { return token354Value_; }
    uint32_t token354Time() const { return token354Time_; }
    bool navFailSeen() const { return navFailSeen_; }
    bool flag4Seen() const { return flag4Seen_; }
    uint32_t radioFailTime() const { return radioFailTime_; }
    uint32_t identTime() const { return identTime_; }
    const std::string& flightNumber() const { return flightNumber_; }
    const std::string& atcId() const { return atcId_; }

private:
    void updateToken354(const Aircraft& aircraft);
    void keepComAudio(const Aircraft& aircraft) const;
    void readAtcIdentification();
    void endIdent(uint32_t now);

    RadioUnit unit1{1};
    RadioUnit unit2{2};
    bool started_ = false;
    bool com1Audio_ = true;
    bool com2Audio_ = false;
    // Kept from the settings; nothing acts on it.
    bool enableSb3Integration_ = false;
    // The transponder replies with ident; ends by itself.
    bool identActive_ = false;
    // The side whose radio management unit shows the transponder.
    int32_t transponderSide_ = 1;
    // Panel token 354 while side 1's receivers have power, else 0.
    int32_t token354Value_ = 0;
    uint32_t token354Time_ = 0;
    // Last frame's: a NAV receiver of either side unpowered; a glide-slope receiver unpowered.
    bool navFailSeen_ = false;
    bool flag4Seen_ = false;
    // When either of them last became true.
    uint32_t radioFailTime_ = 0;
    uint32_t identTime_ = 0;
    std::string flightNumber_;
    std::string atcId_;
};

} // namespace tavi
