#pragma once
// The breakpoint window's client on the devices with an on-chip event controller: the store's PC
// breakpoints on tab 0, the controller's program-counter break conditions on tab 1 and its event,
// break and trace settings on tab 2, edited in the Event Setting window. Every item handed out
// carries texts newly allocated for the caller, who frees them.
#include <functional>
#include <memory>

#include "target/events/EventPointStore.h"

class CEventBreakConditions;
class CEventTraceController;
struct TraceCondition;

class CBreakWindowClient : public CEventPointStore {
public:
    explicit CBreakWindowClient(IZComponentHost* host);
    ~CBreakWindowClient() override;

    HRESULT EditItem(int tab, int index) override;
    HRESULT GetItemText(int tab, int index, BreakWindowItem** item) override;
    HRESULT EnableItem(int tab, int index, VARIANT_BOOL enable) override;
    HRESULT RemoveItem(int tab, int index) override;
    HRESULT AcceptItemRequest(int tab, int value, int extra) override;
    HRESULT CheckItemRequest(int tab, int flag, int extra) override;
    HRESULT GetItemCapabilities(int tab, int index, int* bits) override;
    HRESULT GetItemValue(int tab, int v1, int v2, short* value) override;
    HRESULT GetTabNames(BSTR* names) override;

    // The session keeps the controller's break conditions under the channels' keys and its events
    // (A and B), their break combination and the trace condition beside them, and gives them back
    // to the controller when it is loaded (what the device cannot take is not applied and named).
    HRESULT SaveWorkspace(CHostDataStore* store) override;
    HRESULT LoadWorkspace(CHostDataStore* store) override;

    // Tab 1: the break-condition channels.
    HRESULT EditBreakCondition(int channel);
    HRESULT GetBreakConditionItem(int channel, BreakWindowItem** item);
    HRESULT EnableBreakConditions(int index, VARIANT_BOOL enable);
    HRESULT RemoveBreakConditions(int index);
    HRESULT GetBreakConditionCapabilities(int index, int* bits);

protected:
    // Whether the kind offers the event, the combination, the trace condition.
    virtual bool TakesEvent(int event) const;
    virtual bool TakesCombination(int code) const;
    virtual bool TakesTrace(const TraceCondition& trace) const;
    // Tab 2: the Event Setting window of the device kind, the settings handed to the controller on OK.
    virtual void EditEvents(CEventTraceController& controller);
    // Tab 2's rows: the last row, and the record of a row filled with its texts.
    virtual int LastEventRow() const { return 3; }
    virtual BreakWindowItem& FillEventRow(int row, CEventTraceController& controller);
    // The record of a tab-2 row with everything but its three texts.
    static void FillEventRowFrame(BreakWindowItem& record, int row);
    static void FillEventItemTexts(BreakWindowItem& record, CEventTraceController& controller, int event);
    static void FillBreakItemTexts(BreakWindowItem& record, CEventTraceController& controller);
    static void FillTraceItemTexts(BreakWindowItem& record, CEventTraceController& controller, bool dataTrace);

private:
    HRESULT EditEventSettings();
    HRESULT GetEventItem(int index, BreakWindowItem** item);
    HRESULT ForChannels(int index, const std::function<void(int)>& act);

    std::unique_ptr<CEventBreakConditions> m_pConditions;
};

// The client of the second event-controller kind: event A only, the branch trace's pick-up chosen in
// its own Event Setting window.
class CBreakWindowClientEx : public CBreakWindowClient {
public:
    explicit CBreakWindowClientEx(IZComponentHost* host) : CBreakWindowClient(host) {}

protected:
    bool TakesEvent(int event) const override;
    bool TakesCombination(int code) const override;
    bool TakesTrace(const TraceCondition& trace) const override;
    void EditEvents(CEventTraceController& controller) override;
    int LastEventRow() const override { return 2; }
    BreakWindowItem& FillEventRow(int row, CEventTraceController& controller) override;
};
