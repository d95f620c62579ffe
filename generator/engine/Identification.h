#pragma once
// The identification every plug-in library of the generator answers, from the string table of the
// current resource module: 1 interface major, 2 interface minor, 3 product version, 4 ordinal
// version, 5 type (texts 3 and 5 end in a line feed that becomes their terminator).
namespace sx {
int IdentifyInterfaceVersion(int* major, int* minor);
int IdentifyProductVersion(char* buf, int* size);
int IdentifyOrdinalVersion(int* ordinal);
int IdentifyType(char* buf, int* size);
} // namespace sx
