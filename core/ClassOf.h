#pragma once

#include <typeinfo>

namespace tavi {

// The object as the class, or null. The module's parts ask for each other many times a frame: an
// object of that very class answers by a comparison of type identities, and only one of another
// class (a test's stand-in) pays for the search through its bases.
template <typename Class, typename Base>
Class* classOf(Base* object) {
    if (object && typeid(*object) == typeid(Class)) {
        return static_cast<Class*>(object);
    }
    return dynamic_cast<Class*>(object);
}

} // namespace tavi
