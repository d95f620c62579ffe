/*
 * Describes the host's COM interfaces as C++ structs whose virtual functions must fall in the
 * vtable positions the host uses. Each slot table is an X-macro whose rows give interface, slot
 * number, name, typed parameters and bare argument names; expanding it with ZOR_DECLARE_SLOT
 * inside a struct turns the rows into members, in row order, after the three of IUnknown. Calls
 * run from the component to the host, except through IZColumnClient: the component hands such an
 * object to a column service and the host calls back into it. The integer ids that FindColumn and
 * AddColumn deliver are what the other column operations take.
 */
#pragma once
// The IDE's smaller services that the client library wraps slot by slot: debug settings, the
// auxiliary and column services, progress, the paired service and the breakpoint list, the item
// collection, the query service and the GUID-keyed service. Each is declared from its slot table;
// slots the component never calls are listed without arguments.
#include "platform/ide/Host.h"
#include "platform/ide/SlotTable.h"

// The IDE's per-item debugger settings: download modules, command files and further values, named by three keys.
#define ZOR_IZDEBUGSETTINGSSERVICE_SLOTS(X) \
    X(IZDebugSettingsService, 3, GetDownloadModules, (BSTR key1, BSTR key2, BSTR key3, VARIANT* list), (key1, key2, key3, list)) \
    X(IZDebugSettingsService, 4, SetDownloadModules, (BSTR key1, BSTR key2, BSTR key3, VARIANT* list), (key1, key2, key3, list)) \
    X(IZDebugSettingsService, 5, Slot5, (BSTR key1, BSTR key2, BSTR key3, BSTR* text), (key1, key2, key3, text)) \
    X(IZDebugSettingsService, 6, Slot6, (BSTR key1, BSTR key2, BSTR key3, BSTR text), (key1, key2, key3, text)) \
    X(IZDebugSettingsService, 7, Slot7, (BSTR key1, BSTR key2, BSTR key3, BSTR* text), (key1, key2, key3, text)) \
    X(IZDebugSettingsService, 8, Slot8, (BSTR key1, BSTR key2, BSTR key3, BSTR text), (key1, key2, key3, text)) \
    X(IZDebugSettingsService, 9, Slot9, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL* flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 10, Slot10, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 11, GetCommandFiles, (BSTR key1, BSTR key2, BSTR key3, VARIANT* list), (key1, key2, key3, list)) \
    X(IZDebugSettingsService, 12, Slot12, (), ()) \
    X(IZDebugSettingsService, 13, Slot13, (BSTR key1, BSTR key2, BSTR key3, BSTR* text), (key1, key2, key3, text)) \
    X(IZDebugSettingsService, 14, Slot14, (BSTR t1, BSTR t2, BSTR t3, BSTR t4), (t1, t2, t3, t4)) \
    X(IZDebugSettingsService, 15, Slot15, (), ()) \
    X(IZDebugSettingsService, 16, Slot16, (), ()) \
    X(IZDebugSettingsService, 17, Slot17, (), ()) \
    X(IZDebugSettingsService, 18, Slot18, (), ()) \
    X(IZDebugSettingsService, 19, Slot19, (BSTR t1, BSTR t2, BSTR t3, BSTR t4, BSTR* out), (t1, t2, t3, t4, out)) \
    X(IZDebugSettingsService, 20, Slot20, (BSTR t1, BSTR t2, BSTR t3, BSTR t4, BSTR t5), (t1, t2, t3, t4, t5)) \
    X(IZDebugSettingsService, 21, Slot21, (), ()) \
    X(IZDebugSettingsService, 22, Slot22, (), ()) \
    X(IZDebugSettingsService, 23, Slot23, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL* flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 24, Slot24, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 25, Slot25, (BSTR t1, BSTR t2, BSTR* items), (t1, t2, items)) \
    X(IZDebugSettingsService, 26, Slot26, (BSTR t1, BSTR t2, BSTR items), (t1, t2, items)) \
    X(IZDebugSettingsService, 27, Slot27, (BSTR t1, BSTR t2, int value), (t1, t2, value)) \
    X(IZDebugSettingsService, 28, Slot28, (BSTR t1, BSTR t2, BSTR t3), (t1, t2, t3)) \
    X(IZDebugSettingsService, 29, Slot29, (BSTR t1, BSTR* out), (t1, out)) \
    X(IZDebugSettingsService, 30, Slot30, (BSTR t1, BSTR t2), (t1, t2)) \
    X(IZDebugSettingsService, 31, Slot31, (BSTR t1, VARIANT_BOOL* flag), (t1, flag)) \
    X(IZDebugSettingsService, 32, Slot32, (BSTR t1, VARIANT_BOOL flag), (t1, flag)) \
    X(IZDebugSettingsService, 33, Slot33, (BSTR t1, BSTR t2), (t1, t2)) \
    X(IZDebugSettingsService, 34, Slot34, (), ()) \
    X(IZDebugSettingsService, 35, Slot35, (), ()) \
    X(IZDebugSettingsService, 36, Slot36, (), ()) \
    X(IZDebugSettingsService, 37, Slot37, (), ()) \
    X(IZDebugSettingsService, 38, Slot38, (BSTR t1), (t1)) \
    X(IZDebugSettingsService, 39, Slot39, (BSTR key1, BSTR key2, BSTR key3, int value, int* out), (key1, key2, key3, value, out)) \
    X(IZDebugSettingsService, 40, Slot40, (BSTR key1, BSTR key2, BSTR key3, int v1, BSTR t1, BSTR t2, int v2, int v3, int v4, BSTR t3, int w1, int w2, int w3, int w4, int w5, int w6), (key1, key2, key3, v1, t1, t2, v2, v3, v4, t3, w1, w2, w3, w4, w5, w6)) \
    X(IZDebugSettingsService, 41, Slot41, (BSTR key1, BSTR key2, BSTR key3, int v1, BSTR t1, BSTR t2, BSTR* o1, int* n1, int* n2, int* n3, BSTR* o2, int* m1, int* m2, int* m3, int* m4, int* m5, int* m6), (key1, key2, key3, v1, t1, t2, o1, n1, n2, n3, o2, m1, m2, m3, m4, m5, m6)) \
    X(IZDebugSettingsService, 42, Slot42, (BSTR key1, BSTR key2, BSTR key3, VARIANT* list), (key1, key2, key3, list)) \
    X(IZDebugSettingsService, 43, Slot43, (BSTR key1, BSTR key2, BSTR key3, VARIANT* list), (key1, key2, key3, list)) \
    X(IZDebugSettingsService, 44, Slot44, (BSTR key1, BSTR key2, BSTR key3, int v1, BSTR t1, BSTR t2, int v2, int v3, int v4, BSTR t3, int w1, int w2, int w3, int w4, int w5, int w6, int w7, VARIANT* list, BSTR t4), (key1, key2, key3, v1, t1, t2, v2, v3, v4, t3, w1, w2, w3, w4, w5, w6, w7, list, t4)) \
    X(IZDebugSettingsService, 45, Slot45, (BSTR t1, int v1, int v2, int v3, BSTR t2, int w1, int w2, int w3, int w4, int w5, int w6, int w7, VARIANT* list), (t1, v1, v2, v3, t2, w1, w2, w3, w4, w5, w6, w7, list)) \
    X(IZDebugSettingsService, 46, Slot46, (BSTR key1, BSTR key2, BSTR key3, int v1, BSTR t1, BSTR t2, BSTR* o1, int v2, int v3, int v4, BSTR* o2, int w1, int w2, int w3, int w4, int w5, int w6, int w7, VARIANT* list, BSTR* o3), (key1, key2, key3, v1, t1, t2, o1, v2, v3, v4, o2, w1, w2, w3, w4, w5, w6, w7, list, o3)) \
    X(IZDebugSettingsService, 47, Slot47, (BSTR t1, int v1, int v2, int v3, BSTR* o1, int w1, int w2, int w3, int w4, int w5, int w6, int w7, VARIANT* list), (t1, v1, v2, v3, o1, w1, w2, w3, w4, w5, w6, w7, list)) \
    X(IZDebugSettingsService, 48, Slot48, (BSTR key1, BSTR key2, BSTR key3, int value, BSTR text), (key1, key2, key3, value, text)) \
    X(IZDebugSettingsService, 49, Slot49, (BSTR key1, BSTR key2, BSTR key3, int value, BSTR text), (key1, key2, key3, value, text)) \
    X(IZDebugSettingsService, 50, Slot50, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL* flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 51, Slot51, (BSTR key1, BSTR key2, BSTR key3, VARIANT_BOOL flag), (key1, key2, key3, flag)) \
    X(IZDebugSettingsService, 52, Slot52, (BSTR key1, BSTR key2, BSTR key3, int value), (key1, key2, key3, value)) \
    X(IZDebugSettingsService, 53, Slot53, (BSTR key1, BSTR key2, BSTR key3, int* value), (key1, key2, key3, value)) \
    X(IZDebugSettingsService, 54, Slot54, (BSTR key1, BSTR key2, BSTR key3, int value), (key1, key2, key3, value)) \
    X(IZDebugSettingsService, 55, Slot55, (BSTR key1, BSTR key2, BSTR key3, int* value), (key1, key2, key3, value))
// The id and the slot table below it form one contract: a COM interface id stands for one fixed
// vtable layout, so neither may be changed without the other. Being inline constexpr, the constant
// is computed at compile time and is a single object across all sources that include the header,
// so its address can be passed wherever an IID pointer or reference is wanted.
inline constexpr IID IID_IZDebugSettingsService = platform::GuidOf("{1F1EB07A-17FA-41DE-9974-1D394F0103CA}");
// Neighbouring slots often differ only in pointer level. Slots 5 and 6, 7 and 8, 9 and 10, 23 and
// 24, and 50 and 51 take the same three keys, first with a pointer to the value, then with the
// value itself; 52 and 53, and 54 and 55, run the other way round, value first. A row moved by one
// place would hand the host a plain value where it expects an address. The module list is an
// exception: slots 3 and 4 both take a VARIANT pointer.
struct IZDebugSettingsService : public IUnknown {
    // Row order decides the vtable position, since a class with single inheritance lays out its
    // new virtual functions in order of declaration after those of its base. IUnknown fills slots
    // 0 to 2, so the first row lands in slot 3 and the last in 55. Inserting or deleting a row
    // shifts every later call by one. Names must also stay distinct, because Microsoft's compiler
    // groups overloads of one name together instead of keeping their declared order.
    ZOR_IZDEBUGSETTINGSSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Protected, so that code holding an interface pointer cannot delete it: a COM object's
    // lifetime is ended by Release, and the object belongs to the module that created it. It has
    // to stay non-virtual as well, because a virtual destructor would take a vtable entry of its
    // own that the host's layout does not have.
    ~IZDebugSettingsService() = default;
};

// A large host service of which the component wraps about thirty slots, named by number.
#define ZOR_IZAUXSERVICE_SLOTS(X) \
    X(IZAuxService, 3, Slot3, (), ()) \
    X(IZAuxService, 4, Slot4, (), ()) \
    X(IZAuxService, 5, Slot5, (), ()) \
    X(IZAuxService, 6, Slot6, (), ()) \
    X(IZAuxService, 7, Slot7, (), ()) \
    X(IZAuxService, 8, Slot8, (), ()) \
    X(IZAuxService, 9, Slot9, (), ()) \
    X(IZAuxService, 10, Slot10, (), ()) \
    X(IZAuxService, 11, Slot11, (), ()) \
    X(IZAuxService, 12, Slot12, (), ()) \
    X(IZAuxService, 13, Slot13, (), ()) \
    X(IZAuxService, 14, Slot14, (), ()) \
    X(IZAuxService, 15, Slot15, (), ()) \
    X(IZAuxService, 16, Slot16, (), ()) \
    X(IZAuxService, 17, Slot17, (int* out, BSTR* text, int value), (out, text, value)) \
    X(IZAuxService, 18, Slot18, (), ()) \
    X(IZAuxService, 19, Slot19, (int* out), (out)) \
    X(IZAuxService, 20, Slot20, (int* out), (out)) \
    X(IZAuxService, 21, Slot21, (), ()) \
    X(IZAuxService, 22, Slot22, (int* out, int value), (out, value)) \
    X(IZAuxService, 23, Slot23, (), ()) \
    X(IZAuxService, 24, Slot24, (), ()) \
    X(IZAuxService, 25, Slot25, (int* out), (out)) \
    X(IZAuxService, 26, Slot26, (), ()) \
    X(IZAuxService, 27, Slot27, (int* out), (out)) \
    X(IZAuxService, 28, Slot28, (), ()) \
    X(IZAuxService, 29, Slot29, (VARIANT* list), (list)) \
    X(IZAuxService, 30, Slot30, (), ()) \
    X(IZAuxService, 31, Slot31, (), ()) \
    X(IZAuxService, 32, Slot32, (), ()) \
    X(IZAuxService, 33, Slot33, (), ()) \
    X(IZAuxService, 34, Slot34, (), ()) \
    X(IZAuxService, 35, Slot35, (), ()) \
    X(IZAuxService, 36, Slot36, (), ()) \
    X(IZAuxService, 37, Slot37, (), ()) \
    X(IZAuxService, 38, Slot38, (), ()) \
    X(IZAuxService, 39, Slot39, (), ()) \
    X(IZAuxService, 40, Slot40, (), ()) \
    X(IZAuxService, 41, Slot41, (), ()) \
    X(IZAuxService, 42, Slot42, (), ()) \
    X(IZAuxService, 43, Slot43, (), ()) \
    X(IZAuxService, 44, Slot44, (), ()) \
    X(IZAuxService, 45, Slot45, (), ()) \
    X(IZAuxService, 46, Slot46, (), ()) \
    X(IZAuxService, 47, Slot47, (), ()) \
    X(IZAuxService, 48, Slot48, (), ()) \
    X(IZAuxService, 49, Slot49, (), ()) \
    X(IZAuxService, 50, Slot50, (), ()) \
    X(IZAuxService, 51, Slot51, (), ()) \
    X(IZAuxService, 52, Slot52, (), ()) \
    X(IZAuxService, 53, Slot53, (), ()) \
    X(IZAuxService, 54, Slot54, (), ()) \
    X(IZAuxService, 55, Slot55, (), ()) \
    X(IZAuxService, 56, Slot56, (), ()) \
    X(IZAuxService, 57, Slot57, (), ()) \
    X(IZAuxService, 58, Slot58, (), ()) \
    X(IZAuxService, 59, Slot59, (), ()) \
    X(IZAuxService, 60, Slot60, (), ()) \
    X(IZAuxService, 61, Slot61, (), ()) \
    X(IZAuxService, 62, Slot62, (), ()) \
    X(IZAuxService, 63, Slot63, (), ()) \
    X(IZAuxService, 64, Slot64, (), ()) \
    X(IZAuxService, 65, Slot65, (), ()) \
    X(IZAuxService, 66, Slot66, (), ()) \
    X(IZAuxService, 67, Slot67, (), ()) \
    X(IZAuxService, 68, Slot68, (), ()) \
    X(IZAuxService, 69, Slot69, (), ()) \
    X(IZAuxService, 70, Slot70, (), ()) \
    X(IZAuxService, 71, Slot71, (), ()) \
    X(IZAuxService, 72, Slot72, (), ()) \
    X(IZAuxService, 73, Slot73, (), ()) \
    X(IZAuxService, 74, Slot74, (), ()) \
    X(IZAuxService, 75, Slot75, (), ()) \
    X(IZAuxService, 76, Slot76, (), ()) \
    X(IZAuxService, 77, Slot77, (), ()) \
    X(IZAuxService, 78, Slot78, (), ()) \
    X(IZAuxService, 79, Slot79, (VARIANT* list), (list)) \
    X(IZAuxService, 80, Slot80, (), ()) \
    X(IZAuxService, 81, Slot81, (), ()) \
    X(IZAuxService, 82, Slot82, (), ()) \
    X(IZAuxService, 83, Slot83, (), ()) \
    X(IZAuxService, 84, Slot84, (int value, short shortValue), (value, shortValue)) \
    X(IZAuxService, 85, Slot85, (int value), (value)) \
    X(IZAuxService, 86, Slot86, (), ()) \
    X(IZAuxService, 87, Slot87, (), ()) \
    X(IZAuxService, 88, Slot88, (), ()) \
    X(IZAuxService, 89, Slot89, (int v1, int v2, BSTR* text), (v1, v2, text)) \
    X(IZAuxService, 90, Slot90, (int v1, int v2, int v3, BSTR* text), (v1, v2, v3, text)) \
    X(IZAuxService, 91, Slot91, (BSTR t1, BSTR t2, int v1, int v2, BSTR t3, int v3), (t1, t2, v1, v2, t3, v3)) \
    X(IZAuxService, 92, Slot92, (), ()) \
    X(IZAuxService, 93, Slot93, (VARIANT* list), (list)) \
    X(IZAuxService, 94, Slot94, (BSTR text, int value), (text, value)) \
    X(IZAuxService, 95, Slot95, (), ()) \
    X(IZAuxService, 96, Slot96, (BSTR text, int v1, int v2, VARIANT_BOOL f1, VARIANT_BOOL f2), (text, v1, v2, f1, f2))
// Used to ask the host for this interface through QueryInterface or a service lookup, which
// compare the whole 16-byte value; a pointer obtained under any other id must not be cast to
// IZAuxService, because its slots would mean something else.
inline constexpr IID IID_IZAuxService = platform::GuidOf("{400AAFBA-2A8A-4E41-9D06-169721DF06AE}");
// Many rows share a signature, so the compiler cannot notice when two are confused: slots 19, 20,
// 25 and 27 all take one int pointer, and 29, 79 and 93 all take one VARIANT pointer. Argument
// order also varies. Slots 17 and 22 put the output pointers before the input value, while 89 and
// 90 put the inputs first and the text pointer last. Slot 90 is slot 89 with one more int before
// the text.
struct IZAuxService : public IUnknown {
    // The rows with empty argument lists still matter here, as they hold the places of the slots
    // between those that are called. For instance, slot 96 is reached at byte offset 384 with
    // 4-byte pointers (96 * 4), or 768 with 8-byte ones; dropping a single row above it would make
    // the call land on slot 97 of this numbering's neighbour, slot 95.
    ZOR_IZAUXSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Implementing classes can still derive from the interface, since a protected destructor is
    // accessible to them; only deletion through an IZAuxService pointer is ruled out.
    ~IZAuxService() = default;
};

// The host's editor-column service; the client library calls slots 38 and 39.
#define ZOR_IZCOLUMNSERVICE_SLOTS(X) \
    X(IZColumnService, 3, Slot3, (), ()) \
    X(IZColumnService, 4, Slot4, (), ()) \
    X(IZColumnService, 5, Slot5, (), ()) \
    X(IZColumnService, 6, Slot6, (), ()) \
    X(IZColumnService, 7, Slot7, (), ()) \
    X(IZColumnService, 8, Slot8, (), ()) \
    X(IZColumnService, 9, Slot9, (), ()) \
    X(IZColumnService, 10, Slot10, (), ()) \
    X(IZColumnService, 11, Slot11, (), ()) \
    X(IZColumnService, 12, Slot12, (), ()) \
    X(IZColumnService, 13, Slot13, (), ()) \
    X(IZColumnService, 14, Slot14, (), ()) \
    X(IZColumnService, 15, Slot15, (), ()) \
    X(IZColumnService, 16, Slot16, (), ()) \
    X(IZColumnService, 17, Slot17, (), ()) \
    X(IZColumnService, 18, Slot18, (), ()) \
    X(IZColumnService, 19, Slot19, (), ()) \
    X(IZColumnService, 20, Slot20, (), ()) \
    X(IZColumnService, 21, Slot21, (), ()) \
    X(IZColumnService, 22, Slot22, (), ()) \
    X(IZColumnService, 23, Slot23, (), ()) \
    X(IZColumnService, 24, Slot24, (), ()) \
    X(IZColumnService, 25, Slot25, (), ()) \
    X(IZColumnService, 26, Slot26, (), ()) \
    X(IZColumnService, 27, Slot27, (), ()) \
    X(IZColumnService, 28, Slot28, (), ()) \
    X(IZColumnService, 29, Slot29, (), ()) \
    X(IZColumnService, 30, Slot30, (), ()) \
    X(IZColumnService, 31, Slot31, (), ()) \
    X(IZColumnService, 32, Slot32, (), ()) \
    X(IZColumnService, 33, Slot33, (), ()) \
    X(IZColumnService, 34, Slot34, (), ()) \
    X(IZColumnService, 35, Slot35, (), ()) \
    X(IZColumnService, 36, Slot36, (), ()) \
    X(IZColumnService, 37, Slot37, (), ()) \
    X(IZColumnService, 38, Slot38, (BSTR t1, BSTR t2, int v1, BSTR t3, int v2), (t1, t2, v1, t3, v2)) \
    X(IZColumnService, 39, Slot39, (BSTR t1, BSTR t2, int value), (t1, t2, value))
// A margin column of the editor or disassembly views, served by the component: the IDE asks it for
// its marks and pictures and hands it the clicks. A view is named by its text (a source file's path,
// or "disassembly view"); lines of the disassembly view are addresses.
struct IZColumnClient;

// The operations of a column service that the component's columns call.
#define ZOR_COLUMN_OPERATIONS                                                                                \
    virtual HRESULT FindColumn(BSTR /*key*/, int* /*id*/) { return E_NOTIMPL; }                               \
    virtual HRESULT ReattachColumn(int /*id*/, IZColumnClient* /*column*/) { return E_NOTIMPL; }              \
    virtual HRESULT AddColumn(BSTR /*key*/, IZColumnClient* /*column*/, int* /*id*/, int /*category*/,        \
                              int /*flag*/, BSTR /*title*/, int /*markKinds*/, int /*position*/, int /*width*/, \
                              int /*value*/, int /*pictureSize*/, int /*viewFlag*/, const IID* /*clientIid*/) { \
        return E_NOTIMPL;                                                                                    \
    }                                                                                                        \
    virtual HRESULT ActivateColumn(int /*id*/) { return E_NOTIMPL; }                                          \
    virtual HRESULT RemoveColumn(int /*id*/) { return E_NOTIMPL; }                                            \
    virtual HRESULT AttachToView(BSTR /*view*/, int /*id*/, int /*enabled*/, int /*visible*/) { return E_NOTIMPL; } \
    virtual HRESULT DetachFromView(BSTR /*view*/, int /*id*/) { return E_NOTIMPL; }                           \
    virtual HRESULT SetColumnEnabled(BSTR* /*view*/, int /*id*/, int /*flag*/) { return E_NOTIMPL; }          \
    virtual HRESULT SetColumnVisible(BSTR* /*view*/, int /*id*/, int /*flag*/) { return E_NOTIMPL; }          \
    virtual HRESULT RefreshLines(BSTR /*view*/, int /*id*/, int /*first*/, int /*last*/) { return E_NOTIMPL; }

// Not interchangeable with IID_IZDisasmColumnService, although both interfaces offer the column
// operations: FindColumn is slot 40 here and slot 3 there, so a pointer obtained under one id and
// used as the other type would call an unrelated function.
inline constexpr IID IID_IZColumnService = platform::GuidOf("{A9D986D2-6596-4C69-B4BA-06F0A36A26FD}");
// Joins two kinds of members. The table rows come from ZOR_DECLARE_SLOT, while the column
// operations are ordinary virtual functions with a body that returns E_NOTIMPL. An implementation
// that leaves out one of the latter, or gets its signature slightly wrong, still compiles and
// answers E_NOTIMPL at run time, so overrides should be marked override. The default bodies do not
// write to their output pointers either: a caller may use the id from FindColumn or AddColumn only
// after checking the HRESULT.
struct IZColumnService : public IUnknown {
    // Has to come before ZOR_COLUMN_OPERATIONS. Its 37 rows fill slots 3 to 39, which puts
    // FindColumn in slot 40, AddColumn in 42 and RefreshLines in 49. With the two lines exchanged,
    // FindColumn would move to slot 3 and slots 38 and 39 would become 48 and 49.
    ZOR_IZCOLUMNSERVICE_SLOTS(ZOR_DECLARE_SLOT)
    // Slots 40 to 49.
    ZOR_COLUMN_OPERATIONS

protected:
    // Declared after the operations and non-virtual, so RefreshLines in slot 49 remains the last
    // entry of the table.
    ~IZColumnService() = default;
};

// The disassembly view's column service: the same operations, from slot 3.
inline constexpr IID IID_IZDisasmColumnService = platform::GuidOf("{07626B7C-B048-4E4D-89FE-3CD721AF548E}");
// Has no base in common with IZColumnService except IUnknown, so one pointer type cannot serve
// both. Code that has to work with either needs a separate path or a template, which works because
// the shared macro gives both the same member names and signatures.
struct IZDisasmColumnService : public IUnknown {
    // The ten operations follow IUnknown directly here and take slots 3 to 12: FindColumn is 3,
    // AddColumn 5, RefreshLines 12, each 37 lower than in IZColumnService. Since both structs
    // expand the one macro, adding, removing or reordering an operation changes both layouts at
    // once. In AddColumn, six ints in a row follow the title, so exchanged arguments compile
    // without complaint. SetColumnEnabled and SetColumnVisible take the view as a pointer to a
    // BSTR, while AttachToView, DetachFromView and RefreshLines take the BSTR itself.
    ZOR_COLUMN_OPERATIONS

protected:
    // The interface has no data members and the destructor does no work; an implementing class
    // cleans up in its own destructor, reached from its Release.
    ~IZDisasmColumnService() = default;
};

// AddColumn takes an interface id by pointer as its last parameter, clientIid, next to the
// IZColumnClient it registers. Because this constant is an inline variable with static storage, a
// pointer to it remains valid for as long as the module is loaded.
inline constexpr IID IID_IZColumnClient = platform::GuidOf("{C52F732D-C509-4FAE-86FC-5CC057968910}");
// Runs in the opposite direction to the services: the component implements it and the host calls
// it, so all fifteen methods, slots 3 to 17, are pure and a concrete column must define each of
// them. Declaration order is the contract. GetLineMarks packs a line's marks into one DWORD:
// pictures 0 and 3 give 1 | 8 = 9, and indexes stop at 31. Line numbers are DWORD here but int in
// RefreshLines, so an address such as 0x80000000 turns negative there while keeping its bits. The
// registry in MarginColumnService.h takes the same type, so a change affects both.
struct IZColumnClient : public IUnknown {
    /*   3 */ virtual HRESULT OnViewOpened(BSTR view, int category) = 0;
    /*   4 */ virtual HRESULT OnViewClosed(BSTR view, int category) = 0;
    /*   5 */ virtual HRESULT RefreshView(BSTR view, int category, int v1, int v2) = 0;
    /*   6 */ virtual HRESULT Reserved1(int v1, int v2, int v3, int v4, int v5) = 0;
    /*   7 */ virtual HRESULT Reserved2(int v1, int v2, int v3, int v4, int v5) = 0;
    // flags: 2 a click, 4 a context click; line is an address in the disassembly view.
    /*   8 */ virtual HRESULT OnClick(BSTR view, int category, int flags, DWORD line, int v1, int x, int y) = 0;
    /*   9 */ virtual HRESULT SetVisible(int category, int flag) = 0;
    /*  10 */ virtual HRESULT SetVisibleInView(BSTR view, int category, int flag) = 0;
    /*  11 */ virtual HRESULT SetEnabled(int category, int flag) = 0;
    /*  12 */ virtual HRESULT SetEnabledInView(BSTR view, int category, int flag) = 0;
    /*  13 */ virtual HRESULT GetMarkImage(int kind, int index, int category, VARIANT* image, VARIANT* mask,
                                           int* byteCount) = 0;
    // bits: 1 << the picture index of each mark on the line.
    /*  14 */ virtual HRESULT GetLineMarks(DWORD* bits, BSTR view, int category, DWORD line) = 0;
    /*  15 */ virtual HRESULT QueryPairA(int v1, int* out1, int* out2, int v2, int v3, int v4) = 0;
    /*  16 */ virtual HRESULT QueryPairB(int v1, int* out1, int* out2, int v2, int v3, int v4) = 0;
    /*  17 */ virtual HRESULT GetColumnName(int* category, BSTR* name) = 0;

protected:
    // The host holds the column through this interface and can drop it only with Release. An
    // implementation must therefore keep its reference count correct, and must not be destroyed
    // while a column service may still call it.
    ~IZColumnClient() = default;
};

// The host's progress indication.
#define ZOR_IZPROGRESSSERVICE_SLOTS(X) \
    X(IZProgressService, 3, Slot3, (int value), (value)) \
    X(IZProgressService, 4, Slot4, (int value), (value)) \
    X(IZProgressService, 5, Begin, (BSTR caption, int v1, int v2, int v3), (caption, v1, v2, v3)) \
    X(IZProgressService, 6, End, (), ()) \
    X(IZProgressService, 7, Slot7, (int value), (value)) \
    X(IZProgressService, 8, Slot8, (int value), (value)) \
    X(IZProgressService, 9, Slot9, (), ()) \
    X(IZProgressService, 10, SetPosition, (int position), (position)) \
    X(IZProgressService, 11, Slot11, (int v1, int v2), (v1, v2)) \
    X(IZProgressService, 12, Slot12, (int value), (value)) \
    X(IZProgressService, 13, Slot13, (BSTR text), (text)) \
    X(IZProgressService, 14, Slot14, (), ())
// Identifies the progress interface with exactly the layout of the table above, slots 3 to 14.
inline constexpr IID IID_IZProgressService = platform::GuidOf("{B4DA25E8-7A81-433B-88E6-26F5F4E39729}");
// Row order is not order of use: Begin is slot 5, End is slot 6, and SetPosition, which reports
// progress, is slot 10. Slots 3, 4, 7, 8 and 12 have the same single int parameter as SetPosition,
// so a call to the wrong one compiles and simply does something else in the host.
struct IZProgressService : public IUnknown {
    // Twelve rows give slots 3 to 14. Begin, for example, is the third row and so the sixth entry
    // of the vtable, index 5, after the three of IUnknown and slots 3 and 4.
    ZOR_IZPROGRESSSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Closing the progress display and giving up the service are separate acts: End is an ordinary
    // call, whereas the pointer itself is returned with Release and not with delete.
    ~IZProgressService() = default;
};

// A host service paired with the breakpoint list.
#define ZOR_IZPAIREDSERVICE_SLOTS(X) \
    X(IZPairedService, 3, Slot3, (), ()) \
    X(IZPairedService, 4, Slot4, (), ()) \
    X(IZPairedService, 5, Slot5, (), ()) \
    X(IZPairedService, 6, Slot6, (), ()) \
    X(IZPairedService, 7, Slot7, (), ()) \
    X(IZPairedService, 8, Slot8, (), ()) \
    X(IZPairedService, 9, Slot9, (), ()) \
    X(IZPairedService, 10, Slot10, (), ()) \
    X(IZPairedService, 11, Slot11, (), ()) \
    X(IZPairedService, 12, Slot12, (), ()) \
    X(IZPairedService, 13, Slot13, (BSTR t1, BSTR t2, BSTR t3, int v1, int v2), (t1, t2, t3, v1, v2)) \
    X(IZPairedService, 14, Slot14, (), ()) \
    X(IZPairedService, 15, Slot15, (), ()) \
    X(IZPairedService, 16, Slot16, (), ())
// Separate from the breakpoint list's id: the two services are distinct interfaces, and each
// pointer has to be requested under its own id.
inline constexpr IID IID_IZPairedService = platform::GuidOf("{992E96E8-D462-4831-840B-5F5AF8432252}");
// Slot 13 is the one row with parameters, three strings followed by two ints. Neighbours of equal
// type are told apart by position alone, so the order of the arguments must be kept exactly when
// the call is wrapped.
struct IZPairedService : public IUnknown {
    // Ten rows, 3 to 12, stand between IUnknown and slot 13 and must all remain for that call to
    // reach its function. The rows after it, 14 to 16, do not affect its position.
    ZOR_IZPAIREDSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Non-virtual for the same layout reason as in the other interfaces; a virtual one would add
    // an entry after slot 16.
    ~IZPairedService() = default;
};

// The host's breakpoint list; the client library asks slot 9, the breakpoint listing writes its
// lines through OutputLine.
#define ZOR_IZBREAKPOINTLIST_SLOTS(X) \
    X(IZBreakpointList, 3, Slot3, (), ()) \
    X(IZBreakpointList, 4, Slot4, (), ()) \
    X(IZBreakpointList, 5, Slot5, (), ()) \
    X(IZBreakpointList, 6, Slot6, (), ()) \
    X(IZBreakpointList, 7, Slot7, (), ()) \
    X(IZBreakpointList, 8, OutputLine, (BSTR line), (line)) \
    X(IZBreakpointList, 9, Slot9, (VARIANT_BOOL* flag), (flag))
// An IID is compared by value, so the constant matches any other copy of the same 16 bytes,
// wherever that copy is defined.
inline constexpr IID IID_IZBreakpointList = platform::GuidOf("{A27DD118-38A0-11D5-80CC-00C04F68EAD7}");
// The two rows with parameters pass data in opposite directions. OutputLine receives a BSTR, which
// must be a real one from SysAllocString or a wrapper, since a plain wide string lacks the length
// prefix. Slot 9 takes the address of a VARIANT_BOOL, a 16-bit type whose true value is -1, so the
// result should be compared with VARIANT_FALSE and not with 1, and the address of a C++ bool must
// not be passed.
struct IZBreakpointList : public IUnknown {
    // Five rows precede OutputLine, which makes it slot 8, at byte offset 32 with 4-byte pointers;
    // slot 9 follows at 36.
    ZOR_IZBREAKPOINTLIST_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Keeps the listing code, which only borrows the host's object, from deleting it by mistake.
    ~IZBreakpointList() = default;
};

// The IDE's service that follows the program counter after every run and step (slot 32). No id is
// known for it: the stand-in names it.
#define ZOR_IZPCUPDATESERVICE_SLOTS(X) \
    X(IZPcUpdateService, 3, Slot3, (), ()) \
    X(IZPcUpdateService, 4, Slot4, (), ()) \
    X(IZPcUpdateService, 5, Slot5, (), ()) \
    X(IZPcUpdateService, 6, Slot6, (), ()) \
    X(IZPcUpdateService, 7, Slot7, (), ()) \
    X(IZPcUpdateService, 8, Slot8, (), ()) \
    X(IZPcUpdateService, 9, Slot9, (), ()) \
    X(IZPcUpdateService, 10, Slot10, (), ()) \
    X(IZPcUpdateService, 11, Slot11, (), ()) \
    X(IZPcUpdateService, 12, Slot12, (), ()) \
    X(IZPcUpdateService, 13, Slot13, (), ()) \
    X(IZPcUpdateService, 14, Slot14, (), ()) \
    X(IZPcUpdateService, 15, Slot15, (), ()) \
    X(IZPcUpdateService, 16, Slot16, (), ()) \
    X(IZPcUpdateService, 17, Slot17, (), ()) \
    X(IZPcUpdateService, 18, Slot18, (), ()) \
    X(IZPcUpdateService, 19, Slot19, (), ()) \
    X(IZPcUpdateService, 20, Slot20, (), ()) \
    X(IZPcUpdateService, 21, Slot21, (), ()) \
    X(IZPcUpdateService, 22, Slot22, (), ()) \
    X(IZPcUpdateService, 23, Slot23, (), ()) \
    X(IZPcUpdateService, 24, Slot24, (), ()) \
    X(IZPcUpdateService, 25, Slot25, (), ()) \
    X(IZPcUpdateService, 26, Slot26, (), ()) \
    X(IZPcUpdateService, 27, Slot27, (), ()) \
    X(IZPcUpdateService, 28, Slot28, (), ()) \
    X(IZPcUpdateService, 29, Slot29, (), ()) \
    X(IZPcUpdateService, 30, Slot30, (), ()) \
    X(IZPcUpdateService, 31, Slot31, (), ()) \
    X(IZPcUpdateService, 32, UpdatePc, (DWORD pc), (pc))
inline constexpr IID IID_IZPcUpdateService = platform::GuidOf("{6B2D7E10-3F4A-4C59-8E21-9A7C0D3B5F62}");
// The program counter is passed by value as a DWORD, so the interface carries 32-bit addresses and
// a wider value would be cut to its low 32 bits. UpdatePc is the only row with a parameter; the 29
// rows before it, slots 3 to 31, serve to place it.
struct IZPcUpdateService : public IUnknown {
    // UpdatePc must come out as slot 32, that is 3 from IUnknown plus 29 rows, at byte offset 128
    // with 4-byte pointers. Removing one seemingly idle row would send the pc to the function in
    // slot 31.
    ZOR_IZPCUPDATESERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Leaves UpdatePc as the last entry of the vtable.
    ~IZPcUpdateService() = default;
};

// One item that the item collection service hands out.
#define ZOR_IZCOLLECTIONITEM_SLOTS(X) \
    X(IZCollectionItem, 3, GetFirstText, (BSTR* text), (text)) \
    X(IZCollectionItem, 4, GetNumber, (int* number), (number)) \
    X(IZCollectionItem, 5, GetSecondText, (BSTR* text), (text))
// Has no interface id of its own here, because an item is obtained from
// IZItemCollectionService::GetItem and not by asking for an id. It must stand before that service,
// whose GetItem row names the type when the table is expanded. Under the COM rules for output
// pointers, the caller releases the item it receives and frees the strings from GetFirstText and
// GetSecondText with SysFreeString.
struct IZCollectionItem : public IUnknown {
    // The text, number, text order is the vtable order, slots 3, 4 and 5. Grouping the two text
    // getters together would make GetSecondText call the host's GetNumber slot, which expects an
    // int pointer.
    ZOR_IZCOLLECTIONITEM_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // An item received from GetItem is given back with Release; this makes an attempt to delete it
    // fail to compile.
    ~IZCollectionItem() = default;
};

// A service that hands out numbered items.
#define ZOR_IZITEMCOLLECTIONSERVICE_SLOTS(X) \
    X(IZItemCollectionService, 3, Slot3, (), ()) \
    X(IZItemCollectionService, 4, Slot4, (), ()) \
    X(IZItemCollectionService, 5, Slot5, (), ()) \
    X(IZItemCollectionService, 6, Slot6, (), ()) \
    X(IZItemCollectionService, 7, Slot7, (), ()) \
    X(IZItemCollectionService, 8, Slot8, (int* count), (count)) \
    X(IZItemCollectionService, 9, GetItem, (int number, IZCollectionItem** item), (number, item)) \
    X(IZItemCollectionService, 10, Slot10, (int value), (value)) \
    X(IZItemCollectionService, 11, Slot11, (int value), (value)) \
    X(IZItemCollectionService, 12, Slot12, (), ()) \
    X(IZItemCollectionService, 13, Slot13, (), ()) \
    X(IZItemCollectionService, 14, Slot14, (), ()) \
    X(IZItemCollectionService, 15, Slot15, (), ()) \
    X(IZItemCollectionService, 16, Slot16, (), ()) \
    X(IZItemCollectionService, 17, Slot17, (), ()) \
    X(IZItemCollectionService, 18, Slot18, (), ()) \
    X(IZItemCollectionService, 19, Slot19, (), ()) \
    X(IZItemCollectionService, 20, Slot20, (), ()) \
    X(IZItemCollectionService, 21, Slot21, (), ()) \
    X(IZItemCollectionService, 22, Slot22, (), ()) \
    X(IZItemCollectionService, 23, Slot23, (), ()) \
    X(IZItemCollectionService, 24, Slot24, (), ()) \
    X(IZItemCollectionService, 25, Slot25, (), ()) \
    X(IZItemCollectionService, 26, Slot26, (), ()) \
    X(IZItemCollectionService, 27, Slot27, (), ()) \
    X(IZItemCollectionService, 28, Slot28, (), ()) \
    X(IZItemCollectionService, 29, Slot29, (), ()) \
    X(IZItemCollectionService, 30, Slot30, (), ()) \
    X(IZItemCollectionService, 31, Slot31, (), ()) \
    X(IZItemCollectionService, 32, Slot32, (), ()) \
    X(IZItemCollectionService, 33, Slot33, (), ()) \
    X(IZItemCollectionService, 34, Slot34, (), ()) \
    X(IZItemCollectionService, 35, Slot35, (), ()) \
    X(IZItemCollectionService, 36, Slot36, (), ()) \
    X(IZItemCollectionService, 37, Slot37, (), ()) \
    X(IZItemCollectionService, 38, Slot38, (), ()) \
    X(IZItemCollectionService, 39, Slot39, (), ()) \
    X(IZItemCollectionService, 40, Slot40, (), ()) \
    X(IZItemCollectionService, 41, Slot41, (), ()) \
    X(IZItemCollectionService, 42, Slot42, (), ()) \
    X(IZItemCollectionService, 43, Slot43, (BSTR t1, BSTR t2, int v1, int v2, int v3, int v4, int v5), (t1, t2, v1, v2, v3, v4, v5)) \
    X(IZItemCollectionService, 44, Slot44, (), ()) \
    X(IZItemCollectionService, 45, Slot45, (), ()) \
    X(IZItemCollectionService, 46, Slot46, (), ()) \
    X(IZItemCollectionService, 47, Slot47, (), ()) \
    X(IZItemCollectionService, 48, Slot48, (VARIANT* list), (list)) \
    X(IZItemCollectionService, 49, Slot49, (BSTR t1, int value, BSTR t2, BSTR* out), (t1, value, t2, out)) \
    X(IZItemCollectionService, 50, Slot50, (BSTR text, VARIANT* numbers, VARIANT* list), (text, numbers, list))
// Belongs to the service alone. The items it hands out are a different interface with a three-row
// table, so this id must not be used to query one.
inline constexpr IID IID_IZItemCollectionService = platform::GuidOf("{74A3B0E8-F244-4BB1-A7AA-941657427171}");
// Slot 8 reports a count through its pointer, and GetItem in slot 9 takes a number and delivers an
// interface pointer through its second parameter; that pointer should start as null and be used
// only when the call succeeded. Slots 10 and 11 share one signature, and slot 43 ends in five
// ints, so mixed-up slots or arguments there go unnoticed by the compiler. Slot 50 takes two
// VARIANT pointers in a row, numbers first and list second.
struct IZItemCollectionService : public IUnknown {
    // Covers slots 3 to 50 in 48 rows. The called slots lie in two groups, 8 to 11 and 43 to 50,
    // and the empty rows from 12 to 42 keep the second group at its distance from the first.
    ZOR_IZITEMCOLLECTIONSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Releasing the service and releasing an item obtained from it are independent, as each object
    // has its own reference count.
    ~IZItemCollectionService() = default;
};

// A yes-or-no query and a numbered request.
#define ZOR_IZQUERYSERVICE_SLOTS(X) \
    X(IZQueryService, 3, Slot3, (), ()) \
    X(IZQueryService, 4, Slot4, (), ()) \
    X(IZQueryService, 5, Slot5, (), ()) \
    X(IZQueryService, 6, Slot6, (), ()) \
    X(IZQueryService, 7, Slot7, (), ()) \
    X(IZQueryService, 8, Slot8, (), ()) \
    X(IZQueryService, 9, Slot9, (), ()) \
    X(IZQueryService, 10, Slot10, (), ()) \
    X(IZQueryService, 11, Slot11, (), ()) \
    X(IZQueryService, 12, Slot12, (), ()) \
    X(IZQueryService, 13, Slot13, (), ()) \
    X(IZQueryService, 14, Slot14, (), ()) \
    X(IZQueryService, 15, Slot15, (), ()) \
    X(IZQueryService, 16, Slot16, (), ()) \
    X(IZQueryService, 17, Slot17, (), ()) \
    X(IZQueryService, 18, Slot18, (), ()) \
    X(IZQueryService, 19, Slot19, (), ()) \
    X(IZQueryService, 20, Slot20, (), ()) \
    X(IZQueryService, 21, Slot21, (), ()) \
    X(IZQueryService, 22, Slot22, (), ()) \
    X(IZQueryService, 23, Slot23, (), ()) \
    X(IZQueryService, 24, Slot24, (), ()) \
    X(IZQueryService, 25, Slot25, (), ()) \
    X(IZQueryService, 26, Slot26, (), ()) \
    X(IZQueryService, 27, Slot27, (), ()) \
    X(IZQueryService, 28, Slot28, (), ()) \
    X(IZQueryService, 29, Slot29, (), ()) \
    X(IZQueryService, 30, Slot30, (), ()) \
    X(IZQueryService, 31, Slot31, (), ()) \
    X(IZQueryService, 32, Slot32, (), ()) \
    X(IZQueryService, 33, Slot33, (), ()) \
    X(IZQueryService, 34, Slot34, (), ()) \
    X(IZQueryService, 35, Slot35, (), ()) \
    X(IZQueryService, 36, Slot36, (), ()) \
    X(IZQueryService, 37, Slot37, (int value), (value))
// Asking for this id yields an interface that must reach at least to slot 37, the last row of the
// table and the one that takes an argument.
inline constexpr IID IID_IZQueryService = platform::GuidOf("{013748EE-56F1-4D11-94EF-7CD6A218C02D}");
// Its single row with a parameter, slot 37, takes a plain int and has no output pointer, so
// whatever the call reports back can come only through its HRESULT. A wrapper should therefore
// pass that result on and not reduce it to success or failure, since SUCCEEDED is true for both
// S_OK and S_FALSE.
struct IZQueryService : public IUnknown {
    // Slots 3 to 36 are 34 placeholder rows; together with IUnknown's three they put slot 37 at
    // byte offset 148 with 4-byte pointers.
    ZOR_IZQUERYSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // As slot 37 is the final entry, a virtual destructor here would appear as a slot 38 that the
    // host's table does not define.
    ~IZQueryService() = default;
};

// A service whose operations are keyed by a GUID (passed by value).
#define ZOR_IZGUIDKEYEDSERVICE_SLOTS(X) \
    X(IZGuidKeyedService, 3, Slot3, (int v1, BSTR text, int flag, int v2), (v1, text, flag, v2)) \
    X(IZGuidKeyedService, 4, Slot4, (GUID id), (id)) \
    X(IZGuidKeyedService, 5, Slot5, (GUID id, VARIANT_BOOL* flag), (id, flag)) \
    X(IZGuidKeyedService, 6, Slot6, (GUID id, BSTR text, VARIANT_BOOL* flag), (id, text, flag)) \
    X(IZGuidKeyedService, 7, Slot7, (GUID id, VARIANT_BOOL flag), (id, flag)) \
    X(IZGuidKeyedService, 8, Slot8, (GUID id, BSTR text, VARIANT_BOOL* flag), (id, text, flag))
// This id names the interface itself; the GUID parameters in slots 4 to 8 are keys handed to its
// operations and have nothing to do with it.
inline constexpr IID IID_IZGuidKeyedService = platform::GuidOf("{6080BCB2-BBFD-4E9C-BE8D-8AC4F6A6ABA6}");
// Slots 4 to 8 take the key as a whole 16-byte GUID. Changing the parameter to a reference or
// REFGUID would look harmless in C++ but alter how the argument is passed, and the host would
// misread the call. Slot 3 is the exception, with no GUID and its flag declared as int, not
// VARIANT_BOOL. Slots 6 and 8 have identical signatures, so only the slot number tells them apart,
// and slot 5 takes a pointer to the flag where slot 7 takes the flag itself.
struct IZGuidKeyedService : public IUnknown {
    // Six rows without placeholders, slots 3 to 8, so each row here is a call with a full argument
    // list.
    ZOR_IZGUIDKEYEDSERVICE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    // Completes the same ownership rule for the last service: hold a reference, call Release when
    // done, and leave destruction to the host's object.
    ~IZGuidKeyedService() = default;
};
