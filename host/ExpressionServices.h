#pragma once
// The stand-in IDE's services that read and write values: evaluation of texts, symbol look-up and
// error reporting. Their rules are written down in docs/host-services.md.
#include <map>
#include <string>
#include <vector>

#include "host/ServiceFace.h"
#include "platform/ide/Services.h"

namespace host {

// Symbols and the default radix shared by the evaluating services.
class Evaluator {
public:
    // A sum of terms joined by '+' or '-'; a term is a symbol, a number with a "0x" prefix, or a
    // number in the radix (0 = the default radix). Answers S_OK, 0x80040902 for an empty text or
    // 0x80040905 for anything else it cannot read.
    HRESULT Evaluate(const std::string& text, int radix, ULONGLONG& value) const;
    static std::string Format(ULONGLONG value, int radix, int hexDigits);

    int defaultRadix = 16;
    std::map<std::string, DWORD> symbols;
};

class DebuggerService : public IZDebuggerService {
public:
    explicit DebuggerService(const Evaluator& eval) : m_eval(eval) {}
    virtual ~DebuggerService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT GetDefaultRadix(LONG* radix) override;
    HRESULT EvaluateValue(BSTR text, LONG radix, DWORD* value) override;
    HRESULT EvaluateValue(BSTR text, ULONGLONG* value) override;
    HRESULT EvaluateValueInRadix(BSTR text, LONG radix, ULONGLONG* value) override;
    HRESULT EvaluateSingle(BSTR text, float* value) override;
    HRESULT EvaluateDouble(BSTR text, double* value) override;
    HRESULT FormatSingle(float value, LONG radix, BSTR* text) override;
    HRESULT FormatDouble(double value, LONG radix, BSTR* text) override;

private:
    const Evaluator& m_eval;
};

class ExpressionService : public IZExpressionService, public IZErrorReporter {
public:
    ExpressionService(const Evaluator& eval, IZErrorTextService& errors) : m_eval(eval), m_errors(errors) {}
    virtual ~ExpressionService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT GetDefaultRadix(int* radix) override;
    HRESULT EvaluateAddress(BSTR expression, DWORD* value) override;
    HRESULT EvaluateByte(BSTR expression, int radix, BYTE* value) override;
    HRESULT EvaluateWord(BSTR expression, int radix, WORD* value) override;
    HRESULT EvaluateLong(BSTR expression, int radix, DWORD* value) override;
    HRESULT EvaluateNumber(BSTR expression, int radix, ULONGLONG* value) override;
    HRESULT FormatAddress(DWORD address, int radix, VARIANT_BOOL flag, BSTR* text) override;
    HRESULT FormatByte(BYTE value, int radix, BSTR* text) override;
    HRESULT FormatWord(WORD value, int radix, BSTR* text) override;
    HRESULT FormatLong(DWORD value, int radix, BSTR* text) override;
    HRESULT EvaluateSingle(BSTR expression, float* value) override;
    HRESULT EvaluateDouble(BSTR expression, double* value) override;
    HRESULT FormatSingle(float value, int radix, BSTR* text) override;
    HRESULT FormatDouble(double value, int radix, BSTR* text) override;
    HRESULT FormatAddressEx(DWORD address, VARIANT_BOOL flag1, VARIANT_BOOL flag2, VARIANT_BOOL flag3,
                            BSTR* text) override;
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;

private:
    const Evaluator& m_eval;
    IZErrorTextService& m_errors;
};

// A line of a source file that has code: its first and last address.
struct SourceLine {
    std::string file;
    LONG line = 0;
    DWORD first = 0;
    DWORD last = 0;
};

class SymbolService;

// What the symbol service knows of one address: the symbol table's name for it and its source line.
class AddressInfo : public IZAddressInfo {
public:
    explicit AddressInfo(SymbolService& symbols) : m_symbols(symbols) {}
    virtual ~AddressInfo() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // The first name (in name order) the symbol table gives exactly this address; E_FAIL for none.
    HRESULT GetSymbolName(DWORD address, BSTR* name) override;
    // The line table's line that holds the address, as GetSourceLine answers it.
    HRESULT GetSourcePosition(DWORD address, BSTR* path, DWORD* line) override;

private:
    SymbolService& m_symbols;
};

class SymbolService : public IZSymbolService {
public:
    explicit SymbolService(const Evaluator& eval) : m_eval(eval), m_info(*this) {}
    virtual ~SymbolService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    HRESULT LookupSymbol(IZNameValueList* list) override;
    // Hands out the address-info object (one for every address: it is asked with the address).
    HRESULT GetAddressInfo(DWORD address, IUnknown** info) override;
    // The line table: the line whose addresses hold the address; the addresses of a line (file
    // names compared without regard to case).
    HRESULT GetSourceLine(DWORD address, BSTR* file, DWORD* line) override;
    HRESULT GetAddressOfLine(BSTR file, LONG line, DWORD* address) override;
    HRESULT GetLineAddress(BSTR file, LONG line, DWORD* first, DWORD* second) override;

    // Reads a line table ("FILE LINE FIRST LAST" a line, numbers as C literals, '#' comments) in
    // place of the current one; false when the file cannot be read.
    bool LoadLines(const std::string& path);
    std::vector<SourceLine> lines;
    const Evaluator& Evaluating() const { return m_eval; }

private:
    const Evaluator& m_eval;
    AddressInfo m_info;
};

// The IDE's name of an address, asked without the address. The stand-in names addresses only
// through its symbol table, which the address-info object already answers: no name here.
class AddressNameService : public IZAddressNameService {
public:
    virtual ~AddressNameService() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ZOR_SERVICE_LIFETIME
    // E_FAIL with a null text.
    HRESULT GetName(BSTR* text) override;
};

} // namespace host
