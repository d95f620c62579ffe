#pragma once
// The call record that the installer hands to every function of an installer extension library:
// the parameter text of the call and the installer's table of variables. Names and values are
// two tables of fixed-width slots; slot i of the values holds the value of name i. On this 64-bit
// build the pointers are pointer-sized, which puts names at offset 24, values at 32 and the
// parameter at 48.
#include <cstddef>
#include <cstdint>

struct InstallerCallRecord {
    uint32_t reserved0;
    uint32_t reserved1;
    uint32_t maximum;    // variables the table can hold
    uint32_t nameWidth;  // bytes per name slot
    uint32_t valueWidth; // bytes per value slot
    uint32_t count;      // variables in use
    char* names;
    char* values;
    uint32_t reserved2;
    uint32_t reserved3;
    const char* parameter;
};

static_assert(offsetof(InstallerCallRecord, maximum) == 8);
static_assert(offsetof(InstallerCallRecord, count) == 20);
static_assert(offsetof(InstallerCallRecord, names) == 24);
static_assert(offsetof(InstallerCallRecord, values) == 32);
static_assert(offsetof(InstallerCallRecord, parameter) == 48);

// An installer function: 1 for success or a true result, 0 otherwise.
typedef int32_t (*InstallerFunction)(InstallerCallRecord* record);
