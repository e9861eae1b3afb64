// A record's reference to another record or to a text. The 16-bit DOS build keeps all its
// data in one 64 KB segment, where a pointer takes 4 bytes whose upper half is 0: there
// (VEXIL_NEAR_DATA) a link keeps the 16-bit offset alone, elsewhere the pointer itself.
// Either way it converts to and from T*; get() gives the pointer where no conversion
// happens, as in the arguments of a formatted message.
#pragma once
#include <stdint.h>

template <class T>
class Link {
  public:
    Link() = default;
    Link(T* pointer) : value(store(pointer)) {}
    operator T*() const { return load(value); }
    T* operator->() const { return load(value); }
    T* get() const { return load(value); }

  private:
#ifdef VEXIL_NEAR_DATA
    static_assert(sizeof(void*) == 4, "near data: 32-bit pointers with 16-bit offsets");
    using Value = uint16_t;
    static Value store(T* pointer) { return static_cast<Value>(reinterpret_cast<uintptr_t>(pointer)); }
    static T* load(Value stored) { return reinterpret_cast<T*>(static_cast<uintptr_t>(stored)); }
#else
    using Value = T*;
    static Value store(T* pointer) { return pointer; }
    static T* load(Value stored) { return stored; }
#endif
    Value value;
};
