#pragma once
// The base interface of the IDE's data manager, kept by the data windows; the data manager client
// calls four of its slots. Declared from its slot table.
#include "platform/ide/Host.h"
#include "platform/ide/SlotTable.h"

#define ZOR_IZDATAMANAGERBASE_SLOTS(X) \
    X(IZDataManagerBase, 3, Slot3, (), ()) \
    X(IZDataManagerBase, 4, Slot4, (), ()) \
    X(IZDataManagerBase, 5, Slot5, (), ()) \
    X(IZDataManagerBase, 6, Slot6, (), ()) \
    X(IZDataManagerBase, 7, Slot7, (), ()) \
    X(IZDataManagerBase, 8, Slot8, (), ()) \
    X(IZDataManagerBase, 9, Slot9, (), ()) \
    X(IZDataManagerBase, 10, Slot10, (), ()) \
    X(IZDataManagerBase, 11, Slot11, (), ()) \
    X(IZDataManagerBase, 12, Slot12, (), ()) \
    X(IZDataManagerBase, 13, Slot13, (), ()) \
    X(IZDataManagerBase, 14, Slot14, (), ()) \
    X(IZDataManagerBase, 15, Slot15, (), ()) \
    X(IZDataManagerBase, 16, Slot16, (), ()) \
    X(IZDataManagerBase, 17, Slot17, (), ()) \
    X(IZDataManagerBase, 18, Slot18, (), ()) \
    X(IZDataManagerBase, 19, Slot19, (), ()) \
    X(IZDataManagerBase, 20, Slot20, (), ()) \
    X(IZDataManagerBase, 21, Slot21, (), ()) \
    X(IZDataManagerBase, 22, Slot22, (), ()) \
    X(IZDataManagerBase, 23, Slot23, (), ()) \
    X(IZDataManagerBase, 24, Slot24, (), ()) \
    X(IZDataManagerBase, 25, Slot25, (), ()) \
    X(IZDataManagerBase, 26, Slot26, (), ()) \
    X(IZDataManagerBase, 27, Slot27, (), ()) \
    X(IZDataManagerBase, 28, Slot28, (), ()) \
    X(IZDataManagerBase, 29, Slot29, (), ()) \
    X(IZDataManagerBase, 30, Slot30, (), ()) \
    X(IZDataManagerBase, 31, Slot31, (), ()) \
    X(IZDataManagerBase, 32, Slot32, (), ()) \
    X(IZDataManagerBase, 33, Slot33, (), ()) \
    X(IZDataManagerBase, 34, Slot34, (), ()) \
    X(IZDataManagerBase, 35, Slot35, (), ()) \
    X(IZDataManagerBase, 36, Slot36, (), ()) \
    X(IZDataManagerBase, 37, Slot37, (), ()) \
    X(IZDataManagerBase, 38, Slot38, (), ()) \
    X(IZDataManagerBase, 39, Slot39, (), ()) \
    X(IZDataManagerBase, 40, Slot40, (), ()) \
    X(IZDataManagerBase, 41, Slot41, (), ()) \
    X(IZDataManagerBase, 42, Slot42, (), ()) \
    X(IZDataManagerBase, 43, Slot43, (), ()) \
    X(IZDataManagerBase, 44, Slot44, (), ()) \
    X(IZDataManagerBase, 45, Slot45, (), ()) \
    X(IZDataManagerBase, 46, Slot46, (), ()) \
    X(IZDataManagerBase, 47, Slot47, (), ()) \
    X(IZDataManagerBase, 48, Slot48, (), ()) \
    X(IZDataManagerBase, 49, Slot49, (), ()) \
    X(IZDataManagerBase, 50, Slot50, (), ()) \
    X(IZDataManagerBase, 51, Slot51, (), ()) \
    X(IZDataManagerBase, 52, Slot52, (), ()) \
    X(IZDataManagerBase, 53, Slot53, (), ()) \
    X(IZDataManagerBase, 54, Slot54, (), ()) \
    X(IZDataManagerBase, 55, Slot55, (), ()) \
    X(IZDataManagerBase, 56, Slot56, (), ()) \
    X(IZDataManagerBase, 57, Slot57, (), ()) \
    X(IZDataManagerBase, 58, Slot58, (), ()) \
    X(IZDataManagerBase, 59, Slot59, (), ()) \
    X(IZDataManagerBase, 60, Slot60, (), ()) \
    X(IZDataManagerBase, 61, Slot61, (), ()) \
    X(IZDataManagerBase, 62, Slot62, (), ()) \
    X(IZDataManagerBase, 63, Slot63, (), ()) \
    X(IZDataManagerBase, 64, Slot64, (), ()) \
    X(IZDataManagerBase, 65, Slot65, (), ()) \
    X(IZDataManagerBase, 66, Slot66, (), ()) \
    X(IZDataManagerBase, 67, Slot67, (), ()) \
    X(IZDataManagerBase, 68, Slot68, (), ()) \
    X(IZDataManagerBase, 69, Slot69, (), ()) \
    X(IZDataManagerBase, 70, Slot70, (), ()) \
    X(IZDataManagerBase, 71, Slot71, (), ()) \
    X(IZDataManagerBase, 72, Slot72, (), ()) \
    X(IZDataManagerBase, 73, Slot73, (), ()) \
    X(IZDataManagerBase, 74, Slot74, (), ()) \
    X(IZDataManagerBase, 75, Slot75, (), ()) \
    X(IZDataManagerBase, 76, Slot76, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR* a8, BSTR* a9, BSTR* a10), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)) \
    X(IZDataManagerBase, 77, Slot77, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR a8, BSTR a9, BSTR a10), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10)) \
    X(IZDataManagerBase, 78, Slot78, (), ()) \
    X(IZDataManagerBase, 79, Slot79, (), ()) \
    X(IZDataManagerBase, 80, Slot80, (), ()) \
    X(IZDataManagerBase, 81, Slot81, (), ()) \
    X(IZDataManagerBase, 82, Slot82, (), ()) \
    X(IZDataManagerBase, 83, Slot83, (), ()) \
    X(IZDataManagerBase, 84, Slot84, (), ()) \
    X(IZDataManagerBase, 85, Slot85, (), ()) \
    X(IZDataManagerBase, 86, Slot86, (), ()) \
    X(IZDataManagerBase, 87, Slot87, (), ()) \
    X(IZDataManagerBase, 88, Slot88, (), ()) \
    X(IZDataManagerBase, 89, Slot89, (), ()) \
    X(IZDataManagerBase, 90, Slot90, (), ()) \
    X(IZDataManagerBase, 91, Slot91, (), ()) \
    X(IZDataManagerBase, 92, Slot92, (), ()) \
    X(IZDataManagerBase, 93, Slot93, (), ()) \
    X(IZDataManagerBase, 94, Slot94, (), ()) \
    X(IZDataManagerBase, 95, Slot95, (int a0, int a1, int a2, int a3, int a4, BSTR* a5, int a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManagerBase, 96, Slot96, (int a0, int a1, int a2, int a3, int a4, BSTR a5, int a6), (a0, a1, a2, a3, a4, a5, a6))
inline constexpr IID IID_IZDataManagerBase = platform::GuidOf("{374027C8-E512-4DB2-8531-38B08B323CF9}");
struct IZDataManagerBase : public IUnknown {
    ZOR_IZDATAMANAGERBASE_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZDataManagerBase() = default;
};
