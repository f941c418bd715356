#pragma once
#include "store/CViewRegistration.h"

#include <QWidget>

class CKVZViewDoc;
class CxDC;

// A data pane of the main column (graph or sheet): a white view registered
// with the document that repaints on every hint.
class CDataPane : public QWidget, public IKVZView {
    Q_OBJECT
public:
    explicit CDataPane(CKVZViewDoc& doc, QWidget* parent = nullptr);

    void OnUpdate(IKVZView* sender, std::uint32_t hint, void* object) override;

    CKVZViewDoc& GetDocument() const { return m_doc; }

    // The pane's printed page on a page of the print pipeline; a pane
    // without one draws nothing.
    virtual void OnDraw(CxDC& dc);

protected:
    // What a pane takes from a hint before it repaints.
    virtual void OnHint(std::uint32_t hint, void* object);

private:
    CKVZViewDoc& m_doc;
    CViewRegistration m_registration;
};
