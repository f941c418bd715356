#pragma once
#include "store/CKVZViewDoc.h"

// Keeps a view registered with the document for the view's lifetime.
class CViewRegistration {
public:
    CViewRegistration(CKVZViewDoc& doc, IKVZView* view) : m_doc(doc), m_view(view) { m_doc.AddView(m_view); }
    ~CViewRegistration() { m_doc.RemoveView(m_view); }
    CViewRegistration(const CViewRegistration&) = delete;
    CViewRegistration& operator=(const CViewRegistration&) = delete;

private:
    CKVZViewDoc& m_doc;
    IKVZView* m_view;
};
