/*
 * Serves the panel services from in-memory tables, with setters a test or scenario uses to decide
 * what the module reads. Names of aircraft variables, units and named panel variables go through
 * NameTable, which numbers each name case-blind on first use. Those numbers then index the value
 * vectors and maps. The module's reads fall back to 0, a null pointer or a failed evaluation for
 * anything nothing has set, and answerEveryValue and answerVariable override what they return. Key
 * events from the module or the simulator reach registered handlers through deliver, which lets
 * handlers register or unregister while a delivery runs; the module's events are also recorded and
 * passed to the applyKeyEvent callback.
 */
#include "sim/Panel.h"

#include "platform/panel/KeyEvents.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <cstdint>

namespace tavi::sim {

namespace {

// The simulator's names are ASCII.
char folded(char c) {
    // Only ASCII a to z is mapped to upper case; any other byte, including those above 127, is
    // compared as it stands.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Names differing only in case must land in the same bucket for FoldedEqual to match them, so the
// folded letters are hashed; being transparent, it hashes a string_view without building a
// std::string.
std::size_t NameTable::FoldedHash::operator()(std::string_view text) const noexcept {
    // FNV-1a over the upper-case letters.
    std::size_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(folded(c))) * 1099511628211ull;
    }
    return hash;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return folded(x) == folded(y); });
}

bool NameTable::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    return sameName(a, b);
}

// A new name gets the table's size before insertion, so ids run 0, 1, 2 in order of first
// appearance. Calling find first keeps "alt" after "ALT" from getting a second number.
int32_t NameTable::idOf(std::string_view name) {
    if (const std::optional<int32_t> id = find(name)) {
        return *id;
    }
    std::string key(name);
    std::ranges::transform(key, key.begin(), folded);
    const auto id = static_cast<int32_t>(ids.size());
    ids.emplace(std::move(key), id);
    return id;
}

// Tries the cheapest match first: the slot chosen by the text's address, then the exact spelling,
// then the case-blind map. A case-blind hit records the spelling, and the next lookup of that
// spelling fills the slot. An unknown name is never cached and yields nullopt each time.
std::optional<int32_t> NameTable::find(std::string_view name) const {
    // The text is compared too: a name built in a buffer may lie where another lay before.
    const auto address = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    // Keeping the top 10 bits (64 minus 54) gives an index from 0 to 1023, matching kRecentSlots;
    // two names that land in one slot simply replace each other.
    Recent& slot = recent[(address * 0x9E3779B97F4A7C15ull) >> 54];
    if (slot.text == name.data() && slot.name == name) {
        return slot.id;
    }
    const auto spelt = spellings.find(name);
    if (spelt != spellings.end()) {
        // The slot keeps the spellings map's own key, whose node stays in place while the map
        // lives, so the view outlives the caller's buffer.
        slot = Recent{name.data(), spelt->first, spelt->second};
        return spelt->second;
    }
    const auto found = ids.find(name);
    if (found == ids.end()) {
        return std::nullopt;
    }
    spellings.emplace(std::string(name), found->second);
    return found->second;
}

void Panel::setToken(int32_t tokenId, double value) {
    if (tokenId < 0 || tokenId >= kTokenSlots) {
        farTokens[tokenId] = value;
        return;
    }
    tokens[static_cast<std::size_t>(tokenId)] = value;
}

void Panel::setTokenText(int32_t tokenId, std::optional<std::string> text) {
    if (text) {
        tokenTexts[tokenId] = std::move(*text);
    } else {
        tokenTexts.erase(tokenId);
    }
}

bool Panel::isTextToken(int32_t tokenId) {
    return tokenId == kNav1IdentToken || tokenId == kNav2IdentToken;
}

double Panel::farToken(int32_t tokenId) const {
    const auto found = farTokens.find(tokenId);
    return found == farTokens.end() ? 0.0 : found->second;
}

// Each variable owns kDirectIndexes consecutive doubles; for example, variable 2 at index 3 is
// slot 2×16+3 = 35.
std::size_t Panel::directSlot(int32_t variableId, int32_t index) {
    return static_cast<std::size_t>(variableId) * kDirectIndexes + static_cast<std::size_t>(index);
}

// The id goes in the high 32 bits and the index's bit pattern in the low 32, so negative indexes
// stay distinct: variable 5 at index −1 gives 0x00000005FFFFFFFF.
uint64_t Panel::variableKey(int32_t variableId, int32_t index) {
    return static_cast<uint64_t>(static_cast<uint32_t>(variableId)) << 32 |
           static_cast<uint32_t>(index);
}

double& Panel::variableSlot(int32_t variableId, int32_t index) {
    if (index < 0 || index >= kDirectIndexes) {
        return farIndexValues[variableKey(variableId, index)];
    }
    const std::size_t slot = directSlot(variableId, index);
    if (slot >= directValues.size()) {
        // Grows to the end of this variable's whole block, not to slot+1: with 32 slots, variable
        // 2 at index 3 (slot 35) makes the vector 48 long, zero-filled.
        directValues.resize(directSlot(variableId + 1, 0), 0.0);
    }
    return directValues[slot];
}

double Panel::variableValue(int32_t variableId, int32_t index) const {
    if (index < 0 || index >= kDirectIndexes) {
        const auto found = farIndexValues.find(variableKey(variableId, index));
        return found == farIndexValues.end() ? 0.0 : found->second;
    }
    if (variableId < 0) {
        return 0.0;
    }
    const std::size_t slot = directSlot(variableId, index);
    return slot < directValues.size() ? directValues[slot] : 0.0;
}

void Panel::setVariable(std::string_view name, int32_t index, double value) {
    setVariable(resolveVariable(name), index, value);
}

void Panel::setVariable(VariableId id, int32_t index, double value) {
    variableSlot(static_cast<int32_t>(id), index) = value;
}

void Panel::setVariableInUnits(std::string_view name, std::string_view units, int32_t index,
                               double value) {
    const int32_t id = variableNames.idOf(name);
    // Keyed by variable, units and index; readAircraftVariable looks here only for variables that
    // markAnsweredApart has flagged.
    variablesInUnits[{id, unitsNames.idOf(units), index}] = value;
    markAnsweredApart(id);
}

void Panel::markAnsweredApart(int32_t variableId) {
    const auto variable = static_cast<std::size_t>(variableId);
    if (variable >= answeredApart.size()) {
        answeredApart.resize(variable + 1, false);
    }
    answeredApart[variable] = true;
}

double Panel::variable(std::string_view name, int32_t index) const {
    if (!hasVariable(name)) {
        throw UnknownVariable("no aircraft variable '" + std::string(name) + "' is known");
    }
    return storedVariable(name, index);
}

double Panel::storedVariable(std::string_view name, int32_t index) const {
    const std::optional<int32_t> id = variableNames.find(name);
    return id ? variableValue(*id, index) : 0.0;
}

double Panel::storedVariable(VariableId id, int32_t index) const {
    return variableValue(static_cast<int32_t>(id), index);
}

bool Panel::hasVariable(std::string_view name) const {
    return variableNames.find(name).has_value();
}

void Panel::keepNamedVariable(std::string_view name, double value) {
    writeNamedVariable(namedVariableId(name), value);
}

void Panel::setNamedVariable(std::string_view name, double value) {
    const int32_t id = namedVariableId(name);
    writeNamedVariable(id, value);
    // The name is listed once, as written. Whether it is an error is decided only when
    // requireWrittenNamesRegistered runs, so a registration after the write clears it.
    if (!namedVariablesOfModule[static_cast<std::size_t>(id)] &&
        std::find(unregisteredWrites.begin(), unregisteredWrites.end(), name) ==
            unregisteredWrites.end()) {
        unregisteredWrites.emplace_back(name);
    }
}

void Panel::requireWrittenNamesRegistered() const {
    // Without a module (the stand-in's own tests) nothing registers names.
    if (std::find(namedVariablesOfModule.begin(), namedVariablesOfModule.end(), true) ==
        namedVariablesOfModule.end()) {
        return;
    }
    std::string names;
    for (const std::string& name : unregisteredWrites) {
        // find cannot fail here, because namedVariableId numbered each listed name when it was
        // written. For example, unregistered writes to A and B build the text 'A', 'B'.
        if (!namedVariablesOfModule[static_cast<std::size_t>(*namedVariableNames.find(name))]) {
            names += (names.empty() ? "'" : ", '") + name + "'";
        }
    }
    if (!names.empty()) {
        throw UnknownVariable("the module registers no named variable " + names);
    }
}

double Panel::namedVariable(std::string_view name) const {
    if (!hasNamedVariable(name)) {
        throw UnknownVariable("no named variable '" + std::string(name) + "' is registered");
    }
    return storedNamedVariable(name);
}

double Panel::storedNamedVariable(std::string_view name) const {
    const std::optional<int32_t> id = namedVariableNames.find(name);
    return id ? namedVariableValues[static_cast<std::size_t>(*id)] : 0.0;
}

bool Panel::hasNamedVariable(std::string_view name) const {
    return namedVariableNames.find(name).has_value();
}

void Panel::setCalculatorResult(std::string_view code, const CalculatorResult& result) {
    setCalculatorResult(resolveCalculatorCode(code), result);
}

CalculatorCodeId Panel::resolveCalculatorCode(std::string_view code) {
    const auto found = calculatorCodes.find(code);
    if (found != calculatorCodes.end()) {
        return CalculatorCodeId{found->second};
    }
    // The new id is the index of the result pushed below, so calculatorCodes and calculatorResults
    // stay aligned.
    const auto id = static_cast<int32_t>(calculatorResults.size());
    calculatorCodes.emplace(std::string(code), id);
    CalculatorResult unset;
    unset.succeeds = false;
    calculatorResults.push_back(unset);
    return CalculatorCodeId{id};
}

void Panel::setInterface(std::string name, void* pointer) {
    interfaces[std::move(name)] = pointer;
}

void Panel::setNamedBlock(std::string name, const void* block) {
    namedBlocks[std::move(name)] = block;
}

void Panel::setPanelWindowOpen(int32_t windowId, bool open) {
    openWindows[windowId] = open;
}

void Panel::simulatorKeyEvent(uint32_t eventId, uint32_t value) {
    deliver(eventId, value);
}

void Panel::onKeyEventApplied(std::function<void(const KeyEvent&)> apply) {
    applyKeyEvent = std::move(apply);
}

bool Panel::isPanelWindowOpen(int32_t windowId) {
    const auto found = openWindows.find(windowId);
    return found != openWindows.end() && found->second;
}

void Panel::bindNamedBlock(platform::TokenRecord& record, const char* name) {
    const auto found = namedBlocks.find(name);
    record.valuePointer = found == namedBlocks.end() ? nullptr : found->second;
}

void Panel::lookupToken(platform::TokenRecord& record) {
    ++lookups;
    fillToken(record);
}

void Panel::lookupTokens(platform::TokenRecord* records, std::size_t count) {
    lookups += static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        fillToken(records[i]);
    }
}

void Panel::fillToken(platform::TokenRecord& record) {
    record.previousValue = record.value;
    if (!isTextToken(record.id)) {
        // The tick and seconds tokens keep running under answerEveryValue; every other number
        // token reads the answered value.
        const bool answered = everyValue && record.id != kTickToken && record.id != kSecondsToken;
        record.value = answered ? *everyValue : token(record.id);
        record.valuePointer = &record.value;
        return;
    }
    record.value = token(record.id);
    const auto text = tokenTexts.find(record.id);
    // The pointer refers to the map's stored string, so it holds only until setTokenText replaces
    // or erases that token's text; a token without text gets null.
    record.valuePointer = text == tokenTexts.end() ? nullptr : text->second.c_str();
}

void Panel::panelShutdown() {
    ++shutdownCalls;
}

void Panel::closePanelWindow(int32_t windowId) {
    openWindows[windowId] = false;
}

void Panel::openPanelWindow(int32_t windowId) {
    openWindows[windowId] = true;
}

int32_t Panel::registerNamedVariable(const char* name) {
    // Returns the same id that earlier writes to this name used, in any case, so values written
    // before registration are kept.
    const int32_t id = namedVariableId(name ? name : "");
    namedVariablesOfModule[static_cast<std::size_t>(id)] = true;
    return id;
}

int32_t Panel::namedVariableId(std::string_view name) {
    const int32_t id = namedVariableNames.idOf(name);
    if (static_cast<std::size_t>(id) >= namedVariableValues.size()) {
        namedVariableValues.resize(static_cast<std::size_t>(id) + 1, 0.0);
        namedVariablesOfModule.resize(namedVariableValues.size(), false);
    }
    return id;
}

double Panel::readNamedVariable(int32_t variableId) {
    if (variableId < 0 || static_cast<std::size_t>(variableId) >= namedVariableValues.size()) {
        return 0.0;
    }
    return namedVariableValues[static_cast<std::size_t>(variableId)];
}

void Panel::writeNamedVariable(int32_t variableId, double value) {
    if (variableId >= 0 && static_cast<std::size_t>(variableId) < namedVariableValues.size()) {
        namedVariableValues[static_cast<std::size_t>(variableId)] = value;
    }
}

bool Panel::executeCalculatorCode(const char* code, double* number, int32_t* integer,
                                  std::string* text) {
    // The code is matched by exact text, unlike variable names: a code differing in case or
    // spacing is unknown and fails.
    const auto found = calculatorCodes.find(std::string_view(code ? code : ""));
    if (found == calculatorCodes.end()) {
        return false;
    }
    const CalculatorResult& result = calculatorResults[static_cast<std::size_t>(found->second)];
    if (!result.succeeds) {
        return false;
    }
    if (number) {
        *number = result.number;
    }
    if (integer) {
        *integer = result.integer;
    }
    if (text) {
        *text = result.text;
    }
    return true;
}

void Panel::answerVariable(std::string_view name, int32_t index, double value) {
    const int32_t id = variableNames.idOf(name);
    answeredVariables[variableKey(id, index)] = value;
    markAnsweredApart(id);
}

int32_t Panel::unitsId(const char* unitsName) {
    return unitsNames.idOf(unitsName ? unitsName : "");
}

int32_t Panel::aircraftVariableId(const char* variableName) {
    return variableNames.idOf(variableName ? variableName : "");
}

// The order of precedence is answerEveryValue, then 0 for an id never handed out, then the
// answered value, then the value in the requested units, then the setVariable value. For example,
// with ALT set to 30, and to 100 in feet, a read in feet gives 100 and a read in other units gives
// 30.
double Panel::readAircraftVariable(int32_t variableId, int32_t unitsId, int32_t index) {
    if (everyValue) {
        return *everyValue;
    }
    if (!variableNames.contains(variableId)) {
        return 0.0;
    }
    const auto variable = static_cast<std::size_t>(variableId);
    if (variable >= answeredApart.size() || !answeredApart[variable]) {
        return variableValue(variableId, index);
    }
    const auto answered = answeredVariables.find(variableKey(variableId, index));
    if (answered != answeredVariables.end()) {
        return answered->second;
    }
    if (unitsNames.contains(unitsId)) {
        const auto found = variablesInUnits.find({variableId, unitsId, index});
        if (found != variablesInUnits.end()) {
            return found->second;
        }
    }
    return variableValue(variableId, index);
}

void* Panel::interfaceByName(const char* name) {
    const auto found = interfaces.find(name ? name : "");
    return found == interfaces.end() ? nullptr : found->second;
}

// The record keeps the latest events only: a module that sends an event every frame would
// otherwise grow it without end over a long run.
void Panel::sendKeyEvent(uint32_t eventId, uint32_t value) {
    // Once the record reaches twice the kept count, one erase drops the oldest half. It therefore
    // holds between kKeptKeyEvents and twice that many, and the cost of moving events is spread
    // over many sends.
    if (keyEvents.size() >= 2 * kKeptKeyEvents) {
        keyEvents.erase(keyEvents.begin(),
                        keyEvents.begin() + static_cast<std::ptrdiff_t>(kKeptKeyEvents));
    }
    keyEvents.push_back({eventId, value});
    deliver(eventId, value);
    if (eventId == kToggleWindowEvent) {
        const auto window = static_cast<int32_t>(value);
        // The value is read as a window id and that window's state flips; a window never set
        // starts closed, so it opens.
        openWindows[window] = !isPanelWindowOpen(window);
    }
    if (applyKeyEvent) {
        applyKeyEvent({eventId, value});
    }
}

void Panel::registerKeyEventHandler(platform::KeyEventHandler handler, void* userData) {
    handlers.emplace_back(handler, userData);
}

void Panel::unregisterKeyEventHandler(platform::KeyEventHandler handler, void* userData) {
    if (deliveries == 0) {
        // Outside a delivery, every matching entry, duplicates included, is removed at once.
        std::erase(handlers, KeyEventHandlerEntry{handler, userData});
        return;
    }
    // A delivery is walking the list: the places are emptied now and removed after it.
    std::ranges::replace(handlers, KeyEventHandlerEntry{handler, userData}, KeyEventHandlerEntry{});
}

void Panel::deliver(uint32_t eventId, uint32_t value) {
    // A handler may unregister itself or another, or register one, while it runs: an event
    // reaches the handlers registered when it was sent that are registered still.
    struct Delivery {
        Panel& panel;
        // Nested deliveries, from a handler that sends an event, share one list. Only the
        // outermost destructor removes the emptied entries, so indexes stay valid while any loop
        // runs.
        explicit Delivery(Panel& panel) : panel(panel) { ++panel.deliveries; }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;
        ~Delivery() {
            if (--panel.deliveries == 0) {
                std::erase(panel.handlers, KeyEventHandlerEntry{});
            }
        }
    };
    const Delivery delivery(*this);
    // Handlers added during this delivery sit past this count and miss this event.
    const std::size_t registered = handlers.size();
    for (std::size_t i = 0; i < registered; ++i) {
        // The entry is copied before the call, since a handler that registers another may
        // reallocate the vector.
        const auto [handler, userData] = handlers[i];
        if (handler) {
            handler(eventId, value, userData);
        }
    }
}

} // namespace tavi::sim
