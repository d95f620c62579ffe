#pragma once
// The base interface of the IDE's data manager, kept by the data windows and called at four slots
// by the data manager client. Every slot has a body answering E_NOTIMPL.
#include "platform/ide/Host.h"

inline constexpr IID IID_IZDataManagerBase = platform::GuidOf("{374027C8-E512-4DB2-8531-38B08B323CF9}");
struct IZDataManagerBase : public IUnknown {
    /*   3 */ virtual HRESULT Slot3() { return E_NOTIMPL; }
    /*   4 */ virtual HRESULT Slot4() { return E_NOTIMPL; }
    /*   5 */ virtual HRESULT Slot5() { return E_NOTIMPL; }
    /*   6 */ virtual HRESULT Slot6() { return E_NOTIMPL; }
    /*   7 */ virtual HRESULT Slot7() { return E_NOTIMPL; }
    /*   8 */ virtual HRESULT Slot8() { return E_NOTIMPL; }
    /*   9 */ virtual HRESULT Slot9() { return E_NOTIMPL; }
    /*  10 */ virtual HRESULT Slot10() { return E_NOTIMPL; }
    /*  11 */ virtual HRESULT Slot11() { return E_NOTIMPL; }
    /*  12 */ virtual HRESULT Slot12() { return E_NOTIMPL; }
    /*  13 */ virtual HRESULT Slot13() { return E_NOTIMPL; }
    /*  14 */ virtual HRESULT Slot14() { return E_NOTIMPL; }
    /*  15 */ virtual HRESULT Slot15() { return E_NOTIMPL; }
    /*  16 */ virtual HRESULT Slot16() { return E_NOTIMPL; }
    /*  17 */ virtual HRESULT Slot17() { return E_NOTIMPL; }
    /*  18 */ virtual HRESULT Slot18() { return E_NOTIMPL; }
    /*  19 */ virtual HRESULT Slot19() { return E_NOTIMPL; }
    /*  20 */ virtual HRESULT Slot20() { return E_NOTIMPL; }
    /*  21 */ virtual HRESULT Slot21() { return E_NOTIMPL; }
    /*  22 */ virtual HRESULT Slot22() { return E_NOTIMPL; }
    /*  23 */ virtual HRESULT Slot23() { return E_NOTIMPL; }
    /*  24 */ virtual HRESULT Slot24() { return E_NOTIMPL; }
    /*  25 */ virtual HRESULT Slot25() { return E_NOTIMPL; }
    /*  26 */ virtual HRESULT Slot26() { return E_NOTIMPL; }
    /*  27 */ virtual HRESULT Slot27() { return E_NOTIMPL; }
    /*  28 */ virtual HRESULT Slot28() { return E_NOTIMPL; }
    /*  29 */ virtual HRESULT Slot29() { return E_NOTIMPL; }
    /*  30 */ virtual HRESULT Slot30() { return E_NOTIMPL; }
    /*  31 */ virtual HRESULT Slot31() { return E_NOTIMPL; }
    /*  32 */ virtual HRESULT Slot32() { return E_NOTIMPL; }
    /*  33 */ virtual HRESULT Slot33() { return E_NOTIMPL; }
    /*  34 */ virtual HRESULT Slot34() { return E_NOTIMPL; }
    /*  35 */ virtual HRESULT Slot35() { return E_NOTIMPL; }
    /*  36 */ virtual HRESULT Slot36() { return E_NOTIMPL; }
    /*  37 */ virtual HRESULT Slot37() { return E_NOTIMPL; }
    /*  38 */ virtual HRESULT Slot38() { return E_NOTIMPL; }
    /*  39 */ virtual HRESULT Slot39() { return E_NOTIMPL; }
    /*  40 */ virtual HRESULT Slot40() { return E_NOTIMPL; }
    /*  41 */ virtual HRESULT Slot41() { return E_NOTIMPL; }
    /*  42 */ virtual HRESULT Slot42() { return E_NOTIMPL; }
    /*  43 */ virtual HRESULT Slot43() { return E_NOTIMPL; }
    /*  44 */ virtual HRESULT Slot44() { return E_NOTIMPL; }
    /*  45 */ virtual HRESULT Slot45() { return E_NOTIMPL; }
    /*  46 */ virtual HRESULT Slot46() { return E_NOTIMPL; }
    /*  47 */ virtual HRESULT Slot47() { return E_NOTIMPL; }
    /*  48 */ virtual HRESULT Slot48() { return E_NOTIMPL; }
    /*  49 */ virtual HRESULT Slot49() { return E_NOTIMPL; }
    /*  50 */ virtual HRESULT Slot50() { return E_NOTIMPL; }
    /*  51 */ virtual HRESULT Slot51() { return E_NOTIMPL; }
    /*  52 */ virtual HRESULT Slot52() { return E_NOTIMPL; }
    /*  53 */ virtual HRESULT Slot53() { return E_NOTIMPL; }
    /*  54 */ virtual HRESULT Slot54() { return E_NOTIMPL; }
    /*  55 */ virtual HRESULT Slot55() { return E_NOTIMPL; }
    /*  56 */ virtual HRESULT Slot56() { return E_NOTIMPL; }
    /*  57 */ virtual HRESULT Slot57() { return E_NOTIMPL; }
    /*  58 */ virtual HRESULT Slot58() { return E_NOTIMPL; }
    /*  59 */ virtual HRESULT Slot59() { return E_NOTIMPL; }
    /*  60 */ virtual HRESULT Slot60() { return E_NOTIMPL; }
    /*  61 */ virtual HRESULT Slot61() { return E_NOTIMPL; }
    /*  62 */ virtual HRESULT Slot62() { return E_NOTIMPL; }
    /*  63 */ virtual HRESULT Slot63() { return E_NOTIMPL; }
    /*  64 */ virtual HRESULT Slot64() { return E_NOTIMPL; }
    /*  65 */ virtual HRESULT Slot65() { return E_NOTIMPL; }
    /*  66 */ virtual HRESULT Slot66() { return E_NOTIMPL; }
    /*  67 */ virtual HRESULT Slot67() { return E_NOTIMPL; }
    /*  68 */ virtual HRESULT Slot68() { return E_NOTIMPL; }
    /*  69 */ virtual HRESULT Slot69() { return E_NOTIMPL; }
    /*  70 */ virtual HRESULT Slot70() { return E_NOTIMPL; }
    /*  71 */ virtual HRESULT Slot71() { return E_NOTIMPL; }
    /*  72 */ virtual HRESULT Slot72() { return E_NOTIMPL; }
    /*  73 */ virtual HRESULT Slot73() { return E_NOTIMPL; }
    /*  74 */ virtual HRESULT Slot74() { return E_NOTIMPL; }
    /*  75 */ virtual HRESULT Slot75() { return E_NOTIMPL; }
    /*  76 */ virtual HRESULT Slot76(int /*n1*/, int /*n2*/, int /*n3*/, int /*n4*/, int /*n5*/, int /*n6*/, int /*n7*/, int /*n8*/, BSTR* /*t1*/, BSTR* /*t2*/, BSTR* /*t3*/) { return E_NOTIMPL; }
    /*  77 */ virtual HRESULT Slot77(int /*n1*/, int /*n2*/, int /*n3*/, int /*n4*/, int /*n5*/, int /*n6*/, int /*n7*/, int /*n8*/, BSTR /*t1*/, BSTR /*t2*/, BSTR /*t3*/) { return E_NOTIMPL; }
    /*  78 */ virtual HRESULT Slot78() { return E_NOTIMPL; }
    /*  79 */ virtual HRESULT Slot79() { return E_NOTIMPL; }
    /*  80 */ virtual HRESULT Slot80() { return E_NOTIMPL; }
    /*  81 */ virtual HRESULT Slot81() { return E_NOTIMPL; }
    /*  82 */ virtual HRESULT Slot82() { return E_NOTIMPL; }
    /*  83 */ virtual HRESULT Slot83() { return E_NOTIMPL; }
    /*  84 */ virtual HRESULT Slot84() { return E_NOTIMPL; }
    /*  85 */ virtual HRESULT Slot85() { return E_NOTIMPL; }
    /*  86 */ virtual HRESULT Slot86() { return E_NOTIMPL; }
    /*  87 */ virtual HRESULT Slot87() { return E_NOTIMPL; }
    /*  88 */ virtual HRESULT Slot88() { return E_NOTIMPL; }
    /*  89 */ virtual HRESULT Slot89() { return E_NOTIMPL; }
    /*  90 */ virtual HRESULT Slot90() { return E_NOTIMPL; }
    /*  91 */ virtual HRESULT Slot91() { return E_NOTIMPL; }
    /*  92 */ virtual HRESULT Slot92() { return E_NOTIMPL; }
    /*  93 */ virtual HRESULT Slot93() { return E_NOTIMPL; }
    /*  94 */ virtual HRESULT Slot94() { return E_NOTIMPL; }
    /*  95 */ virtual HRESULT Slot95(int /*n1*/, int /*n2*/, int /*n3*/, int /*n4*/, int /*n5*/, BSTR* /*text*/, int /*n6*/) { return E_NOTIMPL; }
    /*  96 */ virtual HRESULT Slot96(int /*n1*/, int /*n2*/, int /*n3*/, int /*n4*/, int /*n5*/, BSTR /*text*/, int /*n6*/) { return E_NOTIMPL; }

protected:
    ~IZDataManagerBase() = default;
};
