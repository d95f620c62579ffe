#pragma once
// The client of the IDE's auxiliary service (about thirty slots, named by number) and of two slots
// of the editor-column service, looked up anew for each of those calls. Without a service every
// operation calls nothing and answers its failure.
#include "platform/afx/Coll.h"
#include "platform/afx/String.h"
#include "platform/ide/HostServices.h"

class CHostAuxService {
public:
    explicit CHostAuxService(IZComponentHost* host);
    ~CHostAuxService() = default;

    int ColumnSlot38(const CString& t1, const CString& t2, int v1, const CString& t3, int v2);
    int ColumnSlot39(const CString& t1, const CString& t2, int value);
    int Slot17(int* out, const char* text, int value);
    int Slot19(int* out);
    int Slot20(int* out);
    int Slot22(int* out);
    int Slot23();
    int Slot24();
    int Slot25(int* out);
    BOOL Slot26();
    BOOL Slot27(int* out);
    int Slot29(CStringList& list);
    HRESULT Slot40();
    HRESULT Slot41();
    void Slot79(const CStringList& list);
    HRESULT Slot83();
    HRESULT Slot84(int value, short shortValue);
    HRESULT Slot85(int value);
    BOOL Slot86();
    void Slot89(int v1, int v2, const char* text);
    void Slot90(int v1, int v2, int v3, const char* text);
    int Slot91(const CString& t1, const CString& t2, int v1, int v2, const CString& t3, int v3);
    HRESULT Slot92();
    void Slot93(const CStringList& list);
    BOOL Slot94(const CString& text, int value);
    HRESULT Slot95();
    void Slot96(const char* text, int v1, int v2, BOOL f1, BOOL f2);

private:
    IZComponentHost* m_pHost;
    IZAuxService* m_pService = nullptr;
};
