#pragma once

#include "platform/panel/PanelServices.h"
#include "platform/panel/PanelTokens.h"
#include "platform/panel/PanelWindows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavi::sim {

// Whether two of the simulator's names are the same, case aside.
bool sameName(std::string_view a, std::string_view b);

// A hash of a text as written, for look-ups by a view of it without a copy.
struct ExactTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// The simulator's names (variables, units, panel variables) read without regard to case, each
// given a number the first time it is named. Names are looked up every frame, so a look-up
// neither copies nor folds the name.
class NameTable {
public:
    NameTable() = default;
    // Its recent names point into its own spellings.
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    int32_t idOf(std::string_view name);
    std::optional<int32_t> find(std::string_view name) const;
    bool contains(int32_t id) const { return id >= 0 && static_cast<std::size_t>(id) < ids.size(); }

private:
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };

    // A name recently looked up, by where its text lies: the stand-in's systems name their
    // variables by the same constants every step, and a match here costs no hash of the text.
    // The name is the spelling's own key, which stays where it is while the table lives.
    struct Recent {
        const char* text = nullptr;
        std::string_view name;
        int32_t id = -1;
    };
    static constexpr std::size_t kRecentSlots = 1024;

    std::unordered_map<std::string, int32_t, FoldedHash, FoldedEqual> ids;
    // Each spelling met so far, as written: callers name a variable the same way every step, and
    // an exact match costs a fraction of a case-blind one.
    mutable std::unordered_map<std::string, int32_t, ExactTextHash, std::equal_to<>> spellings;
    mutable std::array<Recent, kRecentSlots> recent;
};

// An aircraft variable's number, resolved from its name once by a system of the stand-in that
// publishes or reads the variable every step. It stays the variable's for the panel's life.
enum class VariableId : int32_t {};

// A read of a variable nobody has named, as a misspelt name in a test or a scenario gives.
class UnknownVariable : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A key event as the simulator received it from the module.
struct KeyEvent {
    uint32_t eventId;
    uint32_t value;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// What calculator code evaluates to; `succeeds` false makes the evaluation fail.
struct CalculatorResult {
    double number = 0.0;
    int32_t integer = 0;
    std::string text;
    bool succeeds = true;
};

// A piece of calculator code whose result a system of the stand-in sets every step, resolved
// from its text once.
enum class CalculatorCodeId : int32_t {};

// The simulator's panel services: token values, aircraft variables, named panel variables
// shared with the aircraft's other gauges, calculator code, key events and panel windows.
class Panel final : public platform::PanelServices {
public:
    // Test bed.
    void setToken(int32_t tokenId, double value);
    double token(int32_t tokenId) const {
        return tokenId >= 0 && tokenId < kTokenSlots ? tokens[static_cast<std::size_t>(tokenId)]
                                                     : farToken(tokenId);
    }
    // The text of a token that holds text (the tuned NAV stations' idents); none is a null
    // text, as the simulator gives while nothing is received.
    void setTokenText(int32_t tokenId, std::optional<std::string> text);
    static bool isTextToken(int32_t tokenId);
    void setVariable(std::string_view name, int32_t index, double value);
    VariableId resolveVariable(std::string_view name) {
        return VariableId{variableNames.idOf(name)};
    }
    void setVariable(VariableId id, int32_t index, double value);
    // Throws UnknownVariable for a name that nobody has set and the module has not asked for.
    double variable(std::string_view name, int32_t index = 0) const;
    // The simulator's own read: a variable nobody has set yet reads 0.
    double storedVariable(std::string_view name, int32_t index) const;
    double storedVariable(VariableId id, int32_t index) const;
    bool hasVariable(std::string_view name) const;
    // A variable the simulator gives in more than one unit: read in these units it has this
    // value, in any other the one setVariable gave.
    void setVariableInUnits(std::string_view name, std::string_view units, int32_t index,
                            double value);
    // A name the module has not registered by the end of the next step fails that step with
    // UnknownVariable: a misspelt write is caught as a misspelt read is.
    void setNamedVariable(std::string_view name, double value);
    // A value kept under a name whether or not the module registers it: a scenario's own flags.
    void keepNamedVariable(std::string_view name, double value);
    // Throws UnknownVariable naming the variables written by setNamedVariable that the module
    // has not registered, once a module registers any.
    void requireWrittenNamesRegistered() const;
    // Throws UnknownVariable for a name that nobody has registered.
    double namedVariable(std::string_view name) const;
    // The simulator's own read: a named variable nobody has registered yet reads 0.
    double storedNamedVariable(std::string_view name) const;
    bool hasNamedVariable(std::string_view name) const;
    // From now on every aircraft variable and every number token the module reads answers the
    // value, as a damaged flight's simulator would; the tick and the clock still run.
    void answerEveryValue(double value) { everyValue = value; }
    // From now on the aircraft variable answers the value whatever the flight model gives, as
    // the simulator of one damaged sensor would.
    void answerVariable(std::string_view name, int32_t index, double value);
    void setCalculatorResult(std::string_view code, const CalculatorResult& result);
    // The code fails until a result is set for it.
    CalculatorCodeId resolveCalculatorCode(std::string_view code);
    void setCalculatorResult(CalculatorCodeId id, const CalculatorResult& result) {
        calculatorResults[static_cast<std::size_t>(id)] = result;
    }
    void setInterface(std::string name, void* pointer);
    void setNamedBlock(std::string name, const void* block);
    void setPanelWindowOpen(int32_t windowId, bool open);
    // Delivers a key event of the simulator's own (the pilot's) to every registered handler.
    void simulatorKeyEvent(uint32_t eventId, uint32_t value);
    // Called after each key event the module sends has reached the handlers: the simulator
    // applies it.
    void onKeyEventApplied(std::function<void(const KeyEvent&)> apply);

    // The key events the module sent, oldest first: at least the latest kKeptKeyEvents.
    static constexpr std::size_t kKeptKeyEvents = std::size_t{1} << 19;
    const std::vector<KeyEvent>& keyEventsSent() const { return keyEvents; }
    void clearKeyEventsSent() { keyEvents.clear(); }
    int tokenLookups() const { return lookups; }
    int panelShutdownCalls() const { return shutdownCalls; }
    std::size_t keyEventHandlerCount() const { return handlers.size(); }

    // PanelServices.
    bool isPanelWindowOpen(int32_t windowId) override;
    void bindNamedBlock(platform::TokenRecord& record, const char* name) override;
    void lookupToken(platform::TokenRecord& record) override;
    void lookupTokens(platform::TokenRecord* records, std::size_t count) override;
    void panelShutdown() override;
    void closePanelWindow(int32_t windowId) override;
    void openPanelWindow(int32_t windowId) override;
    int32_t registerNamedVariable(const char* name) override;
    double readNamedVariable(int32_t variableId) override;
    void writeNamedVariable(int32_t variableId, double value) override;
    bool executeCalculatorCode(const char* code, double* number, int32_t* integer,
                               std::string* text) override;
    int32_t unitsId(const char* unitsName) override;
    int32_t aircraftVariableId(const char* variableName) override;
    double readAircraftVariable(int32_t variableId, int32_t unitsId, int32_t index) override;
    void* interfaceByName(const char* name) override;
    void sendKeyEvent(uint32_t eventId, uint32_t value) override;
    void registerKeyEventHandler(platform::KeyEventHandler handler, void* userData) override;
    void unregisterKeyEventHandler(platform::KeyEventHandler handler, void* userData) override;

private:
    double farToken(int32_t tokenId) const;
    void fillToken(platform::TokenRecord& record);
    static std::size_t directSlot(int32_t variableId, int32_t index);
    static uint64_t variableKey(int32_t variableId, int32_t index);
    double& variableSlot(int32_t variableId, int32_t index);
    double variableValue(int32_t variableId, int32_t index) const;
    void markAnsweredApart(int32_t variableId);
    int32_t namedVariableId(std::string_view name);
    void deliver(uint32_t eventId, uint32_t value);

    // The simulator's tokens are numbered from 0 up to about a thousand.
    static constexpr int32_t kTokenSlots = 1024;
    std::array<double, kTokenSlots> tokens{};
    std::unordered_map<int32_t, double> farTokens;
    std::map<int32_t, std::string> tokenTexts;
    NameTable variableNames;
    NameTable unitsNames;
    // Each variable's values at the few indexes the simulator's variables use, side by side in
    // the order the variables were named; an index past those is kept apart.
    static constexpr int32_t kDirectIndexes = 16;
    std::vector<double> directValues;
    std::unordered_map<uint64_t, double> farIndexValues;
    std::map<std::tuple<int32_t, int32_t, int32_t>, double> variablesInUnits;
    NameTable namedVariableNames;
    std::vector<double> namedVariableValues;
    std::vector<bool> namedVariablesOfModule;
    std::vector<std::string> unregisteredWrites;
    // Each code's number, looked up by the module's code text every frame without a copy of it.
    std::unordered_map<std::string, int32_t, ExactTextHash, std::equal_to<>> calculatorCodes;
    std::vector<CalculatorResult> calculatorResults;
    std::map<std::string, void*> interfaces;
    std::map<std::string, const void*> namedBlocks;
    std::map<int32_t, bool> openWindows;
    using KeyEventHandlerEntry = std::pair<platform::KeyEventHandler, void*>;
    std::vector<KeyEventHandlerEntry> handlers;
    // Deliveries under way: a handler may send an event of its own while it runs.
    int deliveries = 0;
    std::vector<KeyEvent> keyEvents;
    std::function<void(const KeyEvent&)> applyKeyEvent;
    int lookups = 0;
    int shutdownCalls = 0;
    std::optional<double> everyValue;
    std::unordered_map<uint64_t, double> answeredVariables;
    // By variable: whether it has an answered value or a value in units, so that the module's
    // reads of every other variable skip those look-ups.
    std::vector<bool> answeredApart;
};

} // namespace tavi::sim
