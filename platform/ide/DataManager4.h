#pragma once
// The IDE's data manager in its fourth and third versions, declared from their slot tables: texts,
// numbers, lists and records filed under names and keys, and entries reached through groups of
// numbers. The client library calls the slots listed with arguments.
#include "platform/ide/Host.h"
#include "platform/ide/SlotTable.h"

#define ZOR_IZDATAMANAGER3_SLOTS(X) \
    X(IZDataManager3, 3, Slot3, (), ()) \
    X(IZDataManager3, 4, Slot4, (), ()) \
    X(IZDataManager3, 5, Slot5, (), ()) \
    X(IZDataManager3, 6, Slot6, (), ()) \
    X(IZDataManager3, 7, Slot7, (), ()) \
    X(IZDataManager3, 8, Slot8, (), ()) \
    X(IZDataManager3, 9, Slot9, (), ()) \
    X(IZDataManager3, 10, Slot10, (), ()) \
    X(IZDataManager3, 11, Slot11, (), ()) \
    X(IZDataManager3, 12, Slot12, (), ()) \
    X(IZDataManager3, 13, Slot13, (), ()) \
    X(IZDataManager3, 14, Slot14, (), ()) \
    X(IZDataManager3, 15, Slot15, (), ()) \
    X(IZDataManager3, 16, Slot16, (), ()) \
    X(IZDataManager3, 17, Slot17, (), ()) \
    X(IZDataManager3, 18, Slot18, (), ()) \
    X(IZDataManager3, 19, Slot19, (), ()) \
    X(IZDataManager3, 20, Slot20, (), ()) \
    X(IZDataManager3, 21, Slot21, (), ()) \
    X(IZDataManager3, 22, Slot22, (), ()) \
    X(IZDataManager3, 23, Slot23, (), ()) \
    X(IZDataManager3, 24, Slot24, (), ()) \
    X(IZDataManager3, 25, Slot25, (), ()) \
    X(IZDataManager3, 26, Slot26, (), ()) \
    X(IZDataManager3, 27, Slot27, (), ()) \
    X(IZDataManager3, 28, Slot28, (), ()) \
    X(IZDataManager3, 29, Slot29, (), ()) \
    X(IZDataManager3, 30, Slot30, (), ()) \
    X(IZDataManager3, 31, Slot31, (), ()) \
    X(IZDataManager3, 32, Slot32, (), ()) \
    X(IZDataManager3, 33, Slot33, (), ()) \
    X(IZDataManager3, 34, Slot34, (), ()) \
    X(IZDataManager3, 35, Slot35, (), ()) \
    X(IZDataManager3, 36, Slot36, (), ()) \
    X(IZDataManager3, 37, Slot37, (), ()) \
    X(IZDataManager3, 38, Slot38, (), ()) \
    X(IZDataManager3, 39, Slot39, (), ()) \
    X(IZDataManager3, 40, Slot40, (), ()) \
    X(IZDataManager3, 41, Slot41, (), ()) \
    X(IZDataManager3, 42, Slot42, (), ()) \
    X(IZDataManager3, 43, Slot43, (), ()) \
    X(IZDataManager3, 44, Slot44, (), ()) \
    X(IZDataManager3, 45, Slot45, (), ()) \
    X(IZDataManager3, 46, Slot46, (), ()) \
    X(IZDataManager3, 47, Slot47, (), ()) \
    X(IZDataManager3, 48, Slot48, (), ()) \
    X(IZDataManager3, 49, Slot49, (), ()) \
    X(IZDataManager3, 50, Slot50, (), ()) \
    X(IZDataManager3, 51, Slot51, (), ()) \
    X(IZDataManager3, 52, Slot52, (), ()) \
    X(IZDataManager3, 53, Slot53, (), ()) \
    X(IZDataManager3, 54, Slot54, (), ()) \
    X(IZDataManager3, 55, Slot55, (), ()) \
    X(IZDataManager3, 56, Slot56, (), ()) \
    X(IZDataManager3, 57, Slot57, (), ()) \
    X(IZDataManager3, 58, Slot58, (), ()) \
    X(IZDataManager3, 59, Slot59, (), ()) \
    X(IZDataManager3, 60, Slot60, (), ()) \
    X(IZDataManager3, 61, Slot61, (), ()) \
    X(IZDataManager3, 62, Slot62, (), ()) \
    X(IZDataManager3, 63, Slot63, (), ()) \
    X(IZDataManager3, 64, Slot64, (), ()) \
    X(IZDataManager3, 65, Slot65, (), ()) \
    X(IZDataManager3, 66, Slot66, (), ()) \
    X(IZDataManager3, 67, Slot67, (), ()) \
    X(IZDataManager3, 68, Slot68, (), ()) \
    X(IZDataManager3, 69, Slot69, (), ()) \
    X(IZDataManager3, 70, Slot70, (), ()) \
    X(IZDataManager3, 71, Slot71, (), ()) \
    X(IZDataManager3, 72, Slot72, (), ()) \
    X(IZDataManager3, 73, Slot73, (), ()) \
    X(IZDataManager3, 74, Slot74, (), ()) \
    X(IZDataManager3, 75, Slot75, (), ()) \
    X(IZDataManager3, 76, Slot76, (), ()) \
    X(IZDataManager3, 77, Slot77, (), ()) \
    X(IZDataManager3, 78, Slot78, (), ()) \
    X(IZDataManager3, 79, Slot79, (), ()) \
    X(IZDataManager3, 80, Slot80, (), ()) \
    X(IZDataManager3, 81, Slot81, (), ()) \
    X(IZDataManager3, 82, Slot82, (), ()) \
    X(IZDataManager3, 83, Slot83, (), ()) \
    X(IZDataManager3, 84, Slot84, (), ()) \
    X(IZDataManager3, 85, Slot85, (), ()) \
    X(IZDataManager3, 86, Slot86, (), ()) \
    X(IZDataManager3, 87, Slot87, (), ()) \
    X(IZDataManager3, 88, Slot88, (), ()) \
    X(IZDataManager3, 89, Slot89, (), ()) \
    X(IZDataManager3, 90, Slot90, (), ()) \
    X(IZDataManager3, 91, Slot91, (), ()) \
    X(IZDataManager3, 92, Slot92, (), ()) \
    X(IZDataManager3, 93, Slot93, (), ()) \
    X(IZDataManager3, 94, Slot94, (), ()) \
    X(IZDataManager3, 95, Slot95, (), ()) \
    X(IZDataManager3, 96, Slot96, (), ()) \
    X(IZDataManager3, 97, Slot97, (), ()) \
    X(IZDataManager3, 98, Slot98, (), ()) \
    X(IZDataManager3, 99, Slot99, (), ()) \
    X(IZDataManager3, 100, Slot100, (), ()) \
    X(IZDataManager3, 101, Slot101, (), ()) \
    X(IZDataManager3, 102, Slot102, (), ()) \
    X(IZDataManager3, 103, Slot103, (), ()) \
    X(IZDataManager3, 104, Slot104, (), ()) \
    X(IZDataManager3, 105, Slot105, (), ()) \
    X(IZDataManager3, 106, Slot106, (), ()) \
    X(IZDataManager3, 107, Slot107, (), ()) \
    X(IZDataManager3, 108, Slot108, (), ()) \
    X(IZDataManager3, 109, Slot109, (), ()) \
    X(IZDataManager3, 110, Slot110, (), ()) \
    X(IZDataManager3, 111, Slot111, (), ()) \
    X(IZDataManager3, 112, Slot112, (), ()) \
    X(IZDataManager3, 113, Slot113, (), ()) \
    X(IZDataManager3, 114, Slot114, (), ()) \
    X(IZDataManager3, 115, Slot115, (), ()) \
    X(IZDataManager3, 116, Slot116, (), ()) \
    X(IZDataManager3, 117, Slot117, (), ()) \
    X(IZDataManager3, 118, Slot118, (), ()) \
    X(IZDataManager3, 119, Slot119, (), ()) \
    X(IZDataManager3, 120, Slot120, (), ()) \
    X(IZDataManager3, 121, Slot121, (), ()) \
    X(IZDataManager3, 122, Slot122, (), ()) \
    X(IZDataManager3, 123, Slot123, (), ()) \
    X(IZDataManager3, 124, Slot124, (), ()) \
    X(IZDataManager3, 125, Slot125, (), ()) \
    X(IZDataManager3, 126, Slot126, (), ()) \
    X(IZDataManager3, 127, Slot127, (), ()) \
    X(IZDataManager3, 128, Slot128, (), ()) \
    X(IZDataManager3, 129, Slot129, (), ()) \
    X(IZDataManager3, 130, Slot130, (), ()) \
    X(IZDataManager3, 131, Slot131, (), ()) \
    X(IZDataManager3, 132, Slot132, (), ()) \
    X(IZDataManager3, 133, Slot133, (), ()) \
    X(IZDataManager3, 134, Slot134, (), ()) \
    X(IZDataManager3, 135, Slot135, (), ()) \
    X(IZDataManager3, 136, Slot136, (), ()) \
    X(IZDataManager3, 137, Slot137, (), ()) \
    X(IZDataManager3, 138, Slot138, (), ()) \
    X(IZDataManager3, 139, Slot139, (), ()) \
    X(IZDataManager3, 140, Slot140, (), ()) \
    X(IZDataManager3, 141, Slot141, (), ()) \
    X(IZDataManager3, 142, Slot142, (), ()) \
    X(IZDataManager3, 143, Slot143, (), ()) \
    X(IZDataManager3, 144, Slot144, (), ()) \
    X(IZDataManager3, 145, Slot145, (), ()) \
    X(IZDataManager3, 146, Slot146, (), ()) \
    X(IZDataManager3, 147, Slot147, (), ()) \
    X(IZDataManager3, 148, Slot148, (), ()) \
    X(IZDataManager3, 149, Slot149, (), ()) \
    X(IZDataManager3, 150, Slot150, (), ()) \
    X(IZDataManager3, 151, Slot151, (), ()) \
    X(IZDataManager3, 152, Slot152, (), ()) \
    X(IZDataManager3, 153, Slot153, (), ()) \
    X(IZDataManager3, 154, Slot154, (), ()) \
    X(IZDataManager3, 155, Slot155, (), ()) \
    X(IZDataManager3, 156, Slot156, (), ()) \
    X(IZDataManager3, 157, Slot157, (), ()) \
    X(IZDataManager3, 158, Slot158, (), ()) \
    X(IZDataManager3, 159, Slot159, (), ()) \
    X(IZDataManager3, 160, Slot160, (), ()) \
    X(IZDataManager3, 161, Slot161, (), ()) \
    X(IZDataManager3, 162, Slot162, (), ()) \
    X(IZDataManager3, 163, Slot163, (), ()) \
    X(IZDataManager3, 164, Slot164, (), ()) \
    X(IZDataManager3, 165, Slot165, (), ()) \
    X(IZDataManager3, 166, Slot166, (), ()) \
    X(IZDataManager3, 167, Slot167, (), ()) \
    X(IZDataManager3, 168, Slot168, (), ()) \
    X(IZDataManager3, 169, Slot169, (), ()) \
    X(IZDataManager3, 170, Slot170, (), ()) \
    X(IZDataManager3, 171, Slot171, (), ()) \
    X(IZDataManager3, 172, Slot172, (), ()) \
    X(IZDataManager3, 173, Slot173, (), ()) \
    X(IZDataManager3, 174, Slot174, (), ()) \
    X(IZDataManager3, 175, Slot175, (), ()) \
    X(IZDataManager3, 176, Slot176, (), ()) \
    X(IZDataManager3, 177, Slot177, (), ()) \
    X(IZDataManager3, 178, Slot178, (), ()) \
    X(IZDataManager3, 179, Slot179, (), ()) \
    X(IZDataManager3, 180, Slot180, (), ()) \
    X(IZDataManager3, 181, Slot181, (), ()) \
    X(IZDataManager3, 182, Slot182, (), ()) \
    X(IZDataManager3, 183, Slot183, (), ()) \
    X(IZDataManager3, 184, Slot184, (), ()) \
    X(IZDataManager3, 185, Slot185, (), ()) \
    X(IZDataManager3, 186, Slot186, (), ()) \
    X(IZDataManager3, 187, Slot187, (), ()) \
    X(IZDataManager3, 188, Slot188, (), ()) \
    X(IZDataManager3, 189, Slot189, (), ()) \
    X(IZDataManager3, 190, Slot190, (), ()) \
    X(IZDataManager3, 191, Slot191, (), ()) \
    X(IZDataManager3, 192, Slot192, (), ()) \
    X(IZDataManager3, 193, Slot193, (), ()) \
    X(IZDataManager3, 194, Slot194, (int a0, int a1, int a2, int a3, int a4, BSTR* a5, int a6, int a7, int a8, BSTR* a9), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9)) \
    X(IZDataManager3, 195, Slot195, (int a0, int a1, int a2, int a3, int a4, BSTR a5, int a6, int a7, int a8, BSTR a9), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9))
inline constexpr IID IID_IZDataManager3 = platform::GuidOf("{D41BE7CB-D80E-451F-B3A1-DD05F897C013}");
struct IZDataManager3 : public IUnknown {
    ZOR_IZDATAMANAGER3_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZDataManager3() = default;
};

#define ZOR_IZDATAMANAGER4_SLOTS(X) \
    X(IZDataManager4, 3, Slot3, (BSTR a0, BSTR a1, int a2), (a0, a1, a2)) \
    X(IZDataManager4, 4, Slot4, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 5, Slot5, (BSTR a0, int a1), (a0, a1)) \
    X(IZDataManager4, 6, Slot6, (BSTR a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 7, Slot7, (BSTR a0, BSTR a1, int* a2), (a0, a1, a2)) \
    X(IZDataManager4, 8, Slot8, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 9, Slot9, (BSTR a0, int* a1), (a0, a1)) \
    X(IZDataManager4, 10, Slot10, (BSTR a0, BSTR* a1), (a0, a1)) \
    X(IZDataManager4, 11, Slot11, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 12, Slot12, (BSTR a0, BSTR a1, BSTR a2, BSTR a3), (a0, a1, a2, a3)) \
    X(IZDataManager4, 13, Slot13, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 14, Slot14, (), ()) \
    X(IZDataManager4, 15, Slot15, (), ()) \
    X(IZDataManager4, 16, Slot16, (), ()) \
    X(IZDataManager4, 17, Slot17, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 18, Slot18, (BSTR a0, BSTR a1, BSTR a2, BSTR* a3), (a0, a1, a2, a3)) \
    X(IZDataManager4, 19, Slot19, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 20, Slot20, (), ()) \
    X(IZDataManager4, 21, Slot21, (), ()) \
    X(IZDataManager4, 22, Slot22, (), ()) \
    X(IZDataManager4, 23, Slot23, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 24, Slot24, (), ()) \
    X(IZDataManager4, 25, Slot25, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 26, Slot26, (), ()) \
    X(IZDataManager4, 27, Slot27, (), ()) \
    X(IZDataManager4, 28, Slot28, (), ()) \
    X(IZDataManager4, 29, Slot29, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 30, Slot30, (), ()) \
    X(IZDataManager4, 31, Slot31, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 32, Slot32, (), ()) \
    X(IZDataManager4, 33, Slot33, (), ()) \
    X(IZDataManager4, 34, Slot34, (), ()) \
    X(IZDataManager4, 35, Slot35, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 36, Slot36, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 37, Slot37, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 38, Slot38, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 39, Slot39, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 40, Slot40, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 41, Slot41, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 42, Slot42, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 43, Slot43, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 44, Slot44, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 45, Slot45, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 46, Slot46, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 47, Slot47, (int a0, BSTR* a1), (a0, a1)) \
    X(IZDataManager4, 48, Slot48, (int a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 49, Slot49, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 50, Slot50, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 51, Slot51, (int* a0), (a0)) \
    X(IZDataManager4, 52, Slot52, (int* a0), (a0)) \
    X(IZDataManager4, 53, Slot53, (BSTR* a0), (a0)) \
    X(IZDataManager4, 54, Slot54, (BSTR* a0), (a0)) \
    X(IZDataManager4, 55, Slot55, (BSTR* a0), (a0)) \
    X(IZDataManager4, 56, Slot56, (int a0), (a0)) \
    X(IZDataManager4, 57, Slot57, (BSTR a0), (a0)) \
    X(IZDataManager4, 58, Slot58, (BSTR a0), (a0)) \
    X(IZDataManager4, 59, Slot59, (BSTR a0), (a0)) \
    X(IZDataManager4, 60, Slot60, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 61, Slot61, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 62, Slot62, (BSTR* a0, BSTR* a1), (a0, a1)) \
    X(IZDataManager4, 63, Slot63, (BSTR a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 64, Slot64, (BSTR a0), (a0)) \
    X(IZDataManager4, 65, Slot65, (BSTR a0), (a0)) \
    X(IZDataManager4, 66, Slot66, (int* a0), (a0)) \
    X(IZDataManager4, 67, Slot67, (int* a0), (a0)) \
    X(IZDataManager4, 68, Slot68, (int* a0), (a0)) \
    X(IZDataManager4, 69, Slot69, (int* a0), (a0)) \
    X(IZDataManager4, 70, Slot70, (int* a0), (a0)) \
    X(IZDataManager4, 71, Slot71, (int* a0), (a0)) \
    X(IZDataManager4, 72, Slot72, (int* a0), (a0)) \
    X(IZDataManager4, 73, Slot73, (), ()) \
    X(IZDataManager4, 74, Slot74, (BSTR* a0, BSTR* a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 75, Slot75, (int* a0), (a0)) \
    X(IZDataManager4, 76, Slot76, (), ()) \
    X(IZDataManager4, 77, Slot77, (), ()) \
    X(IZDataManager4, 78, Slot78, (int* a0), (a0)) \
    X(IZDataManager4, 79, Slot79, (int* a0), (a0)) \
    X(IZDataManager4, 80, Slot80, (int* a0), (a0)) \
    X(IZDataManager4, 81, Slot81, (int* a0), (a0)) \
    X(IZDataManager4, 82, Slot82, (int* a0), (a0)) \
    X(IZDataManager4, 83, Slot83, (int* a0), (a0)) \
    X(IZDataManager4, 84, Slot84, (int* a0), (a0)) \
    X(IZDataManager4, 85, Slot85, (int a0, int a1, int a2, int a3, int a4, int a5, int a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 86, Slot86, (int a0, int a1, int a2, int a3, int a4, int a5, int a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 87, Slot87, (int* a0), (a0)) \
    X(IZDataManager4, 88, Slot88, (int* a0), (a0)) \
    X(IZDataManager4, 89, Slot89, (int* a0), (a0)) \
    X(IZDataManager4, 90, Slot90, (int a0), (a0)) \
    X(IZDataManager4, 91, Slot91, (int* a0), (a0)) \
    X(IZDataManager4, 92, Slot92, (int* a0), (a0)) \
    X(IZDataManager4, 93, Slot93, (BSTR* a0), (a0)) \
    X(IZDataManager4, 94, Slot94, (), ()) \
    X(IZDataManager4, 95, Slot95, (), ()) \
    X(IZDataManager4, 96, Slot96, (), ()) \
    X(IZDataManager4, 97, Slot97, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 98, Slot98, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 99, Slot99, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 100, Slot100, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 101, Slot101, (), ()) \
    X(IZDataManager4, 102, Slot102, (), ()) \
    X(IZDataManager4, 103, Slot103, (), ()) \
    X(IZDataManager4, 104, Slot104, (), ()) \
    X(IZDataManager4, 105, Slot105, (), ()) \
    X(IZDataManager4, 106, Slot106, (), ()) \
    X(IZDataManager4, 107, Slot107, (), ()) \
    X(IZDataManager4, 108, Slot108, (), ()) \
    X(IZDataManager4, 109, Slot109, (), ()) \
    X(IZDataManager4, 110, Slot110, (), ()) \
    X(IZDataManager4, 111, Slot111, (), ()) \
    X(IZDataManager4, 112, Slot112, (), ()) \
    X(IZDataManager4, 113, Slot113, (), ()) \
    X(IZDataManager4, 114, Slot114, (), ()) \
    X(IZDataManager4, 115, Slot115, (), ()) \
    X(IZDataManager4, 116, Slot116, (), ()) \
    X(IZDataManager4, 117, Slot117, (), ()) \
    X(IZDataManager4, 118, Slot118, (), ()) \
    X(IZDataManager4, 119, Slot119, (), ()) \
    X(IZDataManager4, 120, Slot120, (), ()) \
    X(IZDataManager4, 121, Slot121, (), ()) \
    X(IZDataManager4, 122, Slot122, (), ()) \
    X(IZDataManager4, 123, Slot123, (), ()) \
    X(IZDataManager4, 124, Slot124, (), ()) \
    X(IZDataManager4, 125, Slot125, (), ()) \
    X(IZDataManager4, 126, Slot126, (), ()) \
    X(IZDataManager4, 127, Slot127, (), ()) \
    X(IZDataManager4, 128, Slot128, (), ()) \
    X(IZDataManager4, 129, Slot129, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 130, Slot130, (), ()) \
    X(IZDataManager4, 131, Slot131, (), ()) \
    X(IZDataManager4, 132, Slot132, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 133, Slot133, (), ()) \
    X(IZDataManager4, 134, Slot134, (), ()) \
    X(IZDataManager4, 135, Slot135, (), ()) \
    X(IZDataManager4, 136, Slot136, (), ()) \
    X(IZDataManager4, 137, Slot137, (), ()) \
    X(IZDataManager4, 138, Slot138, (), ()) \
    X(IZDataManager4, 139, Slot139, (), ()) \
    X(IZDataManager4, 140, Slot140, (), ()) \
    X(IZDataManager4, 141, Slot141, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 142, Slot142, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 143, Slot143, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 144, Slot144, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 145, Slot145, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR* a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 146, Slot146, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 147, Slot147, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR* a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 148, Slot148, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 149, Slot149, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR a5, BSTR* a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 150, Slot150, (BSTR a0, BSTR a1, BSTR a2, BSTR a3, BSTR a4, BSTR a5, BSTR a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 151, Slot151, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 152, Slot152, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 153, Slot153, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 154, Slot154, (BSTR a0, BSTR a1, VARIANT* a2), (a0, a1, a2)) \
    X(IZDataManager4, 155, Slot155, (), ()) \
    X(IZDataManager4, 156, Slot156, (), ()) \
    X(IZDataManager4, 157, Slot157, (), ()) \
    X(IZDataManager4, 158, Slot158, (), ()) \
    X(IZDataManager4, 159, Slot159, (), ()) \
    X(IZDataManager4, 160, Slot160, (), ()) \
    X(IZDataManager4, 161, Slot161, (), ()) \
    X(IZDataManager4, 162, Slot162, (), ()) \
    X(IZDataManager4, 163, Slot163, (), ()) \
    X(IZDataManager4, 164, Slot164, (int* a0), (a0)) \
    X(IZDataManager4, 165, Slot165, (), ()) \
    X(IZDataManager4, 166, Slot166, (), ()) \
    X(IZDataManager4, 167, Slot167, (), ()) \
    X(IZDataManager4, 168, Slot168, (BSTR a0, int* a1), (a0, a1)) \
    X(IZDataManager4, 169, Slot169, (BSTR a0, int a1), (a0, a1)) \
    X(IZDataManager4, 170, Slot170, (BSTR a0, int* a1), (a0, a1)) \
    X(IZDataManager4, 171, Slot171, (BSTR a0, int a1), (a0, a1)) \
    X(IZDataManager4, 172, Slot172, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 173, Slot173, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 174, Slot174, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 175, Slot175, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 176, Slot176, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 177, Slot177, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 178, Slot178, (BSTR a0, BSTR* a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 179, Slot179, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 180, Slot180, (BSTR a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 181, Slot181, (BSTR a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 182, Slot182, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 183, Slot183, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 184, Slot184, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 185, Slot185, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 186, Slot186, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 187, Slot187, (BSTR a0, VARIANT* a1), (a0, a1)) \
    X(IZDataManager4, 188, Slot188, (BSTR a0, int* a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 189, Slot189, (BSTR a0, int a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 190, Slot190, (BSTR a0, BSTR a1, int a2, BSTR* a3, BSTR* a4, BSTR* a5, BSTR* a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 191, Slot191, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 192, Slot192, (BSTR a0, BSTR a1, int a2, BSTR a3, BSTR a4, BSTR a5, BSTR a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 193, Slot193, (BSTR a0, BSTR a1, int a2, BSTR a3, BSTR a4, BSTR a5, BSTR a6), (a0, a1, a2, a3, a4, a5, a6)) \
    X(IZDataManager4, 194, Slot194, (), ()) \
    X(IZDataManager4, 195, Slot195, (), ()) \
    X(IZDataManager4, 196, Slot196, (), ()) \
    X(IZDataManager4, 197, Slot197, (), ()) \
    X(IZDataManager4, 198, Slot198, (BSTR* a0), (a0)) \
    X(IZDataManager4, 199, Slot199, (BSTR a0), (a0)) \
    X(IZDataManager4, 200, Slot200, (), ()) \
    X(IZDataManager4, 201, Slot201, (BSTR a0, int a1, BSTR a2, int a3), (a0, a1, a2, a3)) \
    X(IZDataManager4, 202, Slot202, (BSTR a0, int a1, BSTR* a2, int* a3), (a0, a1, a2, a3)) \
    X(IZDataManager4, 203, Slot203, (BSTR a0, BSTR a1, BSTR a2), (a0, a1, a2)) \
    X(IZDataManager4, 204, Slot204, (BSTR a0, BSTR a1, BSTR* a2), (a0, a1, a2)) \
    X(IZDataManager4, 205, Slot205, (BSTR a0, BSTR a1, BSTR a2, int a3, int a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 206, Slot206, (BSTR a0, BSTR a1, BSTR a2, int a3, int a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 207, Slot207, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR* a8, BSTR* a9, BSTR* a10, int a11, int a12), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12)) \
    X(IZDataManager4, 208, Slot208, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR a8, BSTR a9, BSTR a10, int a11, int a12), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12)) \
    X(IZDataManager4, 209, Slot209, (), ()) \
    X(IZDataManager4, 210, Slot210, (BSTR a0, BSTR a1, BSTR a2, int* a3), (a0, a1, a2, a3)) \
    X(IZDataManager4, 211, Slot211, (int* a0), (a0)) \
    X(IZDataManager4, 212, Slot212, (int a0), (a0)) \
    X(IZDataManager4, 213, Slot213, (), ()) \
    X(IZDataManager4, 214, Slot214, (BSTR a0), (a0)) \
    X(IZDataManager4, 215, Slot215, (int a0, BSTR* a1, BSTR* a2, BSTR* a3, BSTR* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 216, Slot216, (BSTR a0, BSTR* a1, int* a2), (a0, a1, a2)) \
    X(IZDataManager4, 217, Slot217, (BSTR a0, BSTR a1, int a2), (a0, a1, a2)) \
    X(IZDataManager4, 218, Slot218, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR* a8, BSTR* a9, BSTR* a10, int a11, int a12, int a13, int a14, int a15, int a16, int a17, int a18), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18)) \
    X(IZDataManager4, 219, Slot219, (int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, BSTR a8, BSTR a9, BSTR a10, int a11, int a12, int a13, int a14, int a15, int a16, int a17, int a18), (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18)) \
    X(IZDataManager4, 220, Slot220, (BSTR a0, VARIANT_BOOL* a1, BSTR* a2, BSTR* a3, VARIANT_BOOL* a4, BSTR* a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 221, Slot221, (BSTR a0, VARIANT_BOOL a1, BSTR a2, BSTR a3, VARIANT_BOOL a4, BSTR a5), (a0, a1, a2, a3, a4, a5)) \
    X(IZDataManager4, 222, Slot222, (BSTR* a0, BSTR* a1), (a0, a1)) \
    X(IZDataManager4, 223, Slot223, (BSTR a0, BSTR a1), (a0, a1)) \
    X(IZDataManager4, 224, Slot224, (VARIANT* a0), (a0)) \
    X(IZDataManager4, 225, Slot225, (VARIANT a0), (a0)) \
    X(IZDataManager4, 226, Slot226, (), ()) \
    X(IZDataManager4, 227, Slot227, (), ()) \
    X(IZDataManager4, 228, Slot228, (BSTR a0), (a0)) \
    X(IZDataManager4, 229, Slot229, (BSTR a0), (a0)) \
    X(IZDataManager4, 230, Slot230, (BSTR a0), (a0)) \
    X(IZDataManager4, 231, Slot231, (VARIANT_BOOL* a0, VARIANT_BOOL* a1, VARIANT_BOOL* a2), (a0, a1, a2)) \
    X(IZDataManager4, 232, Slot232, (VARIANT_BOOL a0, VARIANT_BOOL a1, VARIANT_BOOL a2), (a0, a1, a2)) \
    X(IZDataManager4, 233, Slot233, (), ()) \
    X(IZDataManager4, 234, Slot234, (VARIANT_BOOL a0), (a0)) \
    X(IZDataManager4, 235, Slot235, (BSTR a0, int a1), (a0, a1)) \
    X(IZDataManager4, 236, Slot236, (BSTR a0), (a0)) \
    X(IZDataManager4, 237, Slot237, (BSTR a0, int a1), (a0, a1)) \
    X(IZDataManager4, 238, Slot238, (BSTR a0, VARIANT_BOOL* a1, VARIANT_BOOL* a2, VARIANT_BOOL* a3, VARIANT_BOOL* a4), (a0, a1, a2, a3, a4)) \
    X(IZDataManager4, 239, Slot239, (BSTR a0, VARIANT_BOOL a1, VARIANT_BOOL a2, VARIANT_BOOL a3, VARIANT_BOOL a4), (a0, a1, a2, a3, a4))
inline constexpr IID IID_IZDataManager4 = platform::GuidOf("{2E26763E-6CD2-4E4E-8DFA-D3DD21509CD6}");
struct IZDataManager4 : public IUnknown {
    ZOR_IZDATAMANAGER4_SLOTS(ZOR_DECLARE_SLOT)

protected:
    ~IZDataManager4() = default;
};
