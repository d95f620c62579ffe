#pragma once
// The base of the new-project wizard's pages: the sheet pointer and the page protocol.
#include "platform/afx/PropertySheet.h"

class CGeneratorSheet;

class CWizardPage : public CPropertyPage {
public:
    explicit CWizardPage(UINT templateId) : CPropertyPage(templateId) {}
    void SetSheet(CGeneratorSheet* sheet) { m_sheet = sheet; }
    CGeneratorSheet* Sheet() const { return m_sheet; }
    // Re-initialises the page when the user arrives from an earlier page (a failure aborts the
    // wizard), then records the page as the last one activated.
    BOOL OnSetActive() override;
    // The check the page makes when it is left, run on the defaults the page was given (its values,
    // not its controls: a page left with Back still shows what it showed) when Finish comes before
    // the page is shown: Finish never makes what the page would refuse. False (the page's message
    // shown) keeps the wizard open.
    virtual bool CheckUnseenDefaults() { return true; }

protected:
    // What the page does when it is entered from an earlier page; false when it cannot.
    virtual bool Reinitialise() { return true; }

    CGeneratorSheet* m_sheet = nullptr;
};

// The start-up, stack and vector defaults of a Demonstration project, whose pages it never shows;
// false when one cannot be read.
bool ApplyDemonstrationDefaults(CGeneratorSheet& sheet);

// A resource text the page cannot do without: a missing one throws the resource exception.
CString RequiredString(UINT id);

// Refuses a field whose text is no number of its kind with message 89 ("The value in the "%1" field is
// illegal."), in a box captioned "WARNING" as the Tessel group's pages say their refusals, and puts the
// focus on the field; always false.
bool RefuseIllegalValue(CWnd& page, const CString& field, int control);
