/*
 * Wraps a COM-style settings interface so that callers deal in C strings, CString, BOOL and list
 * types instead of BSTR and VARIANT_BOOL. An object is built from the component host, finds its
 * service then, and uses that one pointer for its whole life. The return type hints at how to read
 * an answer: HRESULT is passed through, int is nonzero on failure, and BOOL is nonzero on success.
 */
#pragma once
// The client of the IDE's debug settings service: download modules, command files and the further
// per-item settings named by three keys, one operation per wrapped slot. Without the service every
// operation calls nothing and answers its failure.
#include "common/CommandFile.h"
#include "common/DownloadModule.h"
#include "platform/ide/HostServices.h"

// Holds no state besides the service pointer, so calls do not depend on one another or on any
// order.
class CHostDebugSettingsService {
public:
    // A null host is accepted and leaves the object without a service. The lookup is not repeated
    // later, so a service that appears afterwards needs a new object.
    explicit CHostDebugSettingsService(IZComponentHost* host);
    // Nothing is released here: the class only borrows the service pointer, which must stay valid
    // while the object is in use.
    ~CHostDebugSettingsService() = default;

    HRESULT GetDownloadModules(const char* k1, const char* k2, const char* k3, CDownloadModuleList& modules);
    HRESULT SetDownloadModules(const char* k1, const char* k2, const char* k3, const CDownloadModuleList& modules);
    // The methods returning int answer 1 on failure, so "if (Slot5(...))" takes the error branch,
    // while "if (Slot13(...))" takes the success branch.
    int Slot5(const char* k1, const char* k2, const char* k3, CString& text);
    HRESULT Slot6(const char* k1, const char* k2, const char* k3, const char* text);
    int Slot7(const char* k1, const char* k2, const char* k3, CString& text);
    HRESULT Slot8(const char* k1, const char* k2, const char* k3, const char* text);
    // The exception among the BOOL methods: the result is the host's flag and not the success of
    // the call, so FALSE can also mean that the setting is off.
    BOOL Slot9(const CString& k1, const CString& k2, const CString& k3, BOOL& flag);
    // Only the value 1 is sent as VARIANT_TRUE.
    HRESULT Slot10(const char* k1, const char* k2, const char* k3, BOOL flag);
    // Reports no failure; the list is all the caller gets.
    void GetCommandFiles(const CString& k1, const CString& k2, const CString& k3, CCommandFileList& files);
    BOOL Slot13(const char* k1, const char* k2, const char* k3, CString& text);
    void Slot14(const CString& t1, const CString& t2, const CString& t3, const CString& t4);
    int Slot19(const char* t1, const char* t2, const char* t3, const char* t4, CString& text);
    int Slot20(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5);
    BOOL Slot23(const char* k1, const char* k2, const char* k3, BOOL& flag);
    BOOL Slot24(const char* k1, const char* k2, const char* k3, BOOL flag);
    // Items joined by "|" on the host's side.
    BOOL Slot25(const char* t1, const char* t2, CStringList& items);
    BOOL Slot26(const char* t1, const char* t2, const CStringList& items);
    BOOL Slot27(const char* t1, const char* t2, int value);
    BOOL Slot28(const char* t1, const char* t2, const char* t3);
    BOOL Slot29(const char* t1, CString& text);
    BOOL Slot30(const char* t1, const char* t2);
    BOOL Slot31(const char* t1, BOOL& flag);
    BOOL Slot32(const char* t1, BOOL flag);
    BOOL Slot33(const char* t1, const char* t2);
    BOOL Slot38(const char* t1);
    int Slot39(const char* k1, const char* k2, const char* k3, int value, int& out);
    int Slot40(const char* k1, const char* k2, const char* k3, int v1, const char* t1, const char* t2, int v2, int v3,
               int v4, const char* t3, int w1, int w2, int w3, int w4, int w5, int w6);
    int Slot41(const char* k1, const char* k2, const char* k3, int v1, const char* t1, const char* t2, CString& o1,
               int& n1, int& n2, int& n3, CString& o2, int& m1, int& m2, int& m3, int& m4, int& m5, int& m6);
    // Slot42 and Slot43 hand over the list in its own form, not as the joined text of Slot25 and
    // Slot26.
    int Slot42(const char* k1, const char* k2, const char* k3, const CStringList& list);
    int Slot43(const char* k1, const char* k2, const char* k3, CStringList& list);
    BOOL Slot44(const CString& k1, const CString& k2, const CString& k3, int v1, const CString& t1,
                const CString& t2, int v2, int v3, int v4, const CString& t3, int w1, int w2, int w3, int w4, int w5,
                int w6, int w7, const CStringList& list, const CString& t4);
    BOOL Slot45(const CString& t1, int v1, int v2, int v3, const CString& t2, int w1, int w2, int w3, int w4, int w5,
                int w6, int w7, const CStringList& list);
    BOOL Slot46(const CString& k1, const CString& k2, const CString& k3, int v1, const CString& t1,
                const CString& t2, CString& o1, int v2, int v3, int v4, CString& o2, int w1, int w2, int w3, int w4,
                int w5, int w6, int w7, CStringList& list, CString& o3);
    BOOL Slot47(const CString& t1, int v1, int v2, int v3, CString& o1, int w1, int w2, int w3, int w4, int w5,
                int w6, int w7, CStringList& list);
    BOOL Slot48(const CString& k1, const CString& k2, const CString& k3, int value, const CString& text);
    BOOL Slot49(const CString& k1, const CString& k2, const CString& k3, int value, const CString& text);
    BOOL Slot50(const CString& k1, const CString& k2, const CString& k3, BOOL& flag);
    BOOL Slot51(const CString& k1, const CString& k2, const CString& k3, BOOL flag);
    BOOL Slot52(const char* k1, const char* k2, const char* k3, BOOL on);
    BOOL Slot53(const char* k1, const char* k2, const char* k3, BOOL& on);
    BOOL Slot54(const char* k1, const char* k2, const char* k3, BOOL on);
    BOOL Slot55(const char* k1, const char* k2, const char* k3, BOOL& on);

private:
    // Set only in the constructor, and null when the service was not found.
    IZDebugSettingsService* m_pService = nullptr;
};
